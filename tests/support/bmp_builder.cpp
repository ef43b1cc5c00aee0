/*
 * Turns header fields into the bytes of a BMP file. bmp24 derives the fields and the padded rows
 * from a picture, solidBmp passes such fields on to bmpFile, and bmpFile appends the parts in file
 * order, computing a size or offset only where the caller left it unset. Values that contradict
 * each other are written without a check, which lets a test build a malformed file.
 */
#include "support/bmp_builder.h"

namespace sv::test {
namespace {

// Lowest byte first: 2835 (0x0B13) in four bytes becomes 13 0B 00 00. Bytes of the value beyond
// the count are dropped.
void putLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderBase = 40;

}  // namespace

std::string bmpFile(const BmpFields& f) {
  const auto maskBytes = static_cast<std::uint32_t>(4 * f.masks.size());
  // Three masks make 40 + 12 = 52 header bytes, so with no palette the pixels start by default at
  // 14 + 52 = 66.
  const std::uint32_t headerBytes = f.headerBytes.value_or(kInfoHeaderBase + maskBytes);
  const auto paletteBytes = static_cast<std::uint32_t>(4 * f.palette.size());
  const std::uint64_t fileSize =
      std::uint64_t{kFileHeaderSize} + headerBytes + paletteBytes + f.pixels.size();
  const std::uint32_t offBits = f.offBits.value_or(kFileHeaderSize + headerBytes + paletteBytes);

  std::string out;
  out.reserve(static_cast<std::size_t>(fileSize));
  out += "BM";                                                               // bfType
  putLe(out, f.fileSize.value_or(static_cast<std::uint32_t>(fileSize)), 4);  // bfSize
  putLe(out, 0, 4);                                     // bfReserved1, bfReserved2
  putLe(out, offBits, 4);                               // bfOffBits
  putLe(out, f.headerSize, 4);                          // biSize
  putLe(out, static_cast<std::uint32_t>(f.width), 4);   // biWidth
  putLe(out, static_cast<std::uint32_t>(f.height), 4);  // biHeight
  putLe(out, f.planes, 2);                              // biPlanes
  putLe(out, f.bitCount, 2);                            // biBitCount
  putLe(out, f.compression, 4);                         // biCompression
  putLe(out, f.sizeImage.value_or(static_cast<std::uint32_t>(f.pixels.size())), 4);
  putLe(out, f.xPelsPerMeter, 4);
  putLe(out, f.yPelsPerMeter, 4);
  putLe(out, f.clrUsed, 4);
  putLe(out, f.clrImportant, 4);
  for (const std::uint32_t mask : f.masks) putLe(out, mask, 4);
  const std::size_t headerEnd = kFileHeaderSize + std::size_t{headerBytes};
  // This only grows the output: a headerBytes smaller than what is already written cuts nothing.
  if (out.size() < headerEnd) out.resize(headerEnd, '\0');
  for (const Pixel p : f.palette) {
    out.push_back(static_cast<char>(blueOf(p)));
    out.push_back(static_cast<char>(greenOf(p)));
    out.push_back(static_cast<char>(redOf(p)));
    out.push_back(0);
  }
  out += f.pixels;
  return out;
}

std::string byteString(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

BmpFields bmp24(const Bitmap& picture, RowOrder order) {
  BmpFields f;
  f.width = picture.width();
  f.height = order == RowOrder::BottomUp ? picture.height() : -picture.height();
  for (int i = 0; i < picture.height(); ++i) {
    // Bottom-up files store the picture's last row first: with three rows, i = 0 reads y = 2.
    const int y = order == RowOrder::BottomUp ? picture.height() - 1 - i : i;
    for (const Pixel p : picture.row(y)) {
      f.pixels.push_back(static_cast<char>(blueOf(p)));
      f.pixels.push_back(static_cast<char>(greenOf(p)));
      f.pixels.push_back(static_cast<char>(redOf(p)));
    }
    // The count starts from the row's own bytes: width 3 gives 9 and adds three zeros, width 5
    // gives 15 and adds one.
    for (std::size_t n = std::size_t(picture.width()) * 3; n % 4 != 0; ++n) f.pixels.push_back(0);
  }
  return f;
}

std::string solidBmp(int width, int height, Pixel colour) {
  return bmpFile(bmp24(Bitmap(width, height, colour)));
}

}  // namespace sv::test
