// The "duo" skin: a face as large as the clock of a taskbar of today (about 88 x 40 pixels at
// 100 %), the time in large figures straight on the taskbar and, under it, a line that fills
// with the seconds of the minute.
//
//   88 x 40, transparent but for the figures and the line
//   rows 7-26       HH:MM, 11 x 20 figures drawn as pen strokes, centred
//   rows 31-32      the seconds' line, 60 pixels long, centred: a faint track in the
//                   background, filled from the left up to the second (second animation, 60
//                   frames, under the figures' layer)
//
// The first set is drawn for light taskbars: black figures that filter the taskbar under white
// masks, so their soft edges take its tint, a track that darkens it a little, a blue line. The
// set for dark taskbars draws white figures, solid, with grey edges, a grey track and a lighter
// blue line. With animation off the line stays empty and the figures tell the time.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 40;
constexpr int kDigitWidth = 11;
constexpr int kDigitHeight = 20;
constexpr double kStroke = 2.4;
constexpr int kDigitTop = 7;
constexpr int kDigitX[4] = {17, 30, 47, 60};
constexpr int kColonX = 43;
constexpr int kLineLeft = 14;
constexpr int kLineTop = 31;
constexpr int kLineHeight = 2;
constexpr int kSeconds = 60;

constexpr Pixel kLightLine = rgb(0, 103, 192);
constexpr Pixel kDarkFigure = rgb(255, 255, 255);
constexpr Pixel kDarkEdge = rgb(176, 176, 180);
constexpr Pixel kDarkSoftEdge = rgb(98, 98, 104);
constexpr Pixel kDarkTrack = rgb(78, 78, 84);
constexpr Pixel kDarkLine = rgb(96, 205, 255);

const Coverage& figure(int d) {
  static const std::array<Coverage, 10> kFigures = [] {
    std::array<Coverage, 10> f;
    for (int n = 0; n <= 9; ++n) {
      f[static_cast<std::size_t>(n)] = strokedFigure(n, kDigitWidth, kDigitHeight, kStroke);
    }
    return f;
  }();
  return kFigures[static_cast<std::size_t>(d)];
}

// A pixel of light ink on a dark taskbar, by how much of it the shape covers: solid where it
// covers most, greys between the ink and a dark ground along the edges, nothing below that.
void paintLightInk(Sprite& s, int x, int y, double cover) {
  if (cover >= 0.7) {
    s.paint(x, y, kDarkFigure);
  } else if (cover >= 0.4) {
    s.paint(x, y, kDarkEdge);
  } else if (cover >= 0.15) {
    s.paint(x, y, kDarkSoftEdge);
  }
}

// The colon: two round dots of the figures' stroke.
Coverage colon() {
  Coverage c(kWidth, kHeight);
  c.add([](double x, double y) {
    for (const double cy : {kDigitTop + 6.5, kDigitTop + 14.5}) {
      const double dx = x - (kColonX + 1.0), dy = y - cy;
      if (dx * dx + dy * dy <= 1.3 * 1.3) return true;
    }
    return false;
  });
  return c;
}

void addBackground(SkinSource& skin) {
  Bitmap light(kWidth, kHeight, kWhite);
  Sprite dark(kWidth, kHeight);
  const Coverage dots = colon();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double cover = dots.at(x, y);
      if (cover > 0) light.set(x, y, shadeFilter(cover));
      paintLightInk(dark, x, y, cover);
    }
  }
  for (int y = kLineTop; y < kLineTop + kLineHeight; ++y) {
    for (int x = kLineLeft; x < kLineLeft + kSeconds; ++x) {
      light.set(x, y, shadeFilter(0.25));
      dark.paint(x, y, kDarkTrack);
    }
  }
  // The first set's background masks nothing: every pixel filters the taskbar. The dark set
  // takes a mask of its own (the first set's would let its light ink filter, which only darkens).
  skin.add("back.bmp", std::move(light));
  skin.add("backm.bmp", Bitmap(kWidth, kHeight, kWhite));
  skin.add(inSet(TaskbarTone::Dark, "back.bmp"), std::move(dark.picture));
  skin.add(inSet(TaskbarTone::Dark, "backm.bmp"), std::move(dark.mask));
}

void addDigits(SkinSource& skin) {
  for (int d = 0; d <= 9; ++d) {
    Bitmap ink(kDigitWidth, kDigitHeight, kWhite);
    Sprite light(kDigitWidth, kDigitHeight);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) {
        const double cover = figure(d).at(x, y);
        ink.set(x, y, shadeFilter(cover));
        paintLightInk(light, x, y, cover);
      }
    }
    skin.add(pictureFile("", d), std::move(ink));
    skin.add(maskFile("", d), Bitmap(kDigitWidth, kDigitHeight, kWhite));
    skin.add(inSet(TaskbarTone::Dark, pictureFile("", d)), std::move(light.picture));
    skin.add(inSet(TaskbarTone::Dark, maskFile("", d)), std::move(light.mask));
  }
}

// Second animation: the line filled from the left, one pixel of it for each second begun. The
// dark set's line has the first set's shape, so its masks serve.
void addSeconds(SkinSource& skin) {
  for (int second = 0; second < kSeconds; ++second) {
    for (const bool dark : {false, true}) {
      Sprite line(kWidth, kHeight);
      line.paintRect(kLineLeft, kLineTop, second + 1, kLineHeight, dark ? kDarkLine : kLightLine);
      Sprite cut = line.trimmed();
      const std::string picture = pictureFile("sani", second);
      if (dark) {
        skin.add(inSet(TaskbarTone::Dark, picture), std::move(cut.picture));
      } else {
        skin.add(picture, std::move(cut.picture));
        skin.add(maskFile("sani", second), std::move(cut.mask));
      }
    }
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "1");
  showTimeUnit(s, "hours", "2", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  hideTimeUnit(s, "seconds");
  s.set("colorCycleOn", "0");
  switchOff(s, {"upAniOn", "downAniOn", "hourAniOn", "minuteAniOn"});
  setTimeAnimation(s, "second", "1", "1", false, 59);
}

}  // namespace

SkinSource makeDuoSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  addSeconds(skin);
  return skin;
}

}  // namespace sv::forge
