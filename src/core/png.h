// PNG files read as their pixel values. The decoding itself is a library's: libspng in the Linux
// build, the Windows Imaging Component (the system's own decoder) in the Windows build. What
// both hand over goes through the same code of ours: the size is held against the limits before
// the decoder sees the file, 16-bit samples come to 8 bits by one rounding, and palette pictures
// take their colours by one rule, so the two builds give the same bytes for the same file.
// Nothing is converted for gamma or a colour profile: a gAMA, cHRM, sRGB or iCCP chunk changes no
// pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bmp.h"
#include "core/result.h"

namespace sv {

enum class PngError {
  NotPng,     // no PNG signature, or no IHDR chunk right after it
  TooLarge,   // more pixels than the limits allow, refused before the decoder runs
  Damaged,    // cut short, a wrong checksum of a critical chunk, data the decoder refused...
  NoDecoder,  // the system's decoder could not be started
};

std::string_view describe(PngError error);

struct PngFailure {
  PngError error = PngError::Damaged;
  std::string detail;  // what the decoder said, in its words; may be empty
};

// A picture of more pixels than this is TooLarge. The default is what the skin loader takes of
// one picture; a caller may set a lower cap (the fuzz target does).
struct PngLimits {
  std::size_t maxPixels = kMaxBmpPixels;
};

// A decoded PNG: rows from the top, four samples a pixel (red, green, blue, alpha), 8 bits each,
// alpha straight (not premultiplied): 0 transparent, 255 opaque.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* pixel(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
};

// Decodes a whole PNG file (its first image; the frames of an animated PNG are not read). Never
// reads outside `file`; a picture of more than `limits.maxPixels` pixels is refused before
// anything is allocated for it.
Result<RgbaPicture, PngFailure> decodePng(std::span<const std::uint8_t> file,
                                          PngLimits limits = {});

// The one reduction of a 16-bit sample to 8 bits, for both decoders: to the nearest value
// (v / 257 rounded), so that an 8-bit sample widened to 16 bits (times 257) comes back unchanged.
constexpr std::uint8_t sampleTo8Bits(std::uint16_t v) {
  return static_cast<std::uint8_t>((std::uint32_t{v} * 255u + 32767u) / 65535u);
}

// --- What a decoder hands over -----------------------------------------------------------------

// The pixels as a platform's decoder gives them, before the reduction above: RGBA at 8 or at 16
// bits a sample (exactly one of the two vectors holds width x height x 4 samples).
struct PngSamples {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba8;
  std::vector<std::uint16_t> rgba16;
};

// The decoder of this build (png_spng.cpp, or platform/win32/png_wic.cpp). The file has a PNG
// signature and an IHDR of at most `maxPixels` pixels; the decoder refuses a picture larger than
// that all the same.
Result<PngSamples, PngFailure> decodePngSamples(std::span<const std::uint8_t> file,
                                                std::size_t maxPixels);

// The colours of a palette picture, for a decoder that hands over its palette and its indices
// (WIC does). Each row of `packed` holds `width` indices of `bitsPerIndex` (1, 2, 4 or 8) bits,
// the first in the highest bits, and starts `stride` bytes after the one before; `palette` holds
// each entry's red, green, blue and alpha. An index past the palette's end (the PNG standard
// calls the file wrong) reads as opaque black, as libspng reads it. Fills `rgba8` with
// width x height x 4 samples; false when `packed` is too short for the rows.
bool expandPaletteIndices(std::span<const std::uint8_t> packed, std::size_t stride, int width,
                          int height, int bitsPerIndex,
                          std::span<const std::array<std::uint8_t, 4>> palette,
                          std::vector<std::uint8_t>& rgba8);

}  // namespace sv
