// A skin picture drawn in today's tools: a PNG with transparency becomes the 24-bit picture and
// the mask that the masked-sprite compositing takes. A pixel is solid where its alpha is 128 or
// more: its mask pixel is black and its colour is kept. Elsewhere it is transparent: its mask
// pixel is white and its picture pixel white too, so that the raster rule (destination OR NOT
// mask, then AND picture) leaves the face beneath as it was.
#pragma once

#include <cstdint>

#include "core/bitmap.h"
#include "core/png.h"

namespace sv::qxskin {

inline constexpr std::uint8_t kSolidAlpha = 128;

struct PictureAndMask {
  Bitmap picture;  // transparent pixels white
  Bitmap mask;     // black where solid, white where transparent
  // The partly transparent pixels (alpha 1 to 254), which the threshold made one or the other.
  std::uint64_t madeSolid = 0;
  std::uint64_t madeTransparent = 0;
};

PictureAndMask pictureAndMask(const RgbaPicture& png);

}  // namespace sv::qxskin
