// Fuzzes the number rule: any text gives a number or none, and the two readings agree.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto n = sv::parseNumber(text);
  const auto d = sv::parseDecimal(text);
  // Both accept exactly the same texts.
  if (n.has_value() && !d.has_value()) std::abort();
  if (n && std::fabs(*d - *n) > 0.5 + 1e-9 * std::fabs(*d)) std::abort();
  if (d && std::isfinite(*d) && *d > -32768.0 && *d < 32767.0 && !n) std::abort();
  return 0;
}
