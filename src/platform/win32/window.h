// The base of every window of the toolkit: one static window procedure stores `this` at
// WM_NCCREATE and hands each message to the object; WM_NCDESTROY forgets both sides, so a window
// that the system destroys (with its parent, say) never leaves a dangling pointer behind.
//
// A handler that calls into the window logic must return right after the call without touching
// its object: the logic may close the window, and its owner may even free the object while a
// nested modal loop runs.
#pragma once

#include <windows.h>

#include <string>

namespace sv::win {

// A window class of ours; its procedure is always the one of Window below.
struct WindowClass {
  const wchar_t* name;
  UINT style = 0;
  HBRUSH background = nullptr;  // a system colour brush or a stock object, never freed
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
};

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Registers a class once per process; later calls with the same name are no-ops.
  static void registerClass(HINSTANCE instance, const WindowClass& cls);

  HWND hwnd() const { return hwnd_; }
  bool alive() const { return hwnd_ != nullptr; }
  // Destroys the native window (and with it its child windows); safe to call twice.
  void destroy();

 protected:
  struct CreateArgs {
    const wchar_t* className;
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // left, top, right, bottom in the parent's (or the screen's) pixels
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
  };
  bool create(const CreateArgs& args);

  // Every message of the window after WM_NCCREATE and before WM_NCDESTROY.
  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
};

}  // namespace sv::win
