// The display's scale: twips per pixel from its dots per inch (1440 / DPI), the conversions of
// window positions and sizes, and the fonts of the windows at that scale.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/win32/handles.h"

namespace sv::win {

enum class FontWeight { Normal, Bold };
enum class FontUnderline { None, Underlined };

class Display {
 public:
  // Reads the screen's dots per inch (96 when it cannot be read).
  static Display screen();
  Display(int dpiX, int dpiY);

  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }
  float twipsPerPixelX() const { return 1440.0f / static_cast<float>(dpiX_); }
  float twipsPerPixelY() const { return 1440.0f / static_cast<float>(dpiY_); }

  // Twips to whole pixels, to the nearest with ties to even, as every size of the system rounds.
  int pixelsX(float twips) const;
  int pixelsY(float twips) const;
  // A rectangle given in twips (left, top, width, height) in pixels.
  RECT rect(float left, float top, float width, float height) const;

  // "MS Sans Serif" with the Cyrillic character set at `points`, at this display's scale.
  Font sansSerif(float points, FontWeight weight = FontWeight::Normal,
                 FontUnderline underline = FontUnderline::None) const;

 private:
  int dpiX_;
  int dpiY_;
};

// The size of a window whose client area is `client` pixels, with the given styles.
SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle);

}  // namespace sv::win
