#include "overlay/layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "face_fixture.h"

namespace sv {
namespace {

using test::fillFrames;
using test::frameColour;
using test::frameShown;

// --- Looping layers ---------------------------------------------------------------------------

enum class Loop { Bottom, Top };

class LoopingLayerTest : public test::FaceTest, public ::testing::WithParamInterface<Loop> {
 protected:
  std::string field(const char* role) const {
    return std::string(GetParam() == Loop::Top ? "upAni" : "downAni") + role;
  }
  // A layer that is on, with its frames 0 to `frames` - 1 (at least one frame file per number).
  void layer(const char* delay, const char* last, int frames) {
    set(field("On"), "1");
    set(field("Delay"), delay);
    set(field("LastFrame"), last);
    SkinImages& img = skin.images;
    if (GetParam() == Loop::Top) {
      fillFrames(img.upAniPic, img.upAniMask, 1, frames - 1);
    } else {
      fillFrames(img.downAniPic, img.downAniMask, 1, frames - 1);
    }
  }
  std::vector<int> framesDrawn(int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
      frame();
      shown.push_back(frameShown(face(0), 1));
    }
    return shown;
  }
};

TEST_P(LoopingLayerTest, FramesFollowTheDelayAndStartAgainAfterTheLast) {
  struct Case {
    const char* delay;
    const char* last;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"3", "2", {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}},
      {"1", "2", {1, 2, 0, 1, 2, 0}},
      {"0", "2", {1, 2, 0, 1}},
      {"-4", "2", {1, 2, 0, 1}},
      {"3", "0", {0, 0, 0, 0, 0, 0, 0}},
      {"    ", "2", {1, 2, 0, 1, 2}},  // the test fails to evaluate: a move on every tick
      {"2", "    ", {0, 0, 0, 0, 0}},  // likewise: every move goes back to frame 0
  };
  for (const Case& c : cases) {
    state.counters = {};
    layer(c.delay, c.last, 3);
    EXPECT_EQ(framesDrawn(static_cast<int>(c.expected.size())), c.expected)
        << "delay \"" << c.delay << "\", last frame \"" << c.last << "\"";
  }
}

TEST_P(LoopingLayerTest, WithAnimationOffNothingMovesAndNothingIsDrawn) {
  layer("1", "2", 3);
  animation = false;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(state.counters, ViewCounters{});
  EXPECT_EQ(face(0), test::kButtonFace);
}

TEST_P(LoopingLayerTest, AFrameBeyondTheHoldersCompositesTheLastSpriteAgain) {
  // Last frame 2 in the settings, but only frames 0 and 1 were loaded.
  layer("1", "2", 2);
  // The seconds' units digit (7 at 09:05:07) at (4, 0) is the sprite drawn last before the top
  // layer in a frame, and the last of all in the frame before the bottom layer.
  constexpr Pixel kSeven = 0x00777777;
  set("secondsOn", "1");
  set("secondsZeroMode", "1");
  set("secondsUnitsX", "4");
  set("secondsUnitsY", "0");
  skin.images.minNumberPic[7] = test::solid(1, 1, kSeven);
  skin.images.minNumberMask[7] = test::solid(1, 1, kBlack);
  frame();
  EXPECT_EQ(frameShown(face(0), 1), 1);
  frame();
  EXPECT_EQ(face(0), kSeven) << "frame 2 has no holder: the digit is composited again at (0, 0)";
  frame();
  EXPECT_EQ(frameShown(face(0), 1), 0);
}

std::string loopName(const ::testing::TestParamInfo<Loop>& loop) {
  return loop.param == Loop::Top ? "Top" : "Bottom";
}
INSTANTIATE_TEST_SUITE_P(BothLoops, LoopingLayerTest, ::testing::Values(Loop::Bottom, Loop::Top),
                         loopName);

// --- Time-indexed layers ------------------------------------------------------------------------

// The frames a unit shows for a run of values, folded by the real span rule of the loader.
class FoldingTest : public ::testing::Test {
 protected:
  std::vector<int> framesFor(int largest, const char* lastFrame, int from, int to) {
    FixedField scaled(1), last(4);
    scaled.assign("1");
    std::string padded = lastFrame;
    padded.resize(4, ' ');
    last.assign(padded);
    const std::int16_t span = spanRule(largest, last).value_or(0);
    const std::vector<ImageHolder> none;
    const TimeIndexedLayer unit{scaled, scaled, scaled, last, static_cast<std::int16_t>(largest),
                                span,   slot,   none,   none};
    std::vector<int> shown;
    for (int v = from; v <= to; ++v) shown.push_back(timeIndexedFrame(unit, std::to_string(v)));
    return shown;
  }
  std::int16_t slot = 0;
};

std::vector<int> range(int from, int to, int step = 1) {
  std::vector<int> r;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) r.push_back(v);
  return r;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(FoldingTest, ValuesUpToTheLastFrameShowTheirOwnFrame) {
  EXPECT_EQ(framesFor(23, "11", 0, 11), range(0, 11));
  EXPECT_EQ(framesFor(59, "29", 0, 29), range(0, 29));
  EXPECT_EQ(framesFor(59, "9", 0, 9), range(0, 9));
}

TEST_F(FoldingTest, LargerValuesFoldIntoTheFrames) {
  EXPECT_EQ(framesFor(23, "11", 12, 23), (std::vector<int>{1, 2, 3, 4, 5, 6, 4, 3, 2, 1, 0, 1}));
  EXPECT_EQ(framesFor(59, "29", 30, 59),
            (range(1, 15) + range(13, 1, -1) + std::vector<int>{0, 1}));
  EXPECT_EQ(framesFor(59, "9", 10, 19), (std::vector<int>{1, 2, 3, 5, 4, 3, 2, 1, 0, 1}));
}

TEST_F(FoldingTest, FailurePathsKeepOrMirrorTheValue) {
  // A last frame that gives no number: span 0, slot 0, the subtraction fails: n is the value.
  EXPECT_EQ(framesFor(59, "", 0, 59), range(0, 59));
  EXPECT_EQ(slot, 0);
  // Last frame 0: span 0, so n = -value, mirrored back to the value.
  EXPECT_EQ(framesFor(23, "0", 0, 23), range(0, 23));
  // At or above M the folding never applies.
  EXPECT_EQ(framesFor(59, "59", 0, 59), range(0, 59));
  EXPECT_EQ(framesFor(23, "46", 0, 23), range(0, 23));

  // Not scaled, with a last frame that gives no number: the condition as a whole fails to
  // evaluate, so its statements run; an unscaled unit's span is 0, so only the slot changes.
  FixedField notScaled(1), blankLast(4);
  notScaled.assign("0");
  blankLast.blank();
  const std::vector<ImageHolder> none;
  slot = 7;
  const TimeIndexedLayer unit{notScaled, notScaled, notScaled, blankLast, 59, 0, slot, none, none};
  EXPECT_EQ(timeIndexedFrame(unit, "42"), 42);
  EXPECT_EQ(slot, 0);
}

TEST_F(FoldingTest, AProductBeyond16BitsKeepsTheSlotOfAnEarlierFrame) {
  FixedField scaled(1), last(4);
  scaled.assign("1");
  last.assign("   9");
  const std::vector<ImageHolder> none;
  const TimeIndexedLayer unit{scaled, scaled, scaled, last, 59, 3000, slot, none, none};
  // 30 x 3000 does not fit 16 bits, so the slot keeps what an earlier frame left in it.
  slot = 2;  // n = 9 x 2 - 30 = -12, mirrored to 12
  EXPECT_EQ(timeIndexedFrame(unit, "30"), 12);
  EXPECT_EQ(slot, 2);
  slot = 10;  // n = 9 x 10 - 30 = 60, beyond M: frame 0
  EXPECT_EQ(timeIndexedFrame(unit, "30"), 0);
  EXPECT_EQ(slot, 10);
}

// Through the frame pipeline: which unit is drawn in which pass.
class TimeIndexedLayerTest : public test::FaceTest {
 protected:
  void unit(const char* name, const char* layer, int group) {
    const std::string u = name;
    set(u + "AniOn", "1");
    set(u + "AniLayer", layer);
    SkinImages& img = skin.images;
    auto& pics = u == "hour" ? img.hAniPic : u == "minute" ? img.mAniPic : img.sAniPic;
    auto& masks = u == "hour" ? img.hAniMask : u == "minute" ? img.mAniMask : img.sAniMask;
    fillFrames(pics, masks, group, u == "hour" ? 23 : 59);
  }
};

TEST_F(TimeIndexedLayerTest, AnUnscaledAnimationShowsTheFrameOfTheValue) {
  unit("hour", "1", 1);
  for (int hour : {0, 7, 23}) {
    clock.set(test::at(hour, 30, 0));
    frame();
    EXPECT_EQ(frameShown(face(0), 1), hour);
  }
}

TEST_F(TimeIndexedLayerTest, OnlyTheLayersOneAndTwoAreDrawnAndOnlyWithAnimationOn) {
  for (const char* layer : {"0", " ", "3"}) {
    unit("minute", layer, 2);
    frame();
    EXPECT_EQ(face(0), test::kButtonFace) << "layer \"" << layer << "\"";
  }
  unit("minute", "2", 2);
  frame();
  EXPECT_EQ(frameShown(face(0), 2), 5);
  animation = false;
  frame();
  EXPECT_EQ(face(0), test::kButtonFace);
}

TEST_F(TimeIndexedLayerTest, UnitsOfOneLayerDrawInTheOrderHourMinuteSecond) {
  // Widths 3, 2, 1: pixel x shows the last unit drawn that covers it.
  unit("hour", "1", 1);
  unit("minute", "1", 2);
  unit("second", "1", 3);
  fillFrames(skin.images.hAniPic, skin.images.hAniMask, 1, 23, 3);
  fillFrames(skin.images.mAniPic, skin.images.mAniMask, 2, 59, 2);
  frame();
  EXPECT_EQ(face(0), frameColour(3, 7));
  EXPECT_EQ(face(1), frameColour(2, 5));
  EXPECT_EQ(face(2), frameColour(1, 9));
}

}  // namespace
}  // namespace sv
