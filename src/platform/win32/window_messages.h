// The program's own window messages, WM_APP + n, all in one place.
#pragma once

#include <windows.h>

namespace sv::win::messages {

// To the owner window: the UI Automation worker has answers ready.
inline constexpr UINT kAutomationAnswered = WM_APP + 1;
// To the owner window: a window event of the shell came (wParam: 1 for the z-order, 0 for a
// move, a size change, a window shown or hidden).
inline constexpr UINT kShellEvent = WM_APP + 2;
// To the owner window when a hand-over was queued: it wakes the message loop, which passes the
// hand-over on between messages.
inline constexpr UINT kHandOverQueued = WM_APP + 3;
// To a face window that was given the activation: it lets it go.
inline constexpr UINT kDropActivation = WM_APP + 4;
// To the chooser when its list has drawn rows: it tells the logic which rows are in view.
inline constexpr UINT kChooserRowsDrawn = WM_APP + 5;

}  // namespace sv::win::messages
