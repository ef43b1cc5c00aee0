// What the window logic asks of the shell beyond the classic join of the tray clock: the live
// window tree of the taskbars, the UI Automation search for a clock without a window, word of
// the shell's changes (a taskbar moved, a monitor came, another window came to the front), the
// fullscreen state of a monitor, the user's short time and long date formats, a monotonic clock
// and what the screen shows. The toolkit gives it (Toolkit::shell); the logic never sees a
// platform type.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/clock.h"
#include "ui/window_tree.h"

namespace sv {

enum class ShellChange : std::uint8_t {
  // A watched window moved, changed size, showed or hid; the display or the work area changed;
  // the taskbar's settings changed. Several come in a burst while a taskbar is dragged.
  Layout,
  // The z-order of the top-most windows may have changed: another window came to the front, or a
  // taskbar was raised above the faces over it.
  ZOrder,
  // The taskbars may be drawn in other colours: the theme, the system colours, the light or dark
  // mode, the accent or the colorization changed, or high contrast went on or off.
  Colours,
};

class Shell {
 public:
  virtual ~Shell() = default;

  virtual WindowTree& windowTree() = 0;
  // The UI Automation search; null where the platform has none.
  virtual ClockAutomation* clockAutomation() = 0;

  // Where word of a change goes: called on the UI thread from the event loop, never from inside
  // a call of the logic. Null stops it.
  virtual void setChangeHandler(std::function<void(ShellChange)> handler) = 0;
  // The windows whose moves, size changes, showing and hiding are worth a Layout change (the
  // taskbars and the clocks the faces use); replaces the list given before.
  virtual void watchWindows(const std::vector<NativeWindow>& windows) = 0;

  // Whether a program runs in exclusive (Direct3D) fullscreen on the monitor of `window`.
  virtual FullscreenState fullscreenState(NativeWindow window) = 0;
  // The time of day as the user's short time format writes it, without seconds ("9:05",
  // "09:05", "9:05 AM"), UTF-8.
  virtual std::string shortTimeText(const LocalTime& time) = 0;
  // The date as the user's long date format writes it, as the system's own clock shows it
  // ("Monday, January 4, 2027", "Montag, 4. Januar 2027"), UTF-8; empty when the system cannot.
  virtual std::string longDateText(const LocalTime& time) = 0;
  // Milliseconds of a clock that never runs backwards.
  virtual std::int64_t monotonicMs() = 0;
  // Puts into `pixels` what the screen shows in `rect` (0x00BBGGRR, sized to `rect`), every
  // window drawn as the user sees it; false when it cannot be read, and `pixels` holds nothing of
  // use. Keeps the storage of `pixels` where it is large enough. A slow call: for a few looks,
  // never for every frame.
  virtual bool readScreen(const ScreenRect& rect, Bitmap& pixels) = 0;
};

}  // namespace sv
