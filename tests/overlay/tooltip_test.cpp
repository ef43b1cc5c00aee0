/*
 * Checks `dateTooltipText` against whole Russian texts, so weekday, day without padding, month and
 * the closing "г." must all match.
 */
#include "overlay/tooltip.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// `weekday` counts from 1 for Sunday to 7 for Saturday; it is passed in, not worked out from the
// date.
LocalTime date(int year, int month, int day, int weekday) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.weekday = weekday;
  t.hour = 23;  // the time of day plays no part
  t.minute = 59;
  return t;
}

TEST(TooltipTest, TheLongDateInRussian) {
  struct Case {
    LocalTime date;
    const char* text;
  };
  const Case cases[] = {
      {date(2003, 1, 1, 4), "Среда, 1 января 2003 г."},
      {date(2003, 12, 21, 1), "Воскресенье, 21 декабря 2003 г."},
      {date(2003, 5, 31, 7), "Суббота, 31 мая 2003 г."},
      {date(2010, 9, 6, 2), "Понедельник, 6 сентября 2010 г."},
  };
  for (const Case& c : cases) EXPECT_EQ(dateTooltipText(c.date), c.text);
}

}  // namespace
}  // namespace sv
