// The PNG files of the tests, written by the tests themselves: every colour type and bit depth,
// palettes with and without tRNS, a transparent colour, Adam7 interlacing, the five row filters
// and extra chunks. The image data goes into stored (uncompressed) deflate blocks unless the
// caller compresses it, so the writer needs no library and builds for Windows too, where the same
// files go through the system's decoder. Beside each file
// it works out what a correct decoder reads from it, from the PNG standard's rules alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sv::test {

enum class PngColour : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// The number of samples a pixel of the colour type has (a palette index counts as one).
int channelsOf(PngColour colour);

struct PngFixture {
  int width = 1;
  int height = 1;
  PngColour colour = PngColour::Rgba;
  int bitDepth = 8;  // 1, 2, 4, 8 or 16, as the colour type allows
  bool interlaced = false;
  // Rows filtered by the five filter types in turn (None, Sub, Up, Average, Paeth); else None.
  bool filtered = false;
  // channelsOf(colour) samples a pixel, row after row, each below 2^bitDepth: grey; red, green,
  // blue; a palette index; grey and alpha; red, green, blue and alpha.
  std::vector<std::uint16_t> samples;
  std::vector<std::array<std::uint8_t, 3>> palette;  // the PLTE chunk, for Palette (and no other)
  std::vector<std::uint8_t> paletteAlpha;            // a tRNS chunk for a palette, when not empty
  // A tRNS chunk for Grey (the first value) or Rgb: the colour that is transparent.
  std::optional<std::array<std::uint16_t, 3>> transparentColour;
  // Further chunks, type and data, written after IHDR (before PLTE and IDAT): gAMA, iCCP, ...
  std::vector<std::pair<std::string, std::string>> extraChunks;
};

// Makes the zlib stream of the image data.
using Deflate = std::function<std::string(const std::string&)>;
// Stored (uncompressed) deflate blocks, which need no library.
std::string storedDeflate(const std::string& data);

// The file: the signature, IHDR, the extra chunks, PLTE, tRNS, one IDAT, IEND.
std::vector<std::uint8_t> encodePng(const PngFixture& fixture,
                                    const Deflate& deflate = storedDeflate);

// What a correct decoder reads: red, green, blue and alpha at 8 bits a pixel, row after row,
// samples of fewer bits scaled to 8 (v * 255 / (2^depth - 1)), 16-bit samples rounded to the
// nearest of v / 257, tRNS applied, no gamma. An index past the palette reads as opaque black.
std::vector<std::uint8_t> expectedRgba(const PngFixture& fixture);

// One PNG of each kind a skin author may save: every colour type at every bit depth it allows,
// palettes with and without alpha, a transparent colour (tRNS) of grey and of RGB, interlaced
// pictures, and pictures with a gamma, chromaticities, sRGB and a colour profile. The samples
// are pseudo-random, the alpha samples run through transparent, partly transparent either side
// of half, and opaque. The same list every time, on every build.
struct NamedPng {
  std::string name;
  PngFixture fixture;
};
std::vector<NamedPng> everyKindOfPng();

// One chunk: its length, type, data and CRC, as it stands in a file.
std::string pngChunk(const std::string& type, const std::string& data);

// The CRC-32 of the PNG standard (and of zlib).
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace sv::test
