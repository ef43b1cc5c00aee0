// PNG and animated GIF files of faces, written with libspng (zlib) and giflib. Only the native
// build of qxskin has them: mingw-w64 has neither library, and the Windows build writes BMP only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/result.h"

namespace sv::qxskin {

// A whole PNG file of the bitmap: 8-bit truecolour, no alpha, no interlace, the rows filtered and
// deflated as libspng chooses. An empty bitmap has no PNG (PNG has no image of zero width or
// height); that and any failure of the encoder give the reason instead.
Result<std::vector<std::uint8_t>, std::string> encodePng(const Bitmap& bitmap);

enum class GifLoop { Forever, Once };

// An animated GIF89a built frame by frame, each with a colour table of its own.
class GifWriter {
 public:
  // All frames have this size.
  GifWriter(int width, int height, GifLoop loop = GifLoop::Forever);
  ~GifWriter();
  GifWriter(GifWriter&&) noexcept;
  GifWriter& operator=(GifWriter&&) noexcept;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Adds a frame shown for `delayCentiseconds` (5 for 20 frames a second), cut or padded with
  // black to the animation's size. A frame with more than 256 colours is reduced to 3-3-2 bits
  // per channel; faces rarely have that many.
  void addFrame(const Bitmap& frame, int delayCentiseconds);

  // The whole file, trailer included, or the first thing that went wrong. The writer takes no
  // frames afterwards.
  Result<std::vector<std::uint8_t>, std::string> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace sv::qxskin
