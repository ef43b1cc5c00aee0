// The BMP files of the tests, built from their header fields. Every field is written exactly as
// given, so that a fixture can claim what it likes (a header size the file does not hold, a
// palette larger than the file, a compression that does not exist); by default the fields
// describe the file as it is. Fixtures that document a layout byte by byte stay inline in their
// tests; this is for the many that need a valid picture or one field changed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace sv::test {

struct BmpFields {
  // BITMAPFILEHEADER
  std::optional<std::uint32_t> fileSize;  // bfSize; by default the length of the file
  // bfOffBits; by default right after the headers, the masks and the palette entries written.
  std::optional<std::uint32_t> offBits;
  // BITMAPINFOHEADER: its first 40 bytes are written whatever biSize says.
  std::uint32_t headerSize = 40;           // biSize
  std::int32_t width = 1;                  // biWidth
  std::int32_t height = 1;                 // biHeight, negative for top-down rows
  std::uint16_t planes = 1;                // biPlanes
  std::uint16_t bitCount = 24;             // biBitCount
  std::uint32_t compression = 0;           // biCompression: 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  std::optional<std::uint32_t> sizeImage;  // biSizeImage; by default the length of `pixels`
  std::uint32_t xPelsPerMeter = 2835;      // biXPelsPerMeter
  std::uint32_t yPelsPerMeter = 2835;      // biYPelsPerMeter
  std::uint32_t clrUsed = 0;               // biClrUsed
  std::uint32_t clrImportant = 0;          // biClrImportant
  // After those 40 bytes: the colour masks (red, green, blue, and alpha if given) that a V2 to V5
  // header holds in itself and a 40-byte one has after it with BI_BITFIELDS.
  std::vector<std::uint32_t> masks;
  // The bytes of the info header in the file, masks included, zero-filled after them (the colour
  // space of a V4 or V5 header); by default the 40 bytes and the masks.
  std::optional<std::uint32_t> headerBytes;
  std::vector<Pixel> palette;  // the entries written (blue, green, red, 0), whatever clrUsed claims
  std::string pixels;          // the pixel data, written as it is
};

// The file: the 14-byte file header, the info header, the palette, the pixel data.
std::string bmpFile(const BmpFields& fields);

// Bytes given as numbers, for pixel data and RLE opcodes written one a line.
std::string byteString(std::initializer_list<int> values);

enum class RowOrder { BottomUp, TopDown };

// The fields of an uncompressed 24-bit file of `picture`: its rows blue, green, red, each padded
// to four bytes, in the given order (bottom-up is what the program's own encoder writes).
BmpFields bmp24(const Bitmap& picture, RowOrder order = RowOrder::BottomUp);

// A 24-bit file of one colour, bottom-up: the pictures of most skin fixtures.
std::string solidBmp(int width, int height, Pixel colour);

}  // namespace sv::test
