// The long date of the tooltip, built anew on every tick.
#include "overlay/tooltip.h"

#include <array>
#include <cstdio>

namespace sv {
namespace {

// Sunday comes first because the lookup subtracts one from the weekday number: 4 reads element 3,
// "Среда".
constexpr std::array<std::string_view, 7> kWeekdays = {
    "Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота",
};

constexpr std::array<std::string_view, 12> kMonths = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря",
};

}  // namespace

std::string_view weekdayName(int weekday) {
  if (weekday < 1 || weekday > 7) return {};
  return kWeekdays[static_cast<std::size_t>(weekday - 1)];
}

std::string_view genitiveMonthName(int month) {
  if (month < 1 || month > 12) return {};
  return kMonths[static_cast<std::size_t>(month - 1)];
}

// A weekday or month outside its range gives an empty name while the separators stay, so weekday 0
// makes the text begin with a comma. Day and year are written without padding.
std::string dateTooltipText(const LocalTime& time) {
  std::string text(weekdayName(time.weekday));
  text.append(", ").append(std::to_string(time.day)).append(" ");
  text.append(genitiveMonthName(time.month)).append(" ");
  text.append(std::to_string(time.year)).append(" г.");
  return text;
}

std::string isoDateText(const LocalTime& time) {
  char text[32];
  // snprintf ends the text inside the 32 bytes, so oversized field values are cut short instead of
  // running past the buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
  return text;
}

}  // namespace sv
