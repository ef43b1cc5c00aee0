// The masked sprite and the raster operations under it, on 0x00BBGGRR bitmaps.
#include "overlay/sprite.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "overlay/raster_plan.h"

namespace sv {
namespace {

// The colour bits of a pixel; NOT must not set the unused top byte.
constexpr Pixel kColourBits = 0x00FFFFFF;

// Four pixels in one 16-byte vector. GCC and clang apply |, & and ~ to each lane, and a Pixel
// beside a vector to every lane, so each raster rule below is written once for one pixel and for
// four; on x86-64 the four are SSE2 instructions, which every such processor has.
typedef Pixel Pixels4 __attribute__((vector_size(16)));

// Through memcpy, which asks no alignment of a row and compiles to one unaligned load or store.
Pixels4 load4(const Pixel* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store4(Pixel* p, Pixels4 v) {
  std::memcpy(p, &v, sizeof v);
}

// The raster rules of the sprite: the mask blit, the picture blit, and the two in one.
constexpr auto kMergePaint = [](auto d, auto s) { return d | (~s & kColourBits); };
constexpr auto kSourceAnd = [](auto d, auto s) { return d & s; };
constexpr auto kMaskThenPicture = [](auto d, auto m, auto p) {
  return (d | (~m & kColourBits)) & p;
};
// The opaque copy, done by memcpy: at least as fast, and AddressSanitizer checks it once, not
// pixel by pixel.
struct CopyRule {};

// One row: `rule` of each destination pixel and the source pixels at the same place, eight pixels
// a step in two vectors, then four, then one by one. Left to itself at -O2, GCC vectorizes only
// loops of a known length, and of blocks of eight pixels it made a loop that stepped half a block
// at a time with a branch between the halves, at about half the speed of this one. Only `d` is
// written; the sources may be one image (a group whose masks are its pictures), never the
// destination.
template <class Rule, class... Sources>
void rowPass(Rule rule, std::size_t count, Pixel* __restrict d, const Sources*... s) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    store4(d + i, rule(load4(d + i), load4(s + i)...));
    store4(d + i + 4, rule(load4(d + i + 4), load4(s + i + 4)...));
  }
  for (; i + 4 <= count; i += 4) store4(d + i, rule(load4(d + i), load4(s + i)...));
  for (; i < count; ++i) d[i] = rule(d[i], s[i]...);
}

// The part of `dest` that a source of `size` placed at (x, y) covers. In 64 bits, so that a
// position near the end of the 32-bit range plus a size cannot wrap.
struct Clip {
  std::int64_t x0, x1, y0, y1;
  std::size_t count() const { return static_cast<std::size_t>(x1 - x0); }
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clip(const Bitmap& dest, std::int32_t x, std::int32_t y, Size size) {
  return Clip{std::max<std::int64_t>(x, 0),
              std::min<std::int64_t>(std::int64_t{x} + size.width, dest.width()),
              std::max<std::int64_t>(y, 0),
              std::min<std::int64_t>(std::int64_t{y} + size.height, dest.height())};
}

// `rule` over the clipped part of `dest`, row by row, with the pixels of `sources` (each of the
// size that was clipped) placed at (x, y).
template <class Rule, class... Sources>
void passRows(Bitmap& dest, const Clip& c, std::int64_t x, std::int64_t y, Rule rule,
              const Sources&... sources) {
  const std::size_t count = c.count();
  const auto destColumn = static_cast<std::size_t>(c.x0);
  const auto sourceColumn = static_cast<std::size_t>(c.x0 - x);
  for (std::int64_t row = c.y0; row < c.y1; ++row) {
    const auto sourceRow = static_cast<int>(row - y);
    Pixel* d = dest.row(static_cast<int>(row)).subspan(destColumn, count).data();
    if constexpr (std::is_same_v<Rule, CopyRule>) {
      (std::memcpy(d, sources.row(sourceRow).subspan(sourceColumn, count).data(),
                   count * sizeof(Pixel)),
       ...);
    } else {
      rowPass(rule, count, d, sources.row(sourceRow).subspan(sourceColumn, count).data()...);
    }
  }
}

}  // namespace

std::optional<SpritePosition::Point> SpritePosition::resolve() const {
  if (!xField_ || !yField_) return fixed_;
  const auto x = xField_->number();
  const auto y = yField_->number();
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

const ImageHolder* holderAt(const std::vector<ImageHolder>& array, std::optional<std::int16_t> n) {
  if (!n || *n < 0 || static_cast<std::size_t>(*n) >= array.size()) return nullptr;
  return &array[static_cast<std::size_t>(*n)];
}

void blit(Bitmap& dest, std::int32_t x, std::int32_t y, const Bitmap& source, RasterOp op) {
  const Clip c = clip(dest, x, y, source.size());
  if (c.empty()) return;
  switch (op) {
    case RasterOp::MergePaint:
      passRows(dest, c, x, y, kMergePaint, source);
      break;
    case RasterOp::SourceAnd:
      passRows(dest, c, x, y, kSourceAnd, source);
      break;
    case RasterOp::Copy:
      passRows(dest, c, x, y, CopyRule{}, source);
      break;
  }
}

void blitSprite(Bitmap& dest, std::int32_t x, std::int32_t y, const Bitmap& mask,
                const Bitmap& picture) {
  if (mask.size() != picture.size()) {
    blit(dest, x, y, mask, RasterOp::MergePaint);
    blit(dest, x, y, picture, RasterOp::SourceAnd);
    return;
  }
  const Clip c = clip(dest, x, y, mask.size());
  if (!c.empty()) passRows(dest, c, x, y, kMaskThenPicture, mask, picture);
}

void drawMaskedSprite(const SpriteSurfaces& s, const ImageHolder* maskImage,
                      const ImageHolder* pictureImage, const SpritePosition& at) {
  // 1 and 2: a missing holder fails its assignment; the surface keeps its earlier image.
  if (maskImage) {
    s.picMask.assign(*maskImage);
  } else {
    s.picMask.keep();
  }
  if (pictureImage) {
    s.picPic.assign(*pictureImage);
  } else {
    s.picPic.keep();
  }
  // 3 and 4 in one pass, where they cover the same pixels: both images assigned just now (not
  // one that an earlier sprite left) and of one size. The position is the same for both blits.
  const Bitmap* mask = s.picMask.image();
  const Bitmap* picture = s.picPic.image();
  if (maskImage && pictureImage && mask && picture && mask->size() == picture->size()) {
    if (const auto p = at.resolve()) {
      if (s.plan) {
        s.plan->sprite(p->x, p->y, *mask, *picture);
      } else {
        blitSprite(s.picTempTime, p->x, p->y, *mask, *picture);
      }
    }
    return;
  }
  // Otherwise each blit works the position out for itself; a surface without an image has no
  // extent, so its blit covers nothing.
  const auto draw = [&s](const SpritePosition::Point& p, const Bitmap& image, RasterOp op) {
    if (s.plan) {
      s.plan->blit(p.x, p.y, image, op);
    } else {
      blit(s.picTempTime, p.x, p.y, image, op);
    }
  };
  if (const auto p = at.resolve(); p && s.picMask.image()) {
    draw(*p, *s.picMask.image(), RasterOp::MergePaint);
  }
  if (const auto p = at.resolve(); p && s.picPic.image()) {
    draw(*p, *s.picPic.image(), RasterOp::SourceAnd);
  }
}

}  // namespace sv
