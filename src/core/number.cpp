/*
 * Reads signed decimal text as a 16-bit integer or a double, and rounds doubles to 16 or 32 bits.
 * Both parsers cut the text with the same splitter, so they accept one grammar: no exponent and no
 * blank between sign and digits. parseNumber then works on the digits alone, without floating
 * point, while parseDecimal rebuilds a plain digit string for std::from_chars. Failure is an empty
 * optional, except in roundToInt32, which clamps.
 */
#include "core/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace sv {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of a number as written: sign, integer digits, fraction digits.
struct NumberText {
  bool negative = false;
  // Both views point into the caller's text and must not outlive it.
  std::string_view integer;
  std::string_view fraction;
};

std::optional<NumberText> splitNumber(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  std::string_view body = text.substr(begin, end - begin);
  if (body.empty()) return std::nullopt;

  NumberText parts;
  if (body.front() == '+' || body.front() == '-') {
    parts.negative = body.front() == '-';
    body.remove_prefix(1);
  }
  std::size_t i = 0;
  while (i < body.size() && isDigit(body[i])) ++i;
  parts.integer = body.substr(0, i);
  if (i < body.size()) {
    if (body[i] != '.') return std::nullopt;
    ++i;
    std::size_t fractionStart = i;
    while (i < body.size() && isDigit(body[i])) ++i;
    if (i != body.size()) return std::nullopt;
    parts.fraction = body.substr(fractionStart);
  }
  // One side of the point may be empty, so "5." and ".5" pass, but "." and "-" do not.
  if (parts.integer.empty() && parts.fraction.empty()) return std::nullopt;
  return parts;
}

}  // namespace

std::optional<std::int16_t> parseNumber(std::string_view text) {
  const auto parts = splitNumber(text);
  if (!parts) return std::nullopt;

  std::string_view integer = parts->integer;
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  // 32768 is the largest magnitude that can still fit; six or more significant digits never do.
  if (integer.size() > 5) return std::nullopt;
  // At most five digits are left, so 99999 is the largest value here and cannot overflow 32 bits.
  std::int32_t magnitude = 0;
  for (char c : integer) magnitude = magnitude * 10 + (c - '0');

  // Round the fraction exactly from its digits, ties to even.
  const std::string_view fraction = parts->fraction;
  if (!fraction.empty()) {
    const int first = fraction.front() - '0';
    const bool restNonZero = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    // "2.5" stays 2, "3.5" becomes 4 and "2.51" becomes 3.
    if (first > 5 || (first == 5 && (restNonZero || magnitude % 2 == 1))) ++magnitude;
  }

  // The range is checked after rounding: "32767.5" rounds to 32768 and is refused, while
  // "-32768.5" ties to -32768 and fits.
  const std::int32_t value = parts->negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

std::optional<double> parseDecimal(std::string_view text) {
  const auto parts = splitNumber(text);
  if (!parts) return std::nullopt;
  std::string digits;
  digits.reserve(parts->integer.size() + parts->fraction.size() + 2);
  // ".5" is rebuilt as "0.5", and "5." as "5".
  digits.append(parts->integer.empty() ? std::string_view("0") : parts->integer);
  if (!parts->fraction.empty()) {
    digits.push_back('.');
    digits.append(parts->fraction);
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                         std::chars_format::fixed);
  if (ptr != digits.data() + digits.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double is as good as 0; too large is no number.
    if (parts->integer.find_first_not_of('0') != std::string_view::npos) return std::nullopt;
    // std::from_chars leaves value untouched when the result is out of range.
    value = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return parts->negative ? -value : value;
}

std::optional<std::int16_t> roundToInt16(double value) {
  // NaN compares false with both limits, so it would slip past the range check into an undefined
  // cast.
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default rounding mode: ties to even
  if (rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

std::int32_t roundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  // Clamping comes before the cast, which is undefined for values outside the range; infinities
  // end here too.
  if (rounded <= std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace sv
