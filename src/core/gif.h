// A small animated GIF encoder of our own: GIF89a, one local colour table per frame, LZW.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace sv {

class GifWriter {
 public:
  // All frames have this size; `loop` makes viewers repeat the animation.
  GifWriter(int width, int height, bool loop = true);

  // Adds a frame shown for `delayCentiseconds` (5 for 20 frames a second). A frame with more
  // than 256 colours is reduced to 3-3-2 bits per channel; faces rarely have that many.
  void addFrame(const Bitmap& frame, int delayCentiseconds);

  // The whole file, trailer included.
  std::vector<std::uint8_t> finish();

 private:
  int width_, height_;
  std::vector<std::uint8_t> out_;
};

// LZW compression of colour indices as GIF stores them (without the sub-block framing).
std::vector<std::uint8_t> gifLzwEncode(std::span<const std::uint8_t> indices, int minCodeSize);

}  // namespace sv
