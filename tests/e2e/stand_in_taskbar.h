// A stand-in for the shell's taskbars, made in the host's own process (or, for the real program
// beside it, in a host of its own). Layouts:
//
//   classic          "Shell_TrayWnd" > "TrayNotifyWnd" > "TrayClockWClass", the clock near the
//                    bottom right of the screen
//   win10-secondary  the classic primary, and two "Shell_SecondaryTrayWnd" with a "ClockButton"
//                    each (beside "WorkerW" and "PenWorkspaceButton"), placed as if on other
//                    monitors within the one screen of this Wine: along the top edge and along
//                    the left edge; one more comes along the right edge on command
//   win11-bridge     "Shell_TrayWnd" with "ReBarWindow32", a content bridge and "TrayNotifyWnd",
//                    which holds "Button", "SysPager" and a second bridge that is the clock
//   win11            an empty "TrayNotifyWnd" beside the content bridge, which draws the clock
//                    itself: only UI Automation could find it (standInClockElements)
//
// The Windows 11 layouts have no secondary taskbar at first; on command up to three come, each a
// "Shell_SecondaryTrayWnd" holding a content bridge (and in win11-bridge a second, the clock, at
// its far end), along the right edge, the left edge and across the middle of the screen, clear of
// the primary taskbar at either edge; a shell restart makes them again.
//
// Every clock paints a magenta face of its own (the win11 bridge paints it at its clock's place),
// so a screenshot tells at once whether a face covers it. The taskbars are drawn in the
// button-face colour with a sunken notification area, as the classic theme draws them, or in a
// colour of a theme (the Windows 11 layouts' own is a dark one); the colour changes on command,
// with the message the system would send, or without any. The taskbar moves to another edge,
// changes its thickness, hides, and drops its top-most flag behind a fullscreen window, as the
// shell does; secondary taskbars come and go as monitors do.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/window_tree.h"

namespace sv::e2e {

inline constexpr COLORREF kStandInClockColour = RGB(255, 0, 255);
inline constexpr COLORREF kFullscreenColour = RGB(0, 160, 0);

enum class ShellLayout { Classic, Win10Secondary, Win11Bridge, Win11 };
enum class Edge { Bottom, Top };

std::optional<ShellLayout> shellLayoutNamed(const std::wstring& name);
std::optional<Edge> edgeNamed(const std::wstring& name);

std::optional<COLORREF> colourNamed(const std::string& text);  // "R,G,B"
// "R,G,B/R,G,B/-": colours one after another, "-" for none; empty when one is no colour.
std::vector<std::optional<COLORREF>> coloursNamed(const std::string& text);

struct StandInOptions {
  ShellLayout layout = ShellLayout::Classic;
  SIZE clock{72, 24};  // the classic clock's size
  Edge edge = Edge::Bottom;
  int thickness = 0;  // 0: the layout's own (30 classic, 48 Windows 11)
  // The taskbars' colour; none: the layout's own (the classic theme's button face, or the
  // Windows 11 layouts' dark ground).
  std::optional<COLORREF> colour;
  // Colours of the secondary taskbars' own, in the order they come (on the Windows 11 layouts
  // by their place, right, left, middle); one with none takes `colour`.
  std::vector<std::optional<COLORREF>> secondaryColours;
};

class StandInTaskbar {
 public:
  StandInTaskbar(HINSTANCE instance, SIZE clock);
  StandInTaskbar(HINSTANCE instance, const StandInOptions& options);
  ~StandInTaskbar();
  StandInTaskbar(const StandInTaskbar&) = delete;
  StandInTaskbar& operator=(const StandInTaskbar&) = delete;

  HWND taskbar() const { return taskbar_; }
  HWND clock() const { return clock_; }
  RECT clockRect() const;

  // What the shell does when it starts again: the old taskbar (and every window inside it, the
  // overlay too) goes, a new one comes, and "TaskbarCreated" is broadcast.
  void restartShell();
  // "TaskbarCreated" alone, as a shell that has just started in a new process says it.
  void announce();

  // The commands of the scenarios ("move-taskbar top", "resize-taskbar 40", "hide-taskbar",
  // "show-taskbar", "fullscreen-on", "fullscreen-off", "add-secondary", "remove-secondary",
  // "taskbar-created", "taskbar-colour R,G,B [WORD]", "secondary-colour I R,G,B [WORD]"); false
  // for one it does not know.
  //
  // taskbar-colour draws every taskbar in R,G,B and then tells the top-level windows as the
  // system would, by WORD: "immersive" (WM_SETTINGCHANGE "ImmersiveColorSet", the default),
  // "colorization" (WM_DWMCOLORIZATIONCOLORCHANGED), "syscolor" (WM_SYSCOLORCHANGE), "theme"
  // (WM_THEMECHANGED), or "quiet" (nothing: a translucent taskbar over a new wallpaper).
  // secondary-colour draws secondary taskbar I (as secondaryColours counts them) in a colour of
  // its own and tells the same way.
  bool command(const std::string& line);

  void moveTo(Edge edge);
  void setThickness(int pixels);
  void setShown(bool shown);
  // A window over the whole screen in front of the taskbar, which drops its top-most flag
  // meanwhile.
  void setFullscreen(bool on);
  // A monitor comes or goes: a secondary taskbar (with a ClockButton; on the Windows 11 layouts
  // one of theirs), and WM_DISPLAYCHANGE to the top-level windows of this process and to the
  // program's owner window when it runs apart.
  void addSecondary();
  void removeSecondary();
  // Draws the taskbars in `colour` (none: the layout's own) and says so with `message` (0 for
  // none; WM_SETTINGCHANGE goes with "ImmersiveColorSet").
  void setColour(std::optional<COLORREF> colour, UINT message);
  void setSecondaryColour(std::size_t index, COLORREF colour, UINT message);

 private:
  struct Secondary {
    HWND taskbar = nullptr;
    HWND clockButton = nullptr;  // or the clock bridge of a Windows 11 one
    int slot = -1;               // where a Windows 11 one stands
  };
  static constexpr int kWindows11Slots = 3;
  void create();
  void destroy();
  void redrawAll();
  void layOut();
  Secondary makeSecondary(RECT where, bool vertical);
  bool windows11Secondaries() const;
  static RECT windows11SecondaryRect(int slot);
  Secondary makeWindows11Secondary(int slot);
  RECT taskbarRect() const;
  // Secondary taskbar `index` of secondaryColours takes its colour there, when it has one.
  void giveOwnColour(HWND taskbar, std::size_t index);
  static void tellOfColours(std::optional<COLORREF> colour, UINT message);

  HINSTANCE instance_;
  StandInOptions options_;
  HWND taskbar_ = nullptr;
  HWND notifyArea_ = nullptr;
  HWND clock_ = nullptr;
  HWND rebar_ = nullptr;
  HWND bridge_ = nullptr;
  HWND button_ = nullptr;
  HWND pager_ = nullptr;
  std::vector<Secondary> secondaries_;
  HWND fullscreen_ = nullptr;
};

// Where the win11 layout's bridge draws its clock, for a bridge whose screen rectangle is `bridge`:
// 80 px wide, 92 px in from the right end, 4 px in from the long sides.
RECT standInClockRect(const RECT& bridge);

// What UI Automation would report of the win11 layout's clock area, read from the bridge window
// `root` (on any thread: it only reads the window's rectangle): the notification button whose name
// shows the time now, and the show-desktop strip beside it.
std::vector<AutomationElement> standInClockElements(HWND root);

}  // namespace sv::e2e
