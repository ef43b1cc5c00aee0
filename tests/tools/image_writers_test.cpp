// qxskin's PNG and GIF files, read back with the libraries' own decoders.
#include "image_writers.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "library_decoders.h"

namespace sv::qxskin {
namespace {

Bitmap gradient(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.set(x, y,
            rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                static_cast<std::uint8_t>(x * 7 + y)));
    }
  }
  return b;
}

TEST(PngWriterTest, DecodesBackToTheSamePixels) {
  // 1 x 1; a small one; one whose image data spans more than one deflate block.
  for (const Size size : {Size{1, 1}, Size{5, 3}, Size{150, 150}}) {
    const Bitmap image = gradient(size.width, size.height);
    const auto file = encodePng(image);
    ASSERT_TRUE(file.ok()) << file.error();
    const auto png = test::decodePng(file.value());
    ASSERT_TRUE(png.ok()) << png.error();
    EXPECT_EQ(png.value().width, static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(png.value().height, static_cast<std::uint32_t>(size.height));
    EXPECT_EQ(png.value().bitDepth, 8);
    EXPECT_EQ(png.value().colourType, 2) << "truecolour without alpha";
    EXPECT_FALSE(png.value().interlaced);
    EXPECT_EQ(png.value().image, image) << size.width << " x " << size.height;
  }
}

TEST(PngWriterTest, ChannelsAreRedGreenBlueInTheFile) {
  // 0x00BBGGRR in memory: red is the lowest byte and comes first in the PNG.
  Bitmap image(2, 1);
  image.set(0, 0, 0x00332211);
  image.set(1, 0, rgb(0xFF, 0x00, 0x80));
  const auto png = test::decodePng(encodePng(image).value());
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png.value().rgb, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xFF, 0x00, 0x80}));
}

TEST(PngWriterTest, TheImageDataIsCompressed) {
  // A face of one ground and a stripe: stored deflate blocks would be larger than the pixels.
  Bitmap face(200, 200, rgb(12, 15, 30));
  for (int x = 10; x < 190; ++x) face.set(x, 150, rgb(255, 150, 64));
  const auto file = encodePng(face);
  ASSERT_TRUE(file.ok()) << file.error();
  const std::size_t raw = face.pixels().size() * 3;
  EXPECT_LT(file.value().size() * 50, raw) << file.value().size() << " bytes for " << raw;
  EXPECT_EQ(test::decodePng(file.value()).value().image, face);
}

TEST(PngWriterTest, AnEmptyBitmapHasNoPng) {
  const auto file = encodePng(Bitmap());
  ASSERT_FALSE(file.ok());
  EXPECT_NE(file.error().find("without pixels"), std::string::npos) << file.error();
}

test::DecodedGif decoded(GifWriter& gif) {
  const auto file = gif.finish();
  EXPECT_TRUE(file.ok()) << file.error();
  if (!file.ok()) return {};
  const auto read = test::decodeGif(file.value());
  EXPECT_TRUE(read.ok()) << read.error();
  return read.ok() ? read.value() : test::DecodedGif{};
}

TEST(GifWriterTest, FramesReadBackExactlyWithTheirDelays) {
  std::mt19937 gen(11);
  // A face-like frame smaller than the animation, a noisy one with 200 colours (the LZW table
  // fills and starts over several times), a one-colour frame, and one larger than the animation.
  Bitmap face(80, 24, rgb(12, 15, 30));
  for (int x = 4; x < 76; ++x) face.set(x, 21, rgb(255, 150, 64));
  Bitmap noise(120, 90);
  for (Pixel& p : noise.pixels()) p = rgb(std::uint8_t(gen() % 200), 7, 9);
  const Bitmap white(120, 90, kWhite);
  const Bitmap large = gradient(130, 100);

  GifWriter gif(120, 90);
  gif.addFrame(face, 5);
  gif.addFrame(noise, 7);
  gif.addFrame(white, 5);
  gif.addFrame(large, 250);
  const test::DecodedGif read = decoded(gif);
  EXPECT_EQ(read.version, "GIF89a");
  EXPECT_EQ(read.screen, (Size{120, 90}));
  ASSERT_EQ(read.frames.size(), 4u);
  EXPECT_EQ(read.loopCount, 0) << "repeats forever";
  EXPECT_EQ(read.delays, (std::vector<int>{5, 7, 5, 250}));
  EXPECT_EQ(read.disposals,
            (std::vector<int>{DISPOSE_DO_NOT, DISPOSE_DO_NOT, DISPOSE_DO_NOT, DISPOSE_DO_NOT}))
      << "each frame stays until the next replaces it";
  // The first frame is smaller than the animation: the rest of it is black.
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) {
      const Pixel expected = x < 80 && y < 24 ? face.at(x, y) : kBlack;
      ASSERT_EQ(read.frames[0].at(x, y), expected) << "at " << x << "," << y;
    }
  }
  EXPECT_EQ(read.frames[1], noise);
  EXPECT_EQ(read.frames[2], white);
  // The last is cut to the animation's size; its gradient has more than 256 colours, so they
  // are reduced to 3-3-2 bits.
  Bitmap cut(120, 90);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) {
      const Pixel p = large.at(x, y);
      cut.set(x, y,
              rgb(static_cast<std::uint8_t>(redOf(p) & 0xE0),
                  static_cast<std::uint8_t>(greenOf(p) & 0xE0),
                  static_cast<std::uint8_t>(blueOf(p) & 0xC0)));
    }
  }
  EXPECT_EQ(read.frames[3], cut);
}

TEST(GifWriterTest, MoreThan256ColoursAreReducedTo332) {
  Bitmap rich(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      rich.set(x, y, rgb(std::uint8_t(x * 8 + 3), std::uint8_t(y * 8 + 5), 77));
  }
  GifWriter gif(32, 32);
  gif.addFrame(rich, 5);
  const test::DecodedGif read = decoded(gif);
  ASSERT_EQ(read.frames.size(), 1u);
  Bitmap expected(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      expected.set(
          x, y, rgb(std::uint8_t((x * 8 + 3) & 0xE0), std::uint8_t((y * 8 + 5) & 0xE0), 77 & 0xC0));
    }
  }
  EXPECT_EQ(read.frames[0], expected);
}

TEST(GifWriterTest, OnceHasNoLoopAndAFinishedWriterTakesNoMore) {
  GifWriter gif(4, 4, GifLoop::Once);
  gif.addFrame(Bitmap(4, 4, kWhite), 5);
  const test::DecodedGif read = decoded(gif);
  ASSERT_EQ(read.frames.size(), 1u);
  EXPECT_EQ(read.loopCount, std::nullopt);
  gif.addFrame(Bitmap(4, 4, kBlack), 5);
  EXPECT_FALSE(gif.finish().ok());
}

}  // namespace
}  // namespace sv::qxskin
