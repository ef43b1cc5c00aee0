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

// The cap of a decode while fuzzing. Every path of the decoder is reached by small pictures, and
// one that fills 64 MiB costs as much as hundreds of runs; the 64 MiB limit has its own tests.
constexpr std::size_t kFuzzMaxPixels = std::size_t{1} << 14;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result =
      sv::decodeBmp(std::span<const std::uint8_t>(data, size), sv::BmpLimits{kFuzzMaxPixels});
  if (!result) {
    check(!sv::describe(result.error()).empty());
    return 0;
  }
  const sv::Bitmap& bitmap = result.value();
  check(bitmap.width() > 0 && bitmap.height() > 0);
  check(bitmap.pixels().size() ==
        static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()));
  check(bitmap.pixels().size() <= kFuzzMaxPixels);
  for (const sv::Pixel p : bitmap.pixels()) check((p >> 24) == 0);

  const std::vector<std::uint8_t> encoded = sv::encodeBmp24(bitmap);
  const auto again = sv::decodeBmp(encoded);
  check(again.ok() && again.value() == bitmap);

  // A picture of at most 256 colours also survives the 8-bit encoder with its own palette.
  std::vector<sv::Pixel> palette(bitmap.pixels().begin(), bitmap.pixels().end());
  std::sort(palette.begin(), palette.end());
  palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
  if (palette.size() <= 256) {
    const auto indexed = sv::decodeBmp(sv::encodeBmp8(bitmap, palette));
    check(indexed.ok() && indexed.value() == bitmap);
  }
  return 0;
}
