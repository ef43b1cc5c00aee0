/*
 * Runs a modeless about box whose text lines are painted straight onto the client area, while Ok
 * and the picture are child windows. takeScale turns one Display into fonts and a layout; painting
 * and child placement both read that result, so a new scale has to go through it before anything
 * is placed. Colours come from the shared Appearance, which calls takeLook after a change.
 * showFrame draws a bitmap into the view's DIB surface, and the view copies that surface to the
 * screen when it is asked to paint. close undoes the registrations and leaves the object without a
 * window, which the other methods test for.
 */
#include "platform/win32/about_window.h"

#include <commctrl.h>

#include "platform/win32/labels.h"
#include "platform/win32/resources/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace sv::win {

namespace {
// No WS_VISIBLE: the box is created hidden and appears through show(). WS_CLIPCHILDREN keeps the
// erasing of the ground off Ok and the view. The size calculations take the same two style
// constants as the creation, so that client and outer size agree.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr float kPoints = 8.25f;
// What Ok needs around its caption, in twips: its edges, and room for the focus rectangle.
constexpr float kOkMarginX = 90, kOkMarginY = 60;
constexpr int kOkId = IDOK;
constexpr std::array<int, 4> kFrameResources{IDB_ABOUT_FRAME0, IDB_ABOUT_FRAME1, IDB_ABOUT_FRAME2,
                                             IDB_ABOUT_FRAME3};
// In the same order as kFrameResources, because showFrame uses one index for either set.
constexpr std::array<int, 4> kLargeFrameResources{IDB_ABOUT_FRAME0_2X, IDB_ABOUT_FRAME1_2X,
                                                  IDB_ABOUT_FRAME2_2X, IDB_ABOUT_FRAME3_2X};
// The frames' own size; a view larger than this (from 144 DPI on) takes the frames drawn twice
// as large, so that they are made smaller, never larger, and stay sharp.
constexpr int kFrameWidth = 93;

// Size 0 by 0 without LR_DEFAULTSIZE loads each bitmap at its own size. One that fails to load
// leaves an empty handle in its place, which showFrame tests before drawing.
std::array<win::BitmapHandle, 4> loadFrames(HINSTANCE instance, const std::array<int, 4>& ids) {
  std::array<win::BitmapHandle, 4> frames;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i] = win::BitmapHandle(static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(ids[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  }
  return frames;
}
}  // namespace

// Picture1(1): a borderless child that keeps its picture in a DIB section and repaints from it.
class AnimationView final : public Window {
 public:
  AnimationView(ToolkitContext& context, HWND parent, RECT r) {
    create({classes::kPicture, L"", WS_CHILD | WS_VISIBLE, 0, r, parent, context.instance});
    place(r, context.appearance->palette(OwnWindow::About).ground);
  }
  // Done here and not left to the base class: once this body ends, surface_ is gone and messages
  // no longer reach this class's handleMessage.
  ~AnimationView() override { destroy(); }
  using Window::hwnd;
  DibSurface& surface() { return surface_; }
  // Moves and sizes the view; a new size clears its picture to `ground`.
  void place(RECT r, COLORREF ground) {
    SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A mere move, or a second call with the same size, keeps the picture. Only a new size clears
    // it, and the caller then has to draw the frame again.
    if (surface_.width() == r.right - r.left && surface_.height() == r.bottom - r.top) return;
    surface_.resize(r.right - r.left, r.bottom - r.top);
    surface_.fill(ground);
    InvalidateRect(hwnd(), nullptr, FALSE);
  }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Claims the erasing as done, which avoids flicker: the surface has the size of the borderless
    // window, so WM_PAINT covers all of it.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
      PaintDc dc(hwnd());
      surface_.paintTo(dc.get(), 0, 0);
      return 0;
    }
    return defaultHandling(message, wParam, lParam);
  }

  DibSurface surface_;
};

Win32About::Win32About(ToolkitContext& context, AboutEvents& events, const Texts& texts)
    : context_(context),
      events_(events),
      texts_(texts),
      charset_(charsetOfTexts(texts)),
      display_(context.display) {
  // Comes before the creation, since the outer size is worked out from layout_. fontsAt reads
  // charset_, which the initialiser list has set by now.
  takeScale(display_);
  frames_ = loadFrames(context_.instance, kFrameResources);
  frameDc_ = MemoryDc(CreateCompatibleDC(nullptr));

  const SIZE outer = outerSizeForClient(SIZE{layout_.client.width, layout_.client.height}, kStyle,
                                        kExStyle, display_.dpiY());
  create({classes::kAbout, widen(texts_.get(TextId::AboutCaption)), kStyle, kExStyle,
          RECT{0, 0, outer.cx, outer.cy}, nullptr, context_.instance});
  // Without a window the object stays usable but inert: ok_ and view_ remain null and the public
  // methods check for that.
  if (!alive()) return;
  // Created with no size; layOutControls gives it its place and its font.
  ok_ = CreateWindowExW(0, L"BUTTON", widen(texts_.get(TextId::AboutOk)).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, hwnd(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkId)), context_.instance,
                        nullptr);
  view_ = std::make_unique<AnimationView>(context_, hwnd(), RECT{});
  // Made at the system's scale, then laid out at the scale of the monitor the box is on.
  if (const Display own = Display::ofWindow(hwnd()); !(own == display_)) takeScale(own);
  fitClient(hwnd(), SIZE{layout_.client.width, layout_.client.height});
  layOutControls();
  context_.addDialogWindow(hwnd());
  context_.appearance->applyTo(hwnd(), OwnWindow::About);
  // The callback holds a bare `this`, so the subscription must end no later than the object;
  // close() resets it.
  looks_ = context_.appearance->listen([this] { takeLook(); });
}

void Win32About::takeLook() {
  if (!alive()) return;
  context_.appearance->applyTo(hwnd(), OwnWindow::About);
  // The view's picture has the old ground colour baked into its surface, so the frame is composed
  // again. -1 means that no frame has been shown yet.
  if (lastFrame_ >= 0) showFrame(lastFrame_);
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

Win32About::Fonts Win32About::fontsAt(const Display& d) const {
  // The product name is the same in every language: the Cyrillic set, as the splash has it.
  return Fonts{d.sansSerif(kPoints, FontWeight::Bold),
               d.sansSerif(kPoints, FontWeight::Normal, FontUnderline::None, charset_),
               d.sansSerif(kPoints, FontWeight::Normal, FontUnderline::Underlined, charset_)};
}

std::string_view Win32About::labelText(AboutLabel label) const {
  switch (label) {
    case kAboutTitle:
      return texts::kAppTitle;
    case kAboutAuthor:
      return texts_.get(TextId::AboutAuthor);
    case kAboutNotice:
      return texts_.get(TextId::AboutNotice);
    default:
      return texts_.get(TextId::AboutContact);
  }
}

HFONT Win32About::Fonts::of(AboutLabel label) const {
  if (label == kAboutTitle) return bold.get();
  return label == kAboutContact ? link.get() : plain.get();
}

HFONT Win32About::labelFont(AboutLabel label) const {
  return fonts_.of(label);
}

// Works with temporary fonts and leaves fonts_ and layout_ alone, so it can answer for a scale the
// box has not taken.
AboutLayout Win32About::layoutAt(const Display& d) const {
  return layoutWith(d, fontsAt(d));
}

AboutLayout Win32About::layoutWith(const Display& d, const Fonts& fonts) const {
  AboutNeeds needs;
  needs.dpi = d.dpiY();
  for (int i = 0; i < kAboutLabelCount; ++i) {
    const auto label = static_cast<AboutLabel>(i);
    const SIZE text = singleLineSize(fonts.of(label), labelText(label), CaptionKind::Label);
    // A pixel more than the text: DrawText clips at the rectangle's edge.
    needs.labels[static_cast<std::size_t>(i)] = {text.cx + 1, text.cy};
  }
  const SIZE ok =
      singleLineSize(fonts.plain.get(), texts_.get(TextId::AboutOk), CaptionKind::Control);
  // The margin counts on both sides. At 96 DPI 90 twips are 6 pixels and 60 are 4, so a caption of
  // 20 x 13 asks for a button of 32 x 21.
  needs.ok = {ok.cx + 2 * d.pixelsX(kOkMarginX), ok.cy + 2 * d.pixelsY(kOkMarginY)};
  return layOutAbout(needs);
}

void Win32About::takeScale(const Display& display) {
  display_ = display;
  // The order matters: the layout is measured with the fonts just made.
  fonts_ = fontsAt(display_);
  layout_ = layoutWith(display_, fonts_);
}

void Win32About::layOutControls() {
  if (ok_) {
    const PixelRect& ok = layout_.ok;
    SetWindowPos(ok_, nullptr, ok.left, ok.top, ok.width, ok.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The button keeps the handle, not a copy of the font, so fonts_.plain must live until another
    // font has been set.
    SendMessageW(ok_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.plain.get()), TRUE);
  }
  const PixelRect& v = layout_.view;
  if (view_) {
    view_->place(RECT{v.left, v.top, v.right(), v.bottom()},
                 context_.appearance->palette(OwnWindow::About).ground);
  }
}

void Win32About::dpiChanged(WPARAM wParam, LPARAM lParam) {
  const DpiChange change = dpiChangeOf(wParam, lParam);
  // The Ok button takes the new font before the old ones go.
  const Fonts old = std::move(fonts_);
  takeScale(change.display);
  takeSuggestedRect(hwnd(), change.suggested, SIZE{layout_.client.width, layout_.client.height});
  layOutControls();
  // Placing the view at a new size cleared its picture.
  if (lastFrame_ >= 0) showFrame(lastFrame_);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

Win32About::~Win32About() {
  // Runs while the members still exist, so messages sent during the destruction find them intact.
  close();
}

const DibSurface* Win32About::viewSurface() const {
  return view_ ? &view_->surface() : nullptr;
}
HWND Win32About::viewHandle() const {
  return view_ ? view_->hwnd() : nullptr;
}

void Win32About::showFrame(int index) {
  // An index outside 0 to 3 is ignored and leaves lastFrame_ as it was.
  if (!view_ || !view_->alive() || index < 0 || index >= static_cast<int>(frames_.size())) return;
  DibSurface& surface = view_->surface();
  lastFrame_ = index;
  // 2. Clear the view to its back colour; 3. the frame at (0, 0), scaled to the view: 69 x 54
  // pixels at 96 DPI, the view's twips at any other.
  surface.fill(context_.appearance->palette(OwnWindow::About).ground);
  const bool large = surface.width() > kFrameWidth;
  // The first handle stands for the whole set: once it is filled, the large frames are not loaded
  // again. At 120 DPI the view is about 86 pixels wide and still uses the small set; at 144 it is
  // about 103 and switches.
  if (large && !largeFrames_[0]) largeFrames_ = loadFrames(context_.instance, kLargeFrameResources);
  const win::BitmapHandle& frame =
      (large ? largeFrames_ : frames_)[static_cast<std::size_t>(index)];
  BITMAP info{};
  // The source size is read from the bitmap, so the same call scales either set. If the frame is
  // missing, the view shows just its ground.
  if (frame && frameDc_ && GetObjectW(frame.get(), sizeof info, &info) == sizeof info) {
    const Selected selected(frameDc_.get(), frame.get());
    SetStretchBltMode(surface.dc(), HALFTONE);
    // HALFTONE needs the brush origin set again after the mode.
    SetBrushOrgEx(surface.dc(), 0, 0, nullptr);
    StretchBlt(surface.dc(), 0, 0, surface.width(), surface.height(), frameDc_.get(), 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  }
  InvalidateRect(view_->hwnd(), nullptr, FALSE);
}

void Win32About::show() {
  if (alive()) showModeless(hwnd(), placed_, ok_);
}

bool Win32About::visible() const {
  return alive() && isShown(hwnd());
}

void Win32About::close() {
  if (!alive()) return;
  // Goes first because it needs the window's handle. The subscription ends before the window does,
  // so no change of look reaches a box being taken down. Ok is a child and is destroyed with its
  // parent, hence its handle is merely forgotten.
  context_.removeDialogWindow(hwnd());
  looks_.reset();
  destroy();
  ok_ = nullptr;
  view_.reset();
}

void Win32About::paint() {
  PaintDc dc(hwnd());
  const Palette& p = context_.appearance->palette(OwnWindow::About);
  // The index links the label, its rectangle from layoutWith and its font; the text is drawn with
  // the font it was measured with.
  for (int i = 0; i < kAboutLabelCount; ++i) {
    const auto label = static_cast<AboutLabel>(i);
    const PixelRect& r = layout_.labels[static_cast<std::size_t>(i)];
    drawLabel(dc.get(), RECT{r.left, r.top, r.right(), r.bottom()}, labelText(label),
              labelFont(label), label == kAboutContact ? p.link : p.text);
  }
}

LRESULT Win32About::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return context_.appearance->eraseGround(hwnd(), wParam, OwnWindow::About);
    case WM_PAINT:
      paint();
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // NMHDR is the first member of NMCUSTOMDRAW, but the cast holds only for this notification
      // code, so the code is checked first.
      if (header && header->hwndFrom == ok_ && header->code == NM_CUSTOMDRAW) {
        return context_.appearance->drawControl(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam),
                                                OwnWindow::About);
      }
      return defaultHandling(message, wParam, lParam);
    }
    case WM_COMMAND:
      // BN_CLICKED is 0, so a WM_COMMAND carrying nothing but IDOK counts as a click too.
      if (LOWORD(wParam) == kOkId && HIWORD(wParam) == BN_CLICKED) {
        // The handler closes this box; nothing of it is touched afterwards.
        AboutEvents& events = events_;
        events.command1Click();
      }
      return 0;
    case WM_CLOSE:
      // No control box: Ok is the way out.
      return 0;
    // Asked before the DPI changes. Text widths do not grow in exact proportion to the DPI, so the
    // size comes from a layout measured at the new scale rather than from multiplying the present
    // one.
    case kWmGetDpiScaledSize:
      return answerDpiScaledSize(
          wParam, lParam,
          [this](int dpi) {
            const AboutLayout l = layoutAt(Display(dpi, dpi));
            return SIZE{l.client.width, l.client.height};
          },
          kStyle, kExStyle);
    case WM_DPICHANGED:
      dpiChanged(wParam, lParam);
      return 0;
    case WM_DESTROY:
      // Covers a destruction that did not start in close(); when it did, the window has already
      // been taken off the list.
      context_.removeDialogWindow(hwnd());
      return 0;
    default:
      return defaultHandling(message, wParam, lParam);
  }
}

}  // namespace sv::win
