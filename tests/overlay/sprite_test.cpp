/*
 * Checks masked sprite drawing against results worked out from the rule (destination OR NOT mask)
 * AND picture. The fixture tests draw on a small patterned surface through two scratch surfaces,
 * which keep their images from one draw to the next, so the order of draws within a test matters.
 * The shape tests take a slow per-pixel model as the reference and compare direct drawing, drawing
 * through a plan, the one-pass blit and the two separate blits with it. The last test feeds one
 * plan several frames in a row and checks which of them it reports as drawn.
 */
#include "overlay/sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "face_fixture.h"
#include "overlay/raster_plan.h"

namespace sv {
namespace {

using test::sameImage;
using test::solid;

// Every bit of every pixel at random, the unused top byte too, so a rule that slips in one bit
// anywhere shows.
Bitmap noise(int width, int height, std::uint32_t seed) {
  // The generator is seeded from the argument alone, so equal arguments give an equal bitmap. The
  // shape test relies on this when it builds its ground afresh for each position.
  std::mt19937 gen(seed);
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.set(x, y, static_cast<Pixel>(gen()));
  }
  return b;
}

// The two blits one pixel at a time, as the raster operations define them: OR NOT of the mask's
// colour bits over the mask's extent, then AND of the picture over the picture's.
void twoBlitsByHand(Bitmap& dest, std::int64_t x, std::int64_t y, const Bitmap* mask,
                    const Bitmap* picture) {
  for (int dy = 0; dy < dest.height(); ++dy) {
    for (int dx = 0; dx < dest.width(); ++dx) {
      // x and y are 64 bits wide, so the subtraction is too. With x at the lowest 32-bit value,
      // column 0 gives sx = 2147483648, which an int could not hold; here it just falls outside
      // the image.
      const std::int64_t sx = dx - x, sy = dy - y;
      Pixel d = dest.at(dx, dy);
      if (mask && sx >= 0 && sy >= 0 && sx < mask->width() && sy < mask->height()) {
        // The inverted mask is cut to the low 24 bits, so the OR leaves the destination's top byte
        // alone. The AND below takes all 32 bits of the picture, so the top byte ends as
        // destination AND picture.
        d |= ~mask->at(static_cast<int>(sx), static_cast<int>(sy)) & 0x00FFFFFFu;
      }
      // The picture has a bounds test of its own, apart from the mask's. A pixel inside one image
      // and outside the other gets just the one step, and a null image leaves its step out
      // everywhere.
      if (picture && sx >= 0 && sy >= 0 && sx < picture->width() && sy < picture->height()) {
        d &= picture->at(static_cast<int>(sx), static_cast<int>(sy));
      }
      dest.set(dx, dy, d);
    }
  }
}

// A destination with a different colour in every pixel, so a pixel that moved or was not touched
// shows.
Bitmap patterned(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red tells the column and green the row. On the fixture's 4 x 3 surface red runs from 0x30
      // to 0x60 and green from 0x50 to 0x70. The bytes wrap after 16 steps, so colours would
      // repeat on a surface wider or higher than 16 pixels.
      b.set(x, y,
            rgb(static_cast<std::uint8_t>(0x30 + 16 * x), static_cast<std::uint8_t>(0x50 + 16 * y),
                0x9C));
    }
  }
  return b;
}

class SpriteTest : public ::testing::Test {
 protected:
  // A null holder means a frame without one, which keeps the image the scratch surface already
  // has. That differs from a pointer to an empty holder, which takes the image away.
  void draw(const ImageHolder* mask, const ImageHolder* picture, std::int32_t x = 0,
            std::int32_t y = 0) {
    drawMaskedSprite({dest, picMask, picPic}, mask, picture, SpritePosition::at(x, y));
  }

  Bitmap dest = patterned(4, 3);
  // Both scratch surfaces last for a whole test, so a later draw can depend on what an earlier one
  // assigned. GoogleTest builds a new fixture for each test, so nothing carries over between
  // tests.
  ScratchSurface picMask{kPicMaskFill};
  ScratchSurface picPic{kPicPicFill};
};

TEST_F(SpriteTest, EachPixelIsDestinationOrNotMaskAndPicture) {
  struct Case {
    const char* what;
    Pixel dest, mask, picture, expected;
  };
  // Red is the low byte. In the last case the inverted mask is 0x000000FF, the OR gives
  // 0x003366FF, and the AND with 0x00FFFF00 leaves 0x00336600: red goes to zero while green and
  // blue stay. In the filter case the OR adds nothing, and 0x00336699 AND 0x00F00FF0 is
  // 0x00300690.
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
  // Drawn at (1, 1), this pixel lands on (3, 2), where the ground is 0x009C7060. The OR with
  // 0x007F7F7F gives 0x00FF7F7F, and the AND with 0x00C0C0C0 gives 0x00C04040. Bit 6 of each
  // channel is forced on, while bit 7 still comes from the ground.
  maskImage.set(2, 1, 0x00808080);     // half a mask
  pictureImage.set(2, 1, 0x00C0C0C0);
  const ImageHolder mask = maskImage, picture = pictureImage;
  draw(&mask, &picture, 1, 1);
  const Bitmap once = dest;
  draw(&mask, &picture, 1, 1);
  // A second pass changes nothing for any mask and picture: the bits the OR sets again are either
  // already set or removed by the same AND. The images therefore need not be a clean pair of black
  // and white mask.
  EXPECT_TRUE(sameImage(dest, once));
  EXPECT_FALSE(sameImage(once, patterned(4, 3))) << "the sprite drew something";
}

TEST_F(SpriteTest, OutsideASmallerMaskOnlyThePictureIsAnded) {
  const ImageHolder mask = solid(1, 1, kBlack);
  const ImageHolder picture = solid(2, 1, 0x000F0FF0);
  Bitmap expected = dest;
  expected.set(0, 0, 0x000F0FF0);
  // Beyond the mask nothing is set to white first, so the ground shows through the picture's bits:
  // 0x009C5040 AND 0x000F0FF0 is 0x000C0040.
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
  // The positions cover a sprite wholly inside, cut at an edge or corner, and just clear of the
  // surface. At (-2, 1), for example, only the sprite's column 2 shows, in column 0 of rows 1 and
  // 2. The extreme values make position plus size overflow 32 bits if it is added that way.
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
    // The ground is restored for each position; otherwise pixels of the sprite before would remain
    // and spoil the comparison.
    dest = patterned(4, 3);
    Bitmap expected = dest;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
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

TEST_F(SpriteTest, APictureThatIsItsOwnMaskIsTransparentWhereWhiteAndBlackWhereBlack) {
  Bitmap pictureImage(3, 1, kWhite);
  pictureImage.set(1, 0, kBlack);
  pictureImage.set(2, 0, 0x0000FFFF);  // yellow filters out the blue beneath
  const ImageHolder picture = pictureImage;
  Bitmap expected = dest;
  expected.set(1, 0, kBlack);
  expected.set(2, 0, dest.at(2, 0) & 0x0000FFFF);
  // With one image in both roles the rule shrinks to destination AND picture, since the bits the
  // OR adds are the very ones the AND removes. The pixel at column 2 goes from 0x009C5050 to
  // 0x00005050.
  draw(&picture, &picture);
  EXPECT_TRUE(sameImage(dest, expected));
}

TEST_F(SpriteTest, AFrameWithoutAHolderDrawsTheLastSpriteAgainAtItsOwnPosition) {
  const ImageHolder mask = solid(1, 1, kBlack), picture = solid(1, 1, 0x00ABCDEF);
  draw(&mask, &picture, 0, 0);
  // The surfaces still point at the bitmaps of the first draw, so those holders must be alive
  // here. Only the position is new.
  draw(nullptr, nullptr, 2, 1);
  EXPECT_EQ(dest.at(2, 1), 0x00ABCDEFu);
  EXPECT_EQ(picMask.image(), &*mask) << "picMask refers to the holder's bitmap, no copy";

  // Either assignment may fail alone: a new mask with the old picture.
  const ImageHolder whiteMask = solid(1, 1, kWhite);
  const Pixel beneath = dest.at(3, 0);
  // The white mask adds nothing in the OR, so the kept picture filters the ground: 0x009C5060
  // becomes 0x00884060. Had the old black mask stayed, the result would be the picture's plain
  // 0x00ABCDEF.
  draw(&whiteMask, nullptr, 3, 0);
  EXPECT_EQ(dest.at(3, 0), beneath & 0x00ABCDEF);
}

TEST_F(SpriteTest, AnEmptyHolderLeavesTheSurfaceWithoutImageSoNothingIsDrawn) {
  const ImageHolder mask = solid(2, 2, kBlack), picture = solid(2, 2, 0x00ABCDEF);
  const ImageHolder empty;
  draw(&mask, &picture);
  const Bitmap before = dest;
  // Empty holders are assigned like others and replace the images from the first draw. If they
  // were treated as missing, the old sprite would appear at (2, 1).
  draw(&empty, &empty, 2, 1);
  EXPECT_TRUE(sameImage(dest, before));
  EXPECT_EQ(picMask.size(), (Size{0, 0}));
  EXPECT_EQ(picPic.size(), (Size{0, 0}));
  draw(nullptr, nullptr, 2, 1);
  EXPECT_TRUE(sameImage(dest, before)) << "a missing holder keeps the empty image";

  // An empty mask with a real picture: only the AND step acts.
  draw(&empty, &picture, 2, 1);
  EXPECT_EQ(dest.at(2, 1), before.at(2, 1) & 0x00ABCDEF);
}

TEST_F(SpriteTest, APositionFromFieldsIsParsedInEachBlitAfterTheAssignments) {
  const ImageHolder mask = solid(1, 1, kBlack), picture = solid(1, 1, 0x00ABCDEF);
  FixedField x(2), y(2);
  // The fields are two characters wide, and the blank may stand before or after the digit: these
  // two read as 3 and 1.
  x.assign(" 3");
  y.assign("1 ");
  drawMaskedSprite({dest, picMask, picPic}, &mask, &picture, SpritePosition::fromFields(x, y));
  EXPECT_EQ(dest.at(3, 1), 0x00ABCDEFu);

  // A field that gives no number skips both blits, but the images have been assigned.
  const ImageHolder otherMask = solid(1, 1, kBlack), otherPicture = solid(1, 1, 0x00010203);
  x.blank();
  const Bitmap before = dest;
  drawMaskedSprite({dest, picMask, picPic}, &otherMask, &otherPicture,
                   SpritePosition::fromFields(x, y));
  EXPECT_TRUE(sameImage(dest, before));
  // Assignment does not depend on the position, so a following frame without holders would start
  // from these images, although they were not drawn here.
  EXPECT_EQ(picPic.image(), &*otherPicture);
}

// Every shape of sprite, drawn by the primitive (at once and through a plan, one pass where the
// two images have one size) and by blitSprite, against the two blits pixel by pixel. The widths
// reach every part of a row's loop: steps of eight pixels, of four, and single ones.
TEST(SpriteShapes, OnePassAndTwoBlitsGiveTheSameBytes) {
  // In those steps a whole row of 13 is 8 + 4 + 1, one of 21 is 8 + 8 + 4 + 1, and one of 3 is
  // single pixels. Clipping at the edges gives further lengths.
  const ImageHolder square = noise(13, 5, 1), squareMask = noise(13, 5, 2);
  const ImageHolder wide = noise(21, 3, 3), wideMask = noise(21, 3, 4);
  const ImageHolder narrow = noise(3, 2, 5), narrowMask = noise(3, 2, 6);
  const ImageHolder smallMask = noise(7, 4, 7), smallPicture = noise(6, 2, 8);
  const ImageHolder empty;
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Shape {
    const char* what;
    const ImageHolder* mask;  // none: a frame without a holder
    const ImageHolder* picture;
  };
  const Shape shapes[] = {
      {"the same size", &squareMask, &square},
      {"the same size, wider than a step of eight", &wideMask, &wide},
      {"the same size, narrower than a vector", &narrowMask, &narrow},
      {"one image as mask and picture", &square, &square},
      {"the mask larger", &squareMask, &smallPicture},
      {"the picture larger", &smallMask, &wide},
      {"a missing frame: both kept from the sprite before", nullptr, nullptr},
      {"a missing mask frame with a new picture of the kept size", nullptr, &wide},
      {"a missing picture frame with a new mask of the kept size", &wideMask, nullptr},
      {"an empty mask holder", &empty, &square},
      {"an empty picture holder", &squareMask, &empty},
  };
  const std::int32_t positions[][2] = {{0, 0},   {5, 1},   {-3, -2},  {20, 4},  {-12, 0},
                                       {0, -4},  {27, 5},  {-21, -3}, {40, 0},  {kMax, 0},
                                       {kMin, 0}, {kMin, kMin}, {kMax - 1, kMax - 1}};
  for (const Shape& shape : shapes) {
    for (const auto& p : positions) {
      SCOPED_TRACE(::testing::Message() << shape.what << " at (" << p[0] << ", " << p[1] << ")");
      const Bitmap ground = noise(29, 7, 9);
      // The sprite before leaves a wide mask and picture on the scratch surfaces.
      ScratchSurface picMask{kPicMaskFill}, picPic{kPicPicFill};
      picMask.assign(wideMask);
      picPic.assign(wide);
      // A missing frame is modelled by the images assigned just above, which the surfaces keep. An
      // empty holder stays as it is and becomes a null image for the reference, so its step is
      // skipped.
      const ImageHolder* mask = shape.mask ? shape.mask : &wideMask;
      const ImageHolder* picture = shape.picture ? shape.picture : &wide;

      Bitmap expected = ground;
      twoBlitsByHand(expected, p[0], p[1], *mask ? &**mask : nullptr,
                     *picture ? &**picture : nullptr);
      // An empty holder is ruled out before its size is read. The sums are made in 64 bits because
      // a position near the 32-bit maximum plus a width of 13 would overflow.
      const auto overlaps = [&](const ImageHolder* image) {
        return *image && p[0] < ground.width() && p[1] < ground.height() &&
               std::int64_t{p[0]} + (*image)->width() > 0 &&
               std::int64_t{p[1]} + (*image)->height() > 0;
      };
      // This guards the reference itself: it must alter the ground exactly when one of the images
      // reaches it. The check leans on the noise, as a white mask or picture could overlap and
      // change nothing.
      EXPECT_EQ(sameImage(expected, ground), !overlaps(mask) && !overlaps(picture))
          << "a sprite that reaches the surface changes it";

      Bitmap direct = ground;
      drawMaskedSprite({direct, picMask, picPic}, shape.mask, shape.picture,
                       SpritePosition::at(p[0], p[1]));
      EXPECT_TRUE(sameImage(direct, expected)) << "drawn at once";

      Bitmap planned = ground;
      // The direct draw has already assigned to the first pair of surfaces. The plan gets its own
      // pair, prepared alike, so that missing frames find the same kept images.
      ScratchSurface planMask{kPicMaskFill}, planPic{kPicPicFill};
      planMask.assign(wideMask);
      planPic.assign(wide);
      RasterPlan plan;
      plan.start(planned);
      drawMaskedSprite({planned, planMask, planPic, &plan}, shape.mask, shape.picture,
                       SpritePosition::at(p[0], p[1]));
      plan.finish();
      EXPECT_TRUE(sameImage(planned, expected)) << "drawn through a plan";

      // blitSprite and blit take bitmaps, not holders, so both holders must have one before they
      // are dereferenced. Pairs of unequal size go through blitSprite here as well.
      if (*mask && *picture) {
        Bitmap onePass = ground;
        blitSprite(onePass, p[0], p[1], **mask, **picture);
        EXPECT_TRUE(sameImage(onePass, expected)) << "blitSprite";
        Bitmap twoBlits = ground;
        // The mask's step has to come first. In the other order a black mask pixel would end
        // white, because the OR would come after the picture's AND.
        blit(twoBlits, p[0], p[1], **mask, RasterOp::MergePaint);
        blit(twoBlits, p[0], p[1], **picture, RasterOp::SourceAnd);
        EXPECT_TRUE(sameImage(twoBlits, expected)) << "the two blits";
      }
    }
  }
}

// A plan holds a one-pass sprite as one step: the same sprite again draws nothing, and another
// mask, picture or place draws the frame.
TEST(SpriteShapes, APlanLeavesOutTheSameSpriteAndDrawsAChangedOne) {
  const Bitmap mask = noise(9, 3, 11), picture = noise(9, 3, 12);
  const Bitmap otherMask = mask, otherPicture = picture;  // the same pixels in other images
  struct Sprite {
    const Bitmap* mask;
    const Bitmap* picture;
    std::int32_t x, y;
  };
  struct Case {
    const char* what;
    Sprite sprite;
    bool drawn;
  };
  // The order of the cases matters, since each frame is judged against the one before. The copied
  // images count as a change although their pixels are equal, so a plan goes by which image it is
  // given, not by its contents.
  const Case cases[] = {
      {"the first frame", {&mask, &picture, 2, 1}, true},
      {"the same sprite", {&mask, &picture, 2, 1}, false},
      {"another mask", {&otherMask, &picture, 2, 1}, true},
      {"another picture", {&otherMask, &otherPicture, 2, 1}, true},
      {"moved", {&otherMask, &otherPicture, 3, 1}, true},
      {"the same again", {&otherMask, &otherPicture, 3, 1}, false},
  };
  // The surface and the plan outlive the loop. When a frame is left out, the surface must still
  // show the frame before, and the comparison at the end of each turn checks that too.
  Bitmap surface(16, 5);
  RasterPlan plan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan.start(surface);
    plan.clear(rgb(10, 20, 30));
    plan.sprite(c.sprite.x, c.sprite.y, *c.sprite.mask, *c.sprite.picture);
    // finish reports whether the frame was drawn. The same clear comes before every sprite, so the
    // sprite alone decides the answer after the first frame.
    EXPECT_EQ(plan.finish(), c.drawn);
    Bitmap expected(16, 5, rgb(10, 20, 30));
    twoBlitsByHand(expected, c.sprite.x, c.sprite.y, c.sprite.mask, c.sprite.picture);
    EXPECT_TRUE(sameImage(surface, expected));
  }
}

}  // namespace
}  // namespace sv
