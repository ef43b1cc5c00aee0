// PNG files read as their pixel values, by the decoder of the build (libspng here, the Windows
// Imaging Component in the Windows build under Wine): every kind a skin author may save gives
// exactly the samples the PNG standard says, and bad files are refused with the reason.
#include "core/png.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace sv {
namespace {

using test::encodePng;
using test::expectedRgba;
using test::PngColour;
using test::PngFixture;

// The first pixel where two RGBA pictures of the same size differ, or "" when none does.
std::string firstDifference(const std::vector<std::uint8_t>& got,
                            const std::vector<std::uint8_t>& want, int width) {
  if (got.size() != want.size()) {
    return std::to_string(got.size()) + " samples, not " + std::to_string(want.size());
  }
  for (std::size_t i = 0; i < got.size(); i += 4) {
    if (!std::equal(got.begin() + static_cast<std::ptrdiff_t>(i),
                    got.begin() + static_cast<std::ptrdiff_t>(i + 4),
                    want.begin() + static_cast<std::ptrdiff_t>(i))) {
      const std::size_t p = i / 4;
      auto rgba = [&](const std::vector<std::uint8_t>& v) {
        return std::to_string(v[i]) + "," + std::to_string(v[i + 1]) + "," +
               std::to_string(v[i + 2]) + "," + std::to_string(v[i + 3]);
      };
      return "pixel (" + std::to_string(p % static_cast<std::size_t>(width)) + ", " +
             std::to_string(p / static_cast<std::size_t>(width)) + ") is " + rgba(got) + ", not " +
             rgba(want);
    }
  }
  return "";
}

TEST(Png, EveryKindReadsAsItsPixelValues) {
  for (const test::NamedPng& kind : test::everyKindOfPng()) {
    SCOPED_TRACE(kind.name);
    const auto decoded = decodePng(encodePng(kind.fixture));
    ASSERT_TRUE(decoded.ok()) << describe(decoded.error().error) << ": " << decoded.error().detail;
    const RgbaPicture& picture = decoded.value();
    EXPECT_EQ(picture.width, kind.fixture.width);
    EXPECT_EQ(picture.height, kind.fixture.height);
    EXPECT_EQ(firstDifference(picture.rgba, expectedRgba(kind.fixture), picture.width), "");
  }
}

// The PNG standard calls an index past the palette's end an error; libspng reads it as opaque
// black, and so do the palette colours of the Windows build, which Wine's converter would have
// made transparent.
TEST(Png, AnIndexPastThePaletteReadsAsOpaqueBlackOnEveryBuild) {
  for (const int depth : {2, 8}) {
    SCOPED_TRACE(depth);
    PngFixture fixture;
    fixture.width = 4;
    fixture.height = 1;
    fixture.colour = PngColour::Palette;
    fixture.bitDepth = depth;
    fixture.samples = {0, 1, 3, 2};
    fixture.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    fixture.paletteAlpha = {100, 200};
    const auto decoded = decodePng(encodePng(fixture));
    ASSERT_TRUE(decoded.ok()) << decoded.error().detail;
    const std::vector<std::uint8_t> want = {10, 20, 30, 100, 40, 50, 60, 200,
                                            0,  0,  0,  255, 70, 80, 90, 255};
    EXPECT_EQ(decoded.value().rgba, want);
  }
}

TEST(Png, SixteenBitSamplesRoundToTheNearestEightBitValue) {
  for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
    ASSERT_EQ(sampleTo8Bits(static_cast<std::uint16_t>(v)), std::lround(v / 257.0)) << v;
  }
  for (std::uint32_t v = 0; v <= 0xFF; ++v) {
    EXPECT_EQ(sampleTo8Bits(static_cast<std::uint16_t>(v * 257)), v) << "widened and back";
  }
}

TEST(Png, PaletteIndicesOfEveryWidthTakeTheirColours) {
  const std::vector<std::array<std::uint8_t, 4>> palette = {
      {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  struct Case {
    int bits;
    std::vector<std::uint8_t> packed;  // two rows of three indices, each row padded to `stride`
    std::size_t stride;
  };
  // Indices 0 1 3 / 2 3 1 (the 8-bit case also an index past the palette: 7).
  const Case cases[] = {
      {1, {0b01100000, 0xFF, 0b10100000, 0xFF}, 2},  // 0 1 1 / 1 0 1
      {2, {0b00011100, 0b10110100}, 1},
      {4, {0x01, 0x30, 0x23, 0x10}, 2},
      {8, {0, 1, 3, 2, 7, 1}, 3},
  };
  const std::vector<std::vector<int>> indices = {
      {0, 1, 1, 1, 0, 1}, {0, 1, 3, 2, 3, 1}, {0, 1, 3, 2, 3, 1}, {0, 1, 3, 2, -1, 1}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].bits);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(
        expandPaletteIndices(cases[c].packed, cases[c].stride, 3, 2, cases[c].bits, palette, rgba));
    std::vector<std::uint8_t> want;
    for (const int i : indices[c]) {
      const std::array<std::uint8_t, 4> black = {0, 0, 0, 255};
      const auto& colour = i < 0 ? black : palette[static_cast<std::size_t>(i)];
      want.insert(want.end(), colour.begin(), colour.end());
    }
    EXPECT_EQ(rgba, want);
    EXPECT_FALSE(expandPaletteIndices(std::span(cases[c].packed).first(cases[c].stride),
                                      cases[c].stride, 3, 2, cases[c].bits, palette, rgba))
        << "rows cut short";
  }
}

// A small RGBA picture whose file the cases below take apart.
std::vector<std::uint8_t> goodFile() {
  PngFixture fixture;
  fixture.width = 3;
  fixture.height = 2;
  fixture.samples.assign(24, 0x80);
  return encodePng(fixture);
}

std::vector<std::uint8_t> withIhdr(std::uint32_t width, std::uint32_t height) {
  PngFixture fixture;
  fixture.samples.assign(4, 0);
  std::vector<std::uint8_t> file = encodePng(fixture);
  // Width and height at bytes 16 to 23; the IHDR's CRC is written again over them.
  for (int i = 0; i < 4; ++i) {
    file[static_cast<std::size_t>(16 + i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    file[static_cast<std::size_t>(20 + i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = test::crc32Of(file.data() + 12, 17);
  for (int i = 0; i < 4; ++i)
    file[static_cast<std::size_t>(29 + i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return file;
}

TEST(Png, BadFilesAreRefusedWithTheReason) {
  const std::vector<std::uint8_t> good = goodFile();
  // The IDAT chunk starts after the signature (8), IHDR (25); its data after 8 bytes more.
  const std::size_t idatData = 8 + 25 + 8;
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  };
  auto flipped = [&](std::size_t at) {
    auto file = good;
    file[at] ^= 0x55;
    return file;
  };
  std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> noIhdr = good;
  noIhdr[12] = 'X';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    PngError error;
  };
  const Case cases[] = {
      {"an empty file", {}, PngError::NotPng},
      {"a BMP named .png", bmp, PngError::NotPng},
      {"the signature alone", cut(8), PngError::NotPng},
      {"no IHDR after the signature", noIhdr, PngError::NotPng},
      {"cut short in the IHDR chunk", cut(20), PngError::NotPng},
      {"cut short before the image data", cut(idatData - 4), PngError::Damaged},
      {"cut short in the image data", cut(idatData + 9), PngError::Damaged},
      {"a wrong checksum of the IHDR chunk", flipped(29), PngError::Damaged},
      {"a wrong checksum of the image data", flipped(good.size() - 12 - 2), PngError::Damaged},
      {"cut short after the image data, before IEND", cut(good.size() - 12), PngError::Damaged},
      {"damaged compressed data", flipped(idatData + 6), PngError::Damaged},
      {"a width of 0", withIhdr(0, 5), PngError::Damaged},
      {"a height past 2^31", withIhdr(5, 0x80000000u), PngError::Damaged},
      {"100000 x 100000 pixels", withIhdr(100000, 100000), PngError::TooLarge},
      {"one pixel more than the loader takes", withIhdr(4097, 4096), PngError::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decodePng(c.file);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().error, c.error)
        << describe(decoded.error().error) << ": " << decoded.error().detail;
    EXPECT_FALSE(describe(decoded.error().error).empty());
  }
  // What both decoders take: a wrong checksum of an ancillary chunk (the chunk is dropped) and
  // bytes after IEND.
  PngFixture text;
  text.samples.assign(4, 0x40);
  text.extraChunks = {{"tEXt", std::string("Comment") + '\0' + "made by the test"}};
  std::vector<std::uint8_t> badText = encodePng(text);
  badText[8 + 25 + 8 + 23 + 3] ^= 0x55;  // the last byte of the tEXt chunk's checksum
  EXPECT_TRUE(decodePng(badText).ok());
  std::vector<std::uint8_t> trailing = good;
  trailing.insert(trailing.end(), {'m', 'o', 'r', 'e'});
  EXPECT_TRUE(decodePng(trailing).ok());

  // A caller's own cap.
  const auto capped = decodePng(good, PngLimits{5});
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.error().error, PngError::TooLarge);
  EXPECT_TRUE(decodePng(good, PngLimits{6}).ok());
}

}  // namespace
}  // namespace sv
