// The colour a face's margins take, read from what the screen shows around its clock: the ring
// that is read, and the pick over recorded strips of taskbars.
#include "overlay/backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sv {
namespace {

constexpr Pixel kDark = rgb(32, 32, 40);
constexpr Pixel kAccent = rgb(0, 90, 158);
constexpr Pixel kGlyph = rgb(255, 255, 255);
constexpr Pixel kOurFace = rgb(255, 0, 255);

// A bottom taskbar 40 px high across a 400 px monitor, and a clock 76 x 40 in it (the whole
// height, as Windows 10 has it) or 76 x 32 (room above and below, as Windows 11 has it).
constexpr BackdropRect kMonitor{0, 0, 400, 300};
constexpr BackdropRect kTaskbar{0, 260, 400, 300};
constexpr BackdropRect kTallClock{300, 260, 376, 300};
constexpr BackdropRect kShortClock{300, 264, 376, 296};

// A screen of the monitor's size in `ground`, with `paint` drawing on it.
Bitmap screenOf(Pixel ground, const std::function<void(Bitmap&)>& paint = {}) {
  Bitmap s(kMonitor.right, kMonitor.bottom, ground);
  if (paint) paint(s);
  return s;
}

void fillRect(Bitmap& s, const BackdropRect& r, Pixel p) {
  for (int y = std::max(0, r.top); y < std::min(s.height(), r.bottom); ++y) {
    for (int x = std::max(0, r.left); x < std::min(s.width(), r.right); ++x) s.set(x, y, p);
  }
}

// What a read of `area` gives on `screen`.
Bitmap readOf(const Bitmap& screen, const BackdropRect& area) {
  Bitmap out(area.right - area.left, area.bottom - area.top);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) out.set(x, y, screen.at(area.left + x, area.top + y));
  }
  return out;
}

std::string hex(const std::optional<Pixel>& p) {
  if (!p) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", *p);
  return text;
}

TEST(BackdropRead, TheRingAroundTheClockCutToTheTaskbarAndItsMonitor) {
  struct Case {
    const char* what;
    BackdropSite site;
    std::optional<BackdropRect> read;
  };
  const Case cases[] = {
      {"a clock of the whole height: beside it only",
       {kTallClock, kTaskbar, kMonitor},
       BackdropRect{296, 260, 380, 300}},
      {"a clock with room above and below",
       {kShortClock, kTaskbar, kMonitor},
       BackdropRect{296, 260, 380, 300}},
      {"at the monitor's right edge: nothing beyond it",
       {{330, 264, 398, 296}, kTaskbar, kMonitor},
       BackdropRect{326, 260, 400, 300}},
      {"a vertical taskbar: above and below the clock",
       {{2, 200, 62, 230}, {0, 0, 64, 300}, kMonitor},
       BackdropRect{0, 196, 64, 234}},
      {"no monitor known: the taskbar cuts it alone",
       {kTallClock, kTaskbar, std::nullopt},
       BackdropRect{296, 260, 380, 300}},
      {"a taskbar of no size", {kTallClock, {0, 260, 400, 260}, kMonitor}, std::nullopt},
      {"a clock of no size", {{300, 270, 300, 290}, kTaskbar, kMonitor}, std::nullopt},
      {"a taskbar off every monitor",
       {{300, 960, 376, 1000}, {0, 960, 400, 1000}, kMonitor},
       std::nullopt},
      {"a clock that fills its taskbar but for the skipped pixel",
       {{1, 261, 399, 299}, {0, 260, 400, 300}, kMonitor},
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(backdropReadRect(c.site), c.read) << c.what;
  }
}

// Recorded strips: what the screen showed around a clock of ours on taskbars of several kinds.
// The face covers the clock, so the clock's own pixels are never the taskbar's.
TEST(BackdropPick, TheTaskbarsOwnColourFromTheRingAroundTheClock) {
  struct Case {
    const char* what;
    BackdropRect clock;
    Bitmap screen;
    std::vector<BackdropRect> ourFaces;
    std::optional<Pixel> colour;
  };
  const std::vector<Case> cases = {
      {"a plain dark bar",
       kTallClock,
       screenOf(kDark, [](Bitmap& s) { fillRect(s, kTallClock, kOurFace); }),
       {kTallClock},
       kDark},
      {"an accent bar with room above and below the clock",
       kShortClock,
       screenOf(kAccent, [](Bitmap& s) { fillRect(s, kShortClock, kOurFace); }),
       {kShortClock},
       kAccent},
      // The icon beside the clock reaches into the ring: a white glyph over a third of it.
      {"a bar with an icon in the strip",
       kTallClock,
       screenOf(kDark,
                [](Bitmap& s) {
                  fillRect(s, kTallClock, kOurFace);
                  fillRect(s, {280, 264, 299, 296}, kGlyph);
                }),
       {kTallClock},
       kDark},
      // A separator line next to the clock, and a lighter top edge, as themed bars draw them.
      {"a bar with a separator and an edge line",
       kTallClock,
       screenOf(kDark,
                [](Bitmap& s) {
                  fillRect(s, {0, 260, 400, 261}, rgb(90, 90, 90));
                  fillRect(s, {297, 260, 298, 300}, rgb(70, 70, 80));
                }),
       {kTallClock},
       kDark},
      // A vertical gradient (a themed bar of the older kind): each row one colour, darker down.
      // The ring has as many pixels in each of the 40 rows, so the lower median is the colour of
      // the 20th row from the darkest, row 20 from the top.
      {"a gradient",
       kTallClock,
       screenOf(kDark,
                [](Bitmap& s) {
                  for (int y = 260; y < 300; ++y) {
                    const auto v = static_cast<std::uint8_t>(200 - 4 * (y - 260));
                    fillRect(s, {0, y, 400, y + 1}, rgb(v / 4, v / 2, v));
                  }
                }),
       {kTallClock},
       rgb((200 - 4 * 20) / 4, (200 - 4 * 20) / 2, 200 - 4 * 20)},
      // Another face of ours stands beside the clock and covers the strip on its right and most
      // of the one on its left: its pixels are left out, the rest is the bar.
      {"a strip that touches our own face",
       kTallClock,
       screenOf(kAccent,
                [](Bitmap& s) {
                  fillRect(s, kTallClock, kOurFace);
                  fillRect(s, {376, 260, 400, 300}, kOurFace);
                  fillRect(s, {296, 260, 300, 290}, kOurFace);
                }),
       {kTallClock, {376, 260, 400, 300}, {296, 260, 300, 290}},
       kAccent},
      {"a ring that our faces cover wholly tells nothing",
       kTallClock,
       screenOf(kOurFace),
       {{280, 250, 400, 300}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const BackdropSite site{c.clock, kTaskbar, kMonitor};
    const std::optional<BackdropRect> area = backdropReadRect(site);
    ASSERT_TRUE(area) << c.what;
    const std::optional<Pixel> got =
        pickBackdropColour(readOf(c.screen, *area), *area, site, c.ourFaces);
    EXPECT_EQ(hex(got), hex(c.colour)) << c.what;
  }
}

TEST(BackdropPick, AReadThatIsNotOfTheAreaTellsNothing) {
  const BackdropSite site{kTallClock, kTaskbar, kMonitor};
  const BackdropRect area = *backdropReadRect(site);
  const Bitmap screen = screenOf(kDark);
  // A failed read gives no pixels at all; one of another size belongs to no such area.
  EXPECT_EQ(pickBackdropColour(Bitmap(), area, site, {}), std::nullopt);
  EXPECT_EQ(pickBackdropColour(Bitmap(10, 10, kDark), area, site, {}), std::nullopt);
  EXPECT_EQ(pickBackdropColour(readOf(screen, area), area, site, {}), kDark);
  // A read of only a part of the ring (a rectangle inside it) is taken as what it is.
  const BackdropRect left{296, 260, 299, 300};
  EXPECT_EQ(pickBackdropColour(readOf(screen, left), left, site, {}), kDark);
}

}  // namespace
}  // namespace sv
