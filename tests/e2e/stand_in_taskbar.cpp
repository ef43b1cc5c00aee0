#include "stand_in_taskbar.h"

namespace sv::e2e {

namespace {
constexpr int kTaskbarHeight = 30;
constexpr int kNotifyPadding = 22;  // room left of the clock, where the tray icons would be

LRESULT CALLBACK clockProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    const HBRUSH brush = CreateSolidBrush(kStandInClockColour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, L"12:34", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, COLORREF colour) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, name, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(colour);  // lives as long as the class, the whole run
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}
}  // namespace

StandInTaskbar::StandInTaskbar(HINSTANCE instance, SIZE clock)
    : instance_(instance), clockSize_(clock) {
  // The class names are exactly the shell's, which is all the program looks for.
  registerClass(instance, L"Shell_TrayWnd", DefWindowProcW, RGB(212, 208, 200));
  registerClass(instance, L"TrayNotifyWnd", DefWindowProcW, RGB(190, 186, 178));
  registerClass(instance, L"TrayClockWClass", clockProcedure, kStandInClockColour);
  create();
}

StandInTaskbar::~StandInTaskbar() {
  destroy();
}

void StandInTaskbar::create() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  taskbar_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"",
                             WS_POPUP | WS_CLIPCHILDREN, 0, screenHeight - kTaskbarHeight,
                             screenWidth, kTaskbarHeight, nullptr, nullptr, instance_, nullptr);
  const int notifyWidth = clockSize_.cx + kNotifyPadding + 4;
  const int notifyHeight = kTaskbarHeight - 4;
  notifyArea_ = CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                screenWidth - notifyWidth - 2, 2, notifyWidth, notifyHeight,
                                taskbar_, nullptr, instance_, nullptr);
  // The real clock does not clip its children either.
  clock_ = CreateWindowExW(0, L"TrayClockWClass", L"", WS_CHILD | WS_VISIBLE,
                           notifyWidth - clockSize_.cx - 2, (notifyHeight - clockSize_.cy) / 2,
                           clockSize_.cx, clockSize_.cy, notifyArea_, nullptr, instance_, nullptr);
  ShowWindow(taskbar_, SW_SHOWNA);
  UpdateWindow(taskbar_);
}

void StandInTaskbar::destroy() {
  if (taskbar_) DestroyWindow(taskbar_);
  taskbar_ = notifyArea_ = clock_ = nullptr;
}

RECT StandInTaskbar::clockRect() const {
  RECT r{};
  if (clock_) GetWindowRect(clock_, &r);
  return r;
}

void StandInTaskbar::restartShell() {
  destroy();
  create();
  SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
}

}  // namespace sv::e2e
