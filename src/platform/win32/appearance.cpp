/*
 * Reads the light or dark setting, high contrast and the dark-theme support, has planAppearance
 * turn them into a plan, and keeps a palette and brushes for each window from it. The constructor
 * and refresh take the same path: inputs, plan, palettes, menus. refresh goes past the plan only
 * if the plan or a colour differs, and it calls the listeners last, so that they find the new
 * state when they ask for it. Windows fetch look, palette and brushes at the time of use and pass
 * their background erasing and custom drawing here.
 */
#include "platform/win32/appearance.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32/system_api.h"

namespace sv::win {

namespace {

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

// Tells three cases apart. A key that cannot be opened or a name that is not there is missing; a
// wrong type or size, or a value too long for the buffer, is damaged; a REG_DWORD of four bytes is
// present. A string "1", for example, comes back as damaged, not as 1.
RegistryDword readUserDword(const wchar_t* key, const wchar_t* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) {
    return RegistryDword::missing();
  }
  DWORD type = 0;
  // Room for more than a DWORD, so that a longer value is told from one of the right size.
  BYTE data[8]{};
  DWORD size = sizeof data;
  const LSTATUS status = RegQueryValueExW(k, name, nullptr, &type, data, &size);
  // Closed before the status is looked at, so that every return below leaves no key open.
  RegCloseKey(k);
  if (status == ERROR_FILE_NOT_FOUND) return RegistryDword::missing();
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) {
    return RegistryDword::damaged();
  }
  DWORD value = 0;
  std::memcpy(&value, data, sizeof value);
  return RegistryDword::present(value);
}

bool highContrastOn() {
  HIGHCONTRASTW hc{};
  // The call needs the structure's size to be filled in. If it fails, high contrast counts as off.
  hc.cbSize = sizeof hc;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
         (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

COLORREF sys(int index) {
  return GetSysColor(index);
}

}  // namespace

// Dark is a fixed table, while Light and System ask GetSysColor on each call. The same scheme can
// therefore give different colours at different times, which is what refresh compares for.
Palette paletteOf(Scheme scheme) {
  switch (scheme) {
    case Scheme::Dark:
      // Every text at a contrast of 4.5:1 or more against the ground it stands on.
      return Palette{
          .ground = RGB(32, 32, 32),
          .text = RGB(240, 240, 240),
          .link = RGB(108, 184, 255),
          .listGround = RGB(25, 25, 25),
          .listText = RGB(240, 240, 240),
          .selectedGround = RGB(38, 79, 120),
          .selectedText = RGB(255, 255, 255),
          .buttonGround = RGB(51, 51, 51),
          .buttonHot = RGB(66, 66, 66),
          .buttonPressed = RGB(41, 41, 41),
          .buttonBorder = RGB(120, 120, 120),
          .buttonText = RGB(240, 240, 240),
          .disabledText = RGB(160, 160, 160),
          .splashGround = RGB(0, 0, 0),
          .splashInk = RGB(0, 176, 0),
          .mark = RGB(255, 120, 120),
      };
    // Text and ground are taken from the system's matching pairs, such as BTNTEXT on BTNFACE,
    // because a high-contrast theme promises legibility only for those. Hot and pressed buttons
    // share the plain ground, so the fill does not show these states.
    case Scheme::System:
      return Palette{
          .ground = sys(COLOR_BTNFACE),
          .text = sys(COLOR_BTNTEXT),
          .link = sys(COLOR_HOTLIGHT),
          .listGround = sys(COLOR_WINDOW),
          .listText = sys(COLOR_WINDOWTEXT),
          .selectedGround = sys(COLOR_HIGHLIGHT),
          .selectedText = sys(COLOR_HIGHLIGHTTEXT),
          .buttonGround = sys(COLOR_BTNFACE),
          .buttonHot = sys(COLOR_BTNFACE),
          .buttonPressed = sys(COLOR_BTNFACE),
          .buttonBorder = sys(COLOR_BTNTEXT),
          .buttonText = sys(COLOR_BTNTEXT),
          .disabledText = sys(COLOR_GRAYTEXT),
          .splashGround = sys(COLOR_WINDOW),
          .splashInk = sys(COLOR_WINDOWTEXT),
          .mark = sys(COLOR_WINDOWTEXT),
      };
    case Scheme::Light:
      break;
  }
  // What the windows always had: the system's colours, the blue contact line, and the splash's
  // dark green on black.
  return Palette{
      .ground = sys(COLOR_BTNFACE),
      .text = sys(COLOR_WINDOWTEXT),
      .link = RGB(0, 0, 255),
      .listGround = sys(COLOR_WINDOW),
      .listText = sys(COLOR_WINDOWTEXT),
      .selectedGround = sys(COLOR_HIGHLIGHT),
      .selectedText = sys(COLOR_HIGHLIGHTTEXT),
      .buttonGround = sys(COLOR_BTNFACE),
      .buttonHot = sys(COLOR_BTNFACE),
      .buttonPressed = sys(COLOR_BTNFACE),
      .buttonBorder = sys(COLOR_BTNSHADOW),
      .buttonText = sys(COLOR_BTNTEXT),
      .disabledText = sys(COLOR_GRAYTEXT),
      .splashGround = RGB(0, 0, 0),
      .splashInk = RGB(0, 128, 0),
      .mark = RGB(192, 0, 0),
  };
}

AppearanceInputs Appearance::readSystem() {
  AppearanceInputs in;
  in.appsUseLightTheme = readUserDword(kPersonalizeKey, kAppsUseLightTheme);
  in.highContrast = highContrastOn();
  in.systemDarkThemes = systemDarkThemesAvailable();
  return in;
}

Appearance::Appearance() {
  inputs_ = readSystem();
  plan_ = planAppearance(inputs_);
  // Needs plan_, which names the scheme of each window.
  takePalettes();
  prepareMenus();
}

// Each assignment replaces the previous brush, so a handle fetched earlier from groundBrush or
// listBrush must not be used after a change. The splash brush is made from splashGround, not from
// ground as for the other two windows.
void Appearance::takePalettes() {
  chooser_ = paletteOf(plan_.chooser.colours);
  about_ = paletteOf(plan_.about.colours);
  splash_ = paletteOf(plan_.splash.colours);
  chooserGround_ = Brush(CreateSolidBrush(chooser_.ground));
  aboutGround_ = Brush(CreateSolidBrush(about_.ground));
  splashGround_ = Brush(CreateSolidBrush(splash_.splashGround));
  chooserList_ = Brush(CreateSolidBrush(chooser_.listGround));
}

bool Appearance::refresh() {
  const AppearanceInputs in = source_ ? source_() : readSystem();
  const AppearancePlan plan = planAppearance(in);
  // The system's colours may have changed under an unchanged plan (another high-contrast theme).
  const bool changed = !(plan == plan_) || !(paletteOf(plan.chooser.colours) == chooser_) ||
                       !(paletteOf(plan.about.colours) == about_) ||
                       !(paletteOf(plan.splash.colours) == splash_);
  // Stored even when nothing visible changed, so inputs() reports the latest reading although plan
  // and palettes stay.
  inputs_ = in;
  if (!changed) return false;
  // Plan, palettes, brushes and menus are all replaced before the first listener runs, since
  // listeners read them back.
  plan_ = plan;
  takePalettes();
  prepareMenus();
  // A listener may stop listening (its window closes) while it runs: a copy is walked.
  const std::vector<Entry> listeners = listeners_;
  for (const Entry& e : listeners) {
    // The live list decides. With listeners 1, 2 and 3, if 1 closes the window of 2, then 2 is
    // skipped and 3 still runs. Walking the copy also keeps a listener's function object alive
    // while it runs, even if it unsubscribes itself. A listener added meanwhile waits for the next
    // change.
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&e](const Entry& x) { return x.id == e.id; });
    if (stillThere) e.listener();
  }
  return true;
}

const WindowLook& Appearance::look(OwnWindow window) const {
  switch (window) {
    case OwnWindow::Chooser:
      return plan_.chooser;
    case OwnWindow::About:
      return plan_.about;
    case OwnWindow::Splash:
      break;
  }
  return plan_.splash;
}

// The reference stays good for the life of the Appearance, but its colours are overwritten in
// place by the next change.
const Palette& Appearance::palette(OwnWindow window) const {
  switch (window) {
    case OwnWindow::Chooser:
      return chooser_;
    case OwnWindow::About:
      return about_;
    case OwnWindow::Splash:
      break;
  }
  return splash_;
}

HBRUSH Appearance::groundBrush(OwnWindow window) const {
  switch (window) {
    case OwnWindow::About:
      return aboutGround_.get();
    case OwnWindow::Splash:
      return splashGround_.get();
    case OwnWindow::Chooser:
      break;
  }
  return chooserGround_.get();
}

// For WM_ERASEBKGND wParam is the device context to fill. The 1 tells the system that the
// background is done.
LRESULT Appearance::eraseGround(HWND window, WPARAM dc, OwnWindow which) const {
  RECT r{};
  GetClientRect(window, &r);
  FillRect(reinterpret_cast<HDC>(dc), &r, groundBrush(which));
  return 1;
}

// There is one list brush, from the chooser's palette, whichever window is asked for.
HBRUSH Appearance::listBrush(OwnWindow) const {
  return chooserList_.get();
}

void Appearance::applyTo(HWND window, OwnWindow which, const std::vector<HWND>& controls) const {
  if (!window) return;
  const WindowLook& l = look(which);
  allowDarkThemes(window, l.systemDarkControls);
  for (const HWND control : controls) {
    if (!control) continue;
    // The theme is switched only where allowDarkThemes reports success. A null theme name gives
    // the control its ordinary theme back, which undoes an earlier dark one.
    if (allowDarkThemes(control, l.systemDarkControls)) {
      // The system's dark theme of the common controls (a dark scroll bar), or their own again.
      SetWindowTheme(control, l.systemDarkControls ? L"DarkMode_Explorer" : nullptr, nullptr);
      SendMessageW(control, WM_THEMECHANGED, 0, 0);
    }
  }
  // Set before the SetWindowPos below, whose SWP_FRAMECHANGED makes the frame be drawn anew; the
  // other flags keep position, size, order and activation as they are.
  setDarkTitleBar(window, l.darkTitleBar);
  // The frame is drawn again now, not at the next activation.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Appearance::Subscription Appearance::listen(Listener listener) {
  // Ids count up and are not reused, so a subscription that ended cannot remove a later listener.
  // The Subscription holds a plain pointer to this object and must be gone or reset before it.
  const int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return Subscription(this, id);
}

void Appearance::stopListening(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Appearance::prepareMenus() const {
  setDarkMenus(plan_.darkMenu);
}

namespace {

// Uses the stock DC brush, whose colour belongs to the DC, so there is no brush to create or
// delete for each colour.
void fill(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

std::wstring controlText(HWND control) {
  const int n = GetWindowTextLengthW(control);
  // One character more than the length, for the terminating null that GetWindowTextW writes; the
  // string is then cut to what was copied. For "Ok" the buffer holds 3 and the result 2.
  std::wstring text(static_cast<std::size_t>(std::max(n, 0)) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// The size of a check box's square at the control's DPI, as the system draws it (13 pixels at
// 96 DPI).
int checkSquare(HWND control) {
  // MulDiv rounds to the nearest: at 144 DPI 13 * 144 / 96 = 19.5 gives 20.
  return std::max(13, MulDiv(13, dpiOfWindow(control), USER_DEFAULT_SCREEN_DPI));
}

}  // namespace

// Everything is painted at the prepaint stage, and CDRF_SKIPDEFAULT then stops the system from
// drawing over it. In a look without own controls, and at the other stages, the system is left to
// do its part.
LRESULT Appearance::drawControl(const NMCUSTOMDRAW& draw, OwnWindow which) const {
  if (!look(which).drawsOwnControls) return CDRF_DODEFAULT;
  if (draw.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
  const HWND control = draw.hdr.hwndFrom;
  const HDC dc = draw.hdc;
  const Palette& p = palette(which);
  const RECT r = draw.rc;
  const UINT state = draw.uItemState;
  const bool disabled = (state & CDIS_DISABLED) != 0 || !IsWindowEnabled(control);
  const bool focused = (state & CDIS_FOCUS) != 0;
  // Keyboard cues: the focus rectangle only once the keyboard has been used, as the system shows
  // it.
  const bool cues = (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
  // WM_GETFONT gives null for a control that was never sent a font, hence the stock font in its
  // place. The font is selected before any text is drawn or measured.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const Selected selectedFont(dc,
                              font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring text = controlText(control);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? p.disabledText : p.buttonText);

  // The button types are numbers in the low bits, not separate flags, so they are masked out and
  // compared as a whole.
  const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
    fill(dc, r, p.ground);
    const int square = checkSquare(control);
    const int top = r.top + (r.bottom - r.top - square) / 2;
    const RECT box{r.left, top, r.left + square, top + square};
    const bool ticked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    const bool pushed =
        (state & CDIS_SELECTED) != 0 || (SendMessageW(control, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Pressed wins over hot, and hot over the plain ground.
    fill(dc, box, pushed ? p.buttonPressed : (state & CDIS_HOT) ? p.buttonHot : p.listGround);
    frame(dc, box, disabled ? p.disabledText : p.buttonBorder);
    if (ticked) {
      // A tick of two strokes, a little thicker from 144 DPI on.
      const int w = square;
      // Whole-number division sets the width: 13 / 7 is 1 and 20 / 7 is 2. The pen is declared
      // before the object that selects it, so it is also destroyed after it.
      const Pen pen(CreatePen(PS_SOLID, std::max(1, w / 7), disabled ? p.disabledText : p.text));
      const Selected selectedPen(dc, pen.get());
      // The points lie on a grid of 13, scaled to the square. A square of 13 gives (3,7), (5,9),
      // (10,4); one of 20 gives (4,10), (7,13), (15,6).
      const POINT tick[] = {{box.left + w * 3 / 13, box.top + w * 7 / 13},
                            {box.left + w * 5 / 13, box.top + w * 9 / 13},
                            {box.left + w * 10 / 13, box.top + w * 4 / 13}};
      Polyline(dc, tick, 3);
    }
    // The caption stands on the window's ground, not on a button face, so it changes from
    // buttonText to text.
    SetTextColor(dc, disabled ? p.disabledText : p.text);
    RECT textRect{box.right + std::max(3, square / 4), r.top, r.right, r.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOCLIP);
    if (focused && cues) {
      // DT_CALCRECT measures on a copy, since it rewrites the rectangle. The focus rectangle is
      // centred like the caption and one pixel larger all round: text 13 high in a control of 20
      // runs from 3 to 16, the rectangle from 2 to 17.
      RECT measured = textRect;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
      const int h = measured.bottom - measured.top;
      RECT focus{textRect.left - 1, r.top + (r.bottom - r.top - h) / 2 - 1, measured.right + 1,
                 r.top + (r.bottom - r.top - h) / 2 + h + 1};
      // The dotted pattern of DrawFocusRect takes the DC's text and background colours, so both
      // are set first.
      SetTextColor(dc, p.text);
      SetBkColor(dc, p.ground);
      DrawFocusRect(dc, &focus);
    }
    return CDRF_SKIPDEFAULT;
  }

  // A push button.
  const bool pushed = (state & CDIS_SELECTED) != 0;
  // A disabled button ignores the mouse being over it.
  fill(dc, r,
       pushed                            ? p.buttonPressed
       : (state & CDIS_HOT) && !disabled ? p.buttonHot
                                         : p.buttonGround);
  const bool isDefault = (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  frame(dc, r, (isDefault || focused) && !disabled ? p.text : p.buttonBorder);
  RECT textRect = r;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  if (focused && cues) {
    // Within the part of the button that its parent shows (a frame may cut its edges off).
    RECT shown{};
    GetClientRect(GetParent(control), &shown);
    // Brings the parent's client area into the button's coordinates; the 2 treats the RECT as two
    // points. If the parent's area starts at 2 within a button 80 wide, the overlap is 2 to 80 and
    // the focus rectangle, 3 pixels further in, runs from 5 to 77. With no overlap the whole
    // button is used.
    MapWindowPoints(GetParent(control), control, reinterpret_cast<POINT*>(&shown), 2);
    RECT focus{};
    if (!IntersectRect(&focus, &r, &shown)) focus = r;
    InflateRect(&focus, -3, -3);
    SetTextColor(dc, p.text);
    SetBkColor(dc, p.buttonGround);
    DrawFocusRect(dc, &focus);
  }
  return CDRF_SKIPDEFAULT;
}

namespace {

// The subclass's id is the window it belongs to (OwnWindow, counted from 1), its data the
// appearance.
LRESULT CALLBACK edgeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR data) {
  if (message == WM_NCDESTROY) {
    // The last message the window gets: the subclass has to be removed before the window is gone,
    // and the message is still passed on.
    RemoveWindowSubclass(window, edgeProcedure, id);
    return DefSubclassProc(window, message, wParam, lParam);
  }
  const auto* appearance = reinterpret_cast<const Appearance*>(data);
  const auto which = static_cast<OwnWindow>(id - 1);
  // The look is asked at every paint, so a change of mode takes effect without subclassing the
  // control again.
  if (message != WM_NCPAINT || !appearance->look(which).drawsOwnControls) {
    return DefSubclassProc(window, message, wParam, lParam);
  }
  // The scroll bar as the system draws it, then the edge over the system's.
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  const WindowDc dc(window, DcArea::Whole);
  RECT r{};
  GetWindowRect(window, &r);
  // GetWindowRect answers in screen coordinates, while this DC starts at the window's own corner:
  // a control at (100, 50) of 200 x 80 becomes (0, 0, 200, 80).
  OffsetRect(&r, -r.left, -r.top);
  const Palette& p = appearance->palette(which);
  // Two rings of one pixel each cover the sunken edge: the border colour outside, the list's
  // ground inside.
  frame(dc.get(), r, p.buttonBorder);
  InflateRect(&r, -1, -1);
  frame(dc.get(), r, p.listGround);
  return result;
}

}  // namespace

void Appearance::drawEdgeOf(HWND control, OwnWindow which) {
  if (control) {
    // The 1 added here is taken off again in edgeProcedure. The control keeps this object's
    // address, so the Appearance must outlive it. Calling again for the same control and window
    // only renews the stored data.
    SetWindowSubclass(control, edgeProcedure, static_cast<UINT_PTR>(which) + 1,
                      reinterpret_cast<DWORD_PTR>(this));
  }
}

bool appearanceSettingChanged(WPARAM wParam, LPARAM lParam) {
  // High contrast is known from wParam alone. Otherwise lParam names the changed area, and a null
  // one counts as no change.
  if (wParam == SPI_SETHIGHCONTRAST) return true;
  const auto* area = reinterpret_cast<const wchar_t*>(lParam);
  return area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

}  // namespace sv::win
