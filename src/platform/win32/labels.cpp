#include "platform/win32/labels.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace sv::win {

void drawLabel(HDC dc, const Display& display, const TwipsRect& layout, std::string_view text,
               HFONT font, COLORREF colour) {
  drawLabel(dc, display.rect(layout.left, layout.top, layout.width, layout.height), text, font,
            colour);
}

void drawLabel(HDC dc, RECT r, std::string_view text, HFONT font, COLORREF colour) {
  const Selected selectedFont(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  const std::wstring wide = widen(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

SIZE singleLineSize(HFONT font, std::string_view text, CaptionKind kind) {
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc || !font) return SIZE{};
  const Selected selectedFont(dc.get(), font);
  const std::wstring wide = widen(text);
  RECT r{0, 0, 0, 0};
  UINT format = DT_CALCRECT | DT_SINGLELINE;
  if (kind == CaptionKind::Label) format |= DT_NOPREFIX;
  DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &r, format);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

POINT centredOnScreen(SIZE size) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return POINT{(screenWidth - size.cx) / 2, (screenHeight - size.cy) / 2};
}

void showModeless(HWND window, bool& placed, HWND focus) {
  if (!placed) {
    RECT r{};
    GetWindowRect(window, &r);
    const POINT at = centredOnScreen(SIZE{r.right - r.left, r.bottom - r.top});
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    placed = true;
    ShowWindow(window, SW_SHOW);
    SetFocus(focus);
    return;
  }
  ShowWindow(window, SW_SHOW);
  BringWindowToTop(window);
  SetForegroundWindow(window);
}

// Tests the window's own style bit, so a shown child of a hidden parent still counts, unlike with
// IsWindowVisible.
bool isShown(HWND window) {
  return window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

}  // namespace sv::win
