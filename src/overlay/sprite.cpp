// The masked sprite and the raster operations under it, on 0x00BBGGRR bitmaps.
#include "overlay/sprite.h"

#include <algorithm>
#include <cstring>

#include "overlay/raster_plan.h"

namespace sv {
namespace {

// The colour bits of a pixel; NOT must not set the unused top byte.
constexpr Pixel kColourBits = 0x00FFFFFF;

template <RasterOp Op>
inline void apply(Pixel& d, Pixel s) {
  if constexpr (Op == RasterOp::MergePaint) {
    d |= ~s & kColourBits;
  } else if constexpr (Op == RasterOp::SourceAnd) {
    d &= s;
  } else {
    d = s;
  }
}

// One row: in blocks of eight pixels, which the compiler turns into vector instructions even
// where it would not vectorize a loop of unknown length, then the rest one by one. A copy is a
// memcpy, which is at least as fast and which AddressSanitizer checks once, not pixel by pixel.
template <RasterOp Op>
void blitRow(Pixel* __restrict d, const Pixel* __restrict s, std::size_t count) {
  if constexpr (Op == RasterOp::Copy) {
    std::memcpy(d, s, count * sizeof(Pixel));
    return;
  }
  constexpr std::size_t kBlock = 8;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) apply<Op>(d[i + k], s[i + k]);
  }
  for (; i < count; ++i) apply<Op>(d[i], s[i]);
}

template <RasterOp Op>
void blitRows(Bitmap& dest, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
              const Bitmap& source, std::int64_t x, std::int64_t y) {
  const auto count = static_cast<std::size_t>(x1 - x0);
  const auto destColumn = static_cast<std::size_t>(x0);
  const auto sourceColumn = static_cast<std::size_t>(x0 - x);
  for (std::int64_t row = y0; row < y1; ++row) {
    blitRow<Op>(dest.row(static_cast<int>(row)).subspan(destColumn, count).data(),
                source.row(static_cast<int>(row - y)).subspan(sourceColumn, count).data(), count);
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
  // In 64 bits, so that a position near the end of the 32-bit range plus a size cannot wrap.
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + source.width(), dest.width());
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + source.height(), dest.height());
  if (x0 >= x1 || y0 >= y1) return;
  switch (op) {
    case RasterOp::MergePaint:
      blitRows<RasterOp::MergePaint>(dest, x0, x1, y0, y1, source, x, y);
      break;
    case RasterOp::SourceAnd:
      blitRows<RasterOp::SourceAnd>(dest, x0, x1, y0, y1, source, x, y);
      break;
    case RasterOp::Copy:
      blitRows<RasterOp::Copy>(dest, x0, x1, y0, y1, source, x, y);
      break;
  }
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
  // 3 and 4: each blit works the position out for itself; a surface without an image has no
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
