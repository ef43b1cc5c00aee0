#include "platform/win32/labels.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace sv::win {

void drawLabel(HDC dc, const Display& display, const TwipsRect& layout, std::string_view text,
               HFONT font, COLORREF colour) {
  RECT r = display.rect(layout.left, layout.top, layout.width, layout.height);
  const Selected selectedFont(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  const std::wstring wide = widen(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

POINT centredOnScreen(SIZE size) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return POINT{(screenWidth - size.cx) / 2, (screenHeight - size.cy) / 2};
}

}  // namespace sv::win
