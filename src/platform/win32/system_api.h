// Calls of newer Windows versions, looked up in user32 when first used so that the program
// still starts where they are missing (the build targets Windows 7): coalescable timers
// (Windows 8) and the DPI of a window, its frame and the system's metrics (Windows 10 1607). Each
// has a fallback.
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

}  // namespace sv::win
