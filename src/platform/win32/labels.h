// Text labels painted straight onto a window: a text in a rectangle given in twips, with a font
// and a colour, on a transparent background.
#pragma once

#include <windows.h>

#include <string_view>

#include "platform/win32/display.h"

namespace sv::win {

// A rectangle as the windows are laid out: left, top, width and height, all in twips.
struct TwipsRect {
  float left, top, width, height;
};

// Draws `text` (UTF-8) on one line, left-aligned in the label's rectangle and clipped to it:
// every label holds one line of text.
void drawLabel(HDC dc, const Display& display, const TwipsRect& layout, std::string_view text,
               HFONT font, COLORREF colour);
void drawLabel(HDC dc, RECT r, std::string_view text, HFONT font, COLORREF colour);

// How a control lays out its caption: a label as drawLabel draws it, with every '&' shown; a
// button or a check box, whose '&' marks the next letter.
enum class CaptionKind { Label, Control };
// The size in pixels of `text` on one line in `font`, as DrawText lays it out; {0, 0} when it
// cannot be measured.
SIZE singleLineSize(HFONT font, std::string_view text, CaptionKind kind);

// Centres a window of `size` pixels on the primary screen.
POINT centredOnScreen(SIZE size);

// Shows a dialog window without blocking: centred and focused on `focus` the first time
// (`placed` remembers that), brought to the front when it is shown again while open.
void showModeless(HWND window, bool& placed, HWND focus);

// True when the window exists and has the visible style.
bool isShown(HWND window);

}  // namespace sv::win
