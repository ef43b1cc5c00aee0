// A stand-in for the shell's taskbar, made in the host's own process: "Shell_TrayWnd" with the
// notification area "TrayNotifyWnd" and the clock "TrayClockWClass" near the bottom right of the
// screen. The clock paints a magenta face of its own, so a screenshot tells at once whether the
// overlay covers it.
#pragma once

#include <windows.h>

namespace sv::e2e {

inline constexpr COLORREF kStandInClockColour = RGB(255, 0, 255);

class StandInTaskbar {
 public:
  StandInTaskbar(HINSTANCE instance, SIZE clock);
  ~StandInTaskbar();
  StandInTaskbar(const StandInTaskbar&) = delete;
  StandInTaskbar& operator=(const StandInTaskbar&) = delete;

  HWND taskbar() const { return taskbar_; }
  HWND clock() const { return clock_; }
  RECT clockRect() const;

  // What the shell does when it starts again: the old taskbar (and every window inside it, the
  // overlay too) goes, a new one comes, and "TaskbarCreated" is broadcast.
  void restartShell();

 private:
  void create();
  void destroy();

  HINSTANCE instance_;
  SIZE clockSize_;
  HWND taskbar_ = nullptr;
  HWND notifyArea_ = nullptr;
  HWND clock_ = nullptr;
};

}  // namespace sv::e2e
