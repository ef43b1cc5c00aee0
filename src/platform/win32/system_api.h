// Calls of newer Windows versions, looked up when first used so that the program still starts
// where they are missing (the build targets Windows 7): coalescable timers (Windows 8), the DPI
// of a window, its frame and the system's metrics (Windows 10 1607), and the dark title bars,
// dark menus and dark control themes of Windows 10 1809 and later. Each has a fallback, or does
// nothing where absent.
#pragma once

#include <windows.h>

namespace sv::win {

// WM_GETDPISCALEDSIZE (Windows 10 1703), which the headers declare for Windows 10 builds only.
inline constexpr UINT kWmGetDpiScaledSize = 0x02E4;

// SetCoalescableTimer with `toleranceMs` where the system has it, SetTimer otherwise.
UINT_PTR startWindowTimer(HWND window, UINT_PTR id, UINT intervalMs, ULONG toleranceMs);
bool coalescableTimersAvailable();

// The DPI of the monitor the window is on, as the window sees it (GetDpiForWindow); where the
// system cannot say, the DPI of the screen's device context.
int dpiOfWindow(HWND window);
bool perWindowDpiAvailable();

// A system metric (SM_CXMENUCHECK, ...) at `dpi` (GetSystemMetricsForDpi), or the system's
// scaled from its own DPI where that call is missing.
int systemMetricForDpi(int index, int dpi);

// The window rectangle for a client rectangle at `dpi` (AdjustWindowRectExForDpi), or with the
// metrics of the system's DPI where that call is missing.
RECT windowRectForClient(RECT client, DWORD style, DWORD exStyle, int dpi);

// The system's build number (RtlGetVersion: 17763 is Windows 10 1809, 18362 1903, 22000 the
// first Windows 11); 0 when it cannot be read.
unsigned windowsBuild();

// --- Dark mode ------------------------------------------------------------------------------
// The system's dark menus and the dark themes of its controls are reached through entry points
// of uxtheme.dll that it exports by ordinal only, the ones the system's own programs use. An
// ordinal means another function (or nothing) on other builds, so each is taken only on a build
// that gives it that meaning: 1903 and later.

// Whether the system has them all: RefreshImmersiveColorPolicyState (104), AllowDarkModeForWindow
// (133), SetPreferredAppMode (135) and FlushMenuThemes (136).
bool systemDarkThemesAvailable();
// The process's menus dark (true) or as the system draws them (false), now; nothing where the
// entry points are missing.
void setDarkMenus(bool dark);
// Lets the system draw `window` and its controls in their dark themes, or not; false where it
// cannot.
bool allowDarkThemes(HWND window, bool dark);
// DWMWA_USE_IMMERSIVE_DARK_MODE (attribute 20; 19 on the builds before 20H1): the title bar
// dark or light. False where the window manager does not take it.
bool setDarkTitleBar(HWND window, bool dark);
}  // namespace sv::win
