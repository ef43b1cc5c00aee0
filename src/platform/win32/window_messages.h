// The program's own window messages, WM_APP + n, all in one place.
#pragma once

#include <windows.h>

namespace sv::win {

// Posted to the owner window when a hand-over was queued: it wakes the message loop, which passes
// the hand-over on between messages.
inline constexpr UINT kHandOverQueued = WM_APP + 1;

}  // namespace sv::win
