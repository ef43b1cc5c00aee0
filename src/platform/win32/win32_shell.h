// The shell as the window logic asks about it (ui/shell.h), on Win32: the live window tree, the UI
// Automation search on its worker thread, word of the shell's changes, the fullscreen state, the
// user's short time format and GetTickCount64.
//
// Word of changes comes from WM_DISPLAYCHANGE and WM_SETTINGCHANGE (SPI_SETWORKAREA, and
// "TraySettings" when the taskbar's settings change; "ImmersiveColorSet" and SPI_SETHIGHCONTRAST
// for its colours, with WM_THEMECHANGED, WM_SYSCOLORCHANGE and WM_DWMCOLORIZATIONCOLORCHANGED),
// which the owner window hears, and from
// out-of-context window events: location, size, showing and hiding of the watched windows, in
// the processes that own them, and the foreground changing anywhere. The events' callbacks only
// post a message to the owner window, so the logic always hears of a change from the event loop.
// (This Wine sends no location, show or hide events: there the logic's own check catches up.)
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/dib_surface.h"
#include "platform/win32/win32_clock_automation.h"
#include "platform/win32/win32_window_tree.h"
#include "ui/shell.h"

namespace sv::win {

class Win32Shell final : public Shell {
 public:
  // `owner` is the toolkit's hidden top-level window; `timeLimits` a timer of the toolkit for the
  // UI Automation searches' time limit.
  Win32Shell(HWND owner, std::function<std::unique_ptr<Timer>(std::function<void()>)> makeTimer,
             ElementSource source);
  ~Win32Shell() override;
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;

  WindowTree& windowTree() override { return tree_; }
  ClockAutomation* clockAutomation() override { return automation_.get(); }
  void setChangeHandler(std::function<void(ShellChange)> handler) override;
  void watchWindows(const std::vector<NativeWindow>& windows) override;
  FullscreenState fullscreenState(NativeWindow window) override;
  std::string shortTimeText(const LocalTime& time) override;
  std::string longDateText(const LocalTime& time) override;
  std::int64_t monotonicMs() override;
  bool readScreen(const ScreenRect& rect, Bitmap& pixels) override;

  // What the owner window hears.
  void automationAnswered();
  void shellEvent(bool zOrder);
  void displayChanged();
  void settingChanged(WPARAM action, LPARAM area);
  // WM_THEMECHANGED, WM_SYSCOLORCHANGE, WM_DWMCOLORIZATIONCOLORCHANGED.
  void coloursChanged();

 private:
  struct Hook;
  static void CALLBACK winEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child,
                                DWORD thread, DWORD time);
  void onWinEvent(DWORD event, HWND hwnd);
  void post(bool zOrder);
  void notify(ShellChange change);

  HWND owner_;
  Win32WindowTree tree_;
  std::unique_ptr<Win32ClockAutomation> automation_;
  std::function<void(ShellChange)> handler_;
  std::vector<HWND> watched_;
  std::vector<std::unique_ptr<Hook>> hooks_;  // one a watched process, and the foreground's
  bool layoutPosted_ = false;
  bool zOrderPosted_ = false;
  DibSurface screenRead_;  // kept from one read to the next
};

}  // namespace sv::win
