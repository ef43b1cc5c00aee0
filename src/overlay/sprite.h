// drawMaskedSprite, the one drawing primitive of the clock face: a mask blit and a picture blit
// onto the composition surface, through the two scratch surfaces picMask and picPic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/bitmap.h"
#include "core/fixed_field.h"
#include "skin/load_skin.h"

namespace sv {

// The colours the scratch surfaces show where no image covers them.
inline constexpr Pixel kPicMaskFill = 0x00C0FFC0;  // light green
inline constexpr Pixel kPicPicFill = 0x00C0C0FF;   // light red

// A hidden scratch surface that takes on the size of the image assigned to it and keeps that image
// until the next assignment. It refers to the holder's bitmap instead of copying it: a frame
// assigns a dozen images, and copying them would cost more than the blits themselves. The images
// belong to the LoadedSkin, which lives as long as the overlay window; prepareSurfaces() makes the
// surfaces forget them whenever a skin is (re)loaded.
class ScratchSurface {
 public:
  explicit constexpr ScratchSurface(Pixel fill) : fill_(fill) {}

  // An empty holder (its file was missing at load) is assigned like any other: the surface then
  // holds no image and has no extent, so the blits that follow draw nothing at all. Painting the
  // fill colour over the extent of whatever image came before would put a stray light green or
  // light red box on the face, which helps nobody; the fill colour stays unused for that reason.
  void assign(const ImageHolder& holder) {
    image_ = holder ? &*holder : nullptr;
    assignedInFrame_ = true;
  }
  void forget() { image_ = nullptr; }
  // An assignment that failed (a frame number without a holder): the image kept is the one an
  // earlier sprite left, which may be one of an earlier frame.
  void keep() { carried_ = carried_ || !assignedInFrame_; }
  // A frame starts: nothing assigned in it yet.
  void startFrame() {
    assignedInFrame_ = false;
    carried_ = false;
  }
  // Whether a sprite of this frame kept an image that an earlier frame assigned.
  bool carried() const { return carried_; }

  const Bitmap* image() const { return image_; }
  Size size() const { return image_ ? image_->size() : Size{}; }
  Pixel fillColour() const { return fill_; }

 private:
  const Bitmap* image_ = nullptr;
  Pixel fill_;
  bool assignedInFrame_ = false;
  bool carried_ = false;
};

// Where a sprite goes on the composition surface. Each blit works the position out afresh: the
// fixed layers give (0, 0), the digits give two text fields that are parsed by the number rule
// inside each blit, so a field that gives no number skips that blit (after the assignments).
class SpritePosition {
 public:
  struct Point {
    std::int32_t x = 0, y = 0;
  };

  static constexpr SpritePosition at(std::int32_t x, std::int32_t y) {
    return SpritePosition(Point{x, y});
  }
  static constexpr SpritePosition origin() { return at(0, 0); }
  // The fields must outlive the position; they are read when the blit runs.
  static SpritePosition fromFields(const FixedField& x, const FixedField& y) {
    return SpritePosition(&x, &y);
  }

  // The position, or none when a field gives no number.
  std::optional<Point> resolve() const;

 private:
  constexpr explicit SpritePosition(Point p) : fixed_(p) {}
  SpritePosition(const FixedField* x, const FixedField* y) : xField_(x), yField_(y) {}

  Point fixed_{};
  const FixedField* xField_ = nullptr;
  const FixedField* yField_ = nullptr;
};

class RasterPlan;

// The surfaces drawMaskedSprite works on. With a plan, the blits onto picTempTime are written
// into it, to be drawn when the frame's list is complete; without one they are drawn at once.
struct SpriteSurfaces {
  Bitmap& picTempTime;
  ScratchSurface& picMask;
  ScratchSurface& picPic;
  RasterPlan* plan = nullptr;
};

// The holder of element n of an image array, or none when the array has no element n (a frame
// number beyond those the loader created, a negative one, or one that could not be worked out).
const ImageHolder* holderAt(const std::vector<ImageHolder>& array, std::optional<std::int16_t> n);
template <std::size_t N>
const ImageHolder* holderAt(const std::array<ImageHolder, N>& array,
                            std::optional<std::int16_t> n) {
  if (!n || *n < 0 || static_cast<std::size_t>(*n) >= N) return nullptr;
  return &array[static_cast<std::size_t>(*n)];
}

// The four steps, each on its own:
//   1. assign `maskImage` to picMask,  2. assign `pictureImage` to picPic,
//   3. picTempTime = picTempTime OR NOT picMask over picMask's extent at `at`,
//   4. picTempTime = picTempTime AND picPic over picPic's extent at `at`.
// A null holder is a frame number without a holder: its assignment fails and the scratch surface
// keeps the image it had, which the blit then composites again. Both blits are clipped at the
// edges of picTempTime, whatever the position and sizes; nothing outside it is touched.
// Where both holders were assigned and their images have one size (every sprite of a well-made
// skin), 3 and 4 cover the same pixels and are drawn as one pass of blitSprite.
void drawMaskedSprite(const SpriteSurfaces& surfaces, const ImageHolder* maskImage,
                      const ImageHolder* pictureImage, const SpritePosition& at);

// The raster operations, each applied over the source's extent placed at (x, y) and clipped to
// `dest`: the two of the sprite, and the opaque copy that presents a finished face.
enum class RasterOp : std::uint8_t {
  MergePaint,  // dest = dest OR NOT source
  SourceAnd,   // dest = dest AND source
  Copy,        // dest = source
};
void blit(Bitmap& dest, std::int32_t x, std::int32_t y, const Bitmap& source, RasterOp op);

// The mask blit and the picture blit in one pass over `dest`: dest = (dest OR NOT mask) AND
// picture, which is what MergePaint of `mask` and then SourceAnd of `picture`, both at (x, y),
// leave, bit for bit, when the two have the same size. Clipped like blit; images of different
// sizes are drawn as the two blits.
void blitSprite(Bitmap& dest, std::int32_t x, std::int32_t y, const Bitmap& mask,
                const Bitmap& picture);

}  // namespace sv
