/*
 * Checks on bitmaps of a few pixels that drawMaskedSprite gives every destination pixel the value
 * (destination OR NOT mask) AND picture. The expected images are worked out pixel by pixel and
 * compared whole, so a stray write shows as well as a missing one. The fixture holds the
 * destination and two scratch surfaces, which keep the images last assigned to them from one draw
 * to the next. The later tests depend on that: a null holder leaves a surface's image in place,
 * while an empty holder takes it away.
 */
#include "overlay/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "face_fixture.h"

namespace sv {
namespace {

using test::sameImage;
using test::solid;

// A destination with a different colour in every pixel, so a pixel that moved or was not touched
// shows.
Bitmap patterned(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red counts the columns and green the rows in steps of 16, so pixels are distinct up to 16
      // by 16; beyond that the 8-bit casts wrap and colours repeat. Pixel (1, 0) is red 0x40,
      // green 0x50, blue 0x9C, or 0x009C5040.
      b.set(x, y,
            rgb(static_cast<std::uint8_t>(0x30 + 16 * x), static_cast<std::uint8_t>(0x50 + 16 * y),
                0x9C));
    }
  }
  return b;
}

class SpriteTest : public ::testing::Test {
 protected:
  void draw(const ImageHolder* mask, const ImageHolder* picture, std::int32_t x = 0,
            std::int32_t y = 0) {
    // The scratch surfaces are passed by reference and outlive the call, so a second draw in the
    // same test starts with the images of the first.
    drawMaskedSprite({dest, picMask, picPic}, mask, picture, SpritePosition::at(x, y));
  }

  Bitmap dest = patterned(4, 3);
  ScratchSurface picMask{kPicMaskFill};
  ScratchSurface picPic{kPicPicFill};
};

TEST_F(SpriteTest, EachPixelIsDestinationOrNotMaskAndPicture) {
  struct Case {
    const char* what;
    Pixel dest, mask, picture, expected;
  };
  // Red is the low byte. In the last case NOT mask is 0xFF in red only: 0x00336699 becomes
  // 0x003366FF, and the AND with 0x00FFFF00 leaves 0x00336600.
  const Case cases[] = {
      {"black mask: the picture, whatever lay beneath", 0x00336699, kBlack, 0x00102030, 0x00102030},
      {"white mask, white picture: transparent", 0x00336699, kWhite, kWhite, 0x00336699},
      {"white mask, coloured picture: a filter", 0x00336699, kWhite, 0x00F00FF0, 0x00300690},
      {"bit by bit: a mask black in red only", 0x00336699, 0x00FFFF00, 0x00FFFF00, 0x00336600},
  };
  for (const Case& c : cases) {
    Bitmap one(1, 1, c.dest);
    const ImageHolder mask = solid(1, 1, c.mask), picture = solid(1, 1, c.picture);
    drawMaskedSprite({one, picMask, picPic}, &mask, &picture, SpritePosition::origin());
    EXPECT_EQ(one.at(0, 0), c.expected) << c.what;
  }
}

TEST_F(SpriteTest, TheSameSpriteTwiceIsTheSameSpriteOnce) {
  Bitmap maskImage(3, 2, kWhite), pictureImage(3, 2, kWhite);
  maskImage.set(0, 0, kBlack);
  pictureImage.set(0, 0, 0x00123456);
  pictureImage.set(1, 0, 0x000F0F0F);  // a filter pixel
  // This lands on destination pixel (3, 2), 0x009C7060. The OR with 0x7F in each byte gives
  // 0x00FF7F7F, and the AND with 0xC0 gives 0x00C04040; a second pass over that value gives it
  // again.
  maskImage.set(2, 1, 0x00808080);     // half a mask
  pictureImage.set(2, 1, 0x00C0C0C0);
  const ImageHolder mask = maskImage, picture = pictureImage;
  draw(&mask, &picture, 1, 1);
  const Bitmap once = dest;
  draw(&mask, &picture, 1, 1);
  EXPECT_TRUE(sameImage(dest, once));
  EXPECT_FALSE(sameImage(once, patterned(4, 3))) << "the sprite drew something";
}

TEST_F(SpriteTest, OutsideASmallerMaskOnlyThePictureIsAnded) {
  const ImageHolder mask = solid(1, 1, kBlack);
  const ImageHolder picture = solid(2, 1, 0x000F0FF0);
  Bitmap expected = dest;
  expected.set(0, 0, 0x000F0FF0);
  // The mask blit covers only the mask's own single pixel, so here nothing is ORed in: 0x009C5040
  // AND 0x000F0FF0 is 0x000C0040.
  expected.set(1, 0, dest.at(1, 0) & 0x000F0FF0);
  draw(&mask, &picture);
  EXPECT_TRUE(sameImage(dest, expected));
}

TEST_F(SpriteTest, SpritesAreClippedAtEveryEdge) {
  // An opaque 3 x 2 sprite with a colour of its own in every pixel.
  Bitmap spriteImage(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x)
      spriteImage.set(x, y, rgb(0xE0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)));
  }
  const ImageHolder mask = solid(3, 2, kBlack), picture = spriteImage;
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Besides partial overlaps, the list has positions just outside an edge, such as -3 for a width
  // of 3, and the ends of the 32-bit range, where adding the sprite's size to the position would
  // overflow.
  const std::int32_t positions[][2] = {{0, 0},
                                       {2, 0},
                                       {3, 2},
                                       {-1, -1},
                                       {-2, 1},
                                       {-3, 0},
                                       {4, 0},
                                       {0, 3},
                                       {kMax, 0},
                                       {0, kMax},
                                       {kMin, 0},
                                       {kMin, kMin},
                                       {kMax - 1, kMax - 1}};
  for (const auto& p : positions) {
    // Each position needs a fresh destination, or sprites from earlier rounds would remain in it.
    dest = patterned(4, 3);
    Bitmap expected = dest;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The subtraction is done in 64 bits because 0 - kMin is 2^31, one more than an int32_t
        // can hold.
        const std::int64_t sx = std::int64_t{x} - p[0], sy = std::int64_t{y} - p[1];
        if (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) {
          expected.set(x, y, spriteImage.at(static_cast<int>(sx), static_cast<int>(sy)));
        }
      }
    }
    draw(&mask, &picture, p[0], p[1]);
    EXPECT_TRUE(sameImage(dest, expected)) << "at (" << p[0] << ", " << p[1] << ")";
  }
}

// With mask and picture equal to P, (D OR NOT P) AND P reduces to D AND P.
TEST_F(SpriteTest, APictureThatIsItsOwnMaskIsTransparentWhereWhiteAndBlackWhereBlack) {
  Bitmap pictureImage(3, 1, kWhite);
  pictureImage.set(1, 0, kBlack);
  pictureImage.set(2, 0, 0x0000FFFF);  // yellow filters out the blue beneath
  const ImageHolder picture = pictureImage;
  Bitmap expected = dest;
  expected.set(1, 0, kBlack);
  expected.set(2, 0, dest.at(2, 0) & 0x0000FFFF);
  draw(&picture, &picture);
  EXPECT_TRUE(sameImage(dest, expected));
}

TEST_F(SpriteTest, AFrameWithoutAHolderDrawsTheLastSpriteAgainAtItsOwnPosition) {
  const ImageHolder mask = solid(1, 1, kBlack), picture = solid(1, 1, 0x00ABCDEF);
  draw(&mask, &picture, 0, 0);
  draw(nullptr, nullptr, 2, 1);
  EXPECT_EQ(dest.at(2, 1), 0x00ABCDEFu);
  // Addresses are compared, not pixels. Since the surface only refers to the bitmap, a holder has
  // to stay alive as long as later draws may reuse its image.
  EXPECT_EQ(picMask.image(), &*mask) << "picMask refers to the holder's bitmap, no copy";

  // Either assignment may fail alone: a new mask with the old picture.
  const ImageHolder whiteMask = solid(1, 1, kWhite);
  // Read before the draw that changes this pixel. The white mask ORs in nothing, so the result is
  // this value ANDed with the picture kept from the first draw.
  const Pixel beneath = dest.at(3, 0);
  draw(&whiteMask, nullptr, 3, 0);
  EXPECT_EQ(dest.at(3, 0), beneath & 0x00ABCDEF);
}

TEST_F(SpriteTest, AnEmptyHolderLeavesTheSurfaceWithoutImageSoNothingIsDrawn) {
  const ImageHolder mask = solid(2, 2, kBlack), picture = solid(2, 2, 0x00ABCDEF);
  const ImageHolder empty;
  draw(&mask, &picture);
  const Bitmap before = dest;
  draw(&empty, &empty, 2, 1);
  EXPECT_TRUE(sameImage(dest, before));
  EXPECT_EQ(picMask.size(), (Size{0, 0}));
  EXPECT_EQ(picPic.size(), (Size{0, 0}));
  // Null assigns nothing, so the surfaces stay without an image and the earlier sprite does not
  // come back.
  draw(nullptr, nullptr, 2, 1);
  EXPECT_TRUE(sameImage(dest, before)) << "a missing holder keeps the empty image";

  // An empty mask with a real picture: only the AND step acts.
  draw(&empty, &picture, 2, 1);
  EXPECT_EQ(dest.at(2, 1), before.at(2, 1) & 0x00ABCDEF);
}

TEST_F(SpriteTest, APositionFromFieldsIsParsedInEachBlitAfterTheAssignments) {
  const ImageHolder mask = solid(1, 1, kBlack), picture = solid(1, 1, 0x00ABCDEF);
  FixedField x(2), y(2);
  x.assign(" 3");
  y.assign("1 ");
  drawMaskedSprite({dest, picMask, picPic}, &mask, &picture, SpritePosition::fromFields(x, y));
  EXPECT_EQ(dest.at(3, 1), 0x00ABCDEFu);

  // A field that gives no number skips both blits, but the images have been assigned.
  const ImageHolder otherMask = solid(1, 1, kBlack), otherPicture = solid(1, 1, 0x00010203);
  // Only x loses its number; y still reads 1, so one unreadable coordinate is enough to skip the
  // drawing.
  x.blank();
  const Bitmap before = dest;
  drawMaskedSprite({dest, picMask, picPic}, &otherMask, &otherPicture,
                   SpritePosition::fromFields(x, y));
  EXPECT_TRUE(sameImage(dest, before));
  // Shows that the assignment comes before the position is parsed: the new picture is in place
  // although nothing was drawn, and a later draw with null holders would use it.
  EXPECT_EQ(picPic.image(), &*otherPicture);
}

}  // namespace
}  // namespace sv
