// What the system tells a window about the display's power and the session: the window
// registers for the console display's state (off, on, dimmed) and for the changes of its
// session (locked, connected at the console or remotely), and the messages that follow are read
// into PresenceEvents.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

#include "ui/toolkit.h"

namespace sv::win {

// The registrations of one top-level window, given back when this goes (before the window).
class PresenceNotifications {
 public:
  explicit PresenceNotifications(HWND window);
  ~PresenceNotifications();
  PresenceNotifications(const PresenceNotifications&) = delete;
  PresenceNotifications& operator=(const PresenceNotifications&) = delete;

  bool displayRegistered() const { return display_ != nullptr; }
  bool sessionRegistered() const { return session_; }

 private:
  HWND window_;
  HPOWERNOTIFY display_ = nullptr;
  bool session_ = false;
};

// The event a message carries: WM_POWERBROADCAST with PBT_POWERSETTINGCHANGE for the console
// display's state, WM_WTSSESSION_CHANGE for the session. None for any other message (and for a
// power setting of another kind).
std::optional<PresenceEvent> presenceEventOf(UINT message, WPARAM wParam, LPARAM lParam);

// The console display's power setting as the system sends it: a POWERBROADCAST_SETTING whose
// data is one DWORD (0 off, 1 on, 2 dimmed). The message takes a pointer to it.
class DisplayStateSetting {
 public:
  explicit DisplayStateSetting(DWORD state);
  LPARAM lParam() const { return reinterpret_cast<LPARAM>(bytes_); }

 private:
  // The structure declares one byte of data; the DWORD needs four.
  alignas(
      POWERBROADCAST_SETTING) BYTE bytes_[offsetof(POWERBROADCAST_SETTING, Data) + sizeof(DWORD)]{};
};

}  // namespace sv::win
