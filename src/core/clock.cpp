/*
 * Computes weekdays by arithmetic, and random draws by stepping and scrambling one 64-bit state.
 */
#include "core/clock.h"

#include <bit>

namespace sv {

int weekdayOf(int year, int month, int day) {
  // Sakamoto's method gives 0 for Sunday.
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before: 1 January 2003 sums to 2488, remainder 3,
  // weekday 4.
  if (month < 3) year -= 1;
  const int w = (year + year / 4 - year / 100 + year / 400 + kOffsets[(month + 11) % 12] + day) % 7;
  return w + 1;
}

void SplitMixRandom::reseed(float seed) {
  // Takes the seed's bits, not its value, so 0.0f and -0.0f start different sequences.
  state_ = 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint32_t>(seed);
}

double SplitMixRandom::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits as a fraction: 0 <= r < 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace sv
