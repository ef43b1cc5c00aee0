#include "platform/win32/chooser_window.h"

#include <algorithm>

#include "platform/win32/labels.h"
#include "platform/win32/system_api.h"
#include "platform/win32/wide_text.h"

namespace sv::win {

namespace {
// A caption and a fixed thin frame, but no system menu and so no close, minimize or maximize
// button.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr float kPoints = 8.25f;
// What a control needs around its caption, in twips: beside the check box's square, and within
// the part of a button its frame shows; each holds the focus rectangle too.
constexpr float kCheckGap = 90, kCheckEdge = 30;
constexpr float kButtonMarginX = 60, kButtonMarginY = 30;
constexpr std::array<TextId, 3> kButtonCaptions{TextId::ChooserOk, TextId::ChooserCancel,
                                                TextId::ChooserApply};

// Control ids; the buttons' ids follow one another so the id gives the index of Command2.
constexpr int kListId = 100;
constexpr int kCheckId = 101;
constexpr int kFirstButtonId = 110;

HWND createControl(const wchar_t* cls, std::string_view text, DWORD style, RECT r, HWND parent,
                   int id, HINSTANCE instance, HFONT font) {
  const HWND h = CreateWindowExW(
      cls == std::wstring_view(L"LISTBOX") ? WS_EX_CLIENTEDGE : 0, cls, widen(text).c_str(),
      WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (h && font) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return h;
}
}  // namespace

// Picture1(i): a bordered container whose button sticks out on all sides and is clipped. It
// passes its button's clicks on to the dialog.
class ButtonFrame final : public Window {
 public:
  ButtonFrame(ToolkitContext& context, HWND dialog, RECT r) {
    create({classes::kButtonFrame, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, 0, r,
            dialog, context.instance});
  }
  ~ButtonFrame() override { destroy(); }
  using Window::hwnd;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      // The dialog's handler may close the dialog and this frame with it; nothing follows.
      return SendMessageW(GetParent(hwnd()), message, wParam, lParam);
    }
    return defaultHandling(message, wParam, lParam);
  }
};

Win32Chooser::Win32Chooser(ToolkitContext& context, ChooserEvents& events, const Texts& texts)
    : context_(context),
      events_(events),
      texts_(texts),
      charset_(charsetOfTexts(texts)),
      display_(context.display) {
  takeScale(display_);
  const SIZE outer = outerSizeForClient(SIZE{layout_.client.width, layout_.client.height}, kStyle,
                                        kExStyle, display_.dpiY());
  create({classes::kChooser, widen(texts_.get(TextId::ChooserCaption)), kStyle, kExStyle,
          RECT{0, 0, outer.cx, outer.cy}, nullptr, context_.instance});
  if (!alive()) return;
  const HINSTANCE inst = context_.instance;
  // Made at the system's scale, then laid out at the scale of the monitor the dialog is on.
  list_ = createControl(L"LISTBOX", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                        RECT{}, hwnd(), kListId, inst, nullptr);
  check_ = createControl(L"BUTTON", texts_.get(TextId::ChooserAnimation),
                         WS_TABSTOP | BS_AUTOCHECKBOX, RECT{}, hwnd(), kCheckId, inst, nullptr);
  // Ticked at design time.
  SendMessageW(check_, BM_SETCHECK, BST_CHECKED, 0);
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    frames_[i] = std::make_unique<ButtonFrame>(context_, hwnd(), RECT{});
    buttons_[i] =
        createControl(L"BUTTON", texts_.get(kButtonCaptions[i]), WS_TABSTOP | BS_PUSHBUTTON, RECT{},
                      frames_[i]->hwnd(), kFirstButtonId + static_cast<int>(i), inst, nullptr);
  }
  if (const Display own = Display::ofWindow(hwnd()); !(own == display_)) takeScale(own);
  fitClient(hwnd(), SIZE{layout_.client.width, layout_.client.height});
  layOutControls();
  context_.addDialogWindow(hwnd());
}

Font Win32Chooser::captionFontAt(const Display& d) const {
  return d.sansSerif(kPoints, FontWeight::Normal, FontUnderline::None, charset_);
}

ChooserLayout Win32Chooser::layoutAt(const Display& d) const {
  return layoutWith(d, captionFontAt(d).get());
}

ChooserLayout Win32Chooser::layoutWith(const Display& d, HFONT font) const {
  const int dpi = d.dpiY();
  ChooserNeeds needs;
  needs.dpi = dpi;
  const SIZE check =
      singleLineSize(font, texts_.get(TextId::ChooserAnimation), CaptionKind::Control);
  const int box = systemMetricForDpi(SM_CXMENUCHECK, dpi);
  needs.check = {box + d.pixelsX(kCheckGap) + check.cx + d.pixelsX(kCheckEdge),
                 std::max<int>(box, check.cy) + 2 * d.pixelsY(kCheckEdge)};
  for (std::size_t i = 0; i < needs.buttons.size(); ++i) {
    const SIZE caption = singleLineSize(font, texts_.get(kButtonCaptions[i]), CaptionKind::Control);
    needs.buttons[i] = {caption.cx + 2 * d.pixelsX(kButtonMarginX),
                        caption.cy + 2 * d.pixelsY(kButtonMarginY)};
  }
  needs.frameBorder = systemMetricForDpi(SM_CXBORDER, dpi);
  return layOutChooser(needs);
}

void Win32Chooser::takeScale(const Display& display) {
  display_ = display;
  font_ = captionFontAt(display_);
  listFont_ = display_.sansSerif(kPoints, FontWeight::Normal, FontUnderline::None, DEFAULT_CHARSET);
  layout_ = layoutWith(display_, font_.get());
}

void Win32Chooser::layOutControls() {
  const auto place = [](HWND control, const PixelRect& r, HFONT font) {
    if (!control) return;
    SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  };
  place(list_, layout_.list, listFont_.get());
  place(check_, layout_.check, font_.get());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i]) place(frames_[i]->hwnd(), layout_.frames[i], nullptr);
    // Button positions are in the frame's client area; the button sticks out of it.
    place(buttons_[i], layout_.buttonInFrame, font_.get());
  }
}

void Win32Chooser::dpiChanged(WPARAM wParam, LPARAM lParam) {
  const DpiChange change = dpiChangeOf(wParam, lParam);
  // The controls take the new fonts before the old ones go.
  Font oldFont = std::move(font_), oldListFont = std::move(listFont_);
  takeScale(change.display);
  takeSuggestedRect(hwnd(), change.suggested, SIZE{layout_.client.width, layout_.client.height});
  layOutControls();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

Win32Chooser::~Win32Chooser() {
  close();
}

HWND Win32Chooser::buttonHandle(int index) const {
  return index >= 0 && index < 3 ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void Win32Chooser::setItems(const std::vector<std::string>& names) {
  if (!list_) return;
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : names) {
    const std::wstring wide = widen(name);
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
}

int Win32Chooser::itemCount() const {
  if (!list_) return 0;
  const LRESULT n = SendMessageW(list_, LB_GETCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<int>(n);
}

void Win32Chooser::select(int index) {
  if (list_ && index >= 0 && index < itemCount())
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::optional<int> Win32Chooser::selectedIndex() const {
  if (!list_) return std::nullopt;
  const LRESULT i = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  if (i == LB_ERR) return std::nullopt;
  return static_cast<int>(i);
}

void Win32Chooser::setChecked(bool checked) {
  if (check_) SendMessageW(check_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Chooser::checked() const {
  return check_ && SendMessageW(check_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Chooser::setApplyEnabled(bool enabled) {
  if (buttons_[2]) EnableWindow(buttons_[2], enabled ? TRUE : FALSE);
}

void Win32Chooser::setEnabled(bool enabled) {
  // A disabled top-level window takes neither clicks nor keys, its controls included.
  if (alive()) EnableWindow(hwnd(), enabled ? TRUE : FALSE);
}

bool Win32Chooser::enabled() const {
  return alive() && IsWindowEnabled(hwnd());
}

void Win32Chooser::show() {
  if (alive()) showModeless(hwnd(), placed_, list_);
}

bool Win32Chooser::visible() const {
  return alive() && isShown(hwnd());
}

void Win32Chooser::close() {
  if (!alive()) return;
  context_.removeDialogWindow(hwnd());
  destroy();
  list_ = check_ = nullptr;
  buttons_.fill(nullptr);
}

LRESULT Win32Chooser::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Each event may close this dialog; return right after it.
      ChooserEvents& events = events_;
      if (id == kListId && code == LBN_SELCHANGE) {
        events.file1Click();
      } else if (id == kCheckId && code == BN_CLICKED) {
        events.check1Click();
      } else if (id >= kFirstButtonId && id < kFirstButtonId + 3 && code == BN_CLICKED) {
        events.command2Click(id - kFirstButtonId);
      }
      return 0;
    }
    case WM_CLOSE:
      // No control box: the dialog closes through its buttons only (Alt+F4 included).
      return 0;
    case kWmGetDpiScaledSize:
      return answerDpiScaledSize(
          wParam, lParam,
          [this](int dpi) {
            const ChooserLayout l = layoutAt(Display(dpi, dpi));
            return SIZE{l.client.width, l.client.height};
          },
          kStyle, kExStyle);
    case WM_DPICHANGED:
      dpiChanged(wParam, lParam);
      return 0;
    case WM_DESTROY:
      context_.removeDialogWindow(hwnd());
      return 0;
    default:
      return defaultHandling(message, wParam, lParam);
  }
}

}  // namespace sv::win
