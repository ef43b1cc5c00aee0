// A local clock that runs with the in-memory toolkit's simulated time, as a real one runs with the
// machine's: tests of when the face wakes need a time of day that moves on by itself. It can be
// set like a real clock (which the system then reports as a time change) and jump by an hour as
// daylight saving does (which it does not report).
#pragma once

#include <cstdint>

#include "core/clock.h"
#include "platform/headless/headless_toolkit.h"

namespace sv::test {

// Milliseconds since 1 January 1970 of a local time of the Gregorian calendar, and back.
std::int64_t localMs(const LocalTime& t);
LocalTime localTimeAt(std::int64_t ms);

class RunningClock final : public Clock {
 public:
  RunningClock(const HeadlessToolkit& tk, const LocalTime& start)
      : tk_(tk), offsetMs_(localMs(start) - tk.nowMs()) {}
  LocalTime now() const override { return localTimeAt(offsetMs_ + tk_.nowMs()); }
  // From now on the clock reads `t` and runs on from there.
  void set(const LocalTime& t) { offsetMs_ = localMs(t) - tk_.nowMs(); }
  // Moves the clock by `ms` (an hour for daylight saving, any amount for a changed time).
  void shift(std::int64_t ms) { offsetMs_ += ms; }

 private:
  const HeadlessToolkit& tk_;
  std::int64_t offsetMs_;
};

}  // namespace sv::test
