// What the tests of the Win32 toolkit share: whether there is a display to make windows on,
// running the message loop for a while or until something holds, and acting on the windows as a
// user does: real mouse input through SendInput, keys posted to the popup menu, and a second
// thread that does so while the test's thread sits in a modal loop.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "platform/win32/system_api.h"
#include "platform/win32/win32_toolkit.h"

namespace sv::win::test {

inline bool haveDisplay() {
  static const bool have = [] {
    const HWND h = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (h) DestroyWindow(h);
    return h != nullptr;
  }();
  return have;
}

#define REQUIRE_DISPLAY() \
  if (!::sv::win::test::haveDisplay()) GTEST_SKIP() << "no display to create windows on"

template <typename Done>
bool pumpUntil(Win32Toolkit& tk, int ms, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done() && std::chrono::steady_clock::now() < until) {
    tk.pumpMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  tk.pumpMessages();
  return done();
}

inline void pumpFor(Win32Toolkit& tk, int ms) {
  pumpUntil(tk, ms, [] { return false; });
}

// --- A change of DPI -----------------------------------------------------------------------------

// What the system does when a window moves to a monitor of `dpi`: it asks the window for its
// size there, then tells it the DPI with a rectangle of that size (here at the same top-left).
// The window takes the rectangle; its client area must then be its twips at that DPI, which on
// a system that scales the frame per window (not this Wine: here the frame keeps its system
// metrics) leaves the rectangle exactly as suggested.
inline RECT moveToDpi(HWND window, int dpi) {
  RECT r{};
  GetWindowRect(window, &r);
  SIZE size{r.right - r.left, r.bottom - r.top};
  EXPECT_EQ(SendMessageW(window, kWmGetDpiScaledSize, static_cast<WPARAM>(dpi),
                         reinterpret_cast<LPARAM>(&size)),
            TRUE);
  RECT suggested{r.left, r.top, r.left + size.cx, r.top + size.cy};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(window, &now);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  return suggested;
}

// --- Input --------------------------------------------------------------------------------------

// A click of a mouse button at a point of the screen, as the hardware gives it: the system routes
// it to the window under the point, and a disabled window (or a window of a disabled one) takes
// none. The windows under the point must be ours, on top, and no other program may move the
// mouse meanwhile: tests that click run alone.
inline void clickScreenAt(POINT at, MouseButton button = MouseButton::Left) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP;
  if (button == MouseButton::Right) down = MOUSEEVENTF_RIGHTDOWN, up = MOUSEEVENTF_RIGHTUP;
  if (button == MouseButton::Middle) down = MOUSEEVENTF_MIDDLEDOWN, up = MOUSEEVENTF_MIDDLEUP;
  const DWORD flags[3] = {MOUSEEVENTF_MOVE, down, up};
  INPUT input[3] = {};
  for (int i = 0; i < 3; ++i) {
    input[i].type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    input[i].mi.dx = (at.x * 65535 + (width - 1) / 2) / (width - 1);
    input[i].mi.dy = (at.y * 65535 + (height - 1) / 2) / (height - 1);
    input[i].mi.dwFlags = flags[i] | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  SendInput(3, input, sizeof(INPUT));
}

inline POINT centreOf(const RECT& r) {
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the loop until the mouse input sent so far has been taken from the queue, and a little
// longer for what it caused.
inline void pumpInput(Win32Toolkit& tk) {
  pumpUntil(tk, 2000, [] { return (HIWORD(GetQueueStatus(QS_MOUSE)) & QS_MOUSE) == 0; });
  pumpFor(tk, 20);
}

// A key as the keyboard gives it to the window that has it, here the open popup menu: down, then
// up. The menu's own loop reads the keys from the queue of its thread.
inline void postKey(HWND window, WORD key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(window, WM_KEYDOWN, key, scan | 1);
  PostMessageW(window, WM_KEYUP, key, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

// The first visible top-level window of `thread` with the class `className` ("#32770" for a
// message box, "#32768" for a popup menu), or null.
inline HWND findThreadWindow(DWORD thread, const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found = nullptr;
  } search{className};
  EnumThreadWindows(
      thread,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (std::wstring_view(cls) != s->className || !IsWindowVisible(h)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A second thread that acts on the windows of the test's thread while that thread is inside a
// modal loop (a message box, the popup menu): it waits until `ready` holds, or `limitMs` have
// passed, and then calls `act` until it succeeds (until it has found what it acts on), for five
// seconds more at most. One action at a time; the next start and the destructor wait for it.
class UserThread {
 public:
  UserThread() = default;
  UserThread(const UserThread&) = delete;
  UserThread& operator=(const UserThread&) = delete;
  ~UserThread() { join(); }

  void start(std::function<bool()> ready, int limitMs, std::function<bool()> act) {
    join();
    thread_ = std::thread([ready = std::move(ready), limitMs, act = std::move(act)] {
      using Clock = std::chrono::steady_clock;
      const auto readyBy = Clock::now() + std::chrono::milliseconds(limitMs);
      while (!ready() && Clock::now() < readyBy) Sleep(5);
      const auto giveUp = Clock::now() + std::chrono::seconds(5);
      while (!act() && Clock::now() < giveUp) Sleep(10);
    });
  }

  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace sv::win::test
