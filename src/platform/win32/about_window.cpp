/*
 * Builds a captioned popup with an Ok button and a child view showing one of four bitmap frames,
 * and paints its text labels straight onto its own client area. The constructor prepares fonts and
 * frames first, then the window, the button and the view; if the window cannot be made, the last
 * two stay empty and the methods allow for that. showFrame() draws into the view's off-screen
 * surface and invalidates the view, whose next WM_PAINT copies the surface to the screen. A click
 * on Ok goes out through AboutEvents, while close() unregisters and destroys the window.
 */
#include "platform/win32/about_window.h"

#include "platform/win32/labels.h"
#include "platform/win32/resources/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "ui/texts.h"

namespace sv::win {

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr float kClientWidth = 4635, kClientHeight = 960;
constexpr TwipsRect kOk{3900, 60, 690, 330};
// In twips, 15 to a pixel at 96 dpi: 1035 by 810 is 69 by 54 pixels there, exactly one drawn
// frame. At a larger scale the view outgrows the frame and the rest keeps the background colour.
constexpr TwipsRect kView{60, 60, 1035, 810};
constexpr TwipsRect kTitle{1260, 60, 2175, 255};
constexpr TwipsRect kAuthor{1260, 300, 2535, 255};
constexpr TwipsRect kNotice{1260, 510, 2655, 255};
constexpr TwipsRect kContact{1260, 720, 1470, 255};
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Every frame is drawn at this size in pixels, whatever the display's scale.
constexpr int kFrameWidth = 69, kFrameHeight = 54;
constexpr int kOkId = IDOK;
constexpr std::array<int, 4> kFrameResources{IDB_ABOUT_FRAME0, IDB_ABOUT_FRAME1, IDB_ABOUT_FRAME2,
                                             IDB_ABOUT_FRAME3};
}  // namespace

// Picture1(1): a borderless child that keeps its picture in a DIB section and repaints from it.
class AnimationView final : public Window {
 public:
  AnimationView(ToolkitContext& context, HWND parent, RECT r) {
    create({classes::kPicture, L"", WS_CHILD | WS_VISIBLE, 0, r, parent, context.instance});
    // The child has no border, so its client area is as large as r and the surface covers it
    // exactly.
    surface_.resize(r.right - r.left, r.bottom - r.top);
    surface_.fill(GetSysColor(COLOR_BTNFACE));
  }
  // The window must go while surface_ and this class's handleMessage() still exist; once this body
  // ends, messages would no longer reach the override.
  ~AnimationView() override { destroy(); }
  using Window::hwnd;
  DibSurface& surface() { return surface_; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Claims the background is erased: the surface covers the whole client area, and erasing first
    // would only flicker.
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

Win32About::Win32About(ToolkitContext& context, AboutEvents& events)
    : context_(context), events_(events) {
  const Display& d = context_.display;
  // 8.25 points are 11 pixels at 96 dpi (8.25 * 96 / 72).
  boldFont_ = d.sansSerif(8.25f, FontWeight::Bold);
  plainFont_ = d.sansSerif(8.25f);
  linkFont_ = d.sansSerif(8.25f, FontWeight::Normal, FontUnderline::Underlined);
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    // A frame that fails to load leaves a null handle, and showFrame() then shows the bare
    // background for it.
    frames_[i] = win::BitmapHandle(
        static_cast<HBITMAP>(LoadImageW(context_.instance, MAKEINTRESOURCEW(kFrameResources[i]),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  }
  frameDc_ = MemoryDc(CreateCompatibleDC(nullptr));

  // CreateWindowExW takes the outer size, so the caption and borders are added to the wanted
  // client size.
  const SIZE outer =
      outerSizeForClient(SIZE{d.pixelsX(kClientWidth), d.pixelsY(kClientHeight)}, kStyle, kExStyle);
  create({classes::kAbout, widen(texts::kAboutCaption), kStyle, kExStyle,
          RECT{0, 0, outer.cx, outer.cy}, nullptr, context_.instance});
  if (!alive()) return;
  const RECT ok = d.rect(kOk.left, kOk.top, kOk.width, kOk.height);
  ok_ = CreateWindowExW(0, L"BUTTON", widen(texts::kAboutOk).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, ok.left, ok.top,
                        ok.right - ok.left, ok.bottom - ok.top, hwnd(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOkId)), context_.instance,
                        nullptr);
  if (ok_) SendMessageW(ok_, WM_SETFONT, reinterpret_cast<WPARAM>(plainFont_.get()), FALSE);
  view_ = std::make_unique<AnimationView>(context_, hwnd(),
                                          d.rect(kView.left, kView.top, kView.width, kView.height));
  context_.addDialogWindow(hwnd());
}

Win32About::~Win32About() {
  close();
}

const DibSurface* Win32About::viewSurface() const {
  return view_ ? &view_->surface() : nullptr;
}
HWND Win32About::viewHandle() const {
  return view_ ? view_->hwnd() : nullptr;
}

void Win32About::showFrame(int index) {
  // Valid indexes are 0 to 3; for others the view keeps its current picture.
  if (!view_ || !view_->alive() || index < 0 || index >= static_cast<int>(frames_.size())) return;
  DibSurface& surface = view_->surface();
  // 2. Clear the view to its back colour; 3. the frame at (0, 0), scaled.
  surface.fill(GetSysColor(COLOR_BTNFACE));
  const win::BitmapHandle& frame = frames_[static_cast<std::size_t>(index)];
  BITMAP info{};
  if (frame && frameDc_ && GetObjectW(frame.get(), sizeof info, &info) == sizeof info) {
    // Selected for this block only: GDI allows a bitmap in one DC at a time, and it must be out of
    // the DC before it can be deleted.
    const Selected selected(frameDc_.get(), frame.get());
    SetStretchBltMode(surface.dc(), HALFTONE);
    // HALFTONE needs the brush origin set again after the mode.
    SetBrushOrgEx(surface.dc(), 0, 0, nullptr);
    StretchBlt(surface.dc(), 0, 0, kFrameWidth, kFrameHeight, frameDc_.get(), 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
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
  context_.removeDialogWindow(hwnd());
  destroy();
  // The button died with its parent window, so its handle is cleared before anyone can use it
  // again.
  ok_ = nullptr;
  view_.reset();
}

void Win32About::paint() {
  PaintDc dc(hwnd());
  const Display& d = context_.display;
  // Read at each paint, so a changed system colour shows at the next repaint.
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  drawLabel(dc.get(), d, kTitle, texts::kAppTitle, boldFont_.get(), text);
  drawLabel(dc.get(), d, kAuthor, texts::kAboutAuthor, plainFont_.get(), text);
  drawLabel(dc.get(), d, kNotice, texts::kAboutNotice, plainFont_.get(), text);
  drawLabel(dc.get(), d, kContact, texts::kAboutContact, linkFont_.get(), kBlue);
}

LRESULT Win32About::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kOkId && HIWORD(wParam) == BN_CLICKED) {
        // The handler closes this box; nothing of it is touched afterwards.
        AboutEvents& events = events_;
        events.command1Click();
      }
      return 0;
    case WM_CLOSE:
      // No control box: Ok is the way out.
      return 0;
    case WM_DESTROY:
      // Covers a window destroyed without close(); after close() the removal has already been
      // asked for once.
      context_.removeDialogWindow(hwnd());
      return 0;
    default:
      return defaultHandling(message, wParam, lParam);
  }
}

}  // namespace sv::win
