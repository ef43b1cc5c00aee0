#include "core/gif.h"

#include <algorithm>
#include <unordered_map>

namespace sv {
namespace {

void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Packs variable-width codes least significant bit first, as GIF wants them.
class BitPacker {
 public:
  void put(int code, int width) {
    acc_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void flush() {
    if (bits_ > 0) bytes.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
  }
  std::vector<std::uint8_t> bytes;

 private:
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

Pixel reduced332(Pixel p) {
  return rgb(static_cast<std::uint8_t>(redOf(p) & 0xE0),
             static_cast<std::uint8_t>(greenOf(p) & 0xE0),
             static_cast<std::uint8_t>(blueOf(p) & 0xC0));
}

}  // namespace

std::vector<std::uint8_t> gifLzwEncode(std::span<const std::uint8_t> indices, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  BitPacker packer;
  // The dictionary maps (prefix code, next index) to a code.
  std::unordered_map<std::uint32_t, int> table;
  table.reserve(4096);
  int nextCode = end + 1;
  int width = minCodeSize + 1;
  packer.put(clear, width);
  if (indices.empty()) {
    packer.put(end, width);
    packer.flush();
    return std::move(packer.bytes);
  }
  int prefix = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const std::uint8_t k = indices[i];
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | k;
    if (const auto it = table.find(key); it != table.end()) {
      prefix = it->second;
      continue;
    }
    packer.put(prefix, width);
    if (nextCode < 4096) {
      table.emplace(key, nextCode);
      // The decoder widens its codes one code later than the encoder adds the entry.
      if (nextCode == (1 << width) && width < 12) ++width;
      ++nextCode;
    } else {
      // A full table starts over.
      packer.put(clear, width);
      table.clear();
      nextCode = end + 1;
      width = minCodeSize + 1;
    }
    prefix = k;
  }
  packer.put(prefix, width);
  packer.put(end, width);
  packer.flush();
  return std::move(packer.bytes);
}

GifWriter::GifWriter(int width, int height, bool loop) : width_(width), height_(height) {
  out_ = {'G', 'I', 'F', '8', '9', 'a'};
  put16(out_, width_);
  put16(out_, height_);
  out_.push_back(0x00);  // no global colour table
  out_.push_back(0);     // background colour index
  out_.push_back(0);     // pixel aspect ratio: not given
  if (loop) {
    // The application extension that makes viewers repeat the frames forever.
    const std::uint8_t netscape[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                                     'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    out_.insert(out_.end(), std::begin(netscape), std::end(netscape));
  }
}

void GifWriter::addFrame(const Bitmap& frame, int delayCentiseconds) {
  // The frame as the animation shows it: cut or padded with black to the animation's size.
  const auto pixelAt = [&](int x, int y) {
    return x < frame.width() && y < frame.height() ? frame.at(x, y) : kBlack;
  };
  // The frame's own colours, in order of first use; more than 256 are reduced to 3-3-2 bits.
  std::vector<Pixel> palette;
  std::unordered_map<Pixel, std::uint8_t> indexOf;
  const auto collect = [&](bool reduce) {
    palette.clear();
    indexOf.clear();
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Pixel p = reduce ? reduced332(pixelAt(x, y)) : pixelAt(x, y);
        if (indexOf.count(p)) continue;
        if (palette.size() == 256) return false;
        indexOf.emplace(p, static_cast<std::uint8_t>(palette.size()));
        palette.push_back(p);
      }
    }
    return true;
  };
  const bool reduce = !collect(false);
  if (reduce) collect(true);  // 3-3-2 bits make at most 256 colours
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  palette.resize(std::size_t{1} << bits, kBlack);

  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Pixel p = pixelAt(x, y);
      indices.push_back(indexOf.at(reduce ? reduced332(p) : p));
    }
  }

  // Graphic control extension: the delay; each frame replaces the one before.
  const std::uint8_t gce[] = {0x21, 0xF9, 0x04, 0x04};
  out_.insert(out_.end(), std::begin(gce), std::end(gce));
  put16(out_, std::clamp(delayCentiseconds, 0, 0xFFFF));
  out_.push_back(0);  // transparent index: not used
  out_.push_back(0);  // block terminator

  // Image descriptor with a local colour table.
  out_.push_back(0x2C);
  put16(out_, 0);
  put16(out_, 0);
  put16(out_, width_);
  put16(out_, height_);
  out_.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
  for (Pixel p : palette) {
    out_.push_back(redOf(p));
    out_.push_back(greenOf(p));
    out_.push_back(blueOf(p));
  }

  const int minCodeSize = std::max(2, bits);
  out_.push_back(static_cast<std::uint8_t>(minCodeSize));
  const std::vector<std::uint8_t> data = gifLzwEncode(indices, minCodeSize);
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    out_.push_back(static_cast<std::uint8_t>(n));
    out_.insert(out_.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  out_.push_back(0);  // end of the image data
}

std::vector<std::uint8_t> GifWriter::finish() {
  std::vector<std::uint8_t> file = out_;
  file.push_back(0x3B);
  return file;
}

}  // namespace sv
