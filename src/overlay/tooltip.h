// The text of the date tooltip in Russian: the long date, such as "Среда, 1 января 2003 г.". In
// the other languages the tooltip is the system's long date.
#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"

namespace sv {

// The weekday's name for its number, 1 Sunday to 7 Saturday; empty outside that range.
std::string_view weekdayName(int weekday);

// The month's name in the genitive case, as it stands after a day number (1 "января" to
// 12 "декабря"); empty outside 1 to 12.
std::string_view genitiveMonthName(int month);

// Weekday, ", ", day, " ", month, " ", year, " г.", in UTF-8. The weekday comes from the time's
// own weekday number, which the clock reports with the date.
std::string dateTooltipText(const LocalTime& time);

// The language whose tooltip dateTooltipText writes.
inline constexpr std::string_view kRussianDateLanguage = "ru";

// The date as ISO 8601 writes it ("2027-01-04"), in every language the same: the tooltip where
// the system cannot write its long date.
std::string isoDateText(const LocalTime& time);

}  // namespace sv
