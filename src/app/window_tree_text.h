// The taskbar report as text: every taskbar's window tree, the UI Automation elements of its
// clock area and the locator's decision. `sellvantorium.exe --taskbar-report FILE` writes it on
// a real machine; tests read it back as a stand-in tree (app/recorded_window_tree.h), so a report
// from any machine can be replayed here.
//
// The format, version 1. UTF-8 text, one record a line; a line ends with LF, a CR before it is
// dropped. Blank lines and lines whose first byte is '#' are ignored. The first other line is
// the header:
//
//   sellvantorium-window-tree 1
//
// Then, in any order except where said:
//
//   face W H
//       The face's size in pixels, which the fallback rectangle depends on.
//   window ID PARENT CLASS [rect L T R B] [visible] [topmost] [process TEXT] [dpi N]
//          [monitor L T R B]
//       A window. ID is non-zero and unique; PARENT is 0 for a top-level window, else the ID of
//       the parent (which may come later in the file, or not at all). A parent's children come
//       in the order of their lines, the top of the z-order first; so do the top-level windows.
//       rect is GetWindowRect; process the executable's file name; dpi GetDpiForWindow; monitor
//       the rectangle of its monitor. A missing option means: unknown (rect, monitor, process,
//       dpi) or not set (visible, topmost).
//   automation TASKBAR OUTCOME [rect L T R B]
//       The last UI Automation answer for a taskbar: OUTCOME is found, not-found, failed or
//       timed-out; rect is the clock element's rectangle. One line per taskbar.
//   element TASKBAR CLASS AUTOMATION-ID NAME [rect L T R B]
//       An element that the search met in the taskbar's clock area, in the order met; it comes
//       after the automation line of its taskbar.
//   decision TASKBAR KIND EDGE METHOD [taskbar L T R B] [clock ID] [rect L T R B] [dpi N]
//            [topmost] [windows11] [automation-root ID]
//       The locator's decision: KIND primary or secondary; EDGE bottom, top, left or right;
//       METHOD classic, clock-button, clock-bridge, automation, fallback or none; taskbar the
//       taskbar's rectangle, clock the window joined or covered, rect the clock's rectangle.
//       The writer writes every option that is set; a missing one reads as 0, all zeros, 96 or
//       not set. One line per taskbar.
//
// IDs are written in hexadecimal with 0x (window handles as they usually appear) and read in
// decimal too; coordinates and numbers are signed 32-bit decimal. CLASS, TEXT, AUTOMATION-ID and
// NAME are quoted: "..." with \\, \", \n, \r, \t and \xHH for any other byte below 0x20 and for
// 0x7F; other bytes stand for themselves. Fields are separated by spaces or tabs.
//
// The reader never fails as a whole: a line it cannot read is left out and named in the
// problems, and the rest of the file is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/taskbar_locator.h"
#include "core/bitmap.h"
#include "ui/window_tree.h"

namespace sv {

inline constexpr std::string_view kWindowTreeHeader = "sellvantorium-window-tree 1";

struct WindowRecord {
  NativeWindow id = 0;
  NativeWindow parent = 0;  // 0: a top-level window
  std::string className;
  std::optional<ScreenRect> rect;
  bool visible = false;
  bool topMost = false;
  std::string process;
  int dpi = 0;  // 0: unknown
  std::optional<ScreenRect> monitor;
  friend bool operator==(const WindowRecord&, const WindowRecord&) = default;
};

struct AutomationRecord {
  NativeWindow taskbar = 0;
  ClockAutomationAnswer answer;
  friend bool operator==(const AutomationRecord&, const AutomationRecord&) = default;
};

struct WindowTreeDocument {
  std::optional<Size> faceSize;
  std::vector<WindowRecord> windows;
  std::vector<AutomationRecord> automation;
  std::vector<TaskbarPlacement> decisions;
  friend bool operator==(const WindowTreeDocument&, const WindowTreeDocument&) = default;
};

struct TextProblem {
  std::size_t line = 0;  // 1-based
  std::string what;
};

struct WindowTreeReadResult {
  WindowTreeDocument document;
  // At most kMaxTextProblems are kept; problemCount counts them all.
  std::vector<TextProblem> problems;
  std::size_t problemCount = 0;
};
inline constexpr std::size_t kMaxTextProblems = 100;

WindowTreeReadResult readWindowTreeText(std::string_view text);
std::string writeWindowTreeText(const WindowTreeDocument& document);

// One decision as the report writes it, without the line end (also for test messages).
std::string decisionLine(const TaskbarPlacement& placement);

// Bounds of the walk that records a live tree: how deep below a taskbar, and how many windows
// in all.
inline constexpr std::size_t kMaxRecordedDepth = 8;
inline constexpr std::size_t kMaxRecordedWindows = 4096;

// Records every window of the two taskbar classes (decoys and hidden ones too) with their
// descendants, each window once: class, rectangle and visibility of every window, and of the
// top-level ones also the top-most flag, the process, the DPI and the monitor.
WindowTreeDocument recordTaskbarTrees(WindowTree& tree);

// The whole report: the recorded trees, the face's size, the UI Automation answers that
// `input.answers` holds for the taskbars found, and the locator's decisions.
WindowTreeDocument makeTaskbarReport(WindowTree& tree, const LocatorInput& input);

}  // namespace sv
