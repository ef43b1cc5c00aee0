/*
 * Encodes bitmaps with GifWriter, decodes the bytes with a small separate reader and compares the
 * pixels. The reader walks the file block by block, carrying the last delay forward to the next
 * image and passing the joined image data to its own LZW decoder. Frames with few colours must
 * come back exactly, and a frame with too many must come back with the expected reduced colours.
 */
#include "core/gif.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace sv {
namespace {

// A decoder just large enough to read back what GifWriter writes: frames with a local colour
// table, no global table, no interlace.
class GifReader {
 public:
  explicit GifReader(const std::vector<std::uint8_t>& d) : d_(d) {}

  // Succeeds only on reaching the trailer byte 0x3B; running out of data is a failure. Frames and
  // delays are appended and loops is only ever set to true, so the caller passes empty vectors and
  // false.
  bool read(std::vector<Bitmap>& frames, std::vector<int>& delays, bool& loops) {
    if (d_.size() < 13 || std::string(d_.begin(), d_.begin() + 6) != "GIF89a") return false;
    width_ = u16(6);
    height_ = u16(8);
    if (d_[10] & 0x80) return false;  // the writer never makes a global table
    pos_ = 13;
    int delay = 0;
    while (pos_ < d_.size()) {
      const std::uint8_t block = d_[pos_++];
      if (block == 0x3B) return true;
      if (block == 0x21) {
        const std::uint8_t label = d_[pos_++];
        // pos_ stands on the block's length byte, followed by one byte of flags and then the
        // delay, low byte first: 04 00 05 00 gives 5.
        if (label == 0xF9) delay = u16(pos_ + 2);
        if (label == 0xFF) loops = true;
        skipSubBlocks();
      } else if (block == 0x2C) {
        // Left and top take the first four bytes, so width is at 4 and height at 6. Each frame
        // must have the size of the whole animation.
        if (u16(pos_ + 4) != width_ || u16(pos_ + 6) != height_) return false;
        const std::uint8_t flags = d_[pos_ + 8];
        pos_ += 9;
        if (!(flags & 0x80)) return false;
        // The low three bits hold the exponent less one: 0 means 2 colours, 7 means 256.
        std::vector<Pixel> palette(std::size_t{1} << ((flags & 7) + 1));
        for (Pixel& p : palette) {
          p = rgb(d_[pos_], d_[pos_ + 1], d_[pos_ + 2]);
          pos_ += 3;
        }
        const int minCodeSize = d_[pos_++];
        std::vector<std::uint8_t> data;
        // Sub-blocks are joined before decoding because a code may straddle the border between two
        // of them.
        while (d_[pos_] != 0) {
          const std::size_t n = d_[pos_++];
          data.insert(data.end(), d_.begin() + static_cast<std::ptrdiff_t>(pos_),
                      d_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
          pos_ += n;
        }
        ++pos_;
        const auto indices = lzwDecode(data, minCodeSize);
        if (indices.size() != static_cast<std::size_t>(width_ * height_)) return false;
        Bitmap frame(width_, height_);
        for (std::size_t i = 0; i < indices.size(); ++i) {
          frame.pixels()[i] = palette.at(indices[i]);
        }
        frames.push_back(frame);
        delays.push_back(delay);
      } else {
        return false;
      }
    }
    return false;
  }

 private:
  int u16(std::size_t at) const { return d_[at] | (d_[at + 1] << 8); }
  void skipSubBlocks() {
    while (d_[pos_] != 0) pos_ += d_[pos_] + 1u;
    ++pos_;
  }

  // Codes below clear stand for single indices, and the next two are clear and end. With minCode 8
  // those are 256 and 257, codes start 9 bits wide, and the first added entry is 258.
  static std::vector<std::uint8_t> lzwDecode(const std::vector<std::uint8_t>& data, int minCode) {
    const int clear = 1 << minCode, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    auto reset = [&] {
      // The empty slots for clear and end keep each later entry's position equal to its code.
      table.assign(static_cast<std::size_t>(end + 1), {});
      for (int i = 0; i < clear; ++i) table[static_cast<std::size_t>(i)] = {std::uint8_t(i)};
    };
    reset();
    int width = minCode + 1;
    std::size_t bit = 0;
    std::vector<std::uint8_t> out;
    int previous = -1;
    while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
      int code = 0;
      // Codes are packed with the lowest bit first, across byte borders.
      for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
      if (code == clear) {
        reset();
        width = minCode + 1;
        previous = -1;
        continue;
      }
      if (code == end) break;
      std::vector<std::uint8_t> entry;
      if (code < static_cast<int>(table.size())) {
        entry = table[static_cast<std::size_t>(code)];
      } else {
        // The code names the entry about to be added, which is the previous string plus its own
        // first index: after {5} it means {5, 5}. With no previous code, at() throws.
        entry = table.at(static_cast<std::size_t>(previous));
        entry.push_back(entry[0]);
      }
      out.insert(out.end(), entry.begin(), entry.end());
      if (previous >= 0 && table.size() < 4096) {
        auto added = table[static_cast<std::size_t>(previous)];
        added.push_back(entry[0]);
        table.push_back(added);
        // Codes widen as soon as the table fills the current width, for example from 9 to 10 bits
        // at 512 entries, and stop at 12.
        if (table.size() == (std::size_t{1} << width) && width < 12) ++width;
      }
      previous = code;
    }
    return out;
  }

  // Only a reference is kept, so the file's bytes must outlive the reader.
  const std::vector<std::uint8_t>& d_;
  std::size_t pos_ = 0;
  int width_ = 0, height_ = 0;
};

TEST(Gif, FramesReadBackExactlyWithTheirDelays) {
  // A fixed seed gives the same noise on each run.
  std::mt19937 gen(11);
  std::vector<Bitmap> written;
  // A face-like frame, a noisy one with 200 colours (the table fills and starts over several
  // times), and a one-colour frame.
  Bitmap face(80, 24, rgb(12, 15, 30));
  for (int x = 4; x < 76; ++x) face.set(x, 21, rgb(255, 150, 64));
  Bitmap noise(120, 90);
  for (Pixel& p : noise.pixels()) p = rgb(std::uint8_t(gen() % 200), 7, 9);
  written = {face, noise, Bitmap(120, 90, kWhite)};

  GifWriter gif(120, 90);
  for (const Bitmap& b : written) gif.addFrame(b, 5);
  std::vector<Bitmap> frames;
  std::vector<int> delays;
  bool loops = false;
  const auto file = gif.finish();
  ASSERT_TRUE(GifReader(file).read(frames, delays, loops));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(loops);
  EXPECT_EQ(delays, (std::vector<int>{5, 5, 5}));
  // The first frame is smaller than the animation: the rest of it is black.
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 120; ++x) {
      const Pixel expected = x < 80 && y < 24 ? face.at(x, y) : kBlack;
      ASSERT_EQ(frames[0].at(x, y), expected) << "at " << x << "," << y;
    }
  }
  EXPECT_EQ(frames[1], noise);
  EXPECT_EQ(frames[2], written[2]);
}

// The 1024 pixels all differ in colour, too many for one table, so red and green keep their top
// three bits and blue its top two.
TEST(Gif, MoreThan256ColoursAreReducedTo332) {
  Bitmap rich(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      rich.set(x, y, rgb(std::uint8_t(x * 8 + 3), std::uint8_t(y * 8 + 5), 77));
  }
  GifWriter gif(32, 32);
  gif.addFrame(rich, 5);
  std::vector<Bitmap> frames;
  std::vector<int> delays;
  bool loops = false;
  const auto file = gif.finish();
  ASSERT_TRUE(GifReader(file).read(frames, delays, loops));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].at(31, 0), rgb(std::uint8_t((31 * 8 + 3) & 0xE0), 5 & 0xE0, 77 & 0xC0));
  // Red 43 becomes 32, green 141 becomes 128 and blue 77 becomes 64.
  EXPECT_EQ(frames[0].at(5, 17),
            rgb(std::uint8_t((5 * 8 + 3) & 0xE0), std::uint8_t((17 * 8 + 5) & 0xE0), 77 & 0xC0));
}

}  // namespace
}  // namespace sv
