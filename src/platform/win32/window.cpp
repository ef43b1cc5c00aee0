/*
 * Ties a native window's life to a C++ object. create() passes `this` through CreateWindowExW, and
 * the static procedure stores it in the window's user data, from where later messages find their
 * way to the virtual handleMessage. The object's handle and the window's pointer are set together
 * and cleared together, so a null handle means there is no window. A class must be registered
 * before create() names it.
 */
#include "platform/win32/window.h"

#include "platform/win32/handles.h"

namespace sv::win {

void Window::registerClass(HINSTANCE instance, const WindowClass& cls) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, cls.name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = cls.style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hIcon = cls.icon;
  wc.hIconSm = cls.icon;
  wc.hCursor = cls.cursor ? cls.cursor : LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = cls.background;
  wc.lpszClassName = cls.name;
  RegisterClassExW(&wc);
}

// The derived part is already gone here, so messages sent during this destruction reach only the
// base handleMessage; a derived class that must see them calls destroy() in its own destructor.
Window::~Window() {
  destroy();
}

void Window::destroy() {
  // WM_NCDESTROY clears hwnd_ on the way.
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Window::create(const CreateArgs& args) {
  if (hwnd_) return false;
  // CreateWindowExW wants a size, not a far corner: left 10 and right 110 give a width of 100.
  const HWND hwnd =
      CreateWindowExW(args.exStyle, args.className, args.title.c_str(), args.style, args.rect.left,
                      args.rect.top, args.rect.right - args.rect.left,
                      args.rect.bottom - args.rect.top, args.parent, nullptr, args.instance, this);
  // WM_NCCREATE has already stored the handle.
  return hwnd != nullptr && hwnd_ == hwnd;
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return defaultHandling(message, wParam, lParam);
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set before the handler runs, because defaultHandling() passes hwnd_ on, already for
    // WM_NCCREATE itself.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    detail::countHandle(HandleKind::Window, +1);
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
  // stored yet.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    detail::countHandle(HandleKind::Window, -1);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // Nothing of `self` is touched after the handler: it may have destroyed the object's window
  // or, through the logic, the object itself.
  return self->handleMessage(message, wParam, lParam);
}

}  // namespace sv::win
