// The number rule: how a number kept in a text field is read when it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sv {

// Reads a signed decimal number: blanks (spaces) before and after it, an optional sign, digits
// with an optional fraction. The fraction is rounded to the nearest integer, ties to even, and
// the result must fit a signed 16-bit integer. Anything else, a field of blanks included, gives
// no number.
std::optional<std::int16_t> parseNumber(std::string_view text);

// The same grammar read as a double without rounding or range check: "2.5" gives 2.5. Used where
// a field takes part in floating-point arithmetic before it is stored.
std::optional<double> parseDecimal(std::string_view text);

// Rounds to the nearest integer, ties to even, and gives no value when the result does not fit a
// signed 16-bit integer (NaN and infinities included).
std::optional<std::int16_t> roundToInt16(double value);

// Rounds to the nearest integer, ties to even, clamped to the signed 32-bit range.
std::int32_t roundToInt32(double value);

}  // namespace sv
