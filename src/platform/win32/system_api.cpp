/*
 * Wraps newer system calls behind functions that can be called on older Windows too. Each entry
 * point is looked up on first use and kept in a function-local static, so a missing one stays null
 * for the life of the process and the wrapper takes its fallback. The dark theme functions are
 * held as one table, filled only when windowsBuild() is recent enough, and the wrappers around
 * them do nothing when it is empty. The title bar goes through DWM instead and depends on the
 * build number alone.
 */
#include "platform/win32/system_api.h"

#include <dwmapi.h>
#include <uxtheme.h>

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

// GetModuleHandleW loads nothing and takes no reference, so this finds only modules that are
// already in the process. Null means that either the module or the export is absent.
template <typename Fn>
Fn moduleFunction(const wchar_t* module, const char* name) {
  const HMODULE m = GetModuleHandleW(module);
  if (!m) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// The builds from which the ordinals of uxtheme mean what the code below calls them as.
constexpr unsigned kBuild1809 = 17763;
constexpr unsigned kBuild1903 = 18362;
// From this build DWMWA_USE_IMMERSIVE_DARK_MODE is 20; before it, 19.
constexpr unsigned kBuild20H1 = 18985;
constexpr DWORD kDarkModeAttribute = 20;
constexpr DWORD kDarkModeAttributeBefore20H1 = 19;

// SetPreferredAppMode's values.
enum class PreferredAppMode : int { Default = 0, AllowDark = 1, ForceDark = 2, ForceLight = 3 };

struct DarkThemeFunctions {
  using RefreshImmersiveColorPolicyStateFn = void(WINAPI*)();
  using AllowDarkModeForWindowFn = BOOL(WINAPI*)(HWND, BOOL);
  using SetPreferredAppModeFn = PreferredAppMode(WINAPI*)(PreferredAppMode);
  using FlushMenuThemesFn = void(WINAPI*)();
  RefreshImmersiveColorPolicyStateFn refreshImmersiveColorPolicyState = nullptr;
  AllowDarkModeForWindowFn allowDarkModeForWindow = nullptr;
  SetPreferredAppModeFn setPreferredAppMode = nullptr;
  FlushMenuThemesFn flushMenuThemes = nullptr;
  // The table is either full or empty, so this one test before use covers all four pointers.
  bool complete() const {
    return refreshImmersiveColorPolicyState && allowDarkModeForWindow && setPreferredAppMode &&
           flushMenuThemes;
  }
};

const DarkThemeFunctions& darkThemeFunctions() {
  static const DarkThemeFunctions fns = [] {
    DarkThemeFunctions f;
    if (windowsBuild() < kBuild1903) return f;
    // uxtheme stays loaded for the life of the process: the common controls use it.
    const HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!uxtheme) return f;
    // MAKEINTRESOURCEA puts the number where the name pointer would go, which GetProcAddress takes
    // as a look-up by ordinal.
    const auto ordinal = [uxtheme](WORD n) {
      return reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(n)));
    };
    f.refreshImmersiveColorPolicyState =
        reinterpret_cast<DarkThemeFunctions::RefreshImmersiveColorPolicyStateFn>(ordinal(104));
    f.allowDarkModeForWindow =
        reinterpret_cast<DarkThemeFunctions::AllowDarkModeForWindowFn>(ordinal(133));
    f.setPreferredAppMode =
        reinterpret_cast<DarkThemeFunctions::SetPreferredAppModeFn>(ordinal(135));
    f.flushMenuThemes = reinterpret_cast<DarkThemeFunctions::FlushMenuThemesFn>(ordinal(136));
    // One missing entry point discards the others as well, so no caller can switch part of the
    // dark mode and leave the rest.
    if (!f.complete()) f = DarkThemeFunctions{};
    return f;
  }();
  return fns;
}

// The result is always above zero, which systemMetricForDpi relies on when it divides by it.
int screenDpi() {
  const WindowDc dc(nullptr);
  if (!dc) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSX);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

// With no timer procedure given, both calls deliver WM_TIMER to the window. The fallback drops the
// tolerance. Zero means that no timer was started.
UINT_PTR startWindowTimer(HWND window, UINT_PTR id, UINT intervalMs, ULONG toleranceMs) {
  if (const auto fn = setCoalescableTimerFn())
    return fn(window, id, intervalMs, nullptr, toleranceMs);
  return SetTimer(window, id, intervalMs, nullptr);
}

bool coalescableTimersAvailable() {
  return setCoalescableTimerFn() != nullptr;
}

int dpiOfWindow(HWND window) {
  // A null window, or a DPI of 0 for a handle the system rejects, falls through to the screen's
  // DPI.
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
  // For example, a metric of 16 on a system at 96 DPI becomes 16 * 144 / 96 = 24 when asked for at
  // 144.
  return MulDiv(GetSystemMetrics(index), dpi, screenDpi());
}

RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi) {
  RECT r = client;
  const auto fn = adjustWindowRectExForDpiFn();
  if (!fn || !fn(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    // Starts again from the client rectangle, so nothing a failed call may have left in r is
    // carried over. FALSE in both calls means a window without a menu bar. A client rectangle at
    // 0, 0 usually comes back with a negative left and top, so the size is the difference of the
    // edges.
    r = client;
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return r;
}

unsigned windowsBuild() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  // RtlGetVersion is used because GetVersionEx can report an older version, depending on the
  // program's manifest. Versions before 10 give 0, like a failed call, so Windows 7 with build
  // 7601 fails every minimum-build test here without a case of its own.
  static const unsigned build = [] {
    const auto fn = moduleFunction<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!fn || fn(&info) != 0) return 0u;
    return info.dwMajorVersion >= 10 ? static_cast<unsigned>(info.dwBuildNumber) : 0u;
  }();
  return build;
}

bool systemDarkThemesAvailable() {
  return darkThemeFunctions().complete();
}

void setDarkMenus(bool dark) {
  const DarkThemeFunctions& f = darkThemeFunctions();
  if (!f.complete()) return;
  // The mode is set before the refresh and the flush, so that menu themes dropped by the flush are
  // built again under the new mode. It applies to the whole process. Turning dark off selects
  // Default, not ForceLight, and so leaves the choice to the system.
  f.setPreferredAppMode(dark ? PreferredAppMode::ForceDark : PreferredAppMode::Default);
  f.refreshImmersiveColorPolicyState();
  f.flushMenuThemes();
}

bool allowDarkThemes(HWND window, bool dark) {
  const DarkThemeFunctions& f = darkThemeFunctions();
  if (!f.complete() || !window) return false;
  f.allowDarkModeForWindow(window, dark ? TRUE : FALSE);
  // True says only that the request was made; the function's own result is not looked at.
  return true;
}

bool setDarkTitleBar(HWND window, bool dark) {
  const unsigned build = windowsBuild();
  if (!window || build < kBuild1809) return false;
  const BOOL value = dark ? TRUE : FALSE;
  // Build 18362 takes attribute 19 and build 19041 takes 20. An unknown build, read as 0, has
  // already been turned away above.
  const DWORD attribute = build >= kBuild20H1 ? kDarkModeAttribute : kDarkModeAttributeBefore20H1;
  return SUCCEEDED(DwmSetWindowAttribute(window, attribute, &value, sizeof value));
}

}  // namespace sv::win
