// Conditions that may fail to evaluate, and the signed 16-bit arithmetic of the system.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace sv {

// The result of a test in the continue-on-error mode. A condition whose operand fails to
// evaluate (a field that gives no number) is Unknown, and an Unknown test lets the statements
// it guards run, as if the condition held.
enum class Truth : std::uint8_t { False, True, Unknown };

constexpr bool guardRuns(Truth t) {
  return t != Truth::False;
}

constexpr Truth truthOf(bool b) {
  return b ? Truth::True : Truth::False;
}

using Int16 = std::optional<std::int16_t>;

constexpr Truth greaterThan(Int16 a, Int16 b) {
  return a && b ? truthOf(*a > *b) : Truth::Unknown;
}
constexpr Truth lessThan(Int16 a, Int16 b) {
  return a && b ? truthOf(*a < *b) : Truth::Unknown;
}
constexpr Truth greaterOrEqual(Int16 a, Int16 b) {
  return a && b ? truthOf(*a >= *b) : Truth::Unknown;
}

// Signed 16-bit arithmetic that fails (no value) on overflow or on a missing operand.
constexpr Int16 fitInt16(std::int32_t v) {
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(v);
}
constexpr Int16 add16(Int16 a, Int16 b) {
  return a && b ? fitInt16(std::int32_t{*a} + std::int32_t{*b}) : std::nullopt;
}
constexpr Int16 sub16(Int16 a, Int16 b) {
  return a && b ? fitInt16(std::int32_t{*a} - std::int32_t{*b}) : std::nullopt;
}
constexpr Int16 mul16(Int16 a, Int16 b) {
  return a && b ? fitInt16(std::int32_t{*a} * std::int32_t{*b}) : std::nullopt;
}
constexpr Int16 neg16(Int16 a) {
  return a ? fitInt16(-std::int32_t{*a}) : std::nullopt;
}

// Assigns `value` to `target` when it evaluated; a failed statement leaves the target unchanged.
constexpr void assignIf(std::int16_t& target, Int16 value) {
  if (value) target = *value;
}

}  // namespace sv
