// Tests of the BMP decoder and encoders: small hand-made files, one commented line per field,
// decoded and compared pixel by pixel; then broken files, each of which must give its error.
#include "core/bmp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "support/bmp_builder.h"

// Little-endian bytes of a field, for the fixtures below.
#define SV_LE16(v)                                                 \
  static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF), \
      static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> 8) & 0xFF)
#define SV_LE32(v) \
  SV_LE16(static_cast<std::uint32_t>(v) & 0xFFFF), SV_LE16(static_cast<std::uint32_t>(v) >> 16)

namespace sv {

// Lets failed expectations name the error rather than print its number.
void PrintTo(BmpError error, std::ostream* os) {
  *os << describe(error);
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the fields are, for the tests that damage a fixture.
constexpr std::size_t kFileSizeAt = 2;
constexpr std::size_t kOffBitsAt = 10;
constexpr std::size_t kHeaderSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kPlanesAt = 26;
constexpr std::size_t kBitCountAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::size_t kSizeImageAt = 34;
constexpr std::size_t kXPelsAt = 38;
constexpr std::size_t kYPelsAt = 42;
constexpr std::size_t kClrUsedAt = 46;
constexpr std::size_t kRedMaskAt = 54;    // after a 40-byte header with BI_BITFIELDS
constexpr std::size_t kCoreWidthAt = 18;  // 16-bit fields in a 12-byte header
constexpr std::size_t kCoreHeightAt = 20;

// The colours of the palettes. Index 0 is not black, so that it differs from unwritten pixels.
constexpr Pixel kP0 = rgb(0x11, 0x22, 0x33);
constexpr Pixel kP1 = rgb(0xC0, 0x10, 0x10);
constexpr Pixel kP2 = rgb(0x10, 0xC0, 0x10);
constexpr Pixel kP3 = rgb(0x10, 0x10, 0xC0);
constexpr Pixel kK = kBlack;
constexpr Pixel kRed = rgb(0xFF, 0, 0);
constexpr Pixel kGreen = rgb(0, 0xFF, 0);
constexpr Pixel kBlue = rgb(0, 0, 0xFF);

// The fixtures keep one field a line, which the formatter would pack into columns.
// clang-format off
// 1 bpp, 10 x 2, bottom-up, full two-entry palette.
constexpr auto k1Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(70),               // bfSize = 70
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(62),               // bfOffBits = 62: 14 + 40 + 2 entries of 4 bytes
    SV_LE32(40),               // biSize = 40
    SV_LE32(10),               // biWidth = 10: a row spans two bytes
    SV_LE32(2),                // biHeight = 2: bottom-up
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(1),                // biBitCount = 1
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(8),                // biSizeImage = 8
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(0),                // biClrUsed = 0: 2^1 entries
    SV_LE32(0),                // biClrImportant
    0x30, 0x20, 0x10, 0x00,    // palette[0] = rgb(0x10, 0x20, 0x30), blue first
    0xC0, 0xB0, 0xA0, 0x00,    // palette[1] = rgb(0xA0, 0xB0, 0xC0)
    0xA0, 0xFF, 0x00, 0x00,    // bottom row: 10100000 11, six unused bits set, padding
    0x7F, 0x3F, 0x00, 0x00,    // top row: 01111111 00, six unused bits set, padding
});
static_assert(k1Bit.size() == 70);

// 4 bpp, 3 x 2, bottom-up, a 4-entry palette and one index beyond it.
constexpr auto k4Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(78),               // bfSize = 78
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(70),               // bfOffBits = 70: 14 + 40 + 4 entries of 4 bytes
    SV_LE32(40),               // biSize = 40
    SV_LE32(3),                // biWidth = 3
    SV_LE32(2),                // biHeight = 2: bottom-up
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(4),                // biBitCount = 4
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(8),                // biSizeImage = 8
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(4),                // biClrUsed = 4 of the 16 possible
    SV_LE32(0),                // biClrImportant
    0x33, 0x22, 0x11, 0x00,    // palette[0] = kP0
    0x10, 0x10, 0xC0, 0x00,    // palette[1] = kP1
    0x10, 0xC0, 0x10, 0x00,    // palette[2] = kP2
    0xC0, 0x10, 0x10, 0x00,    // palette[3] = kP3
    0x01, 0x2F, 0x00, 0x00,    // bottom row: 0 1 2, unused nibble F, padding
    0x3F, 0x00, 0x00, 0x00,    // top row: 3 15 0 (15 is beyond the palette), padding
});
static_assert(k4Bit.size() == 78);

// 8 bpp, 2 x 2, top-down, a 2-entry palette and indices beyond it.
constexpr auto k8Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(70),               // bfSize = 70
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(62),               // bfOffBits = 62: 14 + 40 + 2 entries of 4 bytes
    SV_LE32(40),               // biSize = 40
    SV_LE32(2),                // biWidth = 2
    SV_LE32(-2),               // biHeight = -2: top-down
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(8),                // biBitCount = 8
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(8),                // biSizeImage = 8
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(2),                // biClrUsed = 2 of the 256 possible
    SV_LE32(0),                // biClrImportant
    0x10, 0x10, 0xC0, 0x00,    // palette[0] = kP1
    0x10, 0xC0, 0x10, 0x00,    // palette[1] = kP2
    0x01, 0x00, 0x00, 0x00,    // top row: 1 0, padding
    0x02, 0xFF, 0x00, 0x00,    // bottom row: 2 255, both beyond the palette, padding
});
static_assert(k8Bit.size() == 70);

// 16 bpp BI_RGB (5-5-5), 3 x 1; the unused top bit is set in the first pixel.
constexpr auto k16Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(62),               // bfSize = 62
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(54),               // bfOffBits = 54
    SV_LE32(40),               // biSize = 40
    SV_LE32(3),                // biWidth = 3
    SV_LE32(1),                // biHeight = 1
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(16),               // biBitCount = 16
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(8),                // biSizeImage = 8
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(0),                // biClrUsed
    SV_LE32(0),                // biClrImportant
    SV_LE16(0xC03F),           // 1 10000 00001 11111: r 16, g 1, b 31
    SV_LE16(0x7C00),           // r 31
    SV_LE16(0x03E0),           // g 31
    0x00, 0x00,                // padding
});
static_assert(k16Bit.size() == 62);

// 24 bpp, 3 x 2, bottom-up; the padding bytes are not zero, to show they are skipped.
constexpr auto k24Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(78),               // bfSize = 78
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(54),               // bfOffBits = 54
    SV_LE32(40),               // biSize = 40
    SV_LE32(3),                // biWidth = 3: 9 bytes a row, padded to 12
    SV_LE32(2),                // biHeight = 2: bottom-up
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(24),               // biBitCount = 24
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(24),               // biSizeImage = 24
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(0),                // biClrUsed
    SV_LE32(0),                // biClrImportant
    0x01, 0x02, 0x03,          // bottom row: rgb(3, 2, 1), blue first
    0x10, 0x20, 0x30,          //   rgb(0x30, 0x20, 0x10)
    0xFF, 0x00, 0x80,          //   rgb(0x80, 0, 0xFF)
    0xEE, 0xEE, 0xEE,          //   padding
    0x00, 0x00, 0xFF,          // top row: red
    0x00, 0xFF, 0x00,          //   green
    0xFF, 0x00, 0x00,          //   blue
    0xEE, 0xEE, 0xEE,          //   padding
});
static_assert(k24Bit.size() == 78);

// 32 bpp BI_RGB, 2 x 1; the fourth byte of each pixel is set and must not show.
constexpr auto k32Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(62),               // bfSize = 62
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(54),               // bfOffBits = 54
    SV_LE32(40),               // biSize = 40
    SV_LE32(2),                // biWidth = 2
    SV_LE32(1),                // biHeight = 1
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(32),               // biBitCount = 32
    SV_LE32(0),                // biCompression = BI_RGB
    SV_LE32(8),                // biSizeImage = 8
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(0),                // biClrUsed
    SV_LE32(0),                // biClrImportant
    0x30, 0x20, 0x10, 0xFF,    // rgb(0x10, 0x20, 0x30), unused byte 0xFF
    0xFF, 0xFF, 0xFF, 0x80,    // white, unused byte 0x80
});
static_assert(k32Bit.size() == 62);

// 16 bpp BI_BITFIELDS 5-6-5, 2 x 1, masks after a 40-byte header.
constexpr auto k565 = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(70),               // bfSize = 70
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(66),               // bfOffBits = 66: 14 + 40 + 3 masks
    SV_LE32(40),               // biSize = 40
    SV_LE32(2),                // biWidth = 2
    SV_LE32(1),                // biHeight = 1
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(16),               // biBitCount = 16
    SV_LE32(3),                // biCompression = BI_BITFIELDS
    SV_LE32(4),                // biSizeImage = 4
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(0),                // biClrUsed
    SV_LE32(0),                // biClrImportant
    SV_LE32(0xF800),           // red mask
    SV_LE32(0x07E0),           // green mask
    SV_LE32(0x001F),           // blue mask
    SV_LE16(0x0C1E),           // 00001 100000 11110: r 1/31, g 32/63, b 30/31
    SV_LE16(0xFFFF),           // white
});
static_assert(k565.size() == 70);

// 32 bpp BI_BITFIELDS with 10-bit channels and an alpha mask, 2 x 1, in a BITMAPV4HEADER.
constexpr auto kV4Bitfields32 = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(130),              // bfSize = 130
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(122),              // bfOffBits = 122: 14 + 108
    SV_LE32(108),              // bV4Size = 108
    SV_LE32(2),                // bV4Width = 2
    SV_LE32(1),                // bV4Height = 1
    SV_LE16(1),                // bV4Planes = 1
    SV_LE16(32),               // bV4BitCount = 32
    SV_LE32(3),                // bV4V4Compression = BI_BITFIELDS
    SV_LE32(8),                // bV4SizeImage = 8
    SV_LE32(2835),             // bV4XPelsPerMeter
    SV_LE32(2835),             // bV4YPelsPerMeter
    SV_LE32(0),                // bV4ClrUsed
    SV_LE32(0),                // bV4ClrImportant
    SV_LE32(0x000003FF),       // bV4RedMask: bits 0-9
    SV_LE32(0x000FFC00),       // bV4GreenMask: bits 10-19
    SV_LE32(0x3FF00000),       // bV4BlueMask: bits 20-29
    SV_LE32(0xC0000000),       // bV4AlphaMask: ignored
    'B', 'G', 'R', 's',        // bV4CSType = LCS_sRGB
    SV_LE32(0), SV_LE32(0), SV_LE32(0),  // bV4Endpoints: red
    SV_LE32(0), SV_LE32(0), SV_LE32(0),  //   green
    SV_LE32(0), SV_LE32(0), SV_LE32(0),  //   blue
    SV_LE32(0),                // bV4GammaRed
    SV_LE32(0),                // bV4GammaGreen
    SV_LE32(0),                // bV4GammaBlue
    SV_LE32(0xE00003FF),       // alpha 3, b 512/1023, g 0, r 1023/1023
    SV_LE32(0x3FF00C02),       // b 1023/1023, g 3/1023, r 2/1023
});
static_assert(kV4Bitfields32.size() == 130);

// 1 bpp, 2 x 2, BITMAPCOREHEADER with 3-byte palette entries, bfOffBits left 0.
constexpr auto kCore1Bit = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(40),               // bfSize = 40
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(0),                // bfOffBits = 0: the pixels follow the palette (at 32)
    SV_LE32(12),               // bcSize = 12
    SV_LE16(2),                // bcWidth = 2
    SV_LE16(2),                // bcHeight = 2: always bottom-up
    SV_LE16(1),                // bcPlanes = 1
    SV_LE16(1),                // bcBitCount = 1
    0x33, 0x22, 0x11,          // palette[0] = kP0, blue first, no fourth byte
    0x10, 0x10, 0xC0,          // palette[1] = kP1
    0x40, 0x00, 0x00, 0x00,    // bottom row: 0 1, padding
    0x80, 0x00, 0x00, 0x00,    // top row: 1 0, padding
});
static_assert(kCore1Bit.size() == 40);

// RLE8, 4 x 4: an absolute run, a run clipped at the right edge, a line end, a delta, the end of
// the bitmap, then data that would fill the top row if the end were missed.
constexpr std::size_t kRle8DataAt = 70;
constexpr auto kRle8 = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(94),               // bfSize = 94
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(70),               // bfOffBits = 70: 14 + 40 + 4 entries of 4 bytes
    SV_LE32(40),               // biSize = 40
    SV_LE32(4),                // biWidth = 4
    SV_LE32(4),                // biHeight = 4: bottom-up, as RLE must be
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(8),                // biBitCount = 8
    SV_LE32(1),                // biCompression = BI_RLE8
    SV_LE32(24),               // biSizeImage = 24
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(4),                // biClrUsed = 4
    SV_LE32(0),                // biClrImportant
    0x33, 0x22, 0x11, 0x00,    // palette[0] = kP0
    0x10, 0x10, 0xC0, 0x00,    // palette[1] = kP1
    0x10, 0xC0, 0x10, 0x00,    // palette[2] = kP2
    0xC0, 0x10, 0x10, 0x00,    // palette[3] = kP3
    0x00, 0x03, 2, 3, 0, 0x00, // row 0: absolute run of 3 (2 3 0), padded to 4 bytes
    0x03, 0x01,                //   run of three 1s from x = 3: two fall outside
    0x00, 0x00,                //   end of line
    0x01, 0x02,                // row 1: one 2
    0x00, 0x02, 0x01, 0x01,    //   delta right 1, up 1: to x = 2 of row 2
    0x02, 0x03,                // row 2: two 3s
    0x00, 0x01,                //   end of bitmap
    0x00, 0x00, 0x04, 0x01,    // after the end: line end, four 1s
});
static_assert(kRle8.size() == 94);

// RLE4, 6 x 2: an encoded run of alternating nibbles, a delta, an odd absolute run with its
// padding; the data ends without an end-of-bitmap marker.
constexpr auto kRle4 = std::to_array<std::uint8_t>({
    'B', 'M',                  // bfType
    SV_LE32(84),               // bfSize = 84
    SV_LE16(0), SV_LE16(0),    // bfReserved1, bfReserved2
    SV_LE32(70),               // bfOffBits = 70: 14 + 40 + 4 entries of 4 bytes
    SV_LE32(40),               // biSize = 40
    SV_LE32(6),                // biWidth = 6
    SV_LE32(2),                // biHeight = 2
    SV_LE16(1),                // biPlanes = 1
    SV_LE16(4),                // biBitCount = 4
    SV_LE32(2),                // biCompression = BI_RLE4
    SV_LE32(14),               // biSizeImage = 14
    SV_LE32(2835),             // biXPelsPerMeter
    SV_LE32(2835),             // biYPelsPerMeter
    SV_LE32(4),                // biClrUsed = 4
    SV_LE32(0),                // biClrImportant
    0x33, 0x22, 0x11, 0x00,    // palette[0] = kP0
    0x10, 0x10, 0xC0, 0x00,    // palette[1] = kP1
    0x10, 0xC0, 0x10, 0x00,    // palette[2] = kP2
    0xC0, 0x10, 0x10, 0x00,    // palette[3] = kP3
    0x07, 0x12,                // row 0: seven pixels 1 2 1 2 1 2 (1): the last falls outside
    0x00, 0x00,                //   end of line
    0x00, 0x02, 0x01, 0x00,    // row 1: delta right 1
    0x00, 0x05,                //   absolute run of 5: 3 0 1 2 3
    0x30, 0x12, 0x3F, 0x00,    //   in 3 bytes (unused nibble F), padded to 4
});
static_assert(kRle4.size() == 84);
// clang-format on

Bytes copy(std::span<const std::uint8_t> bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

void setU16(Bytes& bytes, std::size_t at, std::uint32_t v) {
  bytes.at(at) = static_cast<std::uint8_t>(v);
  bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void setU32(Bytes& bytes, std::size_t at, std::uint32_t v) {
  setU16(bytes, at, v & 0xFFFF);
  setU16(bytes, at + 2, v >> 16);
}
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}
std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string hex(Pixel p) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(p));
  return text;
}

// A picture given row by row from the top.
Bitmap image(int width, int height, std::initializer_list<Pixel> pixels) {
  Bitmap b(width, height);
  if (pixels.size() != b.pixels().size()) {
    ADD_FAILURE() << "the expected picture has " << pixels.size() << " pixels, not "
                  << b.pixels().size();
    return b;
  }
  std::copy(pixels.begin(), pixels.end(), b.pixels().begin());
  return b;
}

::testing::AssertionResult sameImage(const Bitmap& actual, const Bitmap& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "size " << actual.width() << " x " << actual.height() << ", expected "
           << expected.width() << " x " << expected.height();
  }
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (actual.at(x, y) != expected.at(x, y)) {
        return ::testing::AssertionFailure() << "first difference at x " << x << ", y " << y
                                             << " (from the top): " << hex(actual.at(x, y))
                                             << ", expected " << hex(expected.at(x, y));
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult decodesTo(std::span<const std::uint8_t> file, const Bitmap& expected) {
  const auto result = decodeBmp(file);
  if (!result) return ::testing::AssertionFailure() << "error: " << describe(result.error());
  return sameImage(result.value(), expected);
}

// The file the shared builder makes of `fields`, for the cases that vary the layout itself.
Bytes fileOf(const test::BmpFields& fields) {
  const std::string file = test::bmpFile(fields);
  return Bytes(file.begin(), file.end());
}

// --- Uncompressed bit depths --------------------------------------------------------------------

TEST(BmpDecode, OneBitRowsSpanningTwoBytes) {
  const Pixel a = rgb(0x10, 0x20, 0x30);
  const Pixel b = rgb(0xA0, 0xB0, 0xC0);
  EXPECT_TRUE(decodesTo(k1Bit, image(10, 2, {a, b, b, b, b, b, b, b, a, a,  //
                                             b, a, b, a, a, a, a, a, b, b})));
}

TEST(BmpDecode, FourBitIndexBeyondShortPaletteIsBlack) {
  EXPECT_TRUE(decodesTo(k4Bit, image(3, 2,
                                     {kP3, kK, kP0,  //
                                      kP0, kP1, kP2})));
}

TEST(BmpDecode, EightBitTopDownWithShortPalette) {
  EXPECT_TRUE(decodesTo(k8Bit, image(2, 2,
                                     {kP2, kP1,  //
                                      kK, kK})));
}

TEST(BmpDecode, SixteenBitRgbIsFiveFiveFive) {
  // 5-bit values scale as (v * 255 + 15) / 31: 16 gives 132, 1 gives 8.
  EXPECT_TRUE(decodesTo(k16Bit, image(3, 1, {rgb(132, 8, 255), kRed, kGreen})));
}

TEST(BmpDecode, TwentyFourBitBottomUpAndTopDown) {
  const Bitmap bottomUp = image(3, 2,
                                {kRed, kGreen, kBlue,  //
                                 rgb(3, 2, 1), rgb(0x30, 0x20, 0x10), rgb(0x80, 0, 0xFF)});
  EXPECT_TRUE(decodesTo(k24Bit, bottomUp));

  // The same rows read as top-down give the picture upside down.
  Bytes topDown = copy(k24Bit);
  setU32(topDown, kHeightAt, static_cast<std::uint32_t>(-2));
  EXPECT_TRUE(decodesTo(topDown, image(3, 2,
                                       {rgb(3, 2, 1), rgb(0x30, 0x20, 0x10), rgb(0x80, 0, 0xFF),  //
                                        kRed, kGreen, kBlue})));
}

TEST(BmpDecode, ThirtyTwoBitRgbDropsFourthByte) {
  EXPECT_TRUE(decodesTo(k32Bit, image(2, 1, {rgb(0x10, 0x20, 0x30), kWhite})));
}

TEST(BmpDecode, CoreHeaderHasThreeBytePaletteEntries) {
  EXPECT_TRUE(decodesTo(kCore1Bit, image(2, 2,
                                         {kP1, kP0,  //
                                          kP0, kP1})));
}

TEST(BmpDecode, DirectColoursSkipTheirOptionalPalette) {
  // A 24-bit picture may carry a palette for displays with few colours; with bfOffBits 0 the
  // pixels follow it.
  test::BmpFields f;  // 1 x 1, 24 bits
  f.fileSize = 0;     // unused
  f.offBits = 0;
  f.clrUsed = 2;
  f.palette = {kWhite, kWhite};
  f.pixels = test::byteString({0x30, 0x20, 0x10, 0});  // one pixel, padded
  EXPECT_TRUE(decodesTo(fileOf(f), image(1, 1, {rgb(0x10, 0x20, 0x30)})));
}

// --- Palette sizes ------------------------------------------------------------------------------

TEST(BmpPalette, ClrUsedAboveBitDepthIsClamped) {
  // 1000 entries claimed for 1 bpp; with bfOffBits 0 the pixels must still be found after the
  // two entries that can be indexed.
  Bytes file = copy(k1Bit);
  setU32(file, kClrUsedAt, 1000);
  setU32(file, kOffBitsAt, 0);
  const Pixel a = rgb(0x10, 0x20, 0x30);
  const Pixel b = rgb(0xA0, 0xB0, 0xC0);
  EXPECT_TRUE(decodesTo(file, image(10, 2, {a, b, b, b, b, b, b, b, a, a,  //
                                            b, a, b, a, a, a, a, a, b, b})));
}

TEST(BmpPalette, PaletteEndsWhereThePixelsStart) {
  // biClrUsed 0 claims 256 entries, which the file does not hold; bfOffBits shows there are two.
  Bytes file = copy(k8Bit);
  setU32(file, kClrUsedAt, 0);
  EXPECT_TRUE(decodesTo(file, image(2, 2,
                                    {kP2, kP1,  //
                                     kK, kK})));
}

// --- Bit fields ---------------------------------------------------------------------------------

TEST(BmpBitfields, FiveSixFiveAfterInfoHeader) {
  // (1 * 255 + 15) / 31 = 8, (32 * 255 + 31) / 63 = 130, (30 * 255 + 15) / 31 = 247.
  EXPECT_TRUE(decodesTo(k565, image(2, 1, {rgb(8, 130, 247), kWhite})));
}

TEST(BmpBitfields, TenBitMasksInsideV4HeaderIgnoringAlpha) {
  // (512 * 255 + 511) / 1023 = 128; 2 rounds to 0 and 3 to 1.
  EXPECT_TRUE(decodesTo(kV4Bitfields32, image(2, 1, {rgb(255, 0, 128), rgb(0, 1, 255)})));
}

struct MaskCase {
  const char* name;
  std::uint32_t headerSize;
  std::uint32_t compression;
  std::array<std::uint32_t, 3> masks;  // red, green, blue
  std::uint16_t value;
  Pixel expected;
};

// A 16-bit 1 x 1 picture with the masks where the header size puts them and bfOffBits 0, so the
// decoder must find both the masks and the pixels on its own.
Bytes maskedFile(const MaskCase& c) {
  test::BmpFields f;  // 1 x 1
  f.fileSize = 0;     // unused
  f.offBits = 0;
  f.headerSize = c.headerSize;
  f.bitCount = 16;
  f.compression = c.compression;
  f.masks.assign(c.masks.begin(), c.masks.end());
  if (c.headerSize > 52) f.masks.push_back(0xFF000000);  // an alpha mask, ignored
  // A V2 to V5 header holds its masks, zero-filled to its size; a 40-byte one has them after it.
  if (c.headerSize > 40) f.headerBytes = c.headerSize;
  f.pixels = test::byteString({c.value & 0xFF, c.value >> 8, 0, 0});  // one pixel, padded
  return fileOf(f);
}

TEST(BmpBitfields, MasksFollowTheHeaderSize) {
  constexpr std::array<std::uint32_t, 3> k565Masks = {0xF800, 0x07E0, 0x001F};
  const MaskCase cases[] = {
      {"info header, masks after it", 40, 3, k565Masks, 0x0C1E, rgb(8, 130, 247)},
      {"V2 header", 52, 3, k565Masks, 0x0C1E, rgb(8, 130, 247)},
      {"V3 header", 56, 3, k565Masks, 0x0C1E, rgb(8, 130, 247)},
      {"V4 header", 108, 3, k565Masks, 0x0C1E, rgb(8, 130, 247)},
      {"V5 header", 124, 3, k565Masks, 0x0C1E, rgb(8, 130, 247)},
      {"zero blue mask", 56, 3, {0xF800, 0x07E0, 0}, 0x0C1E, rgb(8, 130, 0)},
      // (1 * 255 + 7) / 15 = 17, (8 * 255 + 7) / 15 = 136.
      {"4-4-4 masks", 108, 3, {0x000F, 0x00F0, 0x0F00}, 0x0F81, rgb(17, 136, 255)},
      // BI_RGB ignores the masks of the header: 0x0C1E is 5-5-5 r 3, g 0, b 30.
      {"BI_RGB with masks present", 124, 0, k565Masks, 0x0C1E, rgb(25, 0, 247)},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(decodesTo(maskedFile(c), image(1, 1, {c.expected})));
  }
}

// --- RLE ----------------------------------------------------------------------------------------

TEST(BmpRle, Rle8RunsDeltaLineEndAndEndOfBitmap) {
  EXPECT_TRUE(decodesTo(kRle8, image(4, 4,
                                     {kK, kK, kK, kK,    //
                                      kK, kK, kP3, kP3,  //
                                      kP2, kK, kK, kK,   //
                                      kP2, kP3, kP0, kP1})));
}

TEST(BmpRle, Rle4NibbleRunsWithoutEndOfBitmap) {
  EXPECT_TRUE(decodesTo(kRle4, image(6, 2,
                                     {kK, kP3, kP0, kP1, kP2, kP3,  //
                                      kP1, kP2, kP1, kP2, kP1, kP2})));
}

TEST(BmpRle, DataEndingBetweenOpcodesKeepsWhatWasDrawn) {
  // Cut after the first line end of kRle8: only row 0 is drawn.
  const Bytes file = copy(std::span(kRle8).first(kRle8DataAt + 10));
  EXPECT_TRUE(decodesTo(file, image(4, 4,
                                    {kK, kK, kK, kK,  //
                                     kK, kK, kK, kK,  //
                                     kK, kK, kK, kK,  //
                                     kP2, kP3, kP0, kP1})));
}

TEST(BmpRle, DeltaAndRunsOutsideThePictureAreClipped) {
  test::BmpFields f;
  f.fileSize = 0;  // unused
  f.width = 2;
  f.height = 2;
  f.bitCount = 8;
  f.compression = 1;  // BI_RLE8
  f.sizeImage = 0;
  f.xPelsPerMeter = f.yPelsPerMeter = 0;
  f.clrUsed = 2;
  f.palette = {kP1, kP2};
  // The opcodes keep one a line, which the formatter would pack into columns.
  // clang-format off
  f.pixels = test::byteString({
      1, 0,              // row 0: one pixel of colour 0
      0, 2, 5, 0,        //   delta right 5, outside the picture
      2, 1,              //   an encoded run there
      0, 3, 1, 1, 1, 0,  //   an absolute run there, padded
      0, 0,              //   line end back to x = 0
      0, 3, 1, 1, 1, 0,  // row 1: three pixels of colour 1, the third outside
      3, 1,              //   three more, all outside
      0, 2, 0, 250,      //   delta far above the picture
      2, 0,              //   a run there
  });
  // clang-format on
  // A pixel spilling over the right edge of the top row would land on the bottom row.
  EXPECT_TRUE(decodesTo(fileOf(f), image(2, 2,
                                         {kP2, kP2,  //
                                          kP1, kK})));
}

// --- Broken files -------------------------------------------------------------------------------

struct BrokenCase {
  const char* name;
  Bytes (*make)();
  BmpError expected;
};

Bytes cut(std::span<const std::uint8_t> bytes, std::size_t size) {
  return copy(bytes.first(size));
}
template <std::size_t N>
Bytes patched32(const std::array<std::uint8_t, N>& base, std::size_t at, std::uint32_t v) {
  Bytes b = copy(base);
  setU32(b, at, v);
  return b;
}
template <std::size_t N>
Bytes patched16(const std::array<std::uint8_t, N>& base, std::size_t at, std::uint32_t v) {
  Bytes b = copy(base);
  setU16(b, at, v);
  return b;
}
Bytes withSize(std::uint32_t width, std::uint32_t height) {
  Bytes b = patched32(k24Bit, kWidthAt, width);
  setU32(b, kHeightAt, height);
  return b;
}

Bytes coreWithSize(std::uint32_t width, std::uint32_t height) {
  Bytes b = patched16(kCore1Bit, kCoreWidthAt, width);
  setU16(b, kCoreHeightAt, height);
  return b;
}

TEST(BmpBroken, EachGivesItsError) {
  using E = BmpError;
  const BrokenCase cases[] = {
      {"empty", [] { return Bytes{}; }, E::NotABitmap},
      {"not BM", [] { return patched16(k24Bit, 0, 'B' | 'A' << 8); }, E::NotABitmap},
      {"file header cut", [] { return cut(k24Bit, 13); }, E::NotABitmap},
      {"no header size", [] { return cut(k24Bit, 16); }, E::Truncated},
      {"info header cut", [] { return cut(k24Bit, 40); }, E::Truncated},
      {"V4 header cut", [] { return cut(kV4Bitfields32, 100); }, E::Truncated},
      {"core header cut", [] { return cut(kCore1Bit, 24); }, E::Truncated},
      {"header size 64", [] { return patched32(k24Bit, kHeaderSizeAt, 64); }, E::UnsupportedHeader},
      {"header size 0", [] { return patched32(k24Bit, kHeaderSizeAt, 0); }, E::UnsupportedHeader},
      {"palette cut", [] { return cut(k4Bit, 60); }, E::Truncated},
      {"core palette cut", [] { return cut(kCore1Bit, 30); }, E::Truncated},
      {"masks cut", [] { return cut(k565, 60); }, E::Truncated},
      {"pixels cut", [] { return cut(k24Bit, k24Bit.size() - 4); }, E::Truncated},
      {"first row cut", [] { return cut(k24Bit, 60); }, E::Truncated},
      {"no pixels at all", [] { return cut(k32Bit, 54); }, E::Truncated},
      {"bfOffBits past the end", [] { return patched32(k24Bit, kOffBitsAt, 1000); }, E::Truncated},
      {"bfOffBits in the header", [] { return patched32(k24Bit, kOffBitsAt, 20); },
       E::Inconsistent},
      {"bfOffBits in the masks", [] { return patched32(k565, kOffBitsAt, 58); }, E::Inconsistent},
      {"zero width", [] { return patched32(k24Bit, kWidthAt, 0); }, E::Inconsistent},
      {"negative width", [] { return withSize(static_cast<std::uint32_t>(-3), 2); },
       E::Inconsistent},
      {"zero height", [] { return patched32(k24Bit, kHeightAt, 0); }, E::Inconsistent},
      {"core zero width", [] { return patched16(kCore1Bit, kCoreWidthAt, 0); }, E::Inconsistent},
      {"zero planes", [] { return patched16(k24Bit, kPlanesAt, 0); }, E::Inconsistent},
      {"two planes", [] { return patched16(k24Bit, kPlanesAt, 2); }, E::Inconsistent},
      {"2 bpp", [] { return patched16(k24Bit, kBitCountAt, 2); }, E::UnsupportedFormat},
      {"0 bpp", [] { return patched16(k24Bit, kBitCountAt, 0); }, E::UnsupportedFormat},
      {"64 bpp", [] { return patched16(k24Bit, kBitCountAt, 64); }, E::UnsupportedFormat},
      {"BI_JPEG", [] { return patched32(k24Bit, kCompressionAt, 4); }, E::UnsupportedFormat},
      {"BI_PNG", [] { return patched32(k24Bit, kCompressionAt, 5); }, E::UnsupportedFormat},
      {"BI_ALPHABITFIELDS", [] { return patched32(k32Bit, kCompressionAt, 6); },
       E::UnsupportedFormat},
      {"non-contiguous mask", [] { return patched32(k565, kRedMaskAt, 0xF801); },
       E::UnsupportedFormat},
      {"RLE8 at 24 bpp", [] { return patched32(k24Bit, kCompressionAt, 1); }, E::Inconsistent},
      {"RLE4 at 8 bpp", [] { return patched32(kRle8, kCompressionAt, 2); }, E::Inconsistent},
      {"bit fields at 24 bpp", [] { return patched32(k24Bit, kCompressionAt, 3); },
       E::Inconsistent},
      {"RLE top-down", [] { return patched32(kRle8, kHeightAt, static_cast<std::uint32_t>(-4)); },
       E::Inconsistent},
      {"huge", [] { return withSize(0x7FFFFFFF, 0x7FFFFFFF); }, E::TooLarge},
      {"height INT32_MIN", [] { return withSize(1, 0x80000000); }, E::TooLarge},
      {"one row over the cap", [] { return withSize(4096, 4097); }, E::TooLarge},
      // Exactly at the cap is allowed, and then fails only for the missing pixels.
      {"at the cap", [] { return withSize(4096, static_cast<std::uint32_t>(-4096)); },
       E::Truncated},
      {"core header huge", [] { return coreWithSize(0xFFFF, 0xFFFF); }, E::TooLarge},
      {"RLE8 cut inside a run", [] { return cut(kRle8, kRle8DataAt + 4); }, E::Truncated},
      {"RLE8 cut before a run's padding", [] { return cut(kRle8, kRle8DataAt + 5); }, E::Truncated},
      {"RLE8 cut inside an opcode", [] { return cut(kRle8, kRle8DataAt + 7); }, E::Truncated},
      {"RLE8 cut inside a delta", [] { return cut(kRle8, kRle8DataAt + 15); }, E::Truncated},
      {"RLE4 cut before a run's padding", [] { return cut(kRle4, kRle4.size() - 1); },
       E::Truncated},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.make();
    const auto result = decodeBmp(file);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.expected);
  }
}

// A lower cap on the pixel count refuses pictures above it exactly as the 64 MiB limit does:
// TooLarge, before the pixel data is looked at. Each case is decoded with a cap relative to the
// picture's pixel count.
TEST(BmpLimits, ALowerCapRefusesLargerPicturesLikeTheDefaultLimit) {
  struct LimitCase {
    const char* name;
    std::span<const std::uint8_t> bytes;
    std::size_t pixels;
  };
  const Bytes pixelsCut = cut(k24Bit, 60);
  const LimitCase cases[] = {
      {"24 bpp, 3 x 2", k24Bit, 6},
      {"1 bpp, 10 x 2", k1Bit, 20},
      {"core header, 2 x 2", kCore1Bit, 4},
      {"RLE8, 4 x 4", kRle8, 16},
      {"RLE4, 6 x 2", kRle4, 12},
      {"24 bpp with its pixels cut", pixelsCut, 6},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unlimited = decodeBmp(c.bytes);
    const auto atTheCap = decodeBmp(c.bytes, BmpLimits{c.pixels});
    ASSERT_EQ(atTheCap.ok(), unlimited.ok());
    if (unlimited.ok()) {
      EXPECT_TRUE(sameImage(atTheCap.value(), unlimited.value()));
    } else {
      EXPECT_EQ(atTheCap.error(), unlimited.error());
    }
    for (const std::size_t cap : {c.pixels - 1, std::size_t{1}, std::size_t{0}}) {
      const auto over = decodeBmp(c.bytes, BmpLimits{cap});
      ASSERT_FALSE(over.ok()) << "cap " << cap;
      EXPECT_EQ(over.error(), BmpError::TooLarge) << "cap " << cap;
    }
  }
}

TEST(BmpLimits, ACapAboveTheDefaultLimitKeepsTheDefault) {
  const BmpLimits unbounded{SIZE_MAX};
  const auto overDefault = decodeBmp(withSize(4096, 4097), unbounded);
  ASSERT_FALSE(overDefault.ok());
  EXPECT_EQ(overDefault.error(), BmpError::TooLarge);
  // At the default limit only the missing pixels fail.
  const auto atDefault = decodeBmp(withSize(4096, static_cast<std::uint32_t>(-4096)), unbounded);
  ASSERT_FALSE(atDefault.ok());
  EXPECT_EQ(atDefault.error(), BmpError::Truncated);
  EXPECT_EQ(BmpLimits{}.maxPixels, kMaxBmpPixelBytes / 4);
}

TEST(BmpBroken, OnlyTheLastRowMayLackItsPadding) {
  // Dropping the padding of the last row keeps every pixel; one byte more is a loss.
  EXPECT_TRUE(decodesTo(cut(k24Bit, k24Bit.size() - 3),
                        image(3, 2,
                              {kRed, kGreen, kBlue,  //
                               rgb(3, 2, 1), rgb(0x30, 0x20, 0x10), rgb(0x80, 0, 0xFF)})));
  const auto result = decodeBmp(cut(k24Bit, k24Bit.size() - 4));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), BmpError::Truncated);
}

TEST(BmpBroken, EveryShorterPrefixOfAnUncompressedFileFails) {
  // The number of padding bytes ending each file, which may go missing.
  struct Fixture {
    const char* name;
    std::span<const std::uint8_t> bytes;
    std::size_t lastPadding;
  };
  const Fixture fixtures[] = {
      {"1 bpp", k1Bit, 2},   {"4 bpp", k4Bit, 2},       {"8 bpp", k8Bit, 2},
      {"16 bpp", k16Bit, 2}, {"24 bpp", k24Bit, 3},     {"32 bpp", k32Bit, 0},
      {"5-6-5", k565, 0},    {"V4", kV4Bitfields32, 0}, {"core", kCore1Bit, 3},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(decodeBmp(f.bytes).ok());
    for (std::size_t size = 0; size < f.bytes.size() - f.lastPadding; ++size) {
      EXPECT_FALSE(decodeBmp(f.bytes.first(size)).ok()) << "prefix of " << size << " bytes";
    }
  }
}

TEST(BmpBroken, EveryErrorHasItsOwnDescription) {
  const BmpError errors[] = {BmpError::NotABitmap,        BmpError::Truncated,
                             BmpError::UnsupportedHeader, BmpError::UnsupportedFormat,
                             BmpError::Inconsistent,      BmpError::TooLarge};
  for (const BmpError a : errors) {
    EXPECT_FALSE(describe(a).empty());
    for (const BmpError b : errors) {
      if (a != b) {
        EXPECT_NE(describe(a), describe(b));
      }
    }
  }
}

// --- Encoders -----------------------------------------------------------------------------------

// A picture with a different colour in each pixel.
Bitmap gradient(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.set(x, y,
            rgb(static_cast<std::uint8_t>(x * 37 + 1), static_cast<std::uint8_t>(y * 53 + 2),
                static_cast<std::uint8_t>(x * 11 + y * 7 + 3)));
    }
  }
  return b;
}

TEST(BmpEncode, TwentyFourBitRoundTripsAtEveryPadding) {
  for (int width = 1; width <= 5; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const Bitmap picture = gradient(width, 3);
    const Bytes file = encodeBmp24(picture);
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 54 + 3 * stride);
    EXPECT_EQ(u32At(file, kFileSizeAt), file.size());
    EXPECT_EQ(u32At(file, kOffBitsAt), 54u);
    EXPECT_EQ(u32At(file, kSizeImageAt), 3 * stride);
    EXPECT_TRUE(decodesTo(file, picture));
    // Byte for byte the file the tests' builder makes of the same fields.
    EXPECT_EQ(file, fileOf(test::bmp24(picture)));
  }
}

TEST(BmpEncode, TwentyFourBitLayout) {
  const Bitmap picture = image(1, 2, {kRed, rgb(0x01, 0x02, 0x03)});
  const Bytes file = encodeBmp24(picture);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(u32At(file, kHeaderSizeAt), 40u);
  EXPECT_EQ(u32At(file, kWidthAt), 1u);
  EXPECT_EQ(u32At(file, kHeightAt), 2u);  // positive: bottom-up
  EXPECT_EQ(u16At(file, kPlanesAt), 1u);
  EXPECT_EQ(u16At(file, kBitCountAt), 24u);
  EXPECT_EQ(u32At(file, kCompressionAt), 0u);
  EXPECT_EQ(u32At(file, kXPelsAt), 2835u);
  EXPECT_EQ(u32At(file, kYPelsAt), 2835u);
  EXPECT_EQ(u32At(file, kClrUsedAt), 0u);
  // The bottom row comes first, blue first, then padding to 4 bytes.
  const Bytes pixels(file.begin() + 54, file.end());
  EXPECT_EQ(pixels, (Bytes{0x03, 0x02, 0x01, 0, 0x00, 0x00, 0xFF, 0}));
}

TEST(BmpEncode, EightBitRoundTripsThroughItsPalette) {
  const Pixel palette[] = {kP0, kP1, kP2};
  // Five pixels a row, so each row is padded by three bytes. kRed and kBlue are not in the
  // palette; one sorts below its colours and one above.
  const Bitmap picture = image(5, 2,
                               {kP0, kP1, kP2, kRed, kP0,  //
                                kP2, kBlue, kP2, kP1, kP0});
  const Bytes file = encodeBmp8(picture, palette);
  ASSERT_EQ(file.size(), 54u + 3 * 4 + 2 * 8);
  EXPECT_EQ(u32At(file, kFileSizeAt), file.size());
  EXPECT_EQ(u32At(file, kOffBitsAt), 54u + 12);
  EXPECT_EQ(u16At(file, kBitCountAt), 8u);
  EXPECT_EQ(u32At(file, kClrUsedAt), 3u);
  EXPECT_EQ(u32At(file, kSizeImageAt), 16u);
  EXPECT_EQ(u32At(file, kXPelsAt), 2835u);
  EXPECT_TRUE(decodesTo(file, image(5, 2,
                                    {kP0, kP1, kP2, kP0, kP0,  //
                                     kP2, kP0, kP2, kP1, kP0})));
}

TEST(BmpEncode, EightBitUsesFirstOfRepeatedColours) {
  const Pixel palette[] = {kP0, kP1, kP1, kP2};
  const Bytes file = encodeBmp8(image(3, 1, {kP2, kP1, kP0}), palette);
  ASSERT_EQ(file.size(), 54u + 4 * 4 + 4);
  EXPECT_EQ(Bytes(file.begin() + 70, file.end()), (Bytes{3, 1, 0, 0}));
}

TEST(BmpEncode, EightBitKeepsAtMost256Colours) {
  std::vector<Pixel> palette(300);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<Pixel>(i * 1000);
  const Bitmap picture = image(2, 1, {palette[255], palette[299]});
  const Bytes file = encodeBmp8(picture, palette);
  EXPECT_EQ(u32At(file, kClrUsedAt), 256u);
  EXPECT_TRUE(decodesTo(file, image(2, 1, {palette[255], palette[0]})));
}

TEST(BmpEncode, EightBitWithEmptyPaletteIsBlack) {
  const Bytes file = encodeBmp8(image(2, 1, {kRed, kGreen}), {});
  EXPECT_EQ(u32At(file, kClrUsedAt), 1u);
  EXPECT_TRUE(decodesTo(file, image(2, 1, {kK, kK})));
}

}  // namespace
}  // namespace sv
