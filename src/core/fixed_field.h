// Fixed-width text fields: exactly their bytes, compared exactly over the whole field.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/number.h"

namespace sv {

// A text field of a fixed width (1 to 4 characters). It starts out holding no value: it matches
// no literal and parses as no number. Once assigned it holds exactly `width` bytes.
class FixedField {
 public:
  static constexpr std::size_t kMaxWidth = 4;

  constexpr explicit FixedField(std::size_t width) : width_(static_cast<std::uint8_t>(width)) {}

  std::size_t width() const { return width_; }
  bool hasValue() const { return filled_; }

  // The field's text; empty while it holds no value.
  std::string_view text() const {
    return filled_ ? std::string_view(bytes_.data(), width_) : std::string_view();
  }

  // Exact, case-sensitive comparison over the whole field ("1", "+", ...).
  bool is(std::string_view literal) const { return filled_ && text() == literal; }

  // True when the field holds spaces over its whole width.
  bool isBlank() const {
    return filled_ &&
           std::all_of(bytes_.begin(), bytes_.begin() + width_, [](char c) { return c == ' '; });
  }

  // The field read by the number rule. It is read once each time the field changes: every frame
  // asks for a dozen numbers, and the text only changes when the field is assigned.
  std::optional<std::int16_t> number() const { return number_; }

  void blank() {
    bytes_.fill(' ');
    filled_ = true;
    number_ = parseNumber(text());
  }

  // Stores exactly `width` bytes; any other length leaves the field as it was.
  bool assign(std::string_view bytes) {
    if (bytes.size() != width_) return false;
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
    filled_ = true;
    number_ = parseNumber(text());
    return true;
  }

  void clear() {
    bytes_.fill('\0');
    filled_ = false;
    number_ = std::nullopt;
  }

 private:
  std::array<char, kMaxWidth> bytes_{};
  std::uint8_t width_;
  bool filled_ = false;
  std::optional<std::int16_t> number_;
};

}  // namespace sv
