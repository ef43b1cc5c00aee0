#include "core/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 |
         std::uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

TEST(PngChecksumTest, KnownCheckValues) {
  EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(bytesOf("56789"), crc32(bytesOf("1234"))), 0xCBF43926u) << "in two runs";
  EXPECT_EQ(adler32(bytesOf("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(adler32({}), 1u);
}

TEST(PngChecksumTest, AdlerReducesLongRunsOfLargeBytes) {
  // 20000 bytes of 0xFF overflow 32-bit sums unless they are reduced in time.
  const std::vector<std::uint8_t> bytes(20000, 0xFF);
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(adler32(bytes), (b << 16) | a);
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG file into its chunks, checking the signature and every chunk's CRC.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() >= 8 &&
              std::equal(std::begin(kSignature), std::end(kSignature), png.begin()));
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = bigEndian32(png, at);
    if (at + 12 + length > png.size()) break;
    Chunk c;
    c.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(bigEndian32(png, at + 8 + length), crc32(std::span(png).subspan(at + 4, length + 4)))
        << "CRC of " << c.type;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "nothing after the last chunk";
  return chunks;
}

// Inflates a zlib stream made only of stored blocks, checking its header and Adler-32.
std::vector<std::uint8_t> inflateStored(const std::vector<std::uint8_t>& z, int& blocks) {
  std::vector<std::uint8_t> out;
  blocks = 0;
  if (z.size() < 6) {
    ADD_FAILURE() << "too short for a zlib stream";
    return out;
  }
  EXPECT_EQ(z[0] & 0x0F, 8) << "deflate";
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "header check bits";
  EXPECT_EQ(z[1] & 0x20, 0) << "no preset dictionary";
  std::size_t at = 2;
  bool last = false;
  while (!last && at + 5 <= z.size()) {
    last = z[at] & 1;
    EXPECT_EQ(z[at] >> 1, 0) << "stored block";
    const unsigned length = z[at + 1] | z[at + 2] << 8;
    const unsigned complement = z[at + 3] | z[at + 4] << 8;
    EXPECT_EQ(length ^ 0xFFFFu, complement);
    at += 5;
    if (at + length > z.size()) break;
    out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(at),
               z.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    ++blocks;
  }
  EXPECT_TRUE(last) << "the last block is marked";
  EXPECT_EQ(at + 4, z.size()) << "the Adler-32 ends the stream";
  if (at + 4 <= z.size()) {
    EXPECT_EQ(bigEndian32(z, at), adler32(out));
  }
  return out;
}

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

TEST(PngEncoderTest, DecodesBackToTheSamePixels) {
  // 1 x 1; a size that fits one stored block; one that needs two (3 x 150 + 1 = 451 bytes a row).
  for (const Size size : {Size{1, 1}, Size{5, 3}, Size{150, 150}}) {
    const Bitmap image = gradient(size.width, size.height);
    const auto chunks = chunksOf(encodePng(image));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    const std::vector<std::uint8_t>& h = chunks[0].data;
    ASSERT_EQ(h.size(), 13u);
    EXPECT_EQ(bigEndian32(h, 0), static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(bigEndian32(h, 4), static_cast<std::uint32_t>(size.height));
    EXPECT_EQ(std::vector<std::uint8_t>(h.begin() + 8, h.end()),
              (std::vector<std::uint8_t>{8, 2, 0, 0, 0}))
        << "8 bits, truecolour, deflate, adaptive filters, no interlace";

    int blocks = 0;
    const std::vector<std::uint8_t> raw = inflateStored(chunks[1].data, blocks);
    const std::size_t stride = 1 + 3 * static_cast<std::size_t>(size.width);
    ASSERT_EQ(raw.size(), stride * static_cast<std::size_t>(size.height));
    EXPECT_EQ(blocks, static_cast<int>((raw.size() + 65534) / 65535));
    Bitmap decoded(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
      const std::uint8_t* row = raw.data() + stride * static_cast<std::size_t>(y);
      EXPECT_EQ(row[0], 0) << "filter type None, row " << y;
      for (int x = 0; x < size.width; ++x) {
        decoded.set(x, y, rgb(row[1 + 3 * x], row[2 + 3 * x], row[3 + 3 * x]));
      }
    }
    EXPECT_EQ(decoded, image) << size.width << " x " << size.height;
  }
}

TEST(PngEncoderTest, AnEmptyBitmapHasNoPng) {
  EXPECT_TRUE(encodePng(Bitmap()).empty());
}

}  // namespace
}  // namespace sv
