// Reads Windows BMP files into Bitmaps and writes 24-bit and 8-bit ones.
//
// Skin packages come from anywhere, so the decoder treats every byte as hostile: each field goes
// through a bounds-checked little-endian read, sizes are computed in 64 bits, and the pixel count
// is capped before anything is allocated. Leniencies, each chosen so that a damaged file still
// shows what it can without ever reading outside the data:
//   - bfSize, biSizeImage, the resolution and biClrImportant are not trusted and not used.
//   - biClrUsed above 2^bpp (for 1, 4 and 8 bpp) is clamped to 2^bpp: the extra entries could
//     never be indexed anyway.
//   - When bfOffBits points inside the palette, the palette ends there; the entries cut off give
//     black, like any index beyond a short palette.
//   - The last row of uncompressed data may lack its padding.
//   - RLE data may end without the end-of-bitmap marker, provided it ends between two opcodes;
//     it is read up to the end of the file, whatever biSizeImage says.
//   - A 12-byte core header takes the same bit depths as the others (without compression).
// A compression used with a bit depth it cannot have (RLE8 at 4 bpp, bit fields at 24 bpp) is
// Inconsistent; masks whose bits are not contiguous are UnsupportedFormat.
#include "core/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "core/result.h"

namespace sv {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// Sequential little-endian reads. A read that would pass the end of the data gives 0 and leaves
// the reader failed, so a header is read field by field and checked once.
class LeReader {
 public:
  LeReader(std::span<const std::uint8_t> data, std::size_t pos) : data_(data), pos_(pos) {}

  std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  bool ok() const { return ok_; }

 private:
  std::uint64_t take(std::size_t n) {
    if (!ok_ || pos_ > data_.size() || data_.size() - pos_ < n) {
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += n;
    return value;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  bool ok_ = true;
};

// One colour channel of a bit-field pixel, scaled from its own width to 8 bits with rounding.
class Channel {
 public:
  // No value for a mask whose bits are not contiguous. A zero mask makes a channel that is
  // always 0.
  static std::optional<Channel> fromMask(std::uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.shift_ = std::countr_zero(mask);
    const std::uint32_t max = mask >> c.shift_;
    // Contiguous ones shifted down are of the form 2^n - 1; the addition wraps for n = 32.
    if ((max & (max + 1)) != 0) return std::nullopt;
    c.mask_ = mask;
    c.max_ = max;
    if (max < c.table_.size()) {
      for (std::uint32_t v = 0; v <= max; ++v) c.table_[v] = exactScale(v, max);
    }
    return c;
  }

  std::uint8_t scale(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    const std::uint32_t v = (pixel & mask_) >> shift_;
    return max_ < table_.size() ? table_[v] : exactScale(v, max_);
  }

 private:
  static std::uint8_t exactScale(std::uint32_t v, std::uint32_t max) {
    return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + max / 2) / max);
  }

  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  // Widths up to 8 bits, the common ones, are looked up rather than divided per pixel.
  std::array<std::uint8_t, 256> table_{};
};

struct Channels {
  Channel red;
  Channel green;
  Channel blue;

  Pixel pixel(std::uint32_t v) const { return rgb(red.scale(v), green.scale(v), blue.scale(v)); }
};

struct Header {
  std::uint32_t offBits = 0;
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for top-down rows
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t clrUsed = 0;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue, when inside the header
};

bool isKnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

bool isKnownBitCount(std::uint16_t bits) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

// Reads the file header and the info header of any known size. The caller has checked that
// the data holds the file header and the size field.
Result<Header, BmpError> readHeader(std::span<const std::uint8_t> data) {
  Header h;
  LeReader file(data, 10);
  h.offBits = file.u32();
  h.size = file.u32();
  if (!isKnownHeaderSize(h.size)) return Failure{BmpError::UnsupportedHeader};
  if (data.size() - kFileHeaderSize < h.size) return Failure{BmpError::Truncated};

  LeReader info(data, kFileHeaderSize + 4);
  if (h.size == kCoreHeaderSize) {
    h.width = info.u16();
    h.height = info.u16();
    h.planes = info.u16();
    h.bitCount = info.u16();
  } else {
    h.width = info.i32();
    h.height = info.i32();
    h.planes = info.u16();
    h.bitCount = info.u16();
    h.compression = info.u32();
    info.u32();  // biSizeImage
    info.u32();  // biXPelsPerMeter
    info.u32();  // biYPelsPerMeter
    h.clrUsed = info.u32();
    info.u32();  // biClrImportant
    if (h.size > kInfoHeaderSize) {
      for (std::uint32_t& mask : h.masks) mask = info.u32();
    }
  }
  // The size check above makes this unreachable; it stays as the guard of the reads.
  if (!info.ok()) return Failure{BmpError::Truncated};
  return h;
}

// The 8-bit palette index of each pixel of a row of 1, 4 or 8 bits per pixel.
void decodeIndexedRow(const std::uint8_t* src, int bits, const std::array<Pixel, 256>& palette,
                      std::span<Pixel> out) {
  const std::size_t width = out.size();
  switch (bits) {
    case 1:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
      }
      break;
    case 4:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = palette[(src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F];
      }
      break;
    default:
      for (std::size_t x = 0; x < width; ++x) out[x] = palette[src[x]];
      break;
  }
}

void decodeDirectRow(const std::uint8_t* src, int bits, bool bitfields, const Channels& channels,
                     std::span<Pixel> out) {
  const std::size_t width = out.size();
  if (bits == 16) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = src + 2 * x;
      out[x] = channels.pixel(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8);
    }
  } else if (bits == 24) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = src + 3 * x;
      out[x] = rgb(p[2], p[1], p[0]);
    }
  } else if (!bitfields) {
    // 32-bit BI_RGB: blue, green, red and an unused byte.
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = src + 4 * x;
      out[x] = rgb(p[2], p[1], p[0]);
    }
  } else {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = src + 4 * x;
      out[x] = channels.pixel(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                              std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    }
  }
}

// Decodes RLE8 or RLE4 data into a bitmap already filled with black. Rows are counted from the
// bottom. Runs and deltas that leave the picture are clipped, never wrapped. Each opcode costs
// at most one step per pixel it writes inside a row, so the time stays bounded by the input size
// and the picture. Returns false when the data ends inside an opcode or a run.
bool decodeRle(std::span<const std::uint8_t> src, int bits, const std::array<Pixel, 256>& palette,
               Bitmap& out) {
  const std::int64_t width = out.width();
  const std::int64_t height = out.height();
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t pos = 0;
  // Past the top row nothing more can be written: deltas and line ends only move upwards.
  while (pos < src.size() && y < height) {
    if (src.size() - pos < 2) return false;
    const std::uint8_t count = src[pos];
    const std::uint8_t value = src[pos + 1];
    pos += 2;
    const std::span<Pixel> row = out.row(static_cast<int>(height - 1 - y));

    if (count > 0) {
      // An encoded run: one index for RLE8, two alternating ones (high nibble first) for RLE4.
      const std::int64_t end = std::min<std::int64_t>(x + count, width);
      for (std::int64_t i = x; i < end; ++i) {
        const std::int64_t k = i - x;
        const std::uint8_t index =
            bits == 8 ? value : static_cast<std::uint8_t>(k % 2 == 0 ? value >> 4 : value & 0x0F);
        row[static_cast<std::size_t>(i)] = palette[index];
      }
      x += count;
      continue;
    }

    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta: right and up
        if (src.size() - pos < 2) return false;
        x += src[pos];
        y += src[pos + 1];
        pos += 2;
        break;
      default: {  // an absolute run of `value` indices, padded to a whole number of 16-bit words
        const std::size_t n = value;
        const std::size_t bytes = bits == 8 ? n : (n + 1) / 2;
        const std::size_t padded = bytes + (bytes % 2);
        if (src.size() - pos < padded) return false;
        const std::uint8_t* run = src.data() + pos;
        const std::int64_t end = std::min<std::int64_t>(x + static_cast<std::int64_t>(n), width);
        for (std::int64_t i = x; i < end; ++i) {
          const auto k = static_cast<std::size_t>(i - x);
          const std::uint8_t index =
              bits == 8 ? run[k]
                        : static_cast<std::uint8_t>((run[k / 2] >> (k % 2 == 0 ? 4 : 0)) & 0x0F);
          row[static_cast<std::size_t>(i)] = palette[index];
        }
        x += static_cast<std::int64_t>(n);
        pos += padded;
        break;
      }
    }
  }
  return true;
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}

// File header and BITMAPINFOHEADER of an uncompressed bottom-up BMP whose palette (if any)
// has `colours` 4-byte entries.
std::vector<std::uint8_t> startBmp(const Bitmap& bitmap, std::uint16_t bits,
                                   std::uint32_t colours) {
  const std::uint64_t stride = (static_cast<std::uint64_t>(bitmap.width()) * bits + 31) / 32 * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(bitmap.height());
  const std::uint64_t offBits = kFileHeaderSize + kInfoHeaderSize + std::uint64_t{colours} * 4;
  const std::uint64_t fileSize = offBits + imageSize;

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(fileSize));
  out.push_back('B');
  out.push_back('M');
  putU32(out, static_cast<std::uint32_t>(fileSize));
  putU32(out, 0);  // reserved
  putU32(out, static_cast<std::uint32_t>(offBits));
  putU32(out, kInfoHeaderSize);
  putU32(out, static_cast<std::uint32_t>(bitmap.width()));
  putU32(out, static_cast<std::uint32_t>(bitmap.height()));
  putU16(out, 1);  // planes
  putU16(out, bits);
  putU32(out, kRgb);
  putU32(out, static_cast<std::uint32_t>(imageSize));
  putU32(out, kPixelsPerMetre);
  putU32(out, kPixelsPerMetre);
  putU32(out, colours);
  putU32(out, 0);  // every colour is important
  return out;
}

void padRow(std::vector<std::uint8_t>& out, std::size_t rowBytes) {
  for (std::size_t i = rowBytes; i % 4 != 0; ++i) out.push_back(0);
}

}  // namespace

std::string_view describe(BmpError error) {
  switch (error) {
    case BmpError::NotABitmap:
      return "not a BMP file";
    case BmpError::Truncated:
      return "the BMP file ends early";
    case BmpError::UnsupportedHeader:
      return "unknown BMP header version";
    case BmpError::UnsupportedFormat:
      return "unsupported BMP bit depth or compression";
    case BmpError::Inconsistent:
      return "contradictory BMP header fields";
    case BmpError::TooLarge:
      return "BMP picture too large";
  }
  return "unknown BMP error";
}

Result<Bitmap, BmpError> decodeBmp(std::span<const std::uint8_t> data, BmpLimits limits) {
  if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
    return Failure{BmpError::NotABitmap};
  }
  if (data.size() < kFileHeaderSize + 4) return Failure{BmpError::Truncated};
  auto headerResult = readHeader(data);
  if (!headerResult) return Failure{headerResult.error()};
  const Header& h = headerResult.value();

  if (h.planes != 1 || h.width <= 0 || h.height == 0) return Failure{BmpError::Inconsistent};
  if (!isKnownBitCount(h.bitCount) || h.compression > kBitfields) {
    return Failure{BmpError::UnsupportedFormat};
  }
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  const bool bitfields = h.compression == kBitfields;
  if ((h.compression == kRle8 && h.bitCount != 8) || (h.compression == kRle4 && h.bitCount != 4) ||
      (bitfields && h.bitCount != 16 && h.bitCount != 32)) {
    return Failure{BmpError::Inconsistent};
  }
  const bool topDown = h.height < 0;
  // RLE deltas and line ends only move up the picture, which makes no sense for top-down rows.
  if (rle && topDown) return Failure{BmpError::Inconsistent};

  // The height is held in 64 bits, so even INT32_MIN negates safely; the product is at most
  // 2^31 * 2^31 and is compared before anything is multiplied by the pixel size.
  const std::uint64_t width = static_cast<std::uint64_t>(h.width);
  const std::uint64_t height = static_cast<std::uint64_t>(topDown ? -h.height : h.height);
  if (width * height > std::min(limits.maxPixels, kMaxBmpPixels)) {
    return Failure{BmpError::TooLarge};
  }

  // Masks follow a 40-byte header; the longer headers hold them. Other compressions ignore them.
  std::uint64_t headersEnd = kFileHeaderSize + h.size;
  Channels channels;
  if (bitfields || h.bitCount == 16) {
    std::array<std::uint32_t, 3> masks = {0x7C00, 0x03E0, 0x001F};  // 16-bit BI_RGB is 5-5-5
    if (bitfields && h.size == kInfoHeaderSize) {
      LeReader reader(data, static_cast<std::size_t>(headersEnd));
      for (std::uint32_t& mask : masks) mask = reader.u32();
      if (!reader.ok()) return Failure{BmpError::Truncated};
      headersEnd += 12;
    } else if (bitfields) {
      masks = h.masks;
    }
    const auto red = Channel::fromMask(masks[0]);
    const auto green = Channel::fromMask(masks[1]);
    const auto blue = Channel::fromMask(masks[2]);
    if (!red || !green || !blue) return Failure{BmpError::UnsupportedFormat};
    channels = {*red, *green, *blue};
  }
  if (h.offBits != 0 && h.offBits < headersEnd) return Failure{BmpError::Inconsistent};

  // Indices beyond the palette stay black.
  std::array<Pixel, 256> palette{};
  std::uint64_t paletteEnd = headersEnd;
  const std::uint64_t entrySize = h.size == kCoreHeaderSize ? 3 : 4;
  if (h.bitCount <= 8) {
    const std::uint64_t most = std::uint64_t{1} << h.bitCount;
    std::uint64_t entries = h.clrUsed == 0 ? most : std::min<std::uint64_t>(h.clrUsed, most);
    if (h.offBits != 0) entries = std::min(entries, (h.offBits - headersEnd) / entrySize);
    paletteEnd = headersEnd + entries * entrySize;
    if (paletteEnd > data.size()) return Failure{BmpError::Truncated};
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = data.data() + headersEnd + i * entrySize;
      palette[i] = rgb(e[2], e[1], e[0]);
    }
  } else {
    // A palette may come with direct colours as a hint for displays; only its length matters.
    paletteEnd = headersEnd + std::uint64_t{h.clrUsed} * entrySize;
  }

  const std::uint64_t start = h.offBits != 0 ? h.offBits : paletteEnd;
  if (start > data.size()) return Failure{BmpError::Truncated};
  const std::span<const std::uint8_t> pixels = data.subspan(static_cast<std::size_t>(start));

  const int bits = h.bitCount;
  if (rle) {
    // How much RLE data a picture needs cannot be known before decoding it; the cap bounds the
    // allocation.
    Bitmap out(static_cast<int>(width), static_cast<int>(height), kBlack);
    if (!decodeRle(pixels, bits, palette, out)) return Failure{BmpError::Truncated};
    return out;
  }

  const std::uint64_t rowBits = width * h.bitCount;
  const std::uint64_t rowBytes = (rowBits + 7) / 8;
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  if (pixels.size() < stride * (height - 1) + rowBytes) return Failure{BmpError::Truncated};
  Bitmap out(static_cast<int>(width), static_cast<int>(height));
  for (std::uint64_t r = 0; r < height; ++r) {
    const std::uint8_t* src = pixels.data() + r * stride;
    const std::span<Pixel> row = out.row(static_cast<int>(topDown ? r : height - 1 - r));
    if (bits <= 8) {
      decodeIndexedRow(src, bits, palette, row);
    } else {
      decodeDirectRow(src, bits, bitfields, channels, row);
    }
  }
  return out;
}

std::vector<std::uint8_t> encodeBmp24(const Bitmap& bitmap) {
  std::vector<std::uint8_t> out = startBmp(bitmap, 24, 0);
  const auto width = static_cast<std::size_t>(bitmap.width());
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    for (const Pixel p : bitmap.row(y)) {
      out.push_back(blueOf(p));
      out.push_back(greenOf(p));
      out.push_back(redOf(p));
    }
    padRow(out, width * 3);
  }
  return out;
}

std::vector<std::uint8_t> encodeBmp8(const Bitmap& bitmap, std::span<const Pixel> palette) {
  // Beyond 256 colours the indices no longer fit a byte; the rest of the palette is dropped. An
  // empty palette is written as one black entry, since biClrUsed = 0 would claim 256 of them.
  palette = palette.first(std::min<std::size_t>(palette.size(), 256));
  static constexpr std::array<Pixel, 1> kOnlyBlack = {kBlack};
  if (palette.empty()) palette = kOnlyBlack;

  std::vector<std::uint8_t> out = startBmp(bitmap, 8, static_cast<std::uint32_t>(palette.size()));
  for (const Pixel p : palette) {
    out.push_back(blueOf(p));
    out.push_back(greenOf(p));
    out.push_back(redOf(p));
    out.push_back(0);
  }

  // Colours sorted for lookup; the first entry wins when the palette repeats a colour.
  std::vector<std::pair<Pixel, std::uint8_t>> lookup;
  lookup.reserve(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    lookup.emplace_back(palette[i], static_cast<std::uint8_t>(i));
  }
  std::stable_sort(lookup.begin(), lookup.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto indexOf = [&lookup](Pixel p) -> std::uint8_t {
    const auto it = std::lower_bound(lookup.begin(), lookup.end(), p,
                                     [](const auto& entry, Pixel v) { return entry.first < v; });
    return it != lookup.end() && it->first == p ? it->second : 0;
  };

  const auto width = static_cast<std::size_t>(bitmap.width());
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    for (const Pixel p : bitmap.row(y)) out.push_back(indexOf(p));
    padRow(out, width);
  }
  return out;
}

}  // namespace sv
