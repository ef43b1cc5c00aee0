/*
 * Splits an RGBA picture into a colour bitmap and a black-and-white mask by an alpha threshold,
 * counting the partly transparent pixels that fall on either side.
 */
#include "png_source.h"

namespace sv::qxskin {

PictureAndMask pictureAndMask(const RgbaPicture& png) {
  PictureAndMask out;
  out.picture = Bitmap(png.width, png.height, kWhite);
  out.mask = Bitmap(png.width, png.height, kWhite);
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = png.pixel(x, y);
      const std::uint8_t alpha = p[3];
      const bool solid = alpha >= kSolidAlpha;
      if (alpha != 0 && alpha != 255) ++(solid ? out.madeSolid : out.madeTransparent);
      // Both bitmaps start out white, so a transparent pixel needs no write.
      if (!solid) continue;
      out.picture.set(x, y, rgb(p[0], p[1], p[2]));
      out.mask.set(x, y, kBlack);
    }
  }
  return out;
}

}  // namespace sv::qxskin
