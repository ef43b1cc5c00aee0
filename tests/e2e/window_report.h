// What a test script needs to aim real mouse clicks and to read the state of the program: every
// ten times a second the host writes the windows of its process (class, text, screen rectangle,
// visible, enabled), the items of open popup menus and of list boxes with their rectangles and
// check marks, into a file. It also reads commands from a file beside it ("quit",
// "restart-shell", what the stand-in taskbar takes: "move-taskbar top", ..., and the simulated
// reports of the display and the session) so a script can end the host, change the stand-in shell
// or put the program to sleep.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

namespace sv::e2e {

// The report as text, one line per window or item, fields separated by tabs:
//   window <hwnd> <class> <text> <left> <top> <right> <bottom> <visible> <enabled>
//   menuitem <menu window> <index> <text> <left> <top> <right> <bottom> <checked> <submenu>
//   listitem <list window> <index> <text> <left> <top> <right> <bottom> <selected>
//   foreground <hwnd> <class>   (the desktop's foreground window, whoever's it is; 0 for none)
// Whose windows the report lists besides the host's own: those of the program running in another
// process beside the host (the classes "Sellvantorium...", and every other top-level window of the
// process whose owner window is the program's: its popup menus and message boxes), and every
// window of one more process (the host's stand-in taskbar, when it runs apart).
struct ReportScope {
  bool programToo = false;
  DWORD alsoProcess = 0;
  // No window lines at all, only those the host adds (a measurement reads the counts alone, and
  // listing every window would cost more than what it measures).
  bool noWindows = false;
};

// Window lines go on with the client area in screen pixels and the window's DPI:
//   ... <client left> <client top> <client right> <client bottom> <dpi>
// Lines that the host adds follow (see host_main.cpp), then "end".
std::string windowReport(const ReportScope& scope = {});

class ReportWriter {
 public:
  using CommandHandler = std::function<void(const std::string& command)>;
  using ExtraLines = std::function<std::string()>;
  // Starts a thread timer of the GUI thread; ticks come through every message loop, the modal
  // ones of menus and message boxes included. `extraLines` adds lines of the host's own.
  // `intervalMs` apart (ten times a second unless a measurement asks for fewer).
  ReportWriter(std::filesystem::path reportFile, std::filesystem::path commandFile,
               CommandHandler onCommand, ReportScope scope = {}, ExtraLines extraLines = nullptr,
               UINT intervalMs = 100);
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  void writeNow();

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  void readCommands();

  std::filesystem::path reportFile_;
  std::filesystem::path commandFile_;
  CommandHandler onCommand_;
  ReportScope scope_;
  ExtraLines extraLines_;
  UINT_PTR timer_ = 0;
};

}  // namespace sv::e2e
