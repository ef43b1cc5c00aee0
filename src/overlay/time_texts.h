// The time texts of one frame: hour, minute and second as decimal text without leading zeros.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace sv {

// A decimal number as text in a fixed buffer: the renderer makes three of them on every frame and
// must not allocate. Any int fits, so a clock that reports nonsense still gives a text (which the
// layers then treat like any other text).
class NumberText {
 public:
  constexpr NumberText() = default;
  explicit NumberText(int value) {
    const auto [end, ec] = std::to_chars(bytes_.data(), bytes_.data() + bytes_.size(), value);
    length_ = ec == std::errc() ? static_cast<std::uint8_t>(end - bytes_.data()) : 0;
  }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, 12> bytes_{};  // "-2147483648" is the longest
  std::uint8_t length_ = 0;
};

struct TimeTexts {
  NumberText hourText, minuteText, secondText;
};

}  // namespace sv
