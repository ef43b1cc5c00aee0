#include "platform/win32/overlay_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>

#include "platform/win32/accessible_face.h"
#include "platform/win32/system_api.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_messages.h"

namespace sv::win {

// picTime: the surface that receives the mouse and shows the frames. Its picture lives in a DIB
// section. A new frame goes to the screen at once through the window's own device context (its
// class has CS_OWNDC, so the DC is made once and kept): no invalidation, no trip through
// WM_PAINT, which costs several times as much on every tick. WM_PAINT repaints exposes from the
// same picture, and the background is never erased, so nothing flickers.
class OverlayPicture final : public Window {
 public:
  OverlayPicture(ToolkitContext& context, OverlayEvents& events, HWND parent,
                 const std::wstring& name, const std::wstring& help)
      : context_(context), events_(events), name_(name), help_(help) {
    create({classes::kPicTime, L"", WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, parent,
            context_.instance});
    if (alive()) ownDc_.emplace(hwnd());
  }
  ~OverlayPicture() override {
    ownDc_.reset();
    destroy();
  }

  using Window::hwnd;
  DibSurface& surface() { return surface_; }
  const DibSurface& surface() const { return surface_; }

  // Shows the surface's picture now, where the window can be seen.
  void showNow() {
    if (!ownDc_ || !*ownDc_) {
      InvalidateRect(hwnd(), nullptr, FALSE);
      UpdateWindow(hwnd());
      return;
    }
    paintInto(ownDc_->get(), clientSize_);
    GdiFlush();
  }
  // The size the owner gave the window, kept so that a frame needs no question to the system.
  void setClientSize(Size size) { clientSize_ = size; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PaintDc dc(hwnd());
        RECT client{};
        GetClientRect(hwnd(), &client);
        paintInto(dc.get(), Size{client.right, client.bottom});
        return 0;
      }
      // Each press goes to the logic, which may unload the whole overlay meanwhile: return at
      // once. With CS_DBLCLKS the second press of a double click comes as a ...DBLCLK message.
      case WM_LBUTTONDOWN:
        return press(MouseButton::Left, lParam);
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        return press(MouseButton::Right, lParam);
      case WM_MBUTTONDOWN:
      case WM_MBUTTONDBLCLK:
        return press(MouseButton::Middle, lParam);
      case WM_LBUTTONDBLCLK: {
        OverlayEvents& events = events_;
        events.picTimeDoubleClick();
        return 0;
      }
      case WM_GETOBJECT:
        if (const auto object = faceObject(hwnd(), wParam, lParam, name_, help_)) return *object;
        return defaultHandling(message, wParam, lParam);
      default:
        return defaultHandling(message, wParam, lParam);
    }
  }

  LRESULT press(MouseButton button, LPARAM lParam) {
    OverlayEvents& events = events_;
    events.picTimeMouseDown(button, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return 0;
  }

  void paintInto(HDC dc, Size client) {
    surface_.paintTo(dc, 0, 0);
    // Before the first frame (or beyond a smaller one) the surface shows its back colour.
    if (surface_.width() < client.width) {
      RECT r{surface_.width(), 0, client.width, client.height};
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (surface_.height() < client.height) {
      RECT r{0, surface_.height(), surface_.width(), client.height};
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    }
  }

  ToolkitContext& context_;
  OverlayEvents& events_;
  const std::wstring& name_;
  const std::wstring& help_;
  DibSurface surface_;
  std::optional<WindowDc> ownDc_;
  Size clientSize_;
};

Win32Overlay::Win32Overlay(ToolkitContext& context, OverlayEvents& events)
    : context_(context), events_(events), display_(context.display) {
  create({classes::kOverlay, L"", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
          RECT{0, 0, display_.pixelsX(outerWidth_), display_.pixelsY(outerHeight_)}, nullptr,
          context_.instance});
  if (!alive()) return;
  // Twips become pixels at the DPI of the monitor the window is on, one and the same scale
  // both ways for the window's whole life: so the joining arithmetic (outer twips x clock
  // pixels / inner pixels) gives the clock's size in pixels exactly, whatever the DPI.
  if (const int dpi = dpiOfWindow(hwnd()); dpi != display_.dpiX() || dpi != display_.dpiY()) {
    display_ = Display(dpi, dpi);
    applySize();
  }
  picTime_ =
      std::make_unique<OverlayPicture>(context_, events, hwnd(), accessibleName_, accessibleHelp_);

  // The date tooltip over picTime. TTF_SUBCLASS lets the control watch picTime's mouse itself;
  // TTS_ALWAYSTIP because the overlay is never the active window.
  tooltipWindow_ = SystemWindow(
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, context_.instance, nullptr));
  if (tooltipWindow_ && picTime_->alive()) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(picTime_->hwnd());
    tool.lpszText = tooltipWide_.data();
    SendMessageW(tooltipWindow_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

Win32Overlay::~Win32Overlay() {
  close();
}

HWND Win32Overlay::picTimeHandle() const {
  return picTime_ ? picTime_->hwnd() : nullptr;
}

const DibSurface* Win32Overlay::picTimeSurface() const {
  return picTime_ ? &picTime_->surface() : nullptr;
}

void Win32Overlay::applySize() {
  if (!alive()) return;
  const Display& d = display_;
  SetWindowPos(hwnd(), nullptr, 0, 0, d.pixelsX(outerWidth_), d.pixelsY(outerHeight_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Overlay::applyPosition() {
  if (!alive()) return;
  const Display& d = display_;
  SetWindowPos(hwnd(), nullptr, d.pixelsX(left_), d.pixelsY(top_), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Overlay::setOuterWidthTwips(float twips) {
  outerWidth_ = twips;
  applySize();
}

void Win32Overlay::setOuterHeightTwips(float twips) {
  outerHeight_ = twips;
  applySize();
}

int Win32Overlay::innerWidthPixels() const {
  RECT r{};
  if (!alive() || !GetClientRect(hwnd(), &r)) return 0;
  return r.right - r.left;
}

int Win32Overlay::innerHeightPixels() const {
  RECT r{};
  if (!alive() || !GetClientRect(hwnd(), &r)) return 0;
  return r.bottom - r.top;
}

void Win32Overlay::setLeftTwips(float twips) {
  left_ = twips;
  applyPosition();
}

void Win32Overlay::setTopTwips(float twips) {
  top_ = twips;
  applyPosition();
}

void Win32Overlay::setParent(NativeWindow parent) {
  const HWND clock = reinterpret_cast<HWND>(parent);
  if (!alive() || !clock || !IsWindow(clock)) return;
  // A window that moves under a parent is a child window: WS_CHILD instead of WS_POPUP, so
  // its position is in the parent's client coordinates and it is clipped to the parent.
  LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD;
  SetWindowLongPtrW(hwnd(), GWL_STYLE, style);
  SetParent(hwnd(), clock);
  // The position it had on the screen is now taken in the clock's coordinates: its top-left.
  const Display& d = display_;
  SetWindowPos(hwnd(), HWND_TOP, d.pixelsX(left_), d.pixelsY(top_), 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Overlay::placePicTime() {
  if (!picTime_ || !picTime_->alive()) return;
  SetWindowPos(picTime_->hwnd(), nullptr, picLeft_, picTop_, picSize_.width, picSize_.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  picTime_->setClientSize(picSize_);
  DibSurface& surface = picTime_->surface();
  if (surface.width() != picSize_.width || surface.height() != picSize_.height) {
    surface.resize(picSize_.width, picSize_.height);
    surface.fill(GetSysColor(COLOR_BTNFACE));
    InvalidateRect(picTime_->hwnd(), nullptr, FALSE);
    // The picture of the last frame went with the old surface.
    OverlayEvents& events = events_;
    events.picTimeRepaintNeeded();
  }
}

void Win32Overlay::setPicTimeLeft(int pixels) {
  picLeft_ = pixels;
  placePicTime();
}

void Win32Overlay::setPicTimeTop(int pixels) {
  picTop_ = pixels;
  placePicTime();
}

void Win32Overlay::setPicTimeWidth(int pixels) {
  picSize_.width = pixels < 0 ? 0 : pixels;
  placePicTime();
}

void Win32Overlay::setPicTimeHeight(int pixels) {
  picSize_.height = pixels < 0 ? 0 : pixels;
  placePicTime();
}

void Win32Overlay::present(const Bitmap& frame) {
  if (!picTime_ || !picTime_->alive()) return;
  picTime_->surface().copyFrom(frame);
  // One copy to the screen per frame, right now rather than when the queue runs dry.
  picTime_->showNow();
}

void Win32Overlay::setTooltip(std::string_view text) {
  // frmView hands over a text only when the date has changed, so this runs once a day and on a
  // new window's first tick; a text the control already shows is not sent again.
  if (text == tooltip_ || !tooltipWindow_ || !picTime_) return;
  tooltip_ = text;
  tooltipWide_ = widen(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(picTime_->hwnd());
  tool.lpszText = tooltipWide_.data();
  SendMessageW(tooltipWindow_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Overlay::show() {
  if (!alive()) return;
  ShowWindow(hwnd(), SW_SHOWNA);
  // Shown again after a fullscreen program: the taskbar has come back above it meanwhile.
  if (topLevelFace_) {
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

bool Win32Overlay::visible() const {
  return alive() && (GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Overlay::close() {
  tooltipWindow_.reset();
  destroy();
  picTime_.reset();
}

LRESULT Win32Overlay::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETOBJECT:
      if (const auto object =
              faceObject(hwnd(), wParam, lParam, accessibleName_, accessibleHelp_)) {
        return *object;
      }
      break;
    // A top-level face is never the active window: a click leaves the activation where it is
    // (picTime's clicks come here too), and a face given it all the same (a system that hands it
    // to the next window when ours closes, whatever its style) lets it go at once. A face that
    // held it would, when it hides, hand it to the window below: the taskbar, which would then
    // come up in front of the fullscreen program the face hides for. A face in the clock leaves
    // the click to the taskbar it is part of.
    case WM_MOUSEACTIVATE:
      if (topLevelFace_) return MA_NOACTIVATE;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(hwnd(), messages::kDropActivation, 0, 0);
      break;
    case messages::kDropActivation:
      dropActivation();
      return 0;
    default:
      break;
  }
  return defaultHandling(message, wParam, lParam);
}

void Win32Overlay::dropActivation() {
  // Our thread's active window only: whatever another program has in front stays there.
  if (GetActiveWindow() == hwnd()) SetActiveWindow(nullptr);
}

void Win32Overlay::becomeTopLevel() {
  if (!topLevelFace_) {
    LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
    if (style & WS_CHILD) {
      style = (style & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP;
      SetParent(hwnd(), nullptr);
      SetWindowLongPtrW(hwnd(), GWL_STYLE, style);
    }
    // Never taking the activation from the program in front; the top-most band comes with the
    // SetWindowPos of coverRect.
    const LONG_PTR ex = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, ex | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  }
  topLevelFace_ = true;
}

void Win32Overlay::becomeChild(HWND parent) {
  LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  style = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD;
  if (topLevelFace_) {
    // The top-most band is left by SetWindowPos only; the style bit follows it.
    SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const LONG_PTR ex = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_NOACTIVATE));
  }
  SetWindowLongPtrW(hwnd(), GWL_STYLE, style);
  SetParent(hwnd(), parent);
  topLevelFace_ = false;
}

void Win32Overlay::joinClock(NativeWindow clock, Size size) {
  const HWND parent = reinterpret_cast<HWND>(clock);
  if (!alive() || !parent || !IsWindow(parent)) return;
  if (GetParent(hwnd()) != parent || topLevelFace_) becomeChild(parent);
  const Display& d = context_.display;
  outerWidth_ = static_cast<float>(size.width) * d.twipsPerPixelX();
  outerHeight_ = static_cast<float>(size.height) * d.twipsPerPixelY();
  left_ = top_ = 0;
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, size.width, size.height, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Overlay::coverRect(const ScreenRect& rect) {
  if (!alive()) return;
  becomeTopLevel();
  const Display& d = context_.display;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  outerWidth_ = static_cast<float>(width) * d.twipsPerPixelX();
  outerHeight_ = static_cast<float>(height) * d.twipsPerPixelY();
  left_ = static_cast<float>(rect.left) * d.twipsPerPixelX();
  top_ = static_cast<float>(rect.top) * d.twipsPerPixelY();
  SetWindowPos(hwnd(), HWND_TOPMOST, rect.left, rect.top, width, height,
               SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Overlay::keepAbove(NativeWindow taskbar) {
  const HWND below = reinterpret_cast<HWND>(taskbar);
  if (!alive() || !topLevelFace_ || !IsWindowVisible(hwnd()) || !below) return;
  // The windows above ours, up to the top of the z-order (a short walk: the face sits among the
  // few top-most windows); the face is raised only when the taskbar is one of them.
  constexpr int kMostAbove = 512;
  int steps = 0;
  HWND w = GetWindow(hwnd(), GW_HWNDPREV);
  while (w && w != below && ++steps < kMostAbove) w = GetWindow(w, GW_HWNDPREV);
  if (w != below && steps < kMostAbove) return;
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Overlay::hide() {
  if (!alive()) return;
  dropActivation();  // before it could go on to the window below
  ShowWindow(hwnd(), SW_HIDE);
}

void Win32Overlay::setAccessibleName(std::string_view text) {
  // Once a minute: the window's text is what the system's accessible object and UI Automation
  // read as the name, of the face and of picTime under the mouse.
  accessibleName_ = widen(text);
  if (alive()) SetWindowTextW(hwnd(), accessibleName_.c_str());
  if (picTime_ && picTime_->alive()) SetWindowTextW(picTime_->hwnd(), accessibleName_.c_str());
}

void Win32Overlay::setAccessibleHelp(std::string_view text) {
  accessibleHelp_ = widen(text);
}

}  // namespace sv::win
