// The messages of our own that the toolkit's windows post to one another.
#pragma once

#include <windows.h>

namespace sv::win::messages {

// To the owner window: the UI Automation worker has answers ready.
inline constexpr UINT kAutomationAnswered = WM_APP + 1;
// To the owner window: a window event of the shell came (wParam: 1 for the z-order, 0 for a
// move, a size change, a window shown or hidden).
inline constexpr UINT kShellEvent = WM_APP + 2;

}  // namespace sv::win::messages
