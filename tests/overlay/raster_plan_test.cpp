// The composition's list of clears and blits: drawn when it differs from the list the surface
// shows, left out when it is the same, and drawn whole and in order whatever its length.
#include "overlay/raster_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "face_fixture.h"

namespace sv {
namespace {

using test::sameImage;

struct Step {
  const Bitmap* source;  // none: a clear
  Pixel colour;
  std::int32_t x, y;
  RasterOp op;
};
using List = std::vector<Step>;

void record(RasterPlan& plan, Bitmap& surface, const List& list) {
  plan.start(surface);
  for (const Step& s : list) {
    if (s.source) {
      plan.blit(s.x, s.y, *s.source, s.op);
    } else {
      plan.clear(s.colour);
    }
  }
}

// The list drawn step by step on a surface of `size`, as a frame without a plan draws it.
Bitmap drawnDirectly(Size size, const List& list) {
  Bitmap b(size.width, size.height, rgb(1, 2, 3));
  for (const Step& s : list) {
    if (s.source) {
      blit(b, s.x, s.y, *s.source, s.op);
    } else {
      fillSurface(b, s.colour);
    }
  }
  return b;
}

Bitmap striped(int width, int height, Pixel a, Pixel b) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.set(x, y, (x + y) % 2 ? a : b);
  }
  return bitmap;
}

TEST(RasterPlan, DrawsAListOnlyWhenTheSurfaceDoesNotShowItAlready) {
  const Bitmap mask = striped(3, 2, kBlack, kWhite);
  const Bitmap picture = striped(3, 2, rgb(200, 10, 10), rgb(10, 200, 10));
  const Bitmap twin = picture;  // the same pixels in another image
  const List a = {{nullptr, rgb(0, 0, 90), 0, 0, RasterOp::Copy},
                  {&mask, 0, 1, 1, RasterOp::MergePaint},
                  {&picture, 0, 1, 1, RasterOp::SourceAnd}};
  List moved = a, otherOp = a, otherImage = a, otherColour = a, longer = a;
  moved[2].x = 2;
  otherOp[2].op = RasterOp::Copy;
  otherImage[2].source = &twin;
  otherColour[0].colour = rgb(0, 0, 91);
  longer.push_back({&picture, 0, 3, 0, RasterOp::Copy});
  // Whatever comes before a clear does not show.
  List hiddenByAClear = {{&picture, 0, 2, 2, RasterOp::Copy},
                         {nullptr, rgb(9, 9, 9), 0, 0, RasterOp::Copy}};
  hiddenByAClear.insert(hiddenByAClear.end(), a.begin(), a.end());

  struct Case {
    const char* what;
    const List* list;  // none: the plan forgets what the surface shows
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"the first list", &a, true},
      {"the same list", &a, false},
      {"and again", &a, false},
      {"a blit moved", &moved, true},
      {"back to the first list", &a, true},
      {"a blit with another operation", &otherOp, true},
      {"a blit of another image with the same pixels", &otherImage, true},
      {"a clear of another colour", &otherColour, true},
      {"one step more", &longer, true},
      {"one step fewer", &a, true},
      {"other steps, then a clear, then the same list", &hiddenByAClear, false},
      {"the surface forgotten", nullptr, false},
      {"the same list after that", &a, true},
      {"the same list once more", &a, false},
  };
  Bitmap surface(6, 4, rgb(1, 2, 3));
  RasterPlan plan;
  std::int64_t drawn = 0;
  for (const Case& c : cases) {
    if (!c.list) {
      plan.forget();
      continue;
    }
    record(plan, surface, *c.list);
    EXPECT_EQ(plan.finish(), c.drawn) << c.what;
    drawn += c.drawn ? 1 : 0;
    EXPECT_EQ(plan.framesDrawn(), drawn) << c.what;
    EXPECT_TRUE(sameImage(surface, drawnDirectly(surface.size(), *c.list))) << c.what;
  }

  // Another surface never shows what the plan drew on the first one.
  Bitmap other(6, 4, rgb(1, 2, 3));
  record(plan, other, a);
  EXPECT_TRUE(plan.finish());
  EXPECT_TRUE(sameImage(other, drawnDirectly(other.size(), a)));
}

TEST(RasterPlan, AListLongerThanItsCapacityIsDrawnWholeAndInOrder) {
  const Bitmap mask = striped(2, 2, kBlack, kWhite);
  const Bitmap picture = striped(2, 2, rgb(250, 40, 40), rgb(40, 250, 40));
  List list = {{nullptr, rgb(0, 0, 90), 0, 0, RasterOp::Copy}};
  for (std::size_t i = 0; list.size() < RasterPlan::kCapacity + 7; ++i) {
    const auto x = static_cast<std::int32_t>(i % 5), y = static_cast<std::int32_t>(i % 3);
    list.push_back({&mask, 0, x, y, RasterOp::MergePaint});
    list.push_back({&picture, 0, x, y, i % 4 == 3 ? RasterOp::Copy : RasterOp::SourceAnd});
  }
  list.push_back({nullptr, rgb(9, 9, 9), 0, 0, RasterOp::Copy});  // a clear after the capacity
  list.push_back({&picture, 0, 4, 2, RasterOp::SourceAnd});

  Bitmap surface(6, 4, rgb(1, 2, 3));
  RasterPlan plan;
  for (int round = 1; round <= 2; ++round) {
    record(plan, surface, list);
    EXPECT_TRUE(plan.finish()) << "round " << round << ": such a list is never left out";
    EXPECT_TRUE(sameImage(surface, drawnDirectly(surface.size(), list))) << "round " << round;
  }
  // A short list after it is drawn too: the surface shows no list the plan could compare.
  const List shortList(list.begin(), list.begin() + 3);
  record(plan, surface, shortList);
  EXPECT_TRUE(plan.finish());
  EXPECT_TRUE(sameImage(surface, drawnDirectly(surface.size(), shortList)));
  EXPECT_EQ(plan.framesDrawn(), 3);
}

}  // namespace
}  // namespace sv
