#include "overlay/render_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "face_fixture.h"

namespace sv {
namespace {

using test::fillFrames;
using test::frameColour;
using test::kButtonFace;

// --- Colour cycling ---------------------------------------------------------------------------

class ColourCyclingTest : public test::FaceTest {
 protected:
  ColourCyclingTest() {
    set("colorCycleOn", "1");
    for (const char* c : {"red", "green", "blue"}) set(std::string(c) + "Mode", "0");
  }
  void ramp(const char* direction, const char* step, const char* limit) {
    set("redMode", "1");
    set("redDirection", direction);
    set("redStep", step);
    set("redLimit", limit);
  }
  // The red values and the red of the ground over `ticks` frames.
  std::vector<int> redValues(int ticks) {
    std::vector<int> v;
    for (int i = 0; i < ticks; ++i) {
      frame();
      v.push_back(state.counters.redValue);
      EXPECT_EQ(face(0), cycledColour(state.counters.redValue, 0, 0)) << "tick " << i;
    }
    return v;
  }
};

TEST_F(ColourCyclingTest, TheWorkedRamps) {
  std::vector<int> up;
  for (int v = 5; v <= 255; v += 5) up.push_back(v);
  up.insert(up.end(), {0, 5, 10});
  ramp("+", "5", "255");
  EXPECT_EQ(redValues(static_cast<int>(up.size())), up);
  EXPECT_EQ(up.size(), 54u) << "51 steps up, then the value 0 starts the next cycle";

  state.counters = {};
  std::vector<int> down = {255};
  for (int v = 250; v >= 0; v -= 5) down.push_back(v);
  down.insert(down.end(), {255, 250});
  ramp("-", "5", "0");
  EXPECT_EQ(redValues(static_cast<int>(down.size())), down);
}

TEST_F(ColourCyclingTest, FieldsThatGiveNoNumber) {
  // A blank step: the value stays, and the limit test still runs.
  ramp("+", "   ", "255");
  state.counters.redValue = 100;
  EXPECT_EQ(redValues(2), (std::vector<int>{100, 100}));
  ramp("+", "   ", " 50");
  EXPECT_EQ(redValues(1), (std::vector<int>{0}));
  // A blank limit: the test fails to evaluate and its statement runs on every tick.
  ramp("+", "  5", "   ");
  EXPECT_EQ(redValues(3), (std::vector<int>{0, 0, 0}));
  ramp("-", "  5", "   ");
  EXPECT_EQ(redValues(3), (std::vector<int>{255, 255, 255}));
  // Neither a ramp nor random: unchanged.
  ramp("*", "  5", "255");
  EXPECT_EQ(redValues(2), (std::vector<int>{255, 255}));
  set("redMode", "3");
  EXPECT_EQ(redValues(1), (std::vector<int>{255}));
}

TEST_F(ColourCyclingTest, ValuesOutsideTheColourRangeShowAsItsNearestEnd) {
  ramp("+", "100", "999");
  const std::vector<int> values = redValues(4);
  EXPECT_EQ(values, (std::vector<int>{100, 200, 300, 400}));
  EXPECT_EQ(redOf(face(0)), 255) << "400 shows as full red";

  // A "+" ramp with a negative step runs below 0 until the 16-bit range ends.
  state.counters = {};
  ramp("+", "-99", "  0");
  state.counters.redValue = -32700;
  EXPECT_EQ(redValues(2), (std::vector<int>{-32700, -32700})) << "the sum would overflow";
  EXPECT_EQ(redOf(face(0)), 0);
}

TEST_F(ColourCyclingTest, RandomComponentsAreTheFloorOfRTimes255) {
  for (const char* c : {"red", "green", "blue"}) set(std::string(c) + "Mode", "2");
  random = test::ScriptedRandom({0.0, 0.5, 0.9999999999});
  frame();
  EXPECT_EQ(state.counters.redValue, 0);
  EXPECT_EQ(state.counters.greenValue, 127);
  EXPECT_EQ(state.counters.blueValue, 254);
  EXPECT_EQ(face(0), rgb(0, 127, 254));

  // The real generator, re-seeded every frame: always within 0 to 254.
  SplitMixRandom real;
  for (int s = 0; s < 200; ++s) {
    clock.set(test::at(s / 60, s % 60, s % 60));
    renderFrame(FrameInputs{state, skin.images, true, clock, real, kButtonFace}, surfaces);
    for (const std::int16_t v :
         {state.counters.redValue, state.counters.greenValue, state.counters.blueValue}) {
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 254);
    }
  }
}

TEST_F(ColourCyclingTest, TheGroundKeepsTheLastColourSetAndCyclingNeedsAnimation) {
  ramp("+", " 10", "255");
  animation = false;
  frame();
  EXPECT_EQ(state.counters.redValue, 0);
  EXPECT_EQ(face(0), kButtonFace) << "the button face until cycling first sets a colour";
  animation = true;
  frame();
  frame();
  animation = false;
  frame();
  EXPECT_EQ(state.counters.redValue, 20);
  EXPECT_EQ(face(0), rgb(20, 0, 0)) << "the last colour set, not the button face";
}

TEST_F(ColourCyclingTest, TheGeneratorIsReseededFromTheTimeOfDayEveryFrame) {
  clock.set(test::at(9, 5, 7));
  frame();
  clock.set(test::at(23, 59, 59));
  frame();
  EXPECT_EQ(random.seeds, (std::vector<float>{32707.0f, 86399.0f}));
}

// --- The frame as a whole ---------------------------------------------------------------------

class FramePipelineTest : public test::FaceTest {};

TEST_F(FramePipelineTest, LayersLieInTheirOrder) {
  // Each layer covers one pixel less than the layer drawn before it, so pixel x shows the
  // (x+1)-th layer from the top.
  set("backOn", "1");
  skin.images.backPic = test::solid(8, 1, frameColour(1, 0));
  skin.images.backMask = test::solid(8, 1, kBlack);
  set("downAniOn", "1");
  set("downAniDelay", "5");
  set("downAniLastFrame", "0");
  fillFrames(skin.images.downAniPic, skin.images.downAniMask, 2, 0, 7);
  set("hourAniOn", "1");
  set("hourAniLayer", "1");
  fillFrames(skin.images.hAniPic, skin.images.hAniMask, 3, 23, 6);
  set("minuteAniOn", "1");
  set("minuteAniLayer", "1");
  fillFrames(skin.images.mAniPic, skin.images.mAniMask, 4, 59, 5);
  set("hoursOn", "1");
  set("hoursZeroMode", "1");
  set("hoursUnitsX", "0");
  set("hoursUnitsY", "0");
  skin.images.minNumberPic[9] = test::solid(4, 1, frameColour(5, 9));
  skin.images.minNumberMask[9] = test::solid(4, 1, kBlack);
  set("secondAniOn", "1");
  set("secondAniLayer", "2");
  fillFrames(skin.images.sAniPic, skin.images.sAniMask, 6, 59, 3);
  set("upAniOn", "1");
  set("upAniDelay", "5");
  set("upAniLastFrame", "0");
  fillFrames(skin.images.upAniPic, skin.images.upAniMask, 7, 0, 2);
  frame();  // 09:05:07

  const Pixel fromTop[] = {frameColour(7, 0), frameColour(7, 0), frameColour(6, 7),
                           frameColour(5, 9), frameColour(4, 5), frameColour(3, 9),
                           frameColour(2, 0), frameColour(1, 0)};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(face(x), fromTop[x]) << "pixel " << x;

  // Without animation only the background and the digit remain, on the button face.
  animation = false;
  set("colorCycleOn", "1");
  frame();
  const Pixel still[] = {frameColour(5, 9), frameColour(5, 9), frameColour(5, 9),
                         frameColour(5, 9), frameColour(1, 0), frameColour(1, 0),
                         frameColour(1, 0), frameColour(1, 0)};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(face(x), still[x]) << "pixel " << x;
}

TEST_F(FramePipelineTest, WithCyclingAndNoBackgroundTheWholeFaceShowsTheCyclingColour) {
  set("colorCycleOn", "1");
  set("greenMode", "1");
  set("greenDirection", "+");
  set("greenStep", " 40");
  set("greenLimit", "255");
  set("backOn", "0");
  skin.images.backPic = test::solid(8, 2, kBlack);  // loaded or not, it is not drawn
  skin.images.backMask = test::solid(8, 2, kBlack);
  frame();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(face(x, y), rgb(0, 40, 0)) << x << ", " << y;
  }
}

TEST(CentringTest, HalfTheDifferenceRoundedTiesToEven) {
  struct Case {
    int difference, offset;
  };
  for (const Case c : {Case{1, 0}, Case{3, 2}, Case{5, 2}, Case{19, 10}, Case{-3, -2}, Case{0, 0},
                       Case{2, 1}, Case{-1, 0}, Case{-5, -2}}) {
    EXPECT_EQ(centringOffset(40 + c.difference, 40), c.offset) << "difference " << c.difference;
  }
  // Beyond 2^24 the difference itself is rounded to single precision first: 2^24 + 1 becomes 2^24.
  EXPECT_EQ(centringOffset((1 << 24) + 1, 0), 1 << 23);
  EXPECT_EQ(centringOffset((1 << 24) + 3, 0), (1 << 23) + 2);
  EXPECT_EQ(centringOffset(0, (1 << 24) + 3), -(1 << 23) - 2);
  EXPECT_EQ(centringOffset(INT32_MAX, 0), 1 << 30);
}

class PresentTest : public test::FaceTest {
 protected:
  PresentTest() : FaceTest({3, 2}) {
    set("backOn", "1");
    Bitmap back(3, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x)
        back.set(x, y, rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x77));
    }
    skin.images.backPic = back;
    skin.images.backMask = test::solid(3, 2, kBlack);
  }
};

TEST_F(PresentTest, TheFaceIsCopiedCentredAndCutOffWhereItIsLarger) {
  struct Case {
    Size clock;
    int x, y;  // where the face's top-left pixel lands
  };
  for (const Case c : {Case{{4, 3}, 0, 0}, Case{{6, 5}, 2, 2}, Case{{8, 2}, 2, 0},
                       Case{{22, 2}, 10, 0}, Case{{1, 1}, -1, 0}, Case{{3, 2}, 0, 0}}) {
    clockSize = c.clock;
    prepare();
    frame();
    Bitmap expected(c.clock.width, c.clock.height, kButtonFace);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const int px = c.x + x, py = c.y + y;
        if (px >= 0 && px < c.clock.width && py >= 0 && py < c.clock.height) {
          expected.set(px, py, surfaces.picTempTime.at(x, y));
        }
      }
    }
    EXPECT_TRUE(test::sameImage(surfaces.picTime, expected))
        << "clock " << c.clock.width << "x" << c.clock.height;
  }
}

// At a whole factor every pixel of the face becomes a square of that many pixels, and the scaled
// face is centred by the same rule; the ground stays the button face.
TEST_F(PresentTest, AScaledFaceIsEveryPixelRepeatedCentredAndCutOff) {
  struct Case {
    Size clock;
    int scale;
    int x, y;  // where the scaled face's top-left pixel lands
  };
  for (const Case c : {Case{{6, 4}, 2, 0, 0}, Case{{7, 5}, 2, 0, 0}, Case{{11, 8}, 3, 1, 1},
                       Case{{4, 4}, 2, -1, 0}, Case{{12, 8}, 4, 0, 0}}) {
    clockSize = c.clock;
    prepare();
    frame();
    Bitmap got(c.clock.width, c.clock.height);
    presentComposed(surfaces.picTempTime, kButtonFace, got, c.scale);
    Bitmap expected(c.clock.width, c.clock.height, kButtonFace);
    for (int y = 0; y < 2 * c.scale; ++y) {
      for (int x = 0; x < 3 * c.scale; ++x) {
        const int px = c.x + x, py = c.y + y;
        if (px >= 0 && px < c.clock.width && py >= 0 && py < c.clock.height) {
          expected.set(px, py, surfaces.picTempTime.at(x / c.scale, y / c.scale));
        }
      }
    }
    EXPECT_TRUE(test::sameImage(got, expected))
        << "clock " << c.clock.width << "x" << c.clock.height << " at " << c.scale << "x";
  }
}

// The ground of a face is its taskbar's colour: what the skin leaves transparent shows it, a
// picture that filters what lies beneath tints it, and the margins around the face show it. Once
// colour cycling runs, its colour is the ground of the composition whatever the taskbar; without
// animation it never runs. On a taskbar in the button-face colour the frame is what it always
// was, the composition cleared to the button face.
TEST_F(PresentTest, TheGroundIsTheTaskbarsColourThroughEveryHoleAndAroundTheFace) {
  constexpr Pixel kOpaque = rgb(0x11, 0x22, 0x33), kFilter = rgb(0xFF, 0x80, 0x40);
  Bitmap back(3, 2, kOpaque), mask(3, 2, kBlack);
  back.set(1, 0, kWhite);  // a hole
  mask.set(1, 0, kWhite);
  back.set(2, 0, kFilter);  // a filter over what lies beneath
  mask.set(2, 0, kWhite);
  skin.images.backPic = back;
  skin.images.backMask = mask;
  set("redMode", "1");
  set("redDirection", "+");
  set("redStep", " 10");
  set("redLimit", "255");
  for (const char* c : {"green", "blue"}) set(std::string(c) + "Mode", "0");
  constexpr Pixel kCycled = rgb(10, 0, 0);  // the first frame of the ramp

  struct Taskbar {
    const char* what;
    Pixel colour;
  };
  const Taskbar taskbars[] = {{"the button face", kButtonFace},
                              {"dark", rgb(32, 32, 32)},
                              {"light", rgb(243, 243, 243)},
                              {"accent", rgb(0, 90, 158)}};
  for (const Taskbar& bar : taskbars) {
    for (const bool cycling : {false, true}) {
      for (const bool animated : {true, false}) {
        for (const int scale : {1, 2}) {
          const std::string what = std::string(bar.what) + (cycling ? ", cycling" : "") +
                                   (animated ? "" : ", animation off") + ", " +
                                   std::to_string(scale) + "x";
          set("colorCycleOn", cycling ? "1" : "0");
          state.counters = {};
          clockSize = {3 * scale + 4, 2 * scale + 2};
          prepare();
          FixedClock fixed(test::at(9, 5, 7));
          ASSERT_TRUE(renderFrame(
              FrameInputs{state, skin.images, animated, fixed, random, bar.colour, scale},
              surfaces));
          const Pixel hole = cycling && animated ? kCycled : bar.colour;
          Bitmap composed(3, 2, kOpaque);
          composed.set(1, 0, hole);
          composed.set(2, 0, hole & kFilter);
          EXPECT_TRUE(test::sameImage(surfaces.picTempTime, composed)) << what;
          Bitmap shown(clockSize.width, clockSize.height, bar.colour);
          presentComposed(composed, bar.colour, shown, scale);
          EXPECT_TRUE(test::sameImage(surfaces.picTime, shown)) << what;
          EXPECT_EQ(surfaces.picTime.at(0, 0), bar.colour) << what << ": the margin";
        }
      }
    }
  }
}

// A new ground composes the face again; the same ground again draws nothing, and another
// backdrop alone (the ground unchanged) is only presented.
TEST_F(PresentTest, ANewGroundComposesOnceMore) {
  skin.images.backPic->set(1, 0, kWhite);
  skin.images.backMask->set(1, 0, kWhite);
  prepare();
  const auto render = [this](Pixel ground) {
    return renderFrame(FrameInputs{state, skin.images, true, clock, random, ground}, surfaces);
  };
  EXPECT_TRUE(render(kButtonFace));
  const std::int64_t composed = surfaces.plan.framesDrawn();
  EXPECT_FALSE(render(kButtonFace));
  EXPECT_EQ(surfaces.plan.framesDrawn(), composed);
  EXPECT_TRUE(render(rgb(32, 32, 32)));
  EXPECT_EQ(surfaces.plan.framesDrawn(), composed + 1);
  EXPECT_EQ(surfaces.picTempTime.at(1, 0), rgb(32, 32, 32));
  EXPECT_TRUE(presentAgain(surfaces, kWhite, 1));
  EXPECT_EQ(surfaces.plan.framesDrawn(), composed + 1);
}

// The whole factor of the DPI where the scaled face fits the clock, else the largest that fits,
// never below 1.
TEST(FaceScaleTest, TheWholeFactorOfTheDpiThatStillFitsTheClock) {
  struct Case {
    int dpi;
    Size clock, face;
    int scale;
  };
  for (const Case c : {
           Case{96, {80, 24}, {72, 24}, 1},    // the usual
           Case{120, {100, 30}, {40, 12}, 1},  // 125 %: no whole factor above 1
           Case{144, {200, 60}, {40, 12}, 1},  // 150 %: still 1, though 4x would fit
           Case{191, {200, 60}, {40, 12}, 1},  // just under 200 %
           Case{192, {160, 48}, {80, 24}, 2},  // exactly twice
           Case{192, {159, 48}, {80, 24}, 1},  // one pixel too narrow for 2x
           Case{192, {160, 47}, {80, 24}, 1},  // one pixel too low
           Case{288, {240, 72}, {80, 24}, 3},  // 300 %
           Case{288, {200, 72}, {80, 24}, 2},  // 3x too wide: the largest that fits
           Case{384, {100, 30}, {80, 24}, 1},  // nothing above 1 fits
           Case{384, {60, 20}, {80, 24}, 1},   // a face larger than its clock stays 1x
           Case{192, {160, 48}, {0, 24}, 1},   // no face yet
           Case{48, {160, 48}, {80, 24}, 1},   // below 96 DPI
           Case{0, {160, 48}, {80, 24}, 1},    // DPI unknown
           Case{96000, {8000, 2400}, {80, 24}, kMaxFaceScale},
       }) {
    EXPECT_EQ(faceScale(c.dpi, c.clock, c.face), c.scale)
        << c.dpi << " dpi, clock " << c.clock.width << "x" << c.clock.height << ", face "
        << c.face.width << "x" << c.face.height;
  }
}

}  // namespace
}  // namespace sv
