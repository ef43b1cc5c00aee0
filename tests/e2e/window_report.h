// What a test script needs to aim real mouse clicks and to read the state of the program: every
// ten times a second the host writes the windows of its process (class, text, screen rectangle,
// visible, enabled), the items of open popup menus and of list boxes with their rectangles and
// check marks, into a file. It also reads commands from a file beside it ("quit",
// "restart-shell", and what the stand-in taskbar takes: "move-taskbar top", ...) so a script can
// end the host or change the stand-in shell.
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
// Whose windows the report lists besides the host's own: those of the program running in another
// process beside the host (the classes "Sellvantorium..."), and every window of one more process
// (the host's stand-in taskbar, when it runs apart).
struct ReportScope {
  bool programToo = false;
  DWORD alsoProcess = 0;
};
std::string windowReport(const ReportScope& scope = {});

class ReportWriter {
 public:
  using CommandHandler = std::function<void(const std::string& command)>;
  // Starts a thread timer of the GUI thread; ticks come through every message loop, the modal
  // ones of menus and message boxes included.
  ReportWriter(std::filesystem::path reportFile, std::filesystem::path commandFile,
               CommandHandler onCommand, ReportScope scope = {});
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
  UINT_PTR timer_ = 0;
};

}  // namespace sv::e2e
