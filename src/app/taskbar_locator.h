// Finds every taskbar of the shell and decides, by one table, how the face reaches each one's
// clock: by joining a clock window (the classic chain, a secondary taskbar's ClockButton), or as
// a top-level window over a rectangle (a Windows 11 clock bridge, the UI Automation answer, the
// far end of the taskbar).
//
// The locator only reads: the tree it is given and the UI Automation answers that have already
// arrived. It never waits for a search; it says which taskbars want one (automationRoot), and the
// platform runs it (ui/window_tree.h, app/clock_automation.h). Every walk is bounded, so any tree,
// however odd, gives a decision for each taskbar it lists, or none, in bounded time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/clock_automation.h"
#include "core/bitmap.h"
#include "ui/window_tree.h"

namespace sv {

// The window classes of the shell's taskbars.
inline constexpr std::string_view kPrimaryTaskbarClass = "Shell_TrayWnd";
inline constexpr std::string_view kSecondaryTaskbarClass = "Shell_SecondaryTrayWnd";
inline constexpr std::string_view kNotifyAreaClass = "TrayNotifyWnd";
inline constexpr std::string_view kClassicClockClass = "TrayClockWClass";
inline constexpr std::string_view kClockButtonClass = "ClockButton";
inline constexpr std::string_view kContentBridgeClass =
    "Windows.UI.Composition.DesktopWindowContentBridge";
inline constexpr std::string_view kShellProcess = "explorer.exe";

// Bounds of every walk: windows of one class at the top level, children of one window, and
// secondary taskbars reported.
inline constexpr std::size_t kMaxTopLevelOfClass = 256;
inline constexpr std::size_t kMaxChildren = 4096;
inline constexpr std::size_t kMaxSecondaryTaskbars = 32;

// The DPI a taskbar is taken to have when the platform gives none or one outside
// [kMinDpi, kMaxDpi] (50 % to 1000 %).
inline constexpr int kBaseDpi = 96;
inline constexpr int kMinDpi = 48;
inline constexpr int kMaxDpi = 960;
// The show-desktop strip at the far end of the taskbar, in pixels at kBaseDpi.
inline constexpr int kShowDesktopInset = 12;

enum class TaskbarKind : std::uint8_t { Primary, Secondary };
enum class TaskbarEdge : std::uint8_t { Bottom, Top, Left, Right };

// How the face reaches the clock; the order is that of the decision table.
enum class ClockMethod : std::uint8_t {
  Classic,      // "Shell_TrayWnd" > "TrayNotifyWnd" > "TrayClockWClass": the program's own join
  ClockButton,  // a secondary taskbar's "ClockButton" child: joined like the classic clock
  ClockBridge,  // a Windows 11 bridge window that is the clock: covered by a top-level face
  Automation,   // the clock element that UI Automation found: covered by a top-level face
  Fallback,     // the face's size at the taskbar's far end: a top-level face
  None,         // the taskbar gets no face
};

enum class FaceHost : std::uint8_t {
  ChildOfClock,  // the face becomes a child of clockWindow, covering it
  TopLevel,      // a top-level tool window over clockRect
  NoFace,
};
FaceHost faceHostOf(ClockMethod method);

struct TaskbarPlacement {
  TaskbarKind kind = TaskbarKind::Primary;
  NativeWindow taskbar = 0;
  ScreenRect taskbarRect;
  TaskbarEdge edge = TaskbarEdge::Bottom;
  ClockMethod method = ClockMethod::None;
  // Classic and ClockButton: the window the face joins; ClockBridge: the bridge it covers.
  NativeWindow clockWindow = 0;
  // The clock's rectangle in screen pixels, always non-empty and inside taskbarRect; for a
  // top-level face the face's own rectangle. Classic alone may leave it empty (all zeros): the
  // classic join takes the clock's size itself, whatever it is. None leaves it empty.
  ScreenRect clockRect;
  int dpi = kBaseDpi;  // the taskbar's, within [kMinDpi, kMaxDpi]
  bool topMost = false;
  // A bridge child marks a Windows 11 taskbar.
  bool windows11 = false;
  // Non-zero on a Windows 11 taskbar whose clock no window gives: the platform keeps a UI
  // Automation search going from this window (AutomationAnswers says when), whether or not an
  // answer has placed the face already.
  NativeWindow automationRoot = 0;
  friend bool operator==(const TaskbarPlacement&, const TaskbarPlacement&) = default;
};

struct LocatorInput {
  // The face's size in pixels, for the fallback rectangle; a side of 0 or less gives no fallback.
  Size faceSize;
  // The answers of UI Automation searches so far; null when there are none.
  const AutomationAnswers* answers = nullptr;
};

// Every taskbar, the primary first, then the secondary ones in the order the platform lists
// them. Counted are only visible taskbars with a non-empty rectangle; where several such
// "Shell_TrayWnd" exist the one explorer.exe made is the primary (other programs make that class
// too), and when any secondary one is explorer's, the others are dropped. Empty when there is no
// taskbar.
std::vector<TaskbarPlacement> locateTaskbars(WindowTree& tree, const LocatorInput& input);

// The edge of the monitor a taskbar lies along. A taskbar at least as wide as high lies along
// the top or the bottom, whichever monitor edge is nearer (the bottom on a tie or without a
// monitor); else along the left or the right, the same way (the left on a tie or without one).
TaskbarEdge taskbarEdge(const ScreenRect& taskbar, const std::optional<ScreenRect>& monitor);

// The fallback rectangle: the face's size at the far end from the start button (the right end
// of a horizontal taskbar, the bottom of a vertical one), kShowDesktopInset x dpi / 96 pixels
// in from it, centred across the taskbar's thickness (halves round to even), clipped to the
// taskbar. None when nothing of it is left, or the face or the taskbar has no area.
std::optional<ScreenRect> fallbackClockRect(const ScreenRect& taskbar, TaskbarEdge edge, int dpi,
                                            Size faceSize);

// Whether a top-level face must hide because a fullscreen program covers its taskbar's monitor:
// the shell drops the taskbar's WS_EX_TOPMOST there, and exclusive (Direct3D) fullscreen shows in
// the notification state of that monitor. A face joined to a clock window hides and shows with
// the taskbar by itself, so it is never hidden here.
bool faceHiddenForFullscreen(FaceHost host, bool taskbarTopMost, FullscreenState monitorState);

}  // namespace sv
