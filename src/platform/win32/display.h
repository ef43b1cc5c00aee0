// The display's scale: twips per pixel from its dots per inch (1440 / DPI), the conversions of
// window positions and sizes, and the fonts of the windows at that scale.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "platform/win32/handles.h"
#include "platform/win32/system_api.h"
#include "ui/texts.h"

namespace sv::win {

enum class FontWeight { Normal, Bold };
enum class FontUnderline { None, Underlined };

class Display {
 public:
  // Reads the screen's dots per inch (96 when it cannot be read).
  static Display screen();
  // The scale of the monitor the window is on, as the window sees it.
  static Display ofWindow(HWND window);
  Display(int dpiX, int dpiY);
  friend bool operator==(const Display&, const Display&) = default;

  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }
  float twipsPerPixelX() const { return 1440.0f / static_cast<float>(dpiX_); }
  float twipsPerPixelY() const { return 1440.0f / static_cast<float>(dpiY_); }

  // Twips to whole pixels, to the nearest with ties to even, as every size of the system rounds.
  int pixelsX(float twips) const;
  int pixelsY(float twips) const;
  // A rectangle given in twips (left, top, width, height) in pixels.
  RECT rect(float left, float top, float width, float height) const;

  // "MS Sans Serif" at `points`, at this display's scale, in the Cyrillic character set unless
  // another is asked for.
  Font sansSerif(float points, FontWeight weight = FontWeight::Normal,
                 FontUnderline underline = FontUnderline::None,
                 BYTE charset = RUSSIAN_CHARSET) const;

 private:
  int dpiX_;
  int dpiY_;
};

// The character set of the fonts that show the texts of a language: the first of Western,
// Cyrillic, Central European, Greek, Turkish and Baltic whose code page holds every one of them
// (Cyrillic for Russian and Ukrainian, Western for English and German); the system's own where
// none does. A bitmap font shows the characters of its code page only.
BYTE charsetOfTexts(const Texts& texts);

// The size of a window whose client area is `client` pixels, with the given styles, its frame
// measured at `dpi`.
SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi);
// The same for a client area given in twips, at the display's scale.
SIZE outerSizeForClientTwips(const Display& display, float clientWidth, float clientHeight,
                             DWORD style, DWORD exStyle);

// What a top-level window does when it moves to a monitor of another DPI: it answers
// WM_GETDPISCALEDSIZE with the outer size for its client area in twips at the new DPI (so the
// system's suggestion keeps the client area exact), and on WM_DPICHANGED it lays itself out at
// the new scale and takes the suggested rectangle.
struct DpiChange {
  Display display;
  RECT suggested;
};
// The new scale and rectangle of a WM_DPICHANGED.
DpiChange dpiChangeOf(WPARAM wParam, LPARAM lParam);
// Answers WM_GETDPISCALEDSIZE; TRUE when it set the size. `clientAt` gives the client area, in
// pixels, the window would have at a DPI.
LRESULT answerDpiScaledSize(WPARAM wParam, LPARAM lParam, float clientWidth, float clientHeight,
                            DWORD style, DWORD exStyle);
LRESULT answerDpiScaledSize(WPARAM wParam, LPARAM lParam,
                            const std::function<SIZE(int dpi)>& clientAt, DWORD style,
                            DWORD exStyle);
// Moves and sizes the window to the suggested rectangle, then makes its client area exactly
// `clientWidth` x `clientHeight` twips at `display`: where the system's frame at the new DPI is
// not the one the window asked for (a system that does not scale the frame per window), the
// window grows or shrinks from the suggested rectangle's top-left.
void takeSuggestedRect(HWND window, const RECT& suggested, const Display& display,
                       float clientWidth, float clientHeight);
void takeSuggestedRect(HWND window, const RECT& suggested, SIZE client);
// Sizes the window, keeping its top-left, so that its client area is that many twips, or pixels.
void fitClientTwips(HWND window, const Display& display, float clientWidth, float clientHeight);
void fitClient(HWND window, SIZE client);

}  // namespace sv::win
