// The shell's live windows as the taskbar locator reads them (ui/window_tree.h): class names,
// children in z-order, rectangles, visibility, the owning process's executable, the top-most
// flag, the DPI and the monitor. A window that has gone answers "nothing".
#pragma once

#include <windows.h>

#include "ui/window_tree.h"

namespace sv::win {

class Win32WindowTree final : public WindowTree {
 public:
  Win32WindowTree();

  std::vector<NativeWindow> topLevelWindows(std::string_view className, std::size_t limit) override;
  std::vector<NativeWindow> children(NativeWindow parent, std::size_t limit) override;
  std::string className(NativeWindow window) override;
  std::optional<ScreenRect> windowRect(NativeWindow window) override;
  bool visible(NativeWindow window) override;
  std::string processName(NativeWindow window) override;
  bool topMost(NativeWindow window) override;
  int dpi(NativeWindow window) override;
  std::optional<ScreenRect> monitorRect(NativeWindow window) override;

 private:
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  GetDpiForWindowFn getDpiForWindow_ = nullptr;  // Windows 10 1607 and later
};

}  // namespace sv::win
