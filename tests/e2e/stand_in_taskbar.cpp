/*
 * Puts up windows under the class names of the Windows shell's taskbar, so that a program can find
 * and follow a taskbar whose layout, colour and place are set from outside. The constructor
 * settles the options and the palette, registers the window classes and calls create(), which
 * builds the window tree of the chosen layout, leaves the sizes to layOut() and shows the result.
 * The window procedures paint from one palette shared by the process, unless a taskbar carries a
 * colour of its own as a window property. command() turns a line of text into a call on the
 * object. Methods that change colours or secondary taskbars change the windows first and send the
 * matching system message last, so that a listener finds the new state.
 */
#include "stand_in_taskbar.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "core/text_codec.h"

namespace sv::e2e {

namespace {
constexpr int kClassicThickness = 30;
constexpr int kWindows11Thickness = 48;
constexpr int kNotifyPadding = 22;  // room left of the clock, where the tray icons would be
constexpr int kSecondaryThickness = 30;
constexpr int kVerticalWidth = 100;
constexpr SIZE kClockButton{80, 30};
constexpr COLORREF kBridgeColour = RGB(40, 44, 52);

// What the taskbars of this process are drawn in now (one stand-in shell a process): a theme's
// colour, or, with none, the classic theme's button face, the notification area sunken.
// A secondary taskbar drawn in a colour of its own holds it as a property of its window.
struct Palette {
  std::optional<COLORREF> colour;
  COLORREF ground() const { return colour ? *colour : GetSysColor(COLOR_BTNFACE); }
  // The ground of a window of the taskbar that `hwnd` belongs to.
  COLORREF groundOf(HWND hwnd) const {
    // GA_ROOT climbs the parents to the top-level window, so a notification area or a bridge finds
    // the property set on its taskbar; a taskbar is its own root.
    const HWND taskbar = GetAncestor(hwnd, GA_ROOT);
    if (const HANDLE own = GetPropW(taskbar, kOwnColourProperty)) {
      // The mask takes the marker bit off again: RGB(1, 2, 3) is 0x00030201, is stored as
      // 0x80030201 and comes back as 0x00030201.
      return static_cast<COLORREF>(reinterpret_cast<std::uintptr_t>(own) & 0xFFFFFF);
    }
    return ground();
  }
  bool themed(HWND hwnd) const { return colour || GetPropW(GetAncestor(hwnd, GA_ROOT), kOwnColourProperty); }
  // The handle is only a number, so nothing has to be freed. Without the marker bit, black would
  // be stored as a null handle, which is also what GetPropW returns for a property that is not
  // there.
  static void setOwn(HWND taskbar, COLORREF c) {
    // The top bit marks the property as set, black included.
    SetPropW(taskbar, kOwnColourProperty,
             reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(c) | 0x80000000u));
  }
  static constexpr const wchar_t* kOwnColourProperty = L"SvStandInOwnColour";
};
// Written by the constructor and setColour, read by the window procedures as they paint: a new
// value shows only once the windows are redrawn. A second StandInTaskbar in the process replaces
// the colours of the first.
Palette palette;

// The taskbars' own windows: drawn in the palette's ground, whatever their class.
LRESULT CALLBACK barProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The classes registered with this procedure have no background brush, so the default handling
  // would leave the ground unpainted. Returning 1 tells the system that the erasing is done.
  if (message == WM_ERASEBKGND) {
    const HDC dc = reinterpret_cast<HDC>(wParam);
    RECT r;
    GetClientRect(hwnd, &r);
    const HBRUSH brush = CreateSolidBrush(palette.groundOf(hwnd));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    // Drawn after the fill, which would cover it otherwise. With a theme's colour, or a colour of
    // the taskbar's own, the area stays flat.
    if (!palette.themed(hwnd) && std::wcscmp(cls, L"TrayNotifyWnd") == 0) {
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    }
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Shared by the clock window, the clock bridge and the bridge that draws its clock, so the face
// looks the same in every layout. The text is fixed, so its pixels do not change as time passes.
void paintClockFace(HDC dc, const RECT& r) {
  const HBRUSH brush = CreateSolidBrush(kStandInClockColour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT text = r;
  DrawTextW(dc, L"12:34", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK clockProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint marks the window's update region as valid; without it WM_PAINT would keep coming
    // back.
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    paintClockFace(dc, r);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What a bridge window draws, by what it stands for (its GWLP_USERDATA).
enum BridgeKind : LONG_PTR { kPlainBridge = 0, kClockBridge = 1, kDrawsItsClock = 2 };

// A bridge: the clock itself (win11-bridge's), the taskbar's content with the clock drawn into it
// as the XAML island draws it (win11's), or the content alone.
LRESULT CALLBACK bridgeProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    const LONG_PTR kind = GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (kind == kClockBridge) {
      paintClockFace(dc, client);
    } else {
      const HBRUSH ground = CreateSolidBrush(palette.groundOf(hwnd));
      FillRect(dc, &client, ground);
      DeleteObject(ground);
    }
    if (kind == kDrawsItsClock) {
      RECT screen;
      GetWindowRect(hwnd, &screen);
      // Worked out in screen coordinates by the function that standInClockElements also uses, then
      // shifted to the bridge's own origin for drawing. With the bridge's top at 1032, a clock top
      // of 1036 becomes 4.
      RECT clock = standInClockRect(screen);
      OffsetRect(&clock, -screen.left, -screen.top);
      paintClockFace(dc, clock);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window starts with no size, so nothing is painted before its kind is stored; the caller has
// to place it afterwards.
HWND bridge(HINSTANCE instance, HWND parent, BridgeKind kind) {
  const HWND w =
      CreateWindowExW(0, L"Windows.UI.Composition.DesktopWindowContentBridge", L"",
                      WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, instance, nullptr);
  SetWindowLongPtrW(w, GWLP_USERDATA, kind);
  return w;
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                   std::optional<COLORREF> colour = std::nullopt) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A class of that name may be the system's (comctl32's pager and rebar): then it is used.
  if (GetClassInfoExW(instance, name, &wc) || GetClassInfoExW(nullptr, name, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Lives as long as the class, the whole run; the taskbars' own windows paint their ground.
  wc.hbrBackground = colour ? CreateSolidBrush(*colour) : nullptr;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// `style` replaces WS_VISIBLE and is not added to it: a caller that passes other styles must name
// WS_VISIBLE again, and 0 makes a hidden window.
HWND child(HINSTANCE instance, const wchar_t* cls, HWND parent, int x, int y, int w, int h,
           DWORD style = WS_VISIBLE) {
  return CreateWindowExW(0, cls, L"", WS_CHILD | style, x, y, w, h, parent, nullptr, instance,
                         nullptr);
}

// Keeps the stacking order and the active window as they are, so a new layout disturbs neither. A
// null handle is passed over.
void place(HWND w, int x, int y, int width, int height) {
  if (w) SetWindowPos(w, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_DISPLAYCHANGE carries the bits per pixel in wParam and the screen's width and height in the
// two halves of lParam. It is posted, so the caller does not wait for the windows to handle it.
void postDisplayChange(HWND h) {
  PostMessageW(h, WM_DISPLAYCHANGE, 32,
               MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

// EnumWindows hands over the top-level windows of all processes, hence the check of the process;
// TRUE keeps the enumeration going.
BOOL CALLBACK tellOfDisplay(HWND h, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == GetCurrentProcessId()) postDisplayChange(h);
  return TRUE;
}

// The windows of this process hear of a monitor that comes or goes, and so does the program when
// it runs in a process of its own (its owner window, found as a later start finds it).
void tellOfDisplayChange() {
  EnumWindows(tellOfDisplay, 0);
  const HWND program = FindWindowW(L"SellvantoriumOwner", L"Sellvantorium");
  DWORD pid = 0;
  // The process check keeps a program that runs inside this process from hearing twice, since the
  // enumeration has already reached its window.
  if (program && GetWindowThreadProcessId(program, &pid) && pid != GetCurrentProcessId()) {
    postDisplayChange(program);
  }
}

}  // namespace

std::optional<ShellLayout> shellLayoutNamed(const std::wstring& name) {
  if (name == L"classic") return ShellLayout::Classic;
  if (name == L"win10-secondary") return ShellLayout::Win10Secondary;
  if (name == L"win11-bridge") return ShellLayout::Win11Bridge;
  if (name == L"win11") return ShellLayout::Win11;
  return std::nullopt;
}

// The position in the result matters: entry i belongs to secondary taskbar or slot i, and "-"
// leaves that entry without a colour. "255,0,0/-" gives two entries, red and none. One bad part
// discards the whole list, so an empty result means that the text could not be read.
std::vector<std::optional<COLORREF>> coloursNamed(const std::string& text) {
  std::vector<std::optional<COLORREF>> colours;
  std::size_t start = 0;
  // With <= the part after a final slash is looked at too: "-/" ends in an empty part, which is no
  // colour, and gives an empty list. An empty text fails the same way.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string one = text.substr(start, end - start);
    colours.push_back(one == "-" ? std::nullopt : colourNamed(one));
    if (one != "-" && !colours.back()) return {};
    start = end + 1;
  }
  return colours;
}

std::optional<COLORREF> colourNamed(const std::string& text) {
  int r = -1, g = -1, b = -1;
  char end = 0;
  // The trailing %c is there to catch leftovers: "40,44,52" converts three fields and passes,
  // "40,44,52x" converts four and is refused. "300,0,0" fails on the range.
  if (std::sscanf(text.c_str(), "%d,%d,%d%c", &r, &g, &b, &end) != 3 || r < 0 || r > 255 || g < 0 ||
      g > 255 || b < 0 || b > 255) {
    return std::nullopt;
  }
  return RGB(r, g, b);
}

std::optional<Edge> edgeNamed(const std::wstring& name) {
  if (name == L"bottom") return Edge::Bottom;
  if (name == L"top") return Edge::Top;
  return std::nullopt;
}

// The result is in the coordinates of the rectangle passed in. A bridge at (0, 1032, 1920, 1080)
// gives a clock at (1748, 1036, 1828, 1076): 80 wide, and 92 short of the right end.
RECT standInClockRect(const RECT& bridge) {
  return RECT{bridge.right - 92 - 80, bridge.top + 4, bridge.right - 92, bridge.bottom - 4};
}

// Describes the clock as UI Automation elements, from the window's rectangle alone and in screen
// coordinates. The name holds the current time, while the painted face keeps its fixed text. A
// window that is gone gives an empty list.
std::vector<AutomationElement> standInClockElements(HWND root) {
  RECT bridge{};
  if (!GetWindowRect(root, &bridge)) return {};
  const RECT clock = standInClockRect(bridge);
  // The name as the shell gives it: the time in the user's short format, then the date.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Zeroed, so that a format call that fails leaves an empty text.
  wchar_t time[64] = {}, date[64] = {};
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, 64);
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 64, nullptr);
  // An invisible left-to-right mark and a space stand between time and date; code that compares or
  // splits the name has to reckon with both.
  const std::wstring name = std::wstring(time) + L"\u200e " + date;
  // On Windows wchar_t is a 16-bit UTF-16 unit, which lets the text be viewed as char16_t without
  // converting it.
  const std::string utf8 =
      utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
  return {
      AutomationElement{"SystemTray.OmniButton", "NotificationCenterButton", utf8,
                        ScreenRect{clock.left, clock.top, clock.right, clock.bottom}},
      AutomationElement{"SystemTray.ShowDesktopButton", "", "Show desktop",
                        ScreenRect{bridge.right - 12, bridge.top, bridge.right, bridge.bottom}},
  };
}

StandInTaskbar::StandInTaskbar(HINSTANCE instance, SIZE clock)
    : StandInTaskbar(instance, StandInOptions{ShellLayout::Classic, clock, Edge::Bottom, 0, {}, {}}) {}

StandInTaskbar::StandInTaskbar(HINSTANCE instance, const StandInOptions& options)
    : instance_(instance), options_(options) {
  // Zero or less asks for the layout's default: 48 for the two Windows 11 layouts, 30 for the
  // others. It is settled here because taskbarRect and the secondary taskbars calculate with the
  // stored value.
  if (options_.thickness <= 0) {
    const bool windows11 =
        options_.layout == ShellLayout::Win11 || options_.layout == ShellLayout::Win11Bridge;
    options_.thickness = windows11 ? kWindows11Thickness : kClassicThickness;
  }
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_COOL_CLASSES | ICC_PAGESCROLLER_CLASS;
  // Has to come before the registrations below: it makes the system's rebar and pager classes
  // known, and registerClass would otherwise put barProcedure under those names.
  InitCommonControlsEx(&controls);
  const bool windows11 =
      options_.layout == ShellLayout::Win11 || options_.layout == ShellLayout::Win11Bridge;
  // Set before create(), which paints the windows at once. options_.colour stays empty when the
  // default is used.
  palette.colour = options_.colour;
  if (!palette.colour && windows11) palette.colour = kBridgeColour;
  // The class names are exactly the shell's, which is all the program looks for.
  registerClass(instance, L"Shell_TrayWnd", barProcedure);
  registerClass(instance, L"Shell_SecondaryTrayWnd", barProcedure);
  registerClass(instance, L"TrayNotifyWnd", barProcedure);
  registerClass(instance, L"TrayClockWClass", clockProcedure, kStandInClockColour);
  registerClass(instance, L"ClockButton", clockProcedure, kStandInClockColour);
  registerClass(instance, L"WorkerW", barProcedure);
  registerClass(instance, L"PenWorkspaceButton", barProcedure);
  registerClass(instance, L"ReBarWindow32", barProcedure);
  registerClass(instance, L"SysPager", barProcedure);
  registerClass(instance, L"Windows.UI.Composition.DesktopWindowContentBridge", bridgeProcedure);
  registerClass(instance, L"SvStandInFullscreen", DefWindowProcW, kFullscreenColour);
  create();
}

// The fullscreen window goes first, because setFullscreen still hands the taskbar its top-most
// flag back. Must run on the thread that created the windows, as DestroyWindow demands.
StandInTaskbar::~StandInTaskbar() {
  setFullscreen(false);
  destroy();
}

// Screen coordinates on the primary monitor. On 1920 by 1080 with thickness 48, the bottom edge
// gives (0, 1032, 1920, 1080) and the top edge (0, 0, 1920, 48).
RECT StandInTaskbar::taskbarRect() const {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const int t = options_.thickness;
  return options_.edge == Edge::Top ? RECT{0, 0, w, t} : RECT{0, h - t, w, h};
}

// The taskbar is created hidden and shown only after layOut, so it is never seen half built.
// Handles that the layout does not use stay null. Any earlier windows must have gone through
// destroy() first, or their handles would be overwritten.
void StandInTaskbar::create() {
  const RECT r = taskbarRect();
  taskbar_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"",
                             WS_POPUP | WS_CLIPCHILDREN, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, instance_, nullptr);
  switch (options_.layout) {
    case ShellLayout::Classic:
    case ShellLayout::Win10Secondary:
      notifyArea_ =
          child(instance_, L"TrayNotifyWnd", taskbar_, 0, 0, 0, 0, WS_VISIBLE | WS_CLIPCHILDREN);
      // The real clock does not clip its children either.
      clock_ = child(instance_, L"TrayClockWClass", notifyArea_, 0, 0, 0, 0);
      break;
    case ShellLayout::Win11Bridge:
      // CCS_NORESIZE stops the rebar from fitting itself to its parent, so the rectangle given by
      // layOut holds.
      rebar_ = child(instance_, L"ReBarWindow32", taskbar_, 0, 0, 0, 0, WS_VISIBLE | CCS_NORESIZE);
      bridge_ = bridge(instance_, taskbar_, kPlainBridge);
      notifyArea_ =
          child(instance_, L"TrayNotifyWnd", taskbar_, 0, 0, 0, 0, WS_VISIBLE | WS_CLIPCHILDREN);
      button_ = child(instance_, L"Button", notifyArea_, 0, 0, 0, 0);
      pager_ = child(instance_, L"SysPager", notifyArea_, 0, 0, 0, 0);
      clock_ = bridge(instance_, notifyArea_, kClockBridge);
      break;
    case ShellLayout::Win11:
      // No clock window here: the bridge paints the clock, clock_ stays null and clockRect answers
      // with an empty rectangle.
      bridge_ = bridge(instance_, taskbar_, kDrawsItsClock);
      notifyArea_ = child(instance_, L"TrayNotifyWnd", taskbar_, 0, 0, 0, 0);
      break;
  }
  layOut();
  if (options_.layout == ShellLayout::Win10Secondary) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // The order counts, as giveOwnColour goes by the position in the list: the horizontal taskbar
    // is 0, the vertical one 1. On 1920 by 1080 with thickness 30 the vertical one is (0, 30, 100,
    // 1048), ending 2 pixels above a primary taskbar at the bottom.
    secondaries_.push_back(makeSecondary(RECT{0, 0, w, kSecondaryThickness}, false));
    secondaries_.push_back(makeSecondary(
        RECT{0, kSecondaryThickness, kVerticalWidth, h - options_.thickness - 2}, true));
  }
  // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
  ShowWindow(taskbar_, SW_SHOWNA);
  UpdateWindow(taskbar_);
  // A shell that starts again while a fullscreen window covers its monitor keeps its taskbar
  // below that window, as it keeps the one before.
  if (fullscreen_) {
    SetWindowPos(taskbar_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(fullscreen_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Sizes the primary taskbar and its children from the current options; secondary taskbars keep
// their rectangles. Children are placed relative to their parent, so the clock's position counts
// from the notification area.
void StandInTaskbar::layOut() {
  const RECT r = taskbarRect();
  const int w = r.right - r.left, t = r.bottom - r.top;
  SetWindowPos(taskbar_, nullptr, r.left, r.top, w, t, SWP_NOZORDER | SWP_NOACTIVATE);
  switch (options_.layout) {
    case ShellLayout::Classic:
    case ShellLayout::Win10Secondary: {
      const SIZE c = options_.clock;
      // With an 80 by 30 clock on a taskbar 1920 wide and 48 thick, the area is 106 by 44 at x
      // 1812, and the clock stands in it at (24, 7).
      const int notifyWidth = c.cx + kNotifyPadding + 4;
      const int notifyHeight = t - 4;
      place(notifyArea_, w - notifyWidth - 2, 2, notifyWidth, notifyHeight);
      place(clock_, notifyWidth - c.cx - 2, (notifyHeight - c.cy) / 2, c.cx, c.cy);
      break;
    }
    case ShellLayout::Win11Bridge: {
      const int notifyWidth = 260;
      place(rebar_, 0, 0, w - notifyWidth, t);
      place(bridge_, 0, 0, w - notifyWidth, t);
      place(notifyArea_, w - notifyWidth, 0, notifyWidth, t);
      place(button_, 0, 0, 24, t);
      place(pager_, 24, 0, 120, t);
      // The clock runs from 160 to 248 in the area's 260 pixels and so ends 12 short of its right
      // edge; the pager ends at 144.
      place(clock_, notifyWidth - 12 - 88, 4, 88, t - 8);
      break;
    }
    case ShellLayout::Win11:
      place(bridge_, 0, 0, w, t);
      // Empty, and so narrow that it hides nothing the bridge draws.
      place(notifyArea_, w - 1, 0, 1, t);
      break;
  }
  InvalidateRect(taskbar_, nullptr, TRUE);
}

// The caller adds the result to secondaries_, so the list's size is still the new taskbar's index
// here. The colour is set before the window is shown, so the first paint already uses it.
StandInTaskbar::Secondary StandInTaskbar::makeSecondary(RECT where, bool vertical) {
  Secondary s;
  const int w = where.right - where.left, h = where.bottom - where.top;
  s.taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_SecondaryTrayWnd", L"",
                              WS_POPUP | WS_CLIPCHILDREN, where.left, where.top, w, h, nullptr,
                              nullptr, instance_, nullptr);
  giveOwnColour(s.taskbar, secondaries_.size());
  const SIZE c = kClockButton;
  if (vertical) {
    // For a taskbar 100 wide and 1018 high: WorkerW is 958 high, the hidden PenWorkspaceButton
    // fills 958 to 973 and the clock button 973 to 1003, at x 10.
    child(instance_, L"WorkerW", s.taskbar, 0, 0, w, h - c.cy - 30);
    s.clockButton =
        child(instance_, L"ClockButton", s.taskbar, (w - c.cx) / 2, h - 15 - c.cy, c.cx, c.cy);
    child(instance_, L"PenWorkspaceButton", s.taskbar, 0, h - 15 - c.cy - 15, w, 15, 0);
  } else {
    child(instance_, L"WorkerW", s.taskbar, 0, 0, w - c.cx - 30, h);
    s.clockButton =
        child(instance_, L"ClockButton", s.taskbar, w - 15 - c.cx, (h - c.cy) / 2, c.cx, c.cy);
    child(instance_, L"PenWorkspaceButton", s.taskbar, w - 15 - c.cx - 15, 0, 15, h, 0);
  }
  ShowWindow(s.taskbar, SW_SHOWNA);
  UpdateWindow(s.taskbar);
  return s;
}

// Destroying a top-level window destroys its children too, so only the taskbars are named and all
// the handles are then cleared. fullscreen_ is left alone: create() looks at it when the shell
// restarts.
void StandInTaskbar::destroy() {
  for (const Secondary& s : secondaries_) DestroyWindow(s.taskbar);
  secondaries_.clear();
  if (taskbar_) DestroyWindow(taskbar_);
  taskbar_ = notifyArea_ = clock_ = rebar_ = bridge_ = button_ = pager_ = nullptr;
}

// In screen coordinates; empty when the layout has no clock window.
RECT StandInTaskbar::clockRect() const {
  RECT r{};
  if (clock_) GetWindowRect(clock_, &r);
  return r;
}

void StandInTaskbar::restartShell() {
  // A Windows 11 shell makes its taskbars on the other monitors again.
  std::vector<int> slots;
  // The slots are noted before destroy() empties the list. In the other layouts only what create()
  // makes comes back, not what addSecondary added.
  if (windows11Secondaries()) {
    for (const Secondary& s : secondaries_) slots.push_back(s.slot);
  }
  destroy();
  create();
  for (const int slot : slots) secondaries_.push_back(makeWindows11Secondary(slot));
  // Comes last, so that whoever looks for the taskbar on hearing it finds the new windows.
  announce();
}

void StandInTaskbar::announce() {
  // The registered name gives the same message number in every process. SendNotifyMessageW does
  // not wait for windows of other threads.
  SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

bool StandInTaskbar::windows11Secondaries() const {
  return options_.layout == ShellLayout::Win11 || options_.layout == ShellLayout::Win11Bridge;
}

// On 1920 by 1080 the slots are (1820, 100, 1920, 980) at the right, (0, 100, 100, 980) at the
// left and (150, 520, 1770, 560) across the middle, clear of each other.
RECT StandInTaskbar::windows11SecondaryRect(int slot) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Clear of the primary taskbar at either edge and at any thickness up to the margin.
  constexpr int kMargin = 100;
  switch (slot) {
    case 0:
      return RECT{w - kVerticalWidth, kMargin, w, h - kMargin};
    case 1:
      return RECT{0, kMargin, kVerticalWidth, h - kMargin};
    default:
      return RECT{kVerticalWidth + 50, h / 2 - 20, w - kVerticalWidth - 50, h / 2 + 20};
  }
}

StandInTaskbar::Secondary StandInTaskbar::makeWindows11Secondary(int slot) {
  Secondary s;
  s.slot = slot;
  const RECT where = windows11SecondaryRect(slot);
  const int w = where.right - where.left, h = where.bottom - where.top;
  const bool vertical = h > w;
  s.taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_SecondaryTrayWnd", L"",
                              WS_POPUP | WS_CLIPCHILDREN, where.left, where.top, w, h, nullptr,
                              nullptr, instance_, nullptr);
  // Goes by slot, not by place in the list, so a taskbar made again in a slot gets that slot's
  // colour.
  giveOwnColour(s.taskbar, static_cast<std::size_t>(slot));
  // The taskbar's content, and on a shell before build 22621.1344 the clock as the last bridge,
  // at the far end: near the bottom of a vertical taskbar, near the right end of a horizontal one.
  const HWND content = bridge(instance_, s.taskbar, kPlainBridge);
  place(content, 0, 0, w, h);
  if (options_.layout == ShellLayout::Win11Bridge) {
    s.clockButton = bridge(instance_, s.taskbar, kClockBridge);
    if (vertical) {
      // In a vertical slot of 100 by 880 the clock stands at (6, 828), and the content is cut to a
      // height of 824, so 4 pixels lie between them.
      place(s.clockButton, (w - 88) / 2, h - 12 - 40, 88, 40);
      place(content, 0, 0, w, h - 12 - 40 - 4);
    } else {
      place(s.clockButton, w - 12 - 88, 4, 88, h - 8);
      place(content, 0, 0, w - 12 - 88 - 4, h);
    }
    // The last bridge among the taskbar's children, as the shell's clock is.
    SetWindowPos(s.clockButton, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ShowWindow(s.taskbar, SW_SHOWNA);
  UpdateWindow(s.taskbar);
  return s;
}

void StandInTaskbar::moveTo(Edge edge) {
  options_.edge = edge;
  layOut();
}

void StandInTaskbar::setThickness(int pixels) {
  // The lower limit keeps the bridge clock's height, t - 8, from going below 0.
  options_.thickness = std::clamp(pixels, 8, 200);
  layOut();
}

void StandInTaskbar::setShown(bool shown) {
  ShowWindow(taskbar_, shown ? SW_SHOWNA : SW_HIDE);
}

// Asking for the state that already holds does nothing, so the taskbar's top-most flag changes
// only on a real switch.
void StandInTaskbar::setFullscreen(bool on) {
  if (on && !fullscreen_) {
    // The shell drops its taskbar's top-most flag while a fullscreen window covers the monitor.
    SetWindowPos(taskbar_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    fullscreen_ =
        CreateWindowExW(0, L"SvStandInFullscreen", L"Fullscreen", WS_POPUP | WS_VISIBLE, 0, 0,
                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                        nullptr, instance_, nullptr);
    // SWP_NOACTIVATE is left out here, so the fullscreen window also becomes the active one.
    SetWindowPos(fullscreen_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(fullscreen_);
  } else if (!on && fullscreen_) {
    DestroyWindow(fullscreen_);
    fullscreen_ = nullptr;
    SetWindowPos(taskbar_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void StandInTaskbar::addSecondary() {
  if (windows11Secondaries()) {
    // The first slot no taskbar stands in; every slot taken: none more.
    for (int slot = 0; slot < kWindows11Slots; ++slot) {
      if (std::none_of(secondaries_.begin(), secondaries_.end(),
                       [slot](const Secondary& s) { return s.slot == slot; })) {
        secondaries_.push_back(makeWindows11Secondary(slot));
        break;
      }
    }
  } else {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    secondaries_.push_back(makeSecondary(
        RECT{w - kVerticalWidth, kSecondaryThickness, w, h - options_.thickness - 2}, true));
  }
  tellOfDisplayChange();
}

// Takes the one added last. With none left it returns without telling of a display change.
void StandInTaskbar::removeSecondary() {
  if (secondaries_.empty()) return;
  DestroyWindow(secondaries_.back().taskbar);
  secondaries_.pop_back();
  tellOfDisplayChange();
}

// RDW_UPDATENOW paints before the call returns, so the new colours are on the screen before
// tellOfColours sends anything. RDW_ALLCHILDREN carries the redraw on to the child windows.
void StandInTaskbar::redrawAll() {
  constexpr UINT kAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
  if (taskbar_) RedrawWindow(taskbar_, nullptr, nullptr, kAll);
  for (const Secondary& s : secondaries_) RedrawWindow(s.taskbar, nullptr, nullptr, kAll);
}

// An index past the list, or an entry without a colour, sets no property, and the taskbar follows
// the palette.
void StandInTaskbar::giveOwnColour(HWND taskbar, std::size_t index) {
  if (index < options_.secondaryColours.size() && options_.secondaryColours[index]) {
    Palette::setOwn(taskbar, *options_.secondaryColours[index]);
  }
}

void StandInTaskbar::tellOfColours(std::optional<COLORREF> colour, UINT message) {
  switch (message) {
    // The "quiet" case: the pixels change and no message says so.
    case 0:
      break;
    case WM_SETTINGCHANGE:
      // As the system says it: to every top-level window, the text going along with it.
      SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 2000,
                          nullptr);
      break;
    default:
      SendNotifyMessageW(HWND_BROADCAST, message, colour ? *colour : 0, 0);
      break;
  }
}

void StandInTaskbar::setSecondaryColour(std::size_t index, COLORREF colour, UINT message) {
  // Kept in the options too, so a taskbar made later gets the colour. Index 2 on an empty list
  // makes three entries, the first two without a colour.
  if (options_.secondaryColours.size() <= index) options_.secondaryColours.resize(index + 1);
  options_.secondaryColours[index] = colour;
  for (std::size_t i = 0; i < secondaries_.size(); ++i) {
    const std::size_t own = windows11Secondaries() ? static_cast<std::size_t>(secondaries_[i].slot) : i;
    if (own == index) Palette::setOwn(secondaries_[i].taskbar, colour);
  }
  redrawAll();
  tellOfColours(colour, message);
}

void StandInTaskbar::setColour(std::optional<COLORREF> colour, UINT message) {
  palette.colour = colour;
  if (!colour &&
      (options_.layout == ShellLayout::Win11 || options_.layout == ShellLayout::Win11Bridge)) {
    // A Windows 11 layout has no classic look to fall back on, so no colour means the default one.
    palette.colour = kBridgeColour;
  }
  options_.colour = colour;
  redrawAll();
  tellOfColours(colour, message);
}

// True means that the line was understood, not that something changed: "fullscreen-on" given twice
// is true both times.
bool StandInTaskbar::command(const std::string& line) {
  int n = 0;
  char colour[32] = {}, word[32] = {};
  // The empty name matches a line without a last word, as `word` starts out zeroed; such a line
  // acts like "immersive".
  static const std::pair<const char*, UINT> kWords[] = {
      {"", WM_SETTINGCHANGE},
      {"immersive", WM_SETTINGCHANGE},
      {"colorization", WM_DWMCOLORIZATIONCOLORCHANGED},
      {"syscolor", WM_SYSCOLORCHANGE},
      {"theme", WM_THEMECHANGED},
      {"quiet", 0}};
  // Two fields are enough, as the last word is optional; %31s leaves room for the terminator.
  // "secondary-colour 1 255,0,0 quiet" paints taskbar 1 red and sends no message.
  if (std::sscanf(line.c_str(), "secondary-colour %d %31s %31s", &n, colour, word) >= 2) {
    const std::optional<COLORREF> c = colourNamed(colour);
    if (!c || n < 0) return false;
    for (const auto& [name, message] : kWords) {
      if (std::string(word) == name) {
        setSecondaryColour(static_cast<std::size_t>(n), *c, message);
        return true;
      }
    }
    return false;
  }
  if (std::sscanf(line.c_str(), "taskbar-colour %31s %31s", colour, word) >= 1) {
    const std::optional<COLORREF> c =
        std::string(colour) == "classic" ? std::nullopt : colourNamed(colour);
    // "classic" and a colour that cannot be read both leave `c` empty; only the second is refused.
    if (!c && std::string(colour) != "classic") return false;
    for (const auto& [name, message] : kWords) {
      if (std::string(word) == name) {
        setColour(c, message);
        return true;
      }
    }
    return false;
  }
  if (line == "restart-shell") {
    restartShell();
  } else if (line == "taskbar-created") {
    announce();
  } else if (line == "move-taskbar top") {
    moveTo(Edge::Top);
  } else if (line == "move-taskbar bottom") {
    moveTo(Edge::Bottom);
  } else if (std::sscanf(line.c_str(), "resize-taskbar %d", &n) == 1) {
    setThickness(n);
  } else if (line == "hide-taskbar") {
    setShown(false);
  } else if (line == "show-taskbar") {
    setShown(true);
  } else if (line == "fullscreen-on") {
    setFullscreen(true);
  } else if (line == "fullscreen-off") {
    setFullscreen(false);
  } else if (line == "add-secondary") {
    addSecondary();
  } else if (line == "remove-secondary") {
    removeSecondary();
  } else {
    return false;
  }
  return true;
}

}  // namespace sv::e2e
