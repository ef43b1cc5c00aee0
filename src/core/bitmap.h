// A small bitmap of 32-bit pixels in the Windows colour order 0x00BBGGRR, with no alpha.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace sv {

using Pixel = std::uint32_t;  // 0x00BBGGRR: red in the lowest byte

constexpr Pixel rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Pixel{r} | (Pixel{g} << 8) | (Pixel{b} << 16);
}
constexpr std::uint8_t redOf(Pixel p) {
  return static_cast<std::uint8_t>(p);
}
constexpr std::uint8_t greenOf(Pixel p) {
  return static_cast<std::uint8_t>(p >> 8);
}
constexpr std::uint8_t blueOf(Pixel p) {
  return static_cast<std::uint8_t>(p >> 16);
}

inline constexpr Pixel kBlack = 0x00000000;
inline constexpr Pixel kWhite = 0x00FFFFFF;

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Pixel fill = kBlack)
      : width_(width > 0 && height > 0 ? width : 0),
        height_(width > 0 && height > 0 ? height : 0),
        pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {width_, height_}; }
  bool empty() const { return pixels_.empty(); }

  Pixel at(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return pixels_[index(x, y)];
  }
  void set(int x, int y, Pixel p) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    pixels_[index(x, y)] = p;
  }

  std::span<Pixel> row(int y) { return {pixels_.data() + index(0, y), std::size_t(width_)}; }
  std::span<const Pixel> row(int y) const {
    return {pixels_.data() + index(0, y), std::size_t(width_)};
  }
  std::span<Pixel> pixels() { return pixels_; }
  std::span<const Pixel> pixels() const { return pixels_; }

  void fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

  // Changes the size; the content is undefined afterwards (callers fill it). Keeps the storage
  // when it is large enough, so a surface that is resized back and forth stops allocating.
  void resize(int width, int height) {
    if (width <= 0 || height <= 0) width = height = 0;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace sv
