// Fuzz target of the BMP decoder: any input must decode or fail cleanly, and a decoded picture
// must be whole, without alpha, and survive a trip through the encoders unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/bmp.h"

namespace {

// Pictures above these are only checked, not re-encoded, to keep the runs fast; the palette
// search costs up to 256 steps a pixel.
constexpr std::size_t kMaxRoundTripPixels = std::size_t{1} << 20;
constexpr std::size_t kMaxIndexedPixels = std::size_t{1} << 16;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = sv::decodeBmp(std::span<const std::uint8_t>(data, size));
  if (!result) {
    check(!sv::describe(result.error()).empty());
    return 0;
  }
  const sv::Bitmap& bitmap = result.value();
  check(bitmap.width() > 0 && bitmap.height() > 0);
  check(bitmap.pixels().size() ==
        static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()));
  check(bitmap.pixels().size() * sizeof(sv::Pixel) <= sv::kMaxBmpPixelBytes);
  for (const sv::Pixel p : bitmap.pixels()) check((p >> 24) == 0);

  if (bitmap.pixels().size() <= kMaxRoundTripPixels) {
    const std::vector<std::uint8_t> encoded = sv::encodeBmp24(bitmap);
    const auto again = sv::decodeBmp(encoded);
    check(again.ok() && again.value() == bitmap);
  }

  // A picture of at most 256 colours also survives the 8-bit encoder with its own palette.
  if (bitmap.pixels().size() <= kMaxIndexedPixels) {
    std::vector<sv::Pixel> palette;
    for (const sv::Pixel p : bitmap.pixels()) {
      if (std::find(palette.begin(), palette.end(), p) != palette.end()) continue;
      palette.push_back(p);
      if (palette.size() > 256) break;
    }
    if (palette.size() <= 256) {
      const auto indexed = sv::decodeBmp(sv::encodeBmp8(bitmap, palette));
      check(indexed.ok() && indexed.value() == bitmap);
    }
  }
  return 0;
}
