// PNG writing without compression: the file is about as large as the raw pixels, which is fine
// for the small faces and frames it is made for.
#include "core/png.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sv {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = makeCrcTable();

// A stored deflate block carries at most this many bytes.
constexpr std::size_t kStoredBlockMax = 65535;

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Length, type, data, and the CRC over type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian32(out, crc32(std::span(out).subspan(typeAt)));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  crc = ~crc;
  for (const std::uint8_t b : bytes) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the reduction.
  while (!bytes.empty()) {
    const std::size_t run = std::min<std::size_t>(bytes.size(), 5552);
    for (const std::uint8_t byte : bytes.first(run)) {
      a += byte;
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    bytes = bytes.subspan(run);
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
  if (bitmap.empty()) return {};
  const auto width = static_cast<std::uint32_t>(bitmap.width());
  const auto height = static_cast<std::uint32_t>(bitmap.height());

  // The filtered image data: per row a filter byte 0 (none), then red, green, blue.
  std::vector<std::uint8_t> raw;
  raw.reserve((std::size_t{width} * 3 + 1) * height);
  for (int y = 0; y < bitmap.height(); ++y) {
    raw.push_back(0);
    for (const Pixel p : bitmap.row(y)) {
      raw.push_back(redOf(p));
      raw.push_back(greenOf(p));
      raw.push_back(blueOf(p));
    }
  }

  // The zlib stream: header (deflate, 32 KiB window, no dictionary, check bits), stored blocks,
  // Adler-32 of the raw data.
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  zlib.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + length == raw.size();
    zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
    zlib.push_back(static_cast<std::uint8_t>(length));
    zlib.push_back(static_cast<std::uint8_t>(length >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~length));
    zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  putBigEndian32(zlib, adler32(raw));

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian32(header, width);
  putBigEndian32(header, height);
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // depth 8, truecolour, deflate, filter 0, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlib);
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace sv
