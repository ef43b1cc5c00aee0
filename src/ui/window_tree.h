// The shell's windows as the window logic sees them: the taskbars, their children, where they
// are, and the UI Automation search for a clock that has no window of its own. The platform
// answers from the live system (Win32) or from a recorded tree (tests, replayed reports); the
// logic never sees a platform type.
//
// Every query may meet a window that has just gone: it then answers "nothing" (an empty list or
// name, no rectangle, false, 0). Nothing here promises a sane answer either: rectangles may be
// empty or inverted, a child list may repeat a window or list an ancestor. Callers check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

// A window of the platform (an HWND on Windows); 0 is none.
using NativeWindow = std::uintptr_t;

// A rectangle in screen pixels, as the platform reports a window's extent: left and top inside,
// right and bottom just outside.
struct ScreenRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class WindowTree {
 public:
  virtual ~WindowTree() = default;

  // The top-level windows of a class, the top of the z-order first; at most `limit` of them.
  virtual std::vector<NativeWindow> topLevelWindows(std::string_view className,
                                                    std::size_t limit) = 0;
  // The direct children of a window, the top of the z-order first (the order in which
  // FindWindowEx meets them); at most `limit` of them.
  virtual std::vector<NativeWindow> children(NativeWindow parent, std::size_t limit) = 0;

  // The class name, UTF-8.
  virtual std::string className(NativeWindow window) = 0;
  // GetWindowRect.
  virtual std::optional<ScreenRect> windowRect(NativeWindow window) = 0;
  // IsWindowVisible.
  virtual bool visible(NativeWindow window) = 0;
  // The file name of the executable of the process that made the window ("explorer.exe"),
  // UTF-8; empty when it cannot be read. A full path is accepted too.
  virtual std::string processName(NativeWindow window) = 0;
  // WS_EX_TOPMOST. The shell drops it from a taskbar while a fullscreen program covers its
  // monitor.
  virtual bool topMost(NativeWindow window) = 0;
  // GetDpiForWindow; 0 when unknown.
  virtual int dpi(NativeWindow window) = 0;
  // The whole rectangle of the monitor the window is on (the nearest one), in screen pixels.
  virtual std::optional<ScreenRect> monitorRect(NativeWindow window) = 0;
};

// Whether a program runs in exclusive (Direct3D) fullscreen on a monitor; the shell also drops a
// taskbar's WS_EX_TOPMOST while any fullscreen program covers its monitor.
enum class FullscreenState : std::uint8_t { None, D3DFullscreen };

// --- The UI Automation search for a clock without a window --------------------------------------

// One element that a search met in a taskbar's clock area.
struct AutomationElement {
  std::string className;           // a XAML element reports its type here ("SystemTray.OmniButton")
  std::string automationId;        // "NotificationCenterButton"
  std::string name;                // what a screen reader reads: the clock's shows the time
  std::optional<ScreenRect> rect;  // BoundingRectangle; none when the element has none
  friend bool operator==(const AutomationElement&, const AutomationElement&) = default;
};

enum class AutomationOutcome : std::uint8_t { Found, NotFound, Failed, TimedOut };

struct ClockAutomationAnswer {
  AutomationOutcome outcome = AutomationOutcome::NotFound;
  ScreenRect clock;  // Found: the clock element's rectangle
  // What the search met, in the order met, for the taskbar report; the platform bounds it.
  std::vector<AutomationElement> elements;
  friend bool operator==(const ClockAutomationAnswer&, const ClockAutomationAnswer&) = default;
};

struct ClockAutomationRequest {
  NativeWindow taskbar = 0;
  // Where the search starts (IUIAutomation::ElementFromHandle): the taskbar's content bridge.
  NativeWindow root = 0;
};

// A search may take seconds and block inside the shell, so it never runs on the UI thread: the
// platform runs it on a thread of its own with a time limit and hands the finished answer back.
// The window logic only ever reads answers that have arrived (see app/clock_automation.h).
class ClockAutomation {
 public:
  virtual ~ClockAutomation() = default;
  // Starts a search and returns at once. While one runs for a taskbar, another request for the
  // same taskbar is dropped.
  virtual void requestClock(const ClockAutomationRequest& request) = 0;
  // Where answers go: called on the UI thread from the event loop, never from inside
  // requestClock. A search that outlives its time limit answers TimedOut.
  virtual void setAnswerHandler(
      std::function<void(NativeWindow taskbar, ClockAutomationAnswer answer)> handler) = 0;
};

}  // namespace sv
