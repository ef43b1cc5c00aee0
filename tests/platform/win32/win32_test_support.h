// What the tests of the Win32 toolkit share: whether there is a display to make windows on, and
// running the message loop for a while or until something holds.
#pragma once

#include <windows.h>

#include <chrono>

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

}  // namespace sv::win::test
