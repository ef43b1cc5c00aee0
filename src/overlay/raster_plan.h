// The pixel work of one composition, written down before it is done. A frame whose list of
// clears and blits equals the last frame's would draw exactly the pixels the composition surface
// holds already, so that work is left out; most faces change a few times a second at most, and
// the rest of the frame (the clock, the counters, the random sequence) runs every tick anyway.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bitmap.h"
#include "overlay/sprite.h"

namespace sv {

// Fills every pixel of `surface` with `colour`: the first row in blocks of eight pixels that the
// compiler turns into vector stores, the others copied from it (which also keeps the fill cheap
// under AddressSanitizer, which checks a memcpy once rather than each store of a loop).
void fillSurface(Bitmap& surface, Pixel colour);

class RasterPlan {
 public:
  // A frame's list holds one clear (a clear drops what came before it) and at most twelve
  // sprites of one or two steps each: the background, two looping layers, three time-indexed
  // layers and six digits.
  static constexpr std::size_t kCapacity = 1 + 12 * 2;

  // Starts the list of a frame that composes onto `surface`. The surface must stay the same
  // object with the same size until the plan is forgotten.
  void start(Bitmap& surface);
  void clear(Pixel colour);
  void blit(std::int32_t x, std::int32_t y, const Bitmap& source, RasterOp op);
  // Both blits of a sprite whose mask and picture have one size, drawn as one pass (blitSprite).
  void sprite(std::int32_t x, std::int32_t y, const Bitmap& mask, const Bitmap& picture);
  // Draws what the list holds unless the surface shows it already; true when pixels were drawn.
  bool finish();
  // The surface no longer shows the last list (it was made anew, or the images the list names
  // may have changed): the next frame draws whatever its list holds.
  void forget() { shown_ = false; }
  // The frames whose pixels were drawn, of all that finished.
  std::int64_t framesDrawn() const { return framesDrawn_; }

 private:
  struct Step {
    const Bitmap* source;  // none: a clear; the picture of a sprite
    const Bitmap* mask;    // a sprite's mask, drawn with `source` in one pass; none: `op`
    Pixel colour;
    std::int32_t x, y;
    RasterOp op;
    friend bool operator==(const Step&, const Step&) = default;
  };
  void add(const Step& step);
  static void run(Bitmap& surface, const Step& step);

  Bitmap* surface_ = nullptr;
  std::array<Step, kCapacity> steps_{};
  std::array<Step, kCapacity> shownSteps_{};
  std::size_t count_ = 0;
  std::size_t shownCount_ = 0;
  bool shown_ = false;
  std::int64_t framesDrawn_ = 0;
  // More steps than the capacity (no frame has that many): the frame draws as it goes, and the
  // next one draws whatever its list holds.
  bool overflowed_ = false;
};

}  // namespace sv
