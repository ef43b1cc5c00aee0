// How far ahead the face cannot change: the rule as a table over kinds of skin, the counters
// brought on in one step against as many ticks of the pipeline, and the rule's promise held by
// random skins ticking every 50 ms on a running clock.
#include "overlay/next_change.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "random_skin.h"

namespace sv {
namespace {

LocalTime atMs(int hour, int minute, int second, int millisecond) {
  LocalTime t = test::at(hour, minute, second);
  t.millisecond = millisecond;
  return t;
}

// The time of day `ms` after `t`, within the day.
LocalTime later(const LocalTime& t, long long ms) {
  long long total = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond + ms;
  total %= 86'400'000;
  LocalTime out = t;
  out.millisecond = static_cast<int>(total % 1000);
  out.second = static_cast<int>(total / 1000 % 60);
  out.minute = static_cast<int>(total / 60'000 % 60);
  out.hour = static_cast<int>(total / 3'600'000);
  return out;
}

class NextChangeTest : public test::FaceTest {
 protected:
  // The tick after tick 0 of a grid that starts at 0, composed at `now` (monotonic 0).
  std::int64_t next(const LocalTime& now, bool scratchCarried = false, std::int64_t gridOrigin = 0,
                    std::int64_t nowMs = 0) {
    TickGrid grid{gridOrigin};
    const std::int64_t tick = grid.tickAtOrBefore(nowMs);
    return nextChangeTick(ComposedTick{state, animation, scratchCarried, now, nowMs, tick, grid}) -
           tick;
  }
};

TEST_F(NextChangeTest, TheFirstTickAtWhichEachKindOfSkinCanChange) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> fields;
    bool animation = true;
    std::int16_t loopTick = 0, loopFrame = 0;
    bool scratchCarried = false;
    std::int64_t ticks;  // after the one composed at 09:05:07.300
  };
  // 700 ms to the next second (tick 14), 52.7 s to the next minute (tick 1054).
  const std::vector<Case> cases = {
      {"a still face with seconds",
       {{"secondsOn", "1"}, {"minutesOn", "1"}},
       true,
       0,
       0,
       false,
       14},
      {"minutes only", {{"minutesOn", "1"}}, true, 0, 0, false, 1054},
      {"hours only: the name still changes with the minute",
       {{"hoursOn", "1"}},
       true,
       0,
       0,
       false,
       1054},
      {"a seconds switch other than 1 shows no seconds",
       {{"secondsOn", "2"}},
       true,
       0,
       0,
       false,
       1054},
      {"a looping animation with a delay of 3, one tick counted",
       {{"upAniOn", "1"}, {"upAniDelay", "   3"}, {"upAniLastFrame", "   2"}},
       true,
       1,
       0,
       false,
       2},
      {"a bottom loop at its last frame, which goes back to 0",
       {{"downAniOn", "1"}, {"downAniDelay", "  10"}, {"downAniLastFrame", "   2"}},
       true,
       9,
       2,
       false,
       1},
      {"a loop of one frame never changes",
       {{"upAniOn", "1"}, {"upAniDelay", "   1"}, {"upAniLastFrame", "   0"}},
       true,
       0,
       0,
       false,
       1054},
      {"a loop whose last frame gives no number stays at 0",
       {{"upAniOn", "1"}, {"upAniDelay", "   4"}, {"upAniLastFrame", "  x "}},
       true,
       0,
       0,
       false,
       1054},
      {"a loop with a delay of 0 moves every tick",
       {{"upAniOn", "1"}, {"upAniDelay", "   0"}, {"upAniLastFrame", "   5"}},
       true,
       0,
       3,
       false,
       1},
      {"a loop counted past its delay moves on the next tick",
       {{"upAniOn", "1"}, {"upAniDelay", "   5"}, {"upAniLastFrame", "   5"}},
       true,
       40,
       3,
       false,
       1},
      {"colour cycling, ramps", {{"colorCycleOn", "1"}, {"redMode", "1"}}, true, 0, 0, false, 1},
      {"a random colour", {{"colorCycleOn", "1"}, {"blueMode", "2"}}, true, 0, 0, false, 1},
      {"a second animation under the digits",
       {{"secondAniOn", "1"}, {"secondAniLayer", "1"}},
       true,
       0,
       0,
       false,
       14},
      {"a second animation over them",
       {{"secondAniOn", "1"}, {"secondAniLayer", "2"}},
       true,
       0,
       0,
       false,
       14},
      {"a second animation on no layer is never drawn",
       {{"secondAniOn", "1"}, {"secondAniLayer", "0"}},
       true,
       0,
       0,
       false,
       1054},
      {"a minute animation",
       {{"minuteAniOn", "1"}, {"minuteAniLayer", "1"}},
       true,
       0,
       0,
       false,
       1054},
      {"an hour animation", {{"hourAniOn", "1"}, {"hourAniLayer", "2"}}, true, 0, 0, false, 1054},
      {"the animation switch off: no cycling, no loop, no second animation",
       {{"colorCycleOn", "1"},
        {"redMode", "1"},
        {"upAniOn", "1"},
        {"upAniDelay", "   1"},
        {"upAniLastFrame", "   3"},
        {"secondAniOn", "1"},
        {"secondAniLayer", "1"},
        {"minutesOn", "1"}},
       false,
       0,
       0,
       false,
       1054},
      {"the switch off still shows the seconds' digits",
       {{"secondsOn", "1"}},
       false,
       0,
       0,
       false,
       14},
      {"images carried from an earlier frame", {{"minutesOn", "1"}}, true, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    for (const SkinFieldSpec& f : kSkinFields) {
      if (f.record) (state.settings.*f.record).blank();
    }
    for (const auto& [field, value] : c.fields) set(field, value);
    state.counters = ViewCounters{};
    state.counters.upAniTick = state.counters.downAniTick = c.loopTick;
    state.counters.upAniFrame = state.counters.downAniFrame = c.loopFrame;
    animation = c.animation;
    EXPECT_EQ(next(atMs(9, 5, 7, 300), c.scratchCarried), c.ticks) << c.what;
  }
}

// The boundaries come from the clock's milliseconds, on whatever grid the ticks fall.
TEST_F(NextChangeTest, TheBoundaryIsTheFirstTickAtOrAfterItOnTheGrid) {
  set("secondsOn", "1");
  struct Case {
    LocalTime now;
    std::int64_t origin, nowMs, ticks;
  };
  const Case cases[] = {
      {atMs(9, 5, 7, 300), 0, 0, 14},      // the boundary falls on a tick
      {atMs(9, 5, 7, 310), 0, 0, 14},      // between ticks: the one after it
      {atMs(9, 5, 7, 960), 0, 0, 1},       // 40 ms away: the very next tick
      {atMs(9, 5, 7, 0), 0, 0, 20},        // on a boundary: the next one
      {atMs(9, 5, 7, 300), 20, 1020, 14},  // the grid 20 ms off, now at its tick 20
      {atMs(9, 5, 7, 300), 0, 1030, 15},   // 30 ms after tick 20: the boundary is after tick 34
      {atMs(9, 5, 59, 999), 0, 0, 1},      // 1 ms away
      {atMs(23, 59, 59, 950), 0, 0, 1},    // midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next(c.now, false, c.origin, c.nowMs), c.ticks)
        << c.now.second << "." << c.now.millisecond << " at " << c.nowMs << " on a grid from "
        << c.origin;
  }
  // A clock that says nonsense still gives a tick within the next second.
  EXPECT_EQ(next(atMs(9, 5, 7, 5000)), 1);
  EXPECT_EQ(next(atMs(9, 5, 7, -5)), 20);
}

TEST(TickGridTest, TicksAtAndAroundAMoment) {
  const TickGrid grid{1000};
  EXPECT_EQ(grid.tickAtOrBefore(1000), 0);
  EXPECT_EQ(grid.tickAtOrBefore(1049), 0);
  EXPECT_EQ(grid.tickAtOrBefore(1050), 1);
  EXPECT_EQ(grid.tickAtOrBefore(999), -1);
  EXPECT_EQ(grid.tickAtOrAfter(1000), 0);
  EXPECT_EQ(grid.tickAtOrAfter(1001), 1);
  EXPECT_EQ(grid.tickAtOrAfter(951), 0);
  EXPECT_EQ(grid.tickAtOrAfter(950), -1);
  EXPECT_EQ(grid.msOf(3), 1150);
}

// Random skins, counters and colour values: n ticks of advanceCounters leave the counters where n
// ticks of the pipeline leave them (the random colour components aside, which each tick draws
// anew whatever they were).
TEST(AdvanceCountersTest, AnyNumberOfTicksInOneStepIsWhereThatManyTicksLeaveTheCounters) {
  std::mt19937 gen(7);
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    SkinState state;
    LoadedSkin skin;
    Size clockSize;
    LocalTime time;
    test::RandomSkin(seed).fill(state, skin, clockSize, time);
    const bool animation = seed % 7 != 0;
    const int n = std::uniform_int_distribution<int>(0, 300)(gen);
    SkinState stepped = state;
    OverlaySurfaces surfaces;
    prepareSurfaces(surfaces, skin.compositionSize, clockSize);
    const FixedClock clock(time);
    SplitMixRandom random;
    for (int i = 0; i < n; ++i) {
      renderFrame(FrameInputs{stepped, skin.images, animation, clock, random, test::kButtonFace},
                  surfaces);
    }
    SkinState jumped = state;
    advanceCounters(jumped, animation, n);

    const SkinSettings& s = state.settings;
    const bool cycling = s.colorCycleOn.is("1") && animation;
    const auto ramp = [&](const FixedField& mode) { return !cycling || mode.is("1"); };
    ViewCounters a = stepped.counters, b = jumped.counters;
    if (!ramp(s.redMode)) a.redValue = b.redValue = 0;
    if (!ramp(s.greenMode)) a.greenValue = b.greenValue = 0;
    if (!ramp(s.blueMode)) a.blueValue = b.blueValue = 0;
    ASSERT_EQ(a, b) << "seed " << seed << ", " << n << " ticks; loops: up "
                    << stepped.counters.upAniTick << "/" << stepped.counters.upAniFrame
                    << " stepped, " << jumped.counters.upAniTick << "/"
                    << jumped.counters.upAniFrame << " jumped; down "
                    << stepped.counters.downAniTick << "/" << stepped.counters.downAniFrame
                    << " stepped, " << jumped.counters.downAniTick << "/"
                    << jumped.counters.downAniFrame << " jumped";
  }
}

// The rule's promise: from the tick it was asked after to the tick it names, a skin ticking every
// 50 ms on a running clock shows the very picture of that tick, and the date and the minute stay.
// Random skins, from random counters, at random times, many of them near a boundary.
TEST(NextChangeTest2, NothingTheFaceShowsChangesBeforeTheTickTheRuleNames) {
  std::mt19937 gen(11);
  const auto pick = [&gen](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(gen);
  };
  int sleptTicks = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SkinState state;
    LoadedSkin skin;
    Size clockSize;
    LocalTime ignored;
    test::RandomSkin(seed).fill(state, skin, clockSize, ignored);
    const bool animation = seed % 5 != 0;
    LocalTime now = atMs(pick(0, 23), pick(0, 59), pick(0, 59), pick(0, 999));
    if (seed % 3 == 0) now = atMs(23, 59, 58, pick(0, 999));  // near midnight
    OverlaySurfaces surfaces;
    prepareSurfaces(surfaces, skin.compositionSize, clockSize);
    SplitMixRandom random;
    // A few ticks first, so that the scratch surfaces hold what the skin leaves in them.
    std::int64_t tick = 0;
    const auto run = [&](std::int64_t t) {
      const FixedClock clock(later(now, t * kRenderTickMs));
      renderFrame(FrameInputs{state, skin.images, animation, clock, random, test::kButtonFace}, surfaces);
      return clock.now();
    };
    for (int i = 0; i < 3; ++i) run(tick++);
    const LocalTime at = run(tick);
    const Bitmap shown = surfaces.picTime;
    const std::int64_t next = nextChangeTick(ComposedTick{
        state, animation, surfaces.scratchCarried, at, tick * kRenderTickMs, tick, TickGrid{0}});
    ASSERT_GT(next, tick);
    const std::int64_t last = std::min<std::int64_t>(next - 1, tick + 2'000);
    for (std::int64_t t = tick + 1; t <= last; ++t) {
      const LocalTime when = run(t);
      ASSERT_TRUE(test::sameImage(surfaces.picTime, shown))
          << "seed " << seed << ": the rule said tick " << next - tick << " after, but tick "
          << t - tick << " after differs";
      ASSERT_EQ(when.minute, at.minute) << "seed " << seed;
      ASSERT_EQ(when.hour, at.hour) << "seed " << seed;
      ++sleptTicks;
    }
  }
  std::printf("[ rule     ] %d ticks of 300 random skins that the rule let sleep, each checked\n",
              sleptTicks);
  // Most random skins change every tick; some must have slept, or the test showed nothing.
  EXPECT_GT(sleptTicks, 1'000);
}

}  // namespace
}  // namespace sv
