/*
 * Shows a small caption-less popup whose layout is held in twips, so a change of monitor scale
 * needs only new fonts and a new client size. The constructor creates the window without showing
 * it, adopts the scale of the monitor it landed on and listens for changes of the look; after
 * that, show and hide only switch its visibility. Painting works from display_ and the fonts,
 * which are therefore replaced together. If creation fails, the public calls that act on the
 * window do nothing.
 */
#include "platform/win32/splash_window.h"

#include "platform/win32/labels.h"
#include "ui/texts.h"

namespace sv::win {

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_BORDER;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
// The client area, in twips.
constexpr float kClientWidth = 2895, kClientHeight = 1230;
// Shape1: the frame.
constexpr TwipsRect kFrame{0, 0, 2895, 1215};
constexpr TwipsRect kTitle{120, 120, 2055, 255};
constexpr TwipsRect kLoad{960, 480, 975, 255};
constexpr TwipsRect kNotice{120, 960, 975, 255};
// The contact label reaches 1320 + 1575 = 2895, the full client width, while the notice on the
// same row ends at 120 + 975 = 1095, so the two don't overlap.
constexpr TwipsRect kContact{1320, 960, 1575, 255};
}  // namespace

Win32Splash::Win32Splash(ToolkitContext& context) : context_(context), display_(context.display) {
  makeFonts();
  const SIZE outer =
      outerSizeForClientTwips(display_, kClientWidth, kClientHeight, kStyle, kExStyle);
  create({classes::kSplash, std::wstring(), kStyle, kExStyle, RECT{0, 0, outer.cx, outer.cy},
          nullptr, context_.instance});
  if (!alive()) return;
  if (context_.appIcon) {
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(context_.appIcon));
  }
  // Made at the system's scale; the monitor it opens on may have another.
  if (const Display own = Display::ofWindow(hwnd()); !(own == display_)) {
    display_ = own;
    makeFonts();
  }
  fitClientTwips(hwnd(), display_, kClientWidth, kClientHeight);
  looks_ = context_.appearance->listen([this] {
    if (alive()) InvalidateRect(hwnd(), nullptr, TRUE);
  });
}

// Has to follow each assignment to display_, or the text keeps the size of the old scale inside
// rectangles of the new one.
void Win32Splash::makeFonts() {
  titleFont_ = display_.sansSerif(8.25f, FontWeight::Bold);
  loadFont_ = display_.sansSerif(12.0f, FontWeight::Bold);
  plainFont_ = display_.sansSerif(8.25f);
}

Win32Splash::~Win32Splash() {
  // Done here and not left to the base class: once this body has ended, virtual calls no longer
  // reach this class's handleMessage.
  destroy();
}

void Win32Splash::show() {
  if (!alive()) return;
  UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE;
  POINT at{};
  // Only the first show centres the window. Later ones add SWP_NOMOVE, which makes the system
  // ignore the 0, 0 left in `at`, so the splash reappears where it last was.
  if (!placed_) {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    at = centredOnScreen(SIZE{r.right - r.left, r.bottom - r.top});
    placed_ = true;
  } else {
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(hwnd(), HWND_TOPMOST, at.x, at.y, 0, 0, flags);
  // The overlay's load runs right after this inside one timer tick; paint now so the splash is
  // seen during it.
  UpdateWindow(hwnd());
}

void Win32Splash::hide() {
  if (alive()) ShowWindow(hwnd(), SW_HIDE);
}

bool Win32Splash::visible() const {
  return alive() && (GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Splash::paint() {
  PaintDc dc(hwnd());
  const Display& d = display_;
  const Palette& p = context_.appearance->palette(OwnWindow::Splash);
  const COLORREF ink = p.splashInk;
  {
    const RECT frame = d.rect(kFrame.left, kFrame.top, kFrame.width, kFrame.height);
    // Declared before the selection, so the pen outlives it: destructors run in reverse order.
    const Pen framePen(CreatePen(PS_SOLID, 1, ink));
    const Selected pen(dc.get(), framePen.get());
    // Without the null brush, Rectangle would fill the inside and cover the erased ground.
    const Selected brush(dc.get(), GetStockObject(NULL_BRUSH));
    Rectangle(dc.get(), frame.left, frame.top, frame.right, frame.bottom);
  }
  drawLabel(dc.get(), d, kTitle, texts::kAppTitle, titleFont_.get(), ink);
  drawLabel(dc.get(), d, kLoad, texts::kSplashLoad, loadFont_.get(), ink);
  drawLabel(dc.get(), d, kNotice, texts::kSplashNotice, plainFont_.get(), ink);
  drawLabel(dc.get(), d, kContact, texts::kSplashContact, plainFont_.get(), ink);
}

LRESULT Win32Splash::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return context_.appearance->eraseGround(hwnd(), wParam, OwnWindow::Splash);
    case WM_PAINT:
      paint();
      return 0;
    case kWmGetDpiScaledSize:
      return answerDpiScaledSize(wParam, lParam, kClientWidth, kClientHeight, kStyle, kExStyle);
    case WM_DPICHANGED: {
      const DpiChange change = dpiChangeOf(wParam, lParam);
      // The new scale comes first, because the fonts and the client size below are worked out from
      // it.
      display_ = change.display;
      makeFonts();
      takeSuggestedRect(hwnd(), change.suggested, display_, kClientWidth, kClientHeight);
      InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    }
    default:
      return defaultHandling(message, wParam, lParam);
  }
}

}  // namespace sv::win
