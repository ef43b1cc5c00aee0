#include "platform/win32/chooser_window.h"

#include <commctrl.h>

#include <algorithm>

#include "app/chooser_faces.h"
#include "platform/win32/appearance.h"
#include "platform/win32/labels.h"
#include "platform/win32/system_api.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_messages.h"

namespace sv::win {

namespace {
// A caption and a fixed thin frame, but no system menu and so no close, minimize or maximize
// button.
// It can be resized: its faces and names take what room they need, and the user may give them
// more.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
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
  ButtonFrame(ToolkitContext& context, HWND dialog, RECT r) : appearance_(*context.appearance) {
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
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CUSTOMDRAW) {
      return appearance_.drawControl(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam),
                                     OwnWindow::Chooser);
    }
    if (message == WM_ERASEBKGND)
      return appearance_.eraseGround(hwnd(), wParam, OwnWindow::Chooser);
    return defaultHandling(message, wParam, lParam);
  }

  Appearance& appearance_;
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
  // Drawn by the dialog, with its strings: the keyboard, the selection and screen readers work
  // on the names as in any list box.
  list_ = createControl(L"LISTBOX", "",
                        WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                            LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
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
  context_.appearance->applyTo(hwnd(), OwnWindow::Chooser, {list_});
  context_.appearance->drawEdgeOf(list_, OwnWindow::Chooser);
  looks_ = context_.appearance->listen([this] { takeLook(); });
}

void Win32Chooser::takeLook() {
  if (!alive()) return;
  context_.appearance->applyTo(hwnd(), OwnWindow::Chooser, {list_});
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The rows of the list: the face (or its mark) at the left, the name beside it.
namespace {
// Black or white, whichever stands out more from `ground`.
COLORREF inkOn(Pixel ground) {
  const int luma = 299 * redOf(ground) + 587 * greenOf(ground) + 114 * blueOf(ground);
  return luma > 128 * 1000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// The chooser opens with room for this many rows at most, and never has room for fewer than
// kLeastRows.
constexpr int kOpeningRows = 8;
constexpr int kLeastRows = 2;

// A face may make its row at most this tall; a taller one is shown smaller by a whole factor.
constexpr float kMaxFaceHeightTwips = 720;  // 48 pixels at 96 DPI
constexpr float kRowPadTwips = 30;          // above and below the face, and left of it
constexpr float kNameGapTwips = 120;        // between the face and the name
}  // namespace

Size Win32Chooser::shownFaceSizeAt(const Display& d) const {
  const Size face = faces_ ? faces_->faceSize() : Size{};
  if (face.width <= 0 || face.height <= 0) return Size{};
  const int divisor = faceDivisor(face.height, d.pixelsY(kMaxFaceHeightTwips));
  return Size{(face.width + divisor - 1) / divisor, (face.height + divisor - 1) / divisor};
}

int Win32Chooser::rowHeightAt(const Display& d, HFONT listFont) const {
  // A line of the list's font with a little room above and below, or the face with its padding.
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  TEXTMETRICW tm{};
  if (dc) {
    const Selected font(dc.get(), listFont);
    GetTextMetricsW(dc.get(), &tm);
  }
  const int text = (tm.tmHeight > 0 ? tm.tmHeight : 16) + 2;
  const Size face = shownFaceSizeAt(d);
  return face.height > 0 ? std::max(text, face.height + 2 * d.pixelsY(kRowPadTwips)) : text;
}

int Win32Chooser::rowHeight() const {
  return rowHeightAt(display_, listFont_.get());
}

PixelSize Win32Chooser::listNeedAt(const Display& d, HFONT listFont, int rows) const {
  // The widest name, at the list's font of that scale.
  int widest = 0;
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (dc && list_) {
    const Selected font(dc.get(), listFont);
    for (int i = 0; i < itemCount(); ++i) {
      const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length <= 0) continue;
      std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
      SendMessageW(list_, LB_GETTEXT, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(name.data()));
      SIZE extent{};
      GetTextExtentPoint32W(dc.get(), name.c_str(), static_cast<int>(length), &extent);
      widest = std::max<int>(widest, extent.cx);
    }
  }
  const int dpi = d.dpiX();
  const int edges = 2 * systemMetricForDpi(SM_CXEDGE, dpi);
  const Size face = shownFaceSizeAt(d);
  const int faceRoom =
      face.width > 0 ? d.pixelsX(kRowPadTwips) + face.width + d.pixelsX(kNameGapTwips) : 2;
  return {edges + faceRoom + widest + 2 * d.pixelsX(kRowPadTwips) +
              systemMetricForDpi(SM_CXVSCROLL, dpi),
          2 * systemMetricForDpi(SM_CYEDGE, dpi) + rows * rowHeightAt(d, listFont)};
}

PixelSize Win32Chooser::openingClientAt(const Display& d) const {
  const Font caption = captionFontAt(d);
  const Font names = listFontAt(d);
  const ChooserLayout design = layoutWith(d, caption.get());
  const int rows = std::clamp(itemCount(), 1, kOpeningRows);
  // At most nine tenths of the work area of the monitor, frame included.
  PixelSize most{design.client.width * 4, design.client.height * 4};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (alive() && GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    const SIZE frame = outerSizeForClient(SIZE{0, 0}, kStyle, kExStyle, d.dpiY());
    const RECT& w = monitor.rcWork;
    most = {(w.right - w.left) * 9 / 10 - frame.cx, (w.bottom - w.top) * 9 / 10 - frame.cy};
  }
  return openingChooserClient(design, listNeedAt(d, names.get(), rows), most,
                              leastListHeight(d, names.get()));
}

int Win32Chooser::leastListHeight(const Display& d, HFONT listFont) const {
  return 2 * systemMetricForDpi(SM_CYEDGE, d.dpiY()) + kLeastRows * rowHeightAt(d, listFont);
}

void Win32Chooser::fitToContents() {
  // Only before it is first shown: after, the size is the user's.
  if (placed_ || !alive()) return;
  const PixelSize c = openingClientAt(display_);
  fitClient(hwnd(), SIZE{c.width, c.height});
  relayOut();
}

void Win32Chooser::relayOut() {
  RECT r{};
  GetClientRect(hwnd(), &r);
  layout_ = fitChooser(design_, PixelSize{r.right, r.bottom});
  layOutControls();
}

SIZE Win32Chooser::clientAtDpi(int dpi) const {
  // The size the user gave it, scaled; otherwise the size it opens at there.
  if (userSized_) {
    RECT r{};
    GetClientRect(hwnd(), &r);
    const Display d(dpi, dpi);
    const PixelSize least =
        leastChooserClient(layoutAt(d), leastListHeight(d, listFontAt(d).get()));
    return SIZE{std::max(MulDiv(r.right, dpi, display_.dpiX()), least.width),
                std::max(MulDiv(r.bottom, dpi, display_.dpiY()), least.height)};
  }
  const PixelSize c = openingClientAt(Display(dpi, dpi));
  return SIZE{c.width, c.height};
}

void Win32Chooser::drawRow(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return;
  const Palette& p = context_.appearance->palette(OwnWindow::Chooser);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const RECT r = item.rcItem;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Drawn off screen and put there whole: a face that changes 20 times a second does not flicker.
  if (w <= 0 || h <= 0 || !rowSurface_.resize(w, h)) return;
  const HDC dc = rowSurface_.dc();
  rowSurface_.fill(selected ? p.selectedGround : p.listGround);

  int textLeft = 2;
  const Size shown = shownFaceSize();
  if (faces_ && shown.width > 0) {
    const int left = display_.pixelsX(kRowPadTwips);
    const int top = (h - shown.height) / 2;
    const RECT cell{left, top, left + shown.width, top + shown.height};
    const ChooserFace face = faces_->face(static_cast<int>(item.itemID));
    switch (face.kind) {
      case ChooserFace::Kind::Picture: {
        const Bitmap* picture = face.picture;
        const int d = faceDivisor(faces_->faceSize().height, display_.pixelsY(kMaxFaceHeightTwips));
        if (d > 1) {
          shrinkWhole(*picture, d, shrunk_);
          picture = &shrunk_;
        }
        if (faceSurface_.resize(picture->width(), picture->height())) {
          faceSurface_.copyFrom(*picture);
          faceSurface_.paintTo(dc, cell.left, cell.top);
        }
        break;
      }
      case ChooserFace::Kind::Unloadable:
        drawMark(dc, cell, p.mark, Mark::Unloadable);
        break;
      case ChooserFace::Kind::TooLarge:
        SetDCBrushColor(dc, face.ground);
        FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        drawMark(dc, cell, inkOn(face.ground), Mark::TooLarge);
        break;
      case ChooserFace::Kind::Pending: {
        // The ground the face will stand on, until it is made.
        SetDCBrushColor(dc, face.ground);
        FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        break;
      }
    }
    textLeft = cell.right + display_.pixelsX(kNameGapTwips);
  }

  const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, item.itemID, 0);
  std::wstring name(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
  SendMessageW(list_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(name.data()));
  name.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  const Selected font(dc, listFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? p.selectedText : p.listText);
  RECT text{textLeft, 0, w - 2, h};
  DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    SetTextColor(dc, p.listText);
    SetBkColor(dc, p.listGround);
    const RECT all{0, 0, w, h};
    DrawFocusRect(dc, &all);
  }
  rowSurface_.paintTo(item.hDC, r.left, r.top);

  // The rows in view are told once the list has drawn, from the message loop.
  if (!rowsPending_ && PostMessageW(hwnd(), messages::kChooserRowsDrawn, 0, 0)) rowsPending_ = true;
}

void Win32Chooser::drawMark(HDC dc, const RECT& cell, COLORREF colour, Mark mark) {
  const int pen = std::max(1, display_.pixelsX(15));
  if (mark == Mark::TooLarge) {
    // The taskbar's ground in a dotted frame: a face is there, too large to be shown here.
    const Pen dotted(CreatePen(PS_DOT, 1, colour));
    const Selected selectedPen(dc, dotted.get());
    const Selected noFill(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
    return;
  }
  // A crossed frame: no face could be made of the package.
  const Pen markPen(CreatePen(PS_SOLID, pen, colour));
  const Selected selectedPen(dc, markPen.get());
  const Selected noFill(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
  // Across a square at the middle of the cell, so the cross keeps its shape in a wide cell.
  const int side = std::min(cell.right - cell.left, cell.bottom - cell.top) - 4 * pen;
  if (side <= 0) return;
  const int x = (cell.left + cell.right - side) / 2, y = (cell.top + cell.bottom - side) / 2;
  MoveToEx(dc, x, y, nullptr);
  LineTo(dc, x + side, y + side);
  MoveToEx(dc, x + side, y, nullptr);
  LineTo(dc, x, y + side);
}

void Win32Chooser::reportRowsInView() {
  rowsPending_ = false;
  if (!list_ || itemCount() == 0) return;
  const int top = static_cast<int>(SendMessageW(list_, LB_GETTOPINDEX, 0, 0));
  const int height = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list_, &client);
  const int rows = height > 0 ? (client.bottom + height - 1) / height : 1;
  const int last = std::min(top + rows - 1, itemCount() - 1);
  if (top == reportedFirst_ && last == reportedLast_) return;
  reportedFirst_ = top;
  reportedLast_ = last;
  // The logic may do anything; nothing of this object after.
  ChooserEvents& events = events_;
  events.rowsInView(top, last);
}

void Win32Chooser::setFaceSource(const ChooserFaceSource* source) {
  faces_ = source;
  reportedFirst_ = reportedLast_ = -1;
  if (!list_) return;
  SendMessageW(list_, LB_SETITEMHEIGHT, 0, rowHeight());
  fitToContents();
  InvalidateRect(list_, nullptr, TRUE);
  if (!source) {
    // What the faces held goes with them.
    faceSurface_.resize(0, 0);
    shrunk_ = Bitmap();
  }
}

void Win32Chooser::faceChanged(int index) {
  if (!list_ || index < 0 || index >= itemCount()) return;
  RECT r{};
  if (SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
    InvalidateRect(list_, &r, FALSE);
  }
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

Font Win32Chooser::listFontAt(const Display& d) const {
  return d.sansSerif(kPoints, FontWeight::Normal, FontUnderline::None, DEFAULT_CHARSET);
}

void Win32Chooser::takeScale(const Display& display) {
  display_ = display;
  font_ = captionFontAt(display_);
  listFont_ = listFontAt(display_);
  design_ = layoutWith(display_, font_.get());
  layout_ = design_;
}

void Win32Chooser::layOutControls() {
  const auto place = [](HWND control, const PixelRect& r, HFONT font) {
    if (!control) return;
    SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  };
  place(list_, layout_.list, listFont_.get());
  if (list_) SendMessageW(list_, LB_SETITEMHEIGHT, 0, rowHeight());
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
  const SIZE client = clientAtDpi(change.display.dpiY());
  takeScale(change.display);
  takeSuggestedRect(hwnd(), change.suggested, client);
  relayOut();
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
  fitToContents();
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
  if (!alive()) return;
  fitToContents();
  showModeless(hwnd(), placed_, list_);
}

bool Win32Chooser::visible() const {
  return alive() && isShown(hwnd());
}

void Win32Chooser::close() {
  if (!alive()) return;
  context_.removeDialogWindow(hwnd());
  looks_.reset();
  faces_ = nullptr;
  destroy();
  rowSurface_.resize(0, 0);
  faceSurface_.resize(0, 0);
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
    case WM_ERASEBKGND:
      return context_.appearance->eraseGround(hwnd(), wParam, OwnWindow::Chooser);
    case WM_CTLCOLORLISTBOX: {
      const Palette& p = context_.appearance->palette(OwnWindow::Chooser);
      SetTextColor(reinterpret_cast<HDC>(wParam), p.listText);
      SetBkColor(reinterpret_cast<HDC>(wParam), p.listGround);
      return reinterpret_cast<LRESULT>(context_.appearance->listBrush(OwnWindow::Chooser));
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_LISTBOX) return defaultHandling(message, wParam, lParam);
      measure->itemHeight = static_cast<UINT>(list_ ? rowHeight() : 16);
      return TRUE;
    }
    case messages::kChooserRowsDrawn:
      reportRowsInView();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->hwndItem != list_) return defaultHandling(message, wParam, lParam);
      drawRow(*item);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == check_ && header->code == NM_CUSTOMDRAW) {
        return context_.appearance->drawControl(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam),
                                                OwnWindow::Chooser);
      }
      return defaultHandling(message, wParam, lParam);
    }
    case kWmGetDpiScaledSize:
      return answerDpiScaledSize(
          wParam, lParam, [this](int dpi) { return clientAtDpi(dpi); }, kStyle, kExStyle);
    case WM_SIZING:
      // The user gives it a size of their own.
      userSized_ = true;
      return defaultHandling(message, wParam, lParam);
    case WM_SIZE:
      if (list_) relayOut();
      return 0;
    case WM_GETMINMAXINFO: {
      const PixelSize least =
          leastChooserClient(design_, leastListHeight(display_, listFont_.get()));
      // With the frame the window has now (the system's may differ from what it says for a DPI).
      RECT outer{}, client{};
      GetWindowRect(hwnd(), &outer);
      GetClientRect(hwnd(), &client);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = POINT{least.width + (outer.right - outer.left) - client.right,
                                   least.height + (outer.bottom - outer.top) - client.bottom};
      return 0;
    }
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
