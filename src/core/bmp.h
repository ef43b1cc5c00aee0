// Windows BMP files: a decoder made to take hostile input, and a plain 24-bit encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/result.h"

namespace sv {

enum class BmpError {
  NotABitmap,         // no "BM" file header, or the data is too short to hold one
  Truncated,          // a header, the palette or the pixel data ends early
  UnsupportedHeader,  // an info header size that is none of 12, 40, 52, 56, 108, 124
  UnsupportedFormat,  // a bit depth or compression this decoder does not take
  Inconsistent,       // fields that contradict each other (zero size, RLE with top-down rows, ...)
  TooLarge,           // more pixels than the limits allow (at most kMaxBmpPixelBytes of them)
};

std::string_view describe(BmpError error);

// Pictures whose decoded pixels (4 bytes each) would exceed this are refused before anything is
// allocated.
inline constexpr std::size_t kMaxBmpPixelBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxBmpPixels = kMaxBmpPixelBytes / sizeof(Pixel);

// What one decode may produce. A caller that knows its pictures are small (the fuzz targets) sets
// a lower cap; a cap above kMaxBmpPixels counts as kMaxBmpPixels.
struct BmpLimits {
  std::size_t maxPixels = kMaxBmpPixels;
};

// Decodes a whole BMP file (file header included). Never reads outside `data`. A picture of more
// than `limits.maxPixels` pixels is TooLarge, refused before anything is allocated.
Result<Bitmap, BmpError> decodeBmp(std::span<const std::uint8_t> data, BmpLimits limits = {});

// Encodes a bitmap as an uncompressed bottom-up 24-bit BMP file.
std::vector<std::uint8_t> encodeBmp24(const Bitmap& bitmap);

// Encodes a bitmap as an uncompressed bottom-up 8-bit BMP with the given palette (at most 256
// colours); every pixel must be a colour of the palette (others map to index 0).
std::vector<std::uint8_t> encodeBmp8(const Bitmap& bitmap, std::span<const Pixel> palette);

}  // namespace sv
