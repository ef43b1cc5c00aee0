#include "platform/win32/display.h"

#include <cmath>

namespace sv::win {

namespace {
constexpr int kDefaultDpi = 96;
constexpr float kPointsPerInch = 72.0f;
constexpr wchar_t kSansSerif[] = L"MS Sans Serif";

int roundEven(float value) {
  return static_cast<int>(std::nearbyint(value));
}
}  // namespace

Display Display::screen() {
  const WindowDc dc(nullptr);
  if (!dc) return Display(kDefaultDpi, kDefaultDpi);
  return Display(GetDeviceCaps(dc.get(), LOGPIXELSX), GetDeviceCaps(dc.get(), LOGPIXELSY));
}

Display::Display(int dpiX, int dpiY)
    : dpiX_(dpiX > 0 ? dpiX : kDefaultDpi), dpiY_(dpiY > 0 ? dpiY : kDefaultDpi) {}

int Display::pixelsX(float twips) const {
  return roundEven(twips / twipsPerPixelX());
}
int Display::pixelsY(float twips) const {
  return roundEven(twips / twipsPerPixelY());
}

RECT Display::rect(float left, float top, float width, float height) const {
  const int x = pixelsX(left), y = pixelsY(top);
  return RECT{x, y, x + pixelsX(width), y + pixelsY(height)};
}

Font Display::sansSerif(float points, FontWeight weight, FontUnderline underline) const {
  // A negative height asks for the character height, which is what a point size measures.
  const int height = -roundEven(points * static_cast<float>(dpiY_) / kPointsPerInch);
  return Font(CreateFontW(height, 0, 0, 0, weight == FontWeight::Bold ? FW_BOLD : FW_NORMAL, FALSE,
                          underline == FontUnderline::Underlined ? TRUE : FALSE, FALSE,
                          RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, kSansSerif));
}

SIZE outerSizeForClient(SIZE client, DWORD style, DWORD exStyle) {
  RECT r{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace sv::win
