// Skins of every odd shape: whatever the fields, image sizes, array lengths, counters and clock
// say, a frame stays inside its surfaces (the sanitizer build checks every access) and depends on
// nothing but its inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "face_fixture.h"
#include "random_skin.h"
#include "overlay/render_frame.h"

namespace sv {
namespace {

// One random skin, run twice side by side from the same start: two records, two sets of
// surfaces, two generators.
struct TwinRuns {
  explicit TwinRuns(std::uint32_t seed) {
    test::RandomSkin(seed).fill(state, skin, clockSize, time);
    again = state;
    prepareSurfaces(first, skin.compositionSize, clockSize);
    prepareSurfaces(second, skin.compositionSize, clockSize);
  }

  SkinState state, again;
  LoadedSkin skin;
  Size clockSize;
  LocalTime time;
  OverlaySurfaces first, second;
  SplitMixRandom random1, random2;
};

TEST(RobustnessTest, AnySkinStaysInsideItsSurfacesAndRendersTheSameTwice) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    TwinRuns r(seed);
    const FixedClock clock(r.time);
    for (int tick = 0; tick < 3; ++tick) {
      renderFrame(FrameInputs{r.state, r.skin.images, true, clock, r.random1, test::kButtonFace}, r.first);
      renderFrame(FrameInputs{r.again, r.skin.images, true, clock, r.random2, test::kButtonFace},
                  r.second);
    }
    // A surface with no width or no height has no extent at all.
    const auto extent = [](Size s) { return s.width > 0 && s.height > 0 ? s : Size{}; };
    ASSERT_EQ(r.first.picTime.size(), extent(r.clockSize)) << "seed " << seed;
    ASSERT_EQ(r.first.picTempTime.size(), extent(r.skin.compositionSize)) << "seed " << seed;
    ASSERT_TRUE(test::sameImage(r.first.picTime, r.second.picTime)) << "seed " << seed;
    ASSERT_EQ(r.state.counters, r.again.counters) << "seed " << seed;
  }
}

// A frame that would draw what the surfaces show already is not drawn again. Beside a run that
// draws every frame in full, over a minute of ticks with the clock going on, counters running,
// the settings edited halfway, another button-face colour and another scale, every frame must
// come out the same.
TEST(RobustnessTest, AFrameLeftUndrawnHoldsWhatADrawnOneWould) {
  int leftOut = 0;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    TwinRuns r(seed);
    OverlaySurfaces& reused = r.first;
    OverlaySurfaces& drawn = r.second;
    for (int tick = 0; tick < 60; ++tick) {
      if (tick == 30) {
        test::RandomSkin(seed + 10'000).fillFields(r.state);
        test::RandomSkin(seed + 10'000).fillFields(r.again);
      }
      LocalTime now = r.time;
      now.second += tick / 20;  // the same second for twenty ticks, then the next
      const FixedClock clock(now);
      const bool animation = tick % 25 != 24;
      // Another button-face colour for a while, and a larger scale at the end.
      const Pixel buttonFace = tick >= 40 && tick < 45 ? rgb(1, 2, 3) : test::kButtonFace;
      const int scale = tick >= 50 ? 2 : 1;
      renderFrame(FrameInputs{r.state, r.skin.images, animation, clock, r.random1, buttonFace, scale},
                  reused);
      forgetFrame(drawn);
      EXPECT_TRUE(renderFrame(
          FrameInputs{r.again, r.skin.images, animation, clock, r.random2, buttonFace, scale}, drawn));
      ASSERT_TRUE(test::sameImage(reused.picTempTime, drawn.picTempTime))
          << "seed " << seed << ", tick " << tick;
      ASSERT_TRUE(test::sameImage(reused.picTime, drawn.picTime))
          << "seed " << seed << ", tick " << tick;
    }
    ASSERT_EQ(r.state.counters, r.again.counters) << "seed " << seed;
    EXPECT_EQ(drawn.plan.framesDrawn(), 60) << "seed " << seed;
    leftOut += static_cast<int>(60 - reused.plan.framesDrawn());
  }
  // Most random skins change little from tick to tick; if hardly any frame was left out, the
  // comparison above would show nothing.
  EXPECT_GT(leftOut, 2'000);
}

}  // namespace
}  // namespace sv
