/*
 * Keeps a timer running only while it is enabled and no sleep reason holds. SleepReasons stores
 * the reasons as bits and reports when the set turns from empty to non-empty or back.
 * SleepingTimer passes events into it and starts or stops the real timer on such a turn.
 */
#include "app/render_sleep.h"

namespace sv {

bool SleepReasons::apply(PresenceEvent event) {
  switch (event) {
    case PresenceEvent::DisplayOff:
      return set(SleepReason::DisplayOff, true);
    case PresenceEvent::DisplayOn:
    // A dimmed display can still be seen, so it counts as on.
    case PresenceEvent::DisplayDimmed:
      return set(SleepReason::DisplayOff, false);
    case PresenceEvent::SessionLocked:
      return set(SleepReason::SessionLocked, true);
    case PresenceEvent::SessionUnlocked:
      return set(SleepReason::SessionLocked, false);
    // A session moving from the console to a remote client (or back) is disconnected from the one
    // and then connected to the other: the connect that follows wakes it.
    case PresenceEvent::ConsoleDisconnected:
    case PresenceEvent::RemoteDisconnected:
      return set(SleepReason::SessionDisconnected, true);
    case PresenceEvent::ConsoleConnected:
    case PresenceEvent::RemoteConnected:
      return set(SleepReason::SessionDisconnected, false);
    case PresenceEvent::Suspending:
      return set(SleepReason::Suspended, true);
    case PresenceEvent::Resumed:
      return set(SleepReason::Suspended, false);
  }
  return false;
}

// Returns true only when the overall state flips. Display off, then locked: the second call
// returns false, as does unlocking; only display on then returns true.
bool SleepReasons::set(SleepReason reason, bool holds) {
  const bool wasAsleep = asleep();
  if (holds) {
    held_ = static_cast<std::uint8_t>(held_ | bit(reason));
  } else {
    held_ = static_cast<std::uint8_t>(held_ & ~bit(reason));
  }
  return asleep() != wasAsleep;
}

SleepingTimer::SleepingTimer(std::unique_ptr<Timer> timer, SleepReasons reasons)
    : timer_(std::move(timer)), reasons_(reasons) {
  // Stopped at first, to match enabled_ until setEnabled is called.
  if (timer_) timer_->setEnabled(false);
}

void SleepingTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // An enabled timer that runs already keeps its phase (the toolkit's promise).
  if (timer_) timer_->setEnabled(enabled_ && !reasons_.asleep());
}

bool SleepingTimer::apply(PresenceEvent event) {
  return settle(reasons_.apply(event));
}

bool SleepingTimer::set(SleepReason reason, bool holds) {
  return settle(reasons_.set(reason, holds));
}

// True means the timer has just started again and the caller may want a frame at once; falling
// asleep gives false. While disabled, the reasons are still recorded, and setEnabled takes them
// into account later.
bool SleepingTimer::settle(bool changed) {
  if (!changed || !enabled_ || !timer_) return false;
  const bool awake = !reasons_.asleep();
  timer_->setEnabled(awake);
  return awake;
}

void SleepingTimer::setNextTick(int ms) {
  // A request made while asleep is dropped, not kept, so the caller must ask again after waking.
  if (timer_ && enabled_ && !reasons_.asleep()) timer_->setNextTick(ms);
}

void SleepingTimer::restart() {
  if (!timer_ || !enabled_ || reasons_.asleep()) return;
  // Enabling a running timer would keep its phase, so it is stopped first to begin a full new
  // interval.
  timer_->setEnabled(false);
  timer_->setEnabled(true);
}

// The reasons stay. Without a timer the other methods do nothing to it, so late events after this
// are harmless.
void SleepingTimer::reset() {
  timer_.reset();
  enabled_ = false;
}

}  // namespace sv
