// Fuzz target of the PNG reading of qxskin pack: our look at the chunks and the size before the
// decoder, libspng's decode, the reduction to 8 bits, and the picture and mask made of it. Any
// input must decode or fail with a reason; a decoded picture must be whole and within the cap, its
// picture and mask must agree with its alpha pixel by pixel, and both must survive the BMP
// encoder the package gets them through. Each input is decoded as it is and with its chunks'
// checksums mended. The same bytes also go through the palette lookup of the Windows decoder as
// indices of every width.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/bmp.h"
#include "core/png.h"
#include "png_source.h"

namespace {

// The cap of a decode while fuzzing: every path is reached by small pictures, and the limit of
// the loader has its own tests.
constexpr std::size_t kFuzzMaxPixels = std::size_t{1} << 14;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkPicture(const sv::RgbaPicture& png) {
  check(png.width > 0 && png.height > 0);
  const std::size_t pixels =
      static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height);
  check(pixels <= kFuzzMaxPixels);
  check(png.rgba.size() == pixels * 4);

  const sv::qxskin::PictureAndMask made = sv::qxskin::pictureAndMask(png);
  check(made.picture.size() == made.mask.size());
  check(made.picture.width() == png.width && made.picture.height() == png.height);
  std::uint64_t partly = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = png.pixel(x, y);
      const bool solid = p[3] >= sv::qxskin::kSolidAlpha;
      if (p[3] != 0 && p[3] != 255) ++partly;
      check(made.mask.at(x, y) == (solid ? sv::kBlack : sv::kWhite));
      check(made.picture.at(x, y) == (solid ? sv::rgb(p[0], p[1], p[2]) : sv::kWhite));
    }
  }
  check(made.madeSolid + made.madeTransparent == partly);
  for (const sv::Bitmap* b : {&made.picture, &made.mask}) {
    const auto again = sv::decodeBmp(sv::encodeBmp24(*b));
    check(again.ok() && again.value() == *b);
  }
}

void decodeAndCheck(std::span<const std::uint8_t> file) {
  const auto decoded = sv::decodePng(file, sv::PngLimits{kFuzzMaxPixels});
  if (decoded) {
    checkPicture(decoded.value());
  } else {
    check(!sv::describe(decoded.error().error).empty());
  }
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The input with the checksum of every whole chunk written again: a mutation seldom keeps a
// checksum right, and a wrong one stops the file before the decoder sees it.
std::vector<std::uint8_t> withChecksumsMended(std::span<const std::uint8_t> file) {
  std::vector<std::uint8_t> out(file.begin(), file.end());
  std::size_t at = 8;
  while (at + 12 <= out.size()) {
    const std::uint64_t length = std::uint64_t{out[at]} << 24 | std::uint64_t{out[at + 1]} << 16 |
                                 std::uint64_t{out[at + 2]} << 8 | out[at + 3];
    if (length > out.size() - at - 12) break;
    const std::uint32_t crc =
        crc32(std::span(out).subspan(at + 4, 4 + static_cast<std::size_t>(length)));
    for (int i = 0; i < 4; ++i) {
      out[at + 8 + static_cast<std::size_t>(length) + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  decodeAndCheck(input);
  decodeAndCheck(withChecksumsMended(input));

  // The input as palette indices: a palette of its first bytes, rows of the rest.
  if (size >= 2) {
    const int bits = 1 << (data[0] % 4);
    const std::size_t entries = std::min<std::size_t>(data[1], (size - 2) / 4);
    std::vector<std::array<std::uint8_t, 4>> palette(entries);
    for (std::size_t i = 0; i < entries; ++i) {
      palette[i] = {data[2 + 4 * i], data[3 + 4 * i], data[4 + 4 * i], data[5 + 4 * i]};
    }
    const auto packed = input.subspan(2 + 4 * entries);
    const int width = 1 + static_cast<int>(size % 13);
    const std::size_t stride =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8 + size % 3;
    const int height = 1 + static_cast<int>(packed.size() / std::max<std::size_t>(stride, 1) % 7);
    std::vector<std::uint8_t> rgba;
    if (sv::expandPaletteIndices(packed, stride, width, height, bits, palette, rgba)) {
      check(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    }
  }
  return 0;
}
