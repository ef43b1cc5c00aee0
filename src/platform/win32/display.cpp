#include "platform/win32/display.h"

#include <cmath>

#include "platform/win32/wide_text.h"

namespace sv::win {

namespace {
constexpr int kDefaultDpi = 96;
constexpr float kPointsPerInch = 72.0f;
constexpr wchar_t kSansSerif[] = L"MS Sans Serif";

// Ties follow the current rounding mode, to even by default: 2.5 gives 2 and 3.5 gives 4.
int roundEven(float value) {
  return static_cast<int>(std::nearbyint(value));
}
}  // namespace

Display Display::screen() {
  const WindowDc dc(nullptr);
  if (!dc) return Display(kDefaultDpi, kDefaultDpi);
  return Display(GetDeviceCaps(dc.get(), LOGPIXELSX), GetDeviceCaps(dc.get(), LOGPIXELSY));
}

Display Display::ofWindow(HWND window) {
  const int dpi = dpiOfWindow(window);
  return Display(dpi, dpi);
}

// Each axis falls back on its own when zero or negative, so the twips-per-pixel getters never
// divide by zero.
Display::Display(int dpiX, int dpiY)
    : dpiX_(dpiX > 0 ? dpiX : kDefaultDpi), dpiY_(dpiY > 0 ? dpiY : kDefaultDpi) {}

int Display::pixelsX(float twips) const {
  return roundEven(twips / twipsPerPixelX());
}
int Display::pixelsY(float twips) const {
  return roundEven(twips / twipsPerPixelY());
}

// The size is rounded apart from the position, so it is the same wherever the rectangle lies. At
// 96 DPI, left 22 and width 22 give x 1 and right 2, though 44 twips would round to 3.
RECT Display::rect(float left, float top, float width, float height) const {
  const int x = pixelsX(left), y = pixelsY(top);
  return RECT{x, y, x + pixelsX(width), y + pixelsY(height)};
}

Font Display::sansSerif(float points, FontWeight weight, FontUnderline underline,
                        BYTE charset) const {
  // A negative height asks for the character height, which is what a point size measures.
  const int height = -roundEven(points * static_cast<float>(dpiY_) / kPointsPerInch);
  return Font(CreateFontW(height, 0, 0, 0, weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL, FALSE,
                          underline == FontUnderline::Underlined ? TRUE : FALSE, FALSE, charset,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, kSansSerif));
}

BYTE charsetOfTexts(const Texts& texts) {
  struct Candidate {
    UINT codePage;
    BYTE charset;
  };
  static constexpr Candidate kCandidates[] = {
      {1252, ANSI_CHARSET},  {1251, RUSSIAN_CHARSET}, {1250, EASTEUROPE_CHARSET},
      {1253, GREEK_CHARSET}, {1254, TURKISH_CHARSET}, {1257, BALTIC_CHARSET},
  };
  for (const Candidate& c : kCandidates) {
    const SystemAnsiCodec codec(c.codePage);
    bool all = true;
    for (std::size_t i = 0; i < kTextIdCount && all; ++i) {
      all = codec.fromUtf8(texts.get(static_cast<TextId>(i))).has_value();
    }
    if (all) return c.charset;
  }
  return DEFAULT_CHARSET;
}

SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi) {
  const RECT r = windowRectForClient(RECT{0, 0, client.cx, client.cy}, style, exStyle, dpi);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

SIZE outerSizeForClientTwips(const Display& display, float clientWidth, float clientHeight,
                             DWORD style, DWORD exStyle) {
  return outerSizeForClient(SIZE{display.pixelsX(clientWidth), display.pixelsY(clientHeight)},
                            style, exStyle, display.dpiY());
}

DpiChange dpiChangeOf(WPARAM wParam, LPARAM lParam) {
  RECT suggested{};
  if (lParam) suggested = *reinterpret_cast<const RECT*>(lParam);
  return DpiChange{Display(LOWORD(wParam), HIWORD(wParam)), suggested};
}

LRESULT answerDpiScaledSize(WPARAM wParam, LPARAM lParam, float clientWidth, float clientHeight,
                            DWORD style, DWORD exStyle) {
  return answerDpiScaledSize(
      wParam, lParam,
      [&](int dpi) {
        const Display d(dpi, dpi);
        return SIZE{d.pixelsX(clientWidth), d.pixelsY(clientHeight)};
      },
      style, exStyle);
}

LRESULT answerDpiScaledSize(WPARAM wParam, LPARAM lParam,
                            const std::function<SIZE(int dpi)>& clientAt, DWORD style,
                            DWORD exStyle) {
  if (!lParam) return FALSE;
  const int dpi = static_cast<int>(wParam);
  *reinterpret_cast<SIZE*>(lParam) = outerSizeForClient(clientAt(dpi), style, exStyle, dpi);
  return TRUE;
}

void takeSuggestedRect(HWND window, const RECT& suggested, const Display& display,
                       float clientWidth, float clientHeight) {
  takeSuggestedRect(window, suggested,
                    SIZE{display.pixelsX(clientWidth), display.pixelsY(clientHeight)});
}

void takeSuggestedRect(HWND window, const RECT& suggested, SIZE client) {
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  fitClient(window, client);
}

void fitClientTwips(HWND window, const Display& display, float clientWidth, float clientHeight) {
  fitClient(window, SIZE{display.pixelsX(clientWidth), display.pixelsY(clientHeight)});
}

void fitClient(HWND window, SIZE size) {
  RECT client{}, outer{};
  if (!GetClientRect(window, &client) || !GetWindowRect(window, &outer)) return;
  const int dx = size.cx - client.right;
  const int dy = size.cy - client.bottom;
  if (dx == 0 && dy == 0) return;
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace sv::win
