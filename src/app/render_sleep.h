// Sleeping while nobody can see the face: the reasons that hold a timer stopped (the display is
// off, the session is locked or disconnected, no face window is visible), and a timer that runs
// only while the logic has enabled it and no reason holds. Waking reports itself, so that the
// caller composes a frame at once and the face never shows a stale time.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/toolkit.h"

namespace sv {

// When the render timer wakes: at the ticks at which the face can change (overlay/next_change.h),
// or at every tick of 50 ms, which is how the face is defined (the tests compare the two).
enum class RenderSchedule : std::uint8_t { WhenChanged, EveryTick };

enum class SleepReason : std::uint8_t {
  DisplayOff = 1 << 0,
  SessionLocked = 1 << 1,
  SessionDisconnected = 1 << 2,
  NoFaceVisible = 1 << 3,
  Suspended = 1 << 4,
};

class SleepReasons {
 public:
  // What the system reported: the display off holds DisplayOff (on or dimmed releases it), a
  // lock holds SessionLocked, a disconnect (console or remote) holds SessionDisconnected and a
  // connect releases it, a sleep of the machine holds Suspended until it resumes. True when
  // asleep() changed.
  bool apply(PresenceEvent event);
  // True when asleep() changed.
  bool set(SleepReason reason, bool holds);

  bool holds(SleepReason reason) const { return (held_ & bit(reason)) != 0; }
  bool asleep() const { return held_ != 0; }
  friend bool operator==(const SleepReasons&, const SleepReasons&) = default;

 private:
  static std::uint8_t bit(SleepReason r) { return static_cast<std::uint8_t>(r); }
  std::uint8_t held_ = 0;
};

// A timer of the toolkit behind a set of sleep reasons. The logic enables and disables it as
// before; the toolkit's timer runs while it is enabled and awake.
class SleepingTimer {
 public:
  SleepingTimer() = default;
  // Takes a timer made disabled; `reasons` are those that hold now.
  SleepingTimer(std::unique_ptr<Timer> timer, SleepReasons reasons);

  // The logic's switch (Timer1.Enabled).
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  // Whether the toolkit's timer runs now.
  bool running() const { return timer_ && timer_->enabled(); }

  // Each returns true when the timer woke: it is enabled and runs again after a sleep. The tick
  // it missed is the caller's to make, at once.
  bool apply(PresenceEvent event);
  bool set(SleepReason reason, bool holds);
  const SleepReasons& reasons() const { return reasons_; }

  // While it runs: the next tick `ms` from now (Timer::setNextTick), or its interval from now.
  void setNextTick(int ms);
  void restart();

  // Stops and drops the toolkit's timer.
  void reset();

 private:
  bool settle(bool changed);

  std::unique_ptr<Timer> timer_;
  SleepReasons reasons_;
  bool enabled_ = false;
};

}  // namespace sv
