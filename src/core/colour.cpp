/*
 * Looks up each 8-bit channel's linear value in a table filled on first use, weights the three
 * into a luminance, and divides two luminances to get a contrast. The Pixel overload of the ratio
 * chains both steps.
 */
#include "core/colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sv {
namespace {

// The linear value of each 8-bit sRGB channel value, worked out once.
const std::array<double, 256>& linearChannel() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      t[static_cast<std::size_t>(v)] =
          c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

}  // namespace

double relativeLuminance(Pixel colour) {
  const std::array<double, 256>& lin = linearChannel();
  return 0.2126 * lin[redOf(colour)] + 0.7152 * lin[greenOf(colour)] +
         0.0722 * lin[blueOf(colour)];
}

double contrastRatio(double a, double b) {
  const double lighter = std::max(a, b);
  const double darker = std::min(a, b);
  // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
  return (lighter + 0.05) / (darker + 0.05);
}

double contrastRatio(Pixel a, Pixel b) {
  return contrastRatio(relativeLuminance(a), relativeLuminance(b));
}

}  // namespace sv
