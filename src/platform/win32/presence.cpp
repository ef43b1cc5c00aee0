/*
 * Asks Windows to tell a window about display power and session changes, and translates the
 * resulting messages into presence events. The constructor registers the window, whose message
 * handler can pass what arrives to presenceEventOf; the destructor ends the registrations.
 * DisplayStateSetting lays out a display notification in the same byte format that presenceEventOf
 * reads.
 */
#include "platform/win32/presence.h"

#include <wtsapi32.h>

#include <cstddef>
#include <cstring>

namespace sv::win {

namespace {
// GUID_CONSOLE_DISPLAY_STATE, spelt out: the headers declare it for Windows 8 and later only.
constexpr GUID kConsoleDisplayState{
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// A GUID is 16 bytes without padding, so comparing the raw bytes is exact.
bool sameGuid(const GUID& a, const GUID& b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
}  // namespace

PresenceNotifications::PresenceNotifications(HWND window) : window_(window) {
  if (!window_) return;
  // The system answers the registration with the state of now, as a first notification.
  display_ =
      RegisterPowerSettingNotification(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  session_ = WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

// Undoes just the registrations that succeeded. The session one is ended through the window
// handle, so this must run while the window still exists.
PresenceNotifications::~PresenceNotifications() {
  if (display_) UnregisterPowerSettingNotification(display_);
  if (session_) WTSUnRegisterSessionNotification(window_);
}

std::optional<PresenceEvent> presenceEventOf(UINT message, WPARAM wParam, LPARAM lParam) {
  // To sleep, and back: the automatic resume comes always, the other only when a user is there.
  if (message == WM_POWERBROADCAST && wParam == PBT_APMSUSPEND) return PresenceEvent::Suspending;
  // A wake with a user present can send both messages, so Resumed may come twice for one sleep.
  if (message == WM_POWERBROADCAST &&
      (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)) {
    return PresenceEvent::Resumed;
  }
  if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam) {
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    // Other power settings arrive under the same message, and the length is checked before four
    // bytes are read as the state.
    if (!sameGuid(setting->PowerSetting, kConsoleDisplayState) ||
        setting->DataLength < sizeof(DWORD)) {
      return std::nullopt;
    }
    DWORD state = 0;
    // Data is declared as a one-byte array that marks where the payload starts, so the state is
    // copied from its offset.
    std::memcpy(&state,
                reinterpret_cast<const BYTE*>(lParam) + offsetof(POWERBROADCAST_SETTING, Data),
                sizeof state);
    switch (state) {
      case 0:
        return PresenceEvent::DisplayOff;
      case 1:
        return PresenceEvent::DisplayOn;
      case 2:
        return PresenceEvent::DisplayDimmed;
      default:
        return std::nullopt;
    }
  }
  if (message == WM_WTSSESSION_CHANGE) {
    switch (wParam) {
      case WTS_SESSION_LOCK:
        return PresenceEvent::SessionLocked;
      case WTS_SESSION_UNLOCK:
        return PresenceEvent::SessionUnlocked;
      case WTS_CONSOLE_CONNECT:
        return PresenceEvent::ConsoleConnected;
      case WTS_CONSOLE_DISCONNECT:
        return PresenceEvent::ConsoleDisconnected;
      case WTS_REMOTE_CONNECT:
        return PresenceEvent::RemoteConnected;
      case WTS_REMOTE_DISCONNECT:
        return PresenceEvent::RemoteDisconnected;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

DisplayStateSetting::DisplayStateSetting(DWORD state) {
  POWERBROADCAST_SETTING head{};
  head.PowerSetting = kConsoleDisplayState;
  head.DataLength = sizeof(DWORD);
  // Copies the header up to Data, 20 bytes (a 16-byte GUID and a 4-byte length); the state then
  // fills bytes 20 to 23, so bytes_ needs room for 24.
  std::memcpy(bytes_, &head, offsetof(POWERBROADCAST_SETTING, Data));
  std::memcpy(bytes_ + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
}

}  // namespace sv::win
