// Skins of every odd shape: whatever the fields, image sizes, array lengths, counters and clock
// say, a frame stays inside its surfaces (the sanitizer build checks every access) and depends on
// nothing but its inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "face_fixture.h"
#include "overlay/render_frame.h"

namespace sv {
namespace {

class RandomSkin {
 public:
  explicit RandomSkin(std::uint32_t seed) : gen_(seed) {}

  void fill(SkinState& state, LoadedSkin& skin, Size& clockSize, LocalTime& time) {
    fillFields(state);
    for (std::int16_t* v :
         {&state.counters.redValue, &state.counters.greenValue, &state.counters.blueValue,
          &state.counters.upAniTick, &state.counters.upAniFrame, &state.counters.downAniTick,
          &state.counters.downAniFrame, &state.counters.hourAniSpan, &state.counters.minuteAniSpan,
          &state.counters.secondAniSpan, &state.scaledAniSlot[0], &state.scaledAniSlot[1],
          &state.scaledAniSlot[2]}) {
      *v = counter();
    }
    SkinImages& img = skin.images;
    img.backPic = holder();
    img.backMask = holder();
    for (std::size_t d = 0; d < 10; ++d) {
      img.minNumberPic[d] = holder();
      img.minNumberMask[d] = holder();
    }
    for (auto* array :
         {&img.upAniPic, &img.upAniMask, &img.downAniPic, &img.downAniMask, &img.hAniPic,
          &img.hAniMask, &img.mAniPic, &img.mAniMask, &img.sAniPic, &img.sAniMask}) {
      array->resize(pick(0, 70));
      for (ImageHolder& h : *array) h = holder();
    }
    skin.compositionSize = {pick(0, 50), pick(0, 30)};
    clockSize = {pick(0, 60), pick(0, 40)};
    // A clock out of its ranges, too: the texts then have other lengths and signs.
    time = test::at(pick(-30, 130), pick(-3, 170), pick(-100, 70));
  }

  // Every field of the record anew, as an edit of the settings while the face runs.
  void fillFields(SkinState& state) {
    for (const SkinFieldSpec& f : kSkinFields) {
      if (f.record) (state.settings.*f.record).assign(fieldValue(f.width));
    }
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

  // Mostly the values that switch things on, sometimes numbers of any sign and width, blanks and
  // characters that make no number.
  std::string fieldValue(std::uint8_t width) {
    static const char* const kSwitches[] = {"1", "2", "0", "+", "-", " ", "x"};
    std::string v;
    if (width == 1) return kSwitches[pick(0, 6)];
    switch (pick(0, 3)) {
      case 0:
        v = std::string(width, ' ');
        break;
      case 1:
        v = std::to_string(pick(width == 2 ? -9 : -999, width == 2 ? 99 : 9999));
        break;
      case 2:
        v = std::to_string(pick(-9, 60));
        break;
      default:
        v = std::string(width, '#');
    }
    if (v.size() > width) v.resize(width);
    v.resize(width, ' ');
    return v;
  }

  std::int16_t counter() {
    switch (pick(0, 3)) {
      case 0:
        return 0;
      case 1:
        return static_cast<std::int16_t>(pick(-32768, 32767));
      case 2:
        return static_cast<std::int16_t>(pick(0, 1) ? 32767 : -32768);
      default:
        return static_cast<std::int16_t>(pick(-60, 300));
    }
  }

  ImageHolder holder() {
    if (pick(0, 4) == 0) return std::nullopt;
    Bitmap b(pick(1, 60), pick(1, 40));
    for (Pixel& p : b.pixels()) p = static_cast<Pixel>(gen_()) & 0x00FFFFFF;
    return b;
  }

  std::mt19937 gen_;
};

// One random skin, run twice side by side from the same start: two records, two sets of
// surfaces, two generators.
struct TwinRuns {
  explicit TwinRuns(std::uint32_t seed) {
    RandomSkin(seed).fill(state, skin, clockSize, time);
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
      renderFrame(FrameInputs{r.state, r.skin, true, clock, r.random1, test::kButtonFace}, r.first);
      renderFrame(FrameInputs{r.again, r.skin, true, clock, r.random2, test::kButtonFace},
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
        RandomSkin(seed + 10'000).fillFields(r.state);
        RandomSkin(seed + 10'000).fillFields(r.again);
      }
      LocalTime now = r.time;
      now.second += tick / 20;  // the same second for twenty ticks, then the next
      const FixedClock clock(now);
      const bool animation = tick % 25 != 24;
      // Another button-face colour for a while, and a larger scale at the end.
      const Pixel buttonFace = tick >= 40 && tick < 45 ? rgb(1, 2, 3) : test::kButtonFace;
      const int scale = tick >= 50 ? 2 : 1;
      renderFrame(FrameInputs{r.state, r.skin, animation, clock, r.random1, buttonFace, scale},
                  reused);
      forgetFrame(drawn);
      EXPECT_TRUE(renderFrame(
          FrameInputs{r.again, r.skin, animation, clock, r.random2, buttonFace, scale}, drawn));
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
