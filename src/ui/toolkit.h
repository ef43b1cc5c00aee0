// The toolkit interface that the logic of the four windows is written against. A platform
// implements it (Win32 for the program, an in-memory one for tests and tools); the logic never
// sees a platform type.
//
// Lifetime rule for every window: a handler may close its own window. Closing destroys the native
// window and stops its timers at once; the C++ object stays valid until its owner replaces or
// drops it, so code that runs after a callback never touches freed memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/text_codec.h"
#include "ui/language.h"
#include "ui/message.h"
#include "ui/shell.h"
#include "ui/texts.h"
#include "ui/window_tree.h"  // NativeWindow, ScreenRect

namespace sv {

enum class MouseButton : std::int16_t { Left = 1, Right = 2, Middle = 4 };

// A periodic timer. Ticks are delivered by the event loop, also while a modal message box or the
// popup menu is open; a tick never interrupts running code.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  // Enables the timer with its next tick `ms` from now (1 at the least), and never sooner; the
  // ticks after that one come every interval again, unless this is called again (a tick's
  // handler calls it to say when it wants the next one). The system may batch the wake-up with
  // others by a little.
  virtual void setNextTick(int ms) = 0;
};

// --- frmView: the overlay over the tray clock -------------------------------------------------

class OverlayEvents {
 public:
  virtual ~OverlayEvents() = default;
  virtual void picTimeMouseDown(MouseButton button, int x, int y) = 0;
  virtual void picTimeDoubleClick() = 0;
  // The window lost the picture it kept of the last presented frame (its surface was made anew
  // or resized): the next frame must be presented whatever it shows.
  virtual void picTimeRepaintNeeded() {}
};

class OverlayWindow {
 public:
  virtual ~OverlayWindow() = default;

  // Sizes: outer size in twips, inner size in pixels (the window has no border).
  virtual float outerWidthTwips() const = 0;
  virtual float outerHeightTwips() const = 0;
  virtual void setOuterWidthTwips(float twips) = 0;
  virtual void setOuterHeightTwips(float twips) = 0;
  virtual int innerWidthPixels() const = 0;
  virtual int innerHeightPixels() const = 0;
  // Moves the window within its parent (the screen while it is a top-level window), in twips.
  virtual void setLeftTwips(float twips) = 0;
  virtual void setTopTwips(float twips) = 0;
  // Makes the window a child of `parent` at its current position; 0 leaves it top-level.
  virtual void setParent(NativeWindow parent) = 0;

  // The visible surface picTime, in pixels within the window.
  virtual void setPicTimeLeft(int pixels) = 0;
  virtual void setPicTimeTop(int pixels) = 0;
  virtual void setPicTimeWidth(int pixels) = 0;
  virtual void setPicTimeHeight(int pixels) = 0;
  virtual Size picTimeSize() const = 0;
  // Shows a finished frame; it must be picTimeSize() large. Nothing half-drawn is ever visible.
  // The window keeps a picture of it and repaints from that whenever the system asks (an expose
  // is the platform's own business), so a frame equal to the last one need not come again; when
  // that picture is lost it says so through OverlayEvents::picTimeRepaintNeeded.
  virtual void present(const Bitmap& frame) = 0;
  virtual void setTooltip(std::string_view text) = 0;

  virtual void show() = 0;
  virtual bool visible() const = 0;
  // Destroys the native window; see the lifetime rule above.
  virtual void close() = 0;

  // Placing a face again after the shell changed, in pixels; the caller sizes picTime after.
  // joinClock: a child of `clock` at its top-left corner, `size` large (what the load's join
  // makes of the window). coverRect: a top-level tool window over `rect` of the screen, above
  // the taskbars (top-most, never activated, no taskbar button), also when it was a child.
  virtual void joinClock(NativeWindow clock, Size size) = 0;
  virtual void coverRect(const ScreenRect& rect) = 0;
  // A top-level face that `taskbar` has come above goes back to the top of the top-most windows;
  // otherwise nothing happens.
  virtual void keepAbove(NativeWindow taskbar) = 0;
  // Hides the window while a fullscreen program covers its monitor; show() brings it back.
  virtual void hide() = 0;

  // What screen readers read: the window's text (its accessible name) is the time the face shows,
  // its help text the long date of the tooltip.
  virtual void setAccessibleName(std::string_view text) = 0;
  virtual void setAccessibleHelp(std::string_view text) = 0;
};

// --- frmMain: the splash window that owns the popup menu ---------------------------------------

class SplashWindow {
 public:
  virtual ~SplashWindow() = default;
  // Shows the splash; the first time it is shown it is centred on the screen.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
};

// The popup menu as data: the fixed items in their order with their captions, and the array of
// skin items inside the skin submenu.
enum class MenuItem { SetDateTime, Setup, SkinName, About, Exit };
enum class MenuEntryKind { Command, Separator, SkinSubmenu };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::Command;
  MenuItem item = MenuItem::SetDateTime;  // the command of a Command entry
  std::string caption;
};

struct SkinMenuItem {
  std::string caption;
  bool checked = false;
  bool visible = true;
};

struct PopupMenu {
  std::vector<MenuEntry> entries;       // the root's entries, the skin submenu among them
  std::vector<SkinMenuItem> skinItems;  // mnuSkinName(0) ... mnuSkinName(n-1)
};

struct MenuChoice {
  MenuItem item;
  int skinIndex = 0;  // for MenuItem::SkinName
};

// --- frmSetup: the skin chooser ----------------------------------------------------------------

class ChooserEvents {
 public:
  virtual ~ChooserEvents() = default;
  virtual void file1Click() = 0;
  virtual void check1Click() = 0;
  virtual void command2Click(int index) = 0;  // 0 Ok, 1 Cancel, 2 Apply
  // The rows from `first` to `last` (both included) can be seen now: the list was drawn after it
  // opened, scrolled or changed its size. Never called from inside another call of the logic.
  virtual void rowsInView(int /*first*/, int /*last*/) {}
};

// What a row of the chooser shows beside its name.
struct ChooserFace {
  enum class Kind : std::uint8_t {
    Pending,     // not made yet: the row shows the ground it will stand on
    Picture,     // the face
    Unloadable,  // a package that cannot be loaded: a mark of its own
    TooLarge,    // a skin too large to be shown here (the clock can still load it): another mark
  };
  Kind kind = Kind::Pending;
  // For a Picture: ChooserFaceSource::faceSize() large; valid until the logic runs again.
  const Bitmap* picture = nullptr;
  // What a pending row shows (the colour the face will stand on).
  Pixel ground = 0;
};

// Where the rows of the chooser take their faces from (app/chooser_faces.h makes them).
class ChooserFaceSource {
 public:
  virtual ~ChooserFaceSource() = default;
  // The size of every row's face in pixels, as the primary taskbar shows a face; a window shows
  // it smaller, by a whole factor, where it is taller than its rows allow.
  virtual Size faceSize() const = 0;
  virtual ChooserFace face(int index) const = 0;
};

class ChooserWindow {
 public:
  virtual ~ChooserWindow() = default;
  virtual void setItems(const std::vector<std::string>& names) = 0;
  virtual int itemCount() const = 0;
  virtual void select(int index) = 0;
  virtual std::optional<int> selectedIndex() const = 0;
  virtual void setChecked(bool checked) = 0;
  virtual bool checked() const = 0;
  virtual void setApplyEnabled(bool enabled) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  // Shows the dialog without blocking (again, if it is already shown: it comes to the front).
  virtual void show() = 0;
  virtual bool visible() const = 0;
  virtual void close() = 0;
  // The faces beside the names; null shows the names alone. The source stays valid until it is
  // replaced or the window closes.
  virtual void setFaceSource(const ChooserFaceSource* source) = 0;
  // The face of row `index` changed: the row is drawn again.
  virtual void faceChanged(int index) = 0;
};

// --- frmAbout -----------------------------------------------------------------------------------

class AboutEvents {
 public:
  virtual ~AboutEvents() = default;
  virtual void command1Click() = 0;
};

class AboutWindow {
 public:
  virtual ~AboutWindow() = default;
  // Clears the animation view and draws animation frame `index` (0 to 3) scaled into it.
  virtual void showFrame(int index) = 0;
  virtual void show() = 0;
  virtual bool visible() const = 0;
  virtual void close() = 0;
};

// --- Who can see the screen ---------------------------------------------------------------------

// What the system tells about the display and the session the program runs in. A dimmed display
// is still seen; a locked session shows the lock screen; a disconnected one shows nowhere until
// it is connected again, at the console or remotely.
enum class PresenceEvent {
  DisplayOff,
  DisplayOn,
  DisplayDimmed,
  SessionLocked,
  SessionUnlocked,
  ConsoleConnected,
  ConsoleDisconnected,
  RemoteConnected,
  RemoteDisconnected,
  // The system goes to sleep or hibernation, and comes back: the timers stand still meanwhile.
  Suspending,
  Resumed,
};

// --- The toolkit -------------------------------------------------------------------------------

// A program of the system folder started with arguments; the platform resolves the full path, so
// the search path never decides which program runs.
struct SystemProgram {
  std::string program;    // a file name in the system folder, "rundll32.exe"
  std::string arguments;  // "shell32.dll,Control_RunDLL Timedate.cpl"
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual std::unique_ptr<OverlayWindow> createOverlayWindow(OverlayEvents& events) = 0;
  virtual std::unique_ptr<SplashWindow> createSplashWindow() = 0;
  // The chooser and the about box carry the texts of `texts`, which outlive them.
  virtual std::unique_ptr<ChooserWindow> createChooserWindow(ChooserEvents& events,
                                                             const Texts& texts) = 0;
  virtual std::unique_ptr<AboutWindow> createAboutWindow(AboutEvents& events,
                                                         const Texts& texts) = 0;
  virtual std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled,
                                             std::function<void()> onTick) = 0;

  // Modal: returns when the user has closed the box. Timer ticks go on meanwhile.
  virtual MessageAnswer showMessage(const MessageSpec& message) = 0;
  // Pops the menu up at the mouse pointer; returns the chosen item, or none when dismissed.
  virtual std::optional<MenuChoice> popupMenu(const PopupMenu& menu) = 0;
  // Starts the program as a new process with a normal, focused window, without waiting;
  // a failure is ignored.
  virtual void startProgram(const SystemProgram& program) = 0;
  // Ends the process at once: no further handler runs. A real toolkit never returns; an
  // in-memory one records it, stops delivering events and returns, and the caller then stops.
  virtual void endProcess() = 0;

  // The window-management calls that join the tray clock.
  virtual NativeWindow findWindow(std::string_view className) = 0;
  virtual NativeWindow findWindowEx(NativeWindow parent, std::string_view className) = 0;
  virtual std::optional<ScreenRect> windowRect(NativeWindow window) = 0;

  // Called when the taskbar has been created anew (the shell restarted): the old clock window is
  // gone and the overlay must join the new one.
  virtual void setShellRestartHandler(std::function<void()> handler) = 0;
  // Every taskbar and what happens to it (ui/shell.h).
  virtual Shell& shell() = 0;

  // Called with what a later start of the program handed over to this one (the bytes of
  // app/instance.h, unchecked: any program may send them). It runs from the event loop between
  // events, never inside a handler, a modal box or the popup menu, and never twice at once.
  virtual void setHandOverHandler(
      std::function<void(std::span<const std::uint8_t> payload)> handler) = 0;
  // Called when something outside asks the program to end (the uninstaller does, before it
  // removes the program's files).
  virtual void setEndRequestHandler(std::function<void()> handler) = 0;
  // Called with each change of the display's power state and of the session (locked, connected)
  // that the system reports; null stops the reports.
  virtual void setPresenceHandler(std::function<void(PresenceEvent)> handler) = 0;
  // Called when the system time, the time zone or the user's time format changed; null stops it.
  virtual void setTimeChangeHandler(std::function<void()> handler) = 0;

  // The system's button-face colour (0x00BBGGRR).
  virtual Pixel buttonFaceColour() const = 0;
  // The ANSI code page of the system, for member names and the settings file.
  virtual const AnsiCodec& ansiCodec() const = 0;
  // What the language of the program is chosen from (ui/language.h), as the system has it now:
  // asked once, at start.
  virtual LanguageInputs languageInputs() = 0;
};

}  // namespace sv
