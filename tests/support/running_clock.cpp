/*
 * Converts local times to milliseconds since 1970 and back by pure calendar arithmetic, without
 * time zones or the system's clock. Both directions go through a day number, with the time of day
 * as the remainder.
 */
#include "support/running_clock.h"

namespace sv::test {
namespace {

// Days since 1970-01-01 of a date, and back (the proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and month lengths follow one formula.
  // For 1 March 2000 era is 5 and doe is 0, giving day 11017.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

constexpr std::int64_t kDayMs = 86'400'000;

}  // namespace

std::int64_t localMs(const LocalTime& t) {
  return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) *
             kDayMs +
         ((t.hour * 60 + t.minute) * 60 + t.second) * std::int64_t{1000} + t.millisecond;
}

LocalTime localTimeAt(std::int64_t ms) {
  std::int64_t days = ms / kDayMs;
  std::int64_t rest = ms % kDayMs;
  // Division rounds towards zero, so times before 1970 need a floor: -1 becomes day -1 with
  // 86399999 left, 23:59:59.999 on 31 December 1969.
  if (rest < 0) {
    rest += kDayMs;
    --days;
  }
  LocalTime t;
  civilFromDays(days, t.year, t.month, t.day);
  // Worked out from the date; localMs does not read it.
  t.weekday = weekdayOf(t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3'600'000);
  t.minute = static_cast<int>(rest / 60'000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

}  // namespace sv::test
