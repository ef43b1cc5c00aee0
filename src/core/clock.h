// The local time and the pseudo-random generator, both injected so every frame is reproducible.
#pragma once

#include <cstdint>

namespace sv {

struct LocalTime {
  int year = 2003;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 1 Sunday to 7 Saturday
  int hour = 0;     // 0 to 23
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  // The seconds since midnight, with the fraction of the current second.
  float secondsSinceMidnight() const {
    return static_cast<float>(hour * 3600 + minute * 60 + second) +
           static_cast<float>(millisecond) / 1000.0f;
  }
};

// Weekday of a date in the Gregorian calendar, 1 Sunday to 7 Saturday.
int weekdayOf(int year, int month, int day);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

// A clock that stands still at the time it is given (tests, qxskin).
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime t) : time_(t) {}
  LocalTime now() const override { return time_; }
  void set(LocalTime t) { time_ = t; }

 private:
  LocalTime time_;
};

// Uniform values in [0, 1) that can be seeded again.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void reseed(float seed) = 0;
  virtual double next() = 0;
};

// A small generator of our own (SplitMix64): the same seed gives the same sequence everywhere.
class SplitMixRandom final : public RandomSource {
 public:
  void reseed(float seed) override;
  double next() override;

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace sv
