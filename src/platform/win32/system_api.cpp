#include "platform/win32/system_api.h"

#include "platform/win32/handles.h"

namespace sv::win {

namespace {

using SetCoalescableTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// One look-up per process; the module is user32, which every GUI process has loaded.
template <typename Fn>
Fn user32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  // A function pointer of one type to another goes through void*, as GetProcAddress means it.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

SetCoalescableTimerFn setCoalescableTimerFn() {
  static const auto fn = user32Function<SetCoalescableTimerFn>("SetCoalescableTimer");
  return fn;
}

GetDpiForWindowFn getDpiForWindowFn() {
  static const auto fn = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
  return fn;
}

AdjustWindowRectExForDpiFn adjustWindowRectExForDpiFn() {
  static const auto fn = user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  return fn;
}

GetSystemMetricsForDpiFn getSystemMetricsForDpiFn() {
  static const auto fn = user32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
  return fn;
}

int screenDpi() {
  const WindowDc dc(nullptr);
  if (!dc) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSX);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

UINT_PTR startWindowTimer(HWND window, UINT_PTR id, UINT intervalMs, ULONG toleranceMs) {
  if (const auto fn = setCoalescableTimerFn())
    return fn(window, id, intervalMs, nullptr, toleranceMs);
  return SetTimer(window, id, intervalMs, nullptr);
}

bool coalescableTimersAvailable() {
  return setCoalescableTimerFn() != nullptr;
}

int dpiOfWindow(HWND window) {
  if (const auto fn = getDpiForWindowFn(); fn && window) {
    const UINT dpi = fn(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return screenDpi();
}

bool perWindowDpiAvailable() {
  return getDpiForWindowFn() != nullptr;
}

int systemMetricForDpi(int index, int dpi) {
  if (const auto fn = getSystemMetricsForDpiFn()) return fn(index, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(index), dpi, screenDpi());
}

RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi) {
  RECT r = client;
  const auto fn = adjustWindowRectExForDpiFn();
  if (!fn || !fn(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    r = client;
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return r;
}

}  // namespace sv::win
