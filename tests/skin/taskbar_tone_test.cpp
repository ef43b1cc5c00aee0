#include "skin/taskbar_tone.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sv {
namespace {

constexpr Pixel grey(int v) {
  return rgb(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
             static_cast<std::uint8_t>(v));
}

// The colours the taskbars of today show around their clocks (as the stand-in shells and the
// recorded screens of the tests draw them), each on its side of the split.
TEST(TaskbarToneTest, EachTaskbarOfTodayByTheTextThatReadsOnIt) {
  struct Case {
    const char* what;
    Pixel colour;
    TaskbarTone tone;
  };
  for (const Case c : {
           Case{"Windows 11 dark", rgb(32, 32, 32), TaskbarTone::Dark},
           Case{"Windows 10 dark", rgb(16, 16, 16), TaskbarTone::Dark},
           Case{"translucent dark over a red wallpaper", rgb(40, 31, 31), TaskbarTone::Dark},
           Case{"the accent of the tests", rgb(0, 90, 158), TaskbarTone::Dark},
           Case{"a teal accent", rgb(0, 96, 112), TaskbarTone::Dark},
           Case{"the default blue accent", rgb(0, 120, 215), TaskbarTone::Light},
           Case{"Windows 11 light", rgb(243, 243, 243), TaskbarTone::Light},
           Case{"Windows 10 light", rgb(238, 238, 238), TaskbarTone::Light},
           Case{"the classic button face", rgb(212, 208, 200), TaskbarTone::Light},
           Case{"this Wine's button face", rgb(245, 245, 245), TaskbarTone::Light},
       }) {
    EXPECT_EQ(taskbarTone(c.colour), c.tone) << c.what;
    // Far from the middle, what the face showed before changes nothing.
    if (c.colour != rgb(0, 120, 215)) {
      EXPECT_EQ(taskbarTone(c.colour, TaskbarTone::Light), c.tone) << c.what;
      EXPECT_EQ(taskbarTone(c.colour, TaskbarTone::Dark), c.tone) << c.what;
    }
  }
}

// Greys on both sides of each threshold: the split for a taskbar of no kind yet (luminance
// 0.179, between grey 117 and 118), and the two turns of a face that has a kind (0.155 between
// 109 and 110, 0.206 between 125 and 126).
TEST(TaskbarToneTest, BothSidesOfEveryThreshold) {
  EXPECT_EQ(taskbarTone(grey(117)), TaskbarTone::Dark);
  EXPECT_EQ(taskbarTone(grey(118)), TaskbarTone::Light);
  EXPECT_EQ(taskbarTone(grey(110), TaskbarTone::Light), TaskbarTone::Light);
  EXPECT_EQ(taskbarTone(grey(109), TaskbarTone::Light), TaskbarTone::Dark);
  EXPECT_EQ(taskbarTone(grey(125), TaskbarTone::Dark), TaskbarTone::Dark);
  EXPECT_EQ(taskbarTone(grey(126), TaskbarTone::Dark), TaskbarTone::Light);
}

// A translucent taskbar over a wallpaper that changes: the colour read every few seconds wavers
// about the middle, and the face keeps its set until the colour is clearly on the other side.
TEST(TaskbarToneTest, AColourWaveringAboutTheMiddleDoesNotFlipTheSet) {
  const std::vector<Pixel> reads = {grey(116), grey(121), grey(112), grey(124), grey(111),
                                    grey(125), grey(118), grey(110), grey(119), grey(113)};
  for (const TaskbarTone start : kTaskbarTones) {
    std::optional<TaskbarTone> tone = start;
    for (const Pixel p : reads) {
      tone = taskbarTone(p, tone);
      EXPECT_EQ(*tone, start) << "read 0x" << std::hex << p;
    }
  }
  // Then the wallpaper turns clearly light, and back clearly dark: each turn is taken once.
  std::optional<TaskbarTone> tone = TaskbarTone::Dark;
  std::vector<TaskbarTone> seen;
  for (const Pixel p : {grey(122), grey(140), grey(118), grey(112), grey(100), grey(118)}) {
    tone = taskbarTone(p, tone);
    seen.push_back(*tone);
  }
  EXPECT_EQ(seen, (std::vector<TaskbarTone>{TaskbarTone::Dark, TaskbarTone::Light,
                                            TaskbarTone::Light, TaskbarTone::Light,
                                            TaskbarTone::Dark, TaskbarTone::Dark}));
}

TEST(TaskbarToneTest, TheMembersOfEachKindsSet) {
  EXPECT_EQ(toneMemberPrefix(TaskbarTone::Dark), "dark.");
  EXPECT_EQ(toneMemberPrefix(TaskbarTone::Light), "light.");
  EXPECT_EQ(toneName(TaskbarTone::Dark), "dark");
  EXPECT_EQ(toneName(TaskbarTone::Light), "light");
}

}  // namespace
}  // namespace sv
