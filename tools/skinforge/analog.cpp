// The "analog" skin: a round dial with hour, minute and second hands, and the time in figures
// beside it, straight on the taskbar.
//
//   66 x 24
//   columns 0-23     the dial, 24 pixels across: a rim, twelve marks (those of 12, 3, 6 and 9
//                    longer), a cap over the hands' axle
//   columns 27-65    HH:MM, bold 7 x 13 figures on rows 5-17, transparent around them
//
// The hands are the three time-indexed animations, one frame for each value: the hour hand
// (24 frames, the twelve positions twice) points at the hour, the minute hand at the minute,
// the thin red second hand at the second; hour and minute under the figures' layer, the second
// hand over it, with the cap drawn again on top. The hour hand stands on the hour itself, not
// between hours: the format indexes its frames by the hour alone. With animation off the format
// turns the animation layers off, so the dial shows no hands then, and the figures tell the
// time.
//
// On light taskbars the dial is white and the figures black ink that filters the taskbar; the
// set for dark taskbars draws the same shapes again as a dark dial with light hands, and light
// figures.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 66;
constexpr int kHeight = 24;
constexpr int kDial = 24;  // the dial's box, from the face's corner
constexpr double kCentre = kDial / 2.0;
constexpr double kRadius = kDial / 2.0;

constexpr int kDigitTop = 5;
constexpr int kDigitX[4] = {27, 36, 50, 59};
constexpr int kColonX = 45;

// The colours of the face on each kind of taskbar.
struct Palette {
  Pixel dial, rim, mark, hand, second, cap, figure, figureEdge;
};
constexpr Palette kLight{rgb(246, 246, 242), rgb(64, 68, 78),  rgb(96, 100, 110),
                         rgb(28, 30, 36),    rgb(212, 44, 32), rgb(28, 30, 36),
                         rgb(0, 0, 0),       rgb(0, 0, 0)};
constexpr Palette kDark{rgb(42, 46, 56),    rgb(150, 156, 170), rgb(150, 156, 170),
                        rgb(236, 238, 242), rgb(255, 112, 84),  rgb(236, 238, 242),
                        rgb(236, 238, 242), rgb(150, 150, 154)};

// The direction of a hand at a fraction t of the way round, clockwise from twelve.
struct Direction {
  double x, y;
};
Direction towards(double t) {
  const double a = 2 * std::numbers::pi * t;
  return {std::sin(a), -std::cos(a)};
}

// A straight stroke from `back` behind the centre to `length` in front of it.
Coverage stroke(double t, double back, double length, double width) {
  const Direction d = towards(t);
  Coverage c(kDial, kDial);
  c.add([&](double x, double y) {
    return distanceToSegment(x, y, kCentre - d.x * back, kCentre - d.y * back,
                             kCentre + d.x * length, kCentre + d.y * length) <= width / 2;
  });
  return c;
}

Coverage disc(double radius) {
  Coverage c(kDial, kDial);
  c.add([radius](double x, double y) {
    return std::hypot(x - kCentre, y - kCentre) <= radius;
  });
  return c;
}

// The empty dial of a palette: its face, rim and marks, as the background holds it.
Bitmap plainDial(const Palette& p) {
  Bitmap b(kDial, kDial, p.dial);
  const Coverage inside = disc(kRadius - 1.0);
  Coverage marks(kDial, kDial);
  for (int h = 0; h < 12; ++h) {
    const Direction d = towards(h / 12.0);
    const bool major = h % 3 == 0;
    const double from = major ? kRadius - 5.0 : kRadius - 3.6;
    const double width = major ? 1.6 : 1.0;
    marks.add([&](double x, double y) {
      return distanceToSegment(x, y, kCentre + d.x * from, kCentre + d.y * from,
                               kCentre + d.x * (kRadius - 2.0), kCentre + d.y * (kRadius - 2.0)) <=
             width / 2;
    });
  }
  for (int y = 0; y < kDial; ++y) {
    for (int x = 0; x < kDial; ++x) {
      Pixel c = mix(p.rim, p.dial, inside.at(x, y));
      b.set(x, y, mix(c, p.mark, marks.at(x, y)));
    }
  }
  return b;
}

// Draws a shape onto a sprite over what the dial shows there, where it covers enough of a pixel
// to show; partly covered pixels are mixed with the dial, which the sprite covers.
void paintOver(Sprite& s, const Coverage& c, Pixel colour, const Bitmap& under, double least) {
  for (int y = 0; y < kDial; ++y) {
    for (int x = 0; x < kDial; ++x) {
      if (c.at(x, y) < least) continue;
      s.paint(x, y, mix(under.at(x, y), colour, c.at(x, y)));
    }
  }
}

const Coverage& capCoverage() {
  static const Coverage kCap = disc(1.6);
  return kCap;
}

void addBackground(SkinSource& skin, std::string_view set, const Palette& p) {
  Sprite back(kWidth, kHeight);
  const Bitmap dial = plainDial(p);
  const Coverage outline = disc(kRadius);
  for (int y = 0; y < kDial; ++y) {
    for (int x = 0; x < kDial; ++x) {
      const double cover = outline.at(x, y);
      // Pixels the dial covers at least half are its own; its edge beyond them darkens the
      // taskbar a little, which softens the outline on a light one.
      if (cover >= 0.5) {
        back.paint(x, y, dial.at(x, y));
      } else {
        back.picture.set(x, y, shadeFilter(cover));
      }
    }
  }
  Sprite cap(kDial, kDial);
  paintOver(cap, capCoverage(), p.cap, dial, 0.3);
  for (int y = 0; y < kDial; ++y) {
    for (int x = 0; x < kDial; ++x) {
      if (cap.mask.at(x, y) == kBlack) back.paint(x, y, cap.picture.at(x, y));
    }
  }
  for (const int dotY : {kDigitTop + 3, kDigitTop + 8}) {
    back.paintRect(kColonX, dotY, 2, 2, p.figure);
  }
  skin.add(std::string(set) + "back.bmp", std::move(back.picture));
  // The dark dial has the light one's outline, so the first set's mask serves it.
  if (set.empty()) skin.add("backm.bmp", std::move(back.mask));
}

// One hand's frames: frame n points at n / positions of the way round.
void addHand(SkinSource& skin, std::string_view set, std::string_view prefix, int frames,
             int positions, double back, double length, double width, Pixel colour,
             const Palette& p, bool withCap) {
  const Bitmap dial = plainDial(p);
  for (int n = 0; n < frames; ++n) {
    Sprite hand(kDial, kDial);
    paintOver(hand, stroke((n % positions) / double(positions), back, length, width), colour, dial,
              0.3);
    if (withCap) {
      Bitmap under = dial;
      for (int y = 0; y < kDial; ++y) {
        for (int x = 0; x < kDial; ++x) {
          if (hand.mask.at(x, y) == kBlack) under.set(x, y, hand.picture.at(x, y));
        }
      }
      paintOver(hand, capCoverage(), p.cap, under, 0.3);
    }
    Sprite cut = hand.trimmed();
    skin.add(std::string(set) + pictureFile(prefix, n), std::move(cut.picture));
    // The dark set's hands have the first set's shapes, so its masks serve.
    if (set.empty()) skin.add(maskFile(prefix, n), std::move(cut.mask));
  }
}

void addHands(SkinSource& skin, std::string_view set, const Palette& p) {
  addHand(skin, set, "hani", 24, 12, 1.5, 6.0, 2.2, p.hand, p, false);
  addHand(skin, set, "mani", 60, 60, 1.5, 9.0, 1.5, p.hand, p, false);
  addHand(skin, set, "sani", 60, 60, 2.5, 9.5, 0.9, p.second, p, true);
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "1");
  showTimeUnit(s, "hours", "2", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  hideTimeUnit(s, "seconds");
  s.set("colorCycleOn", "0");
  switchOff(s, {"upAniOn", "downAniOn"});
  setTimeAnimation(s, "hour", "1", "1", false, 23);
  setTimeAnimation(s, "minute", "1", "1", false, 59);
  setTimeAnimation(s, "second", "1", "2", false, 59);
}

}  // namespace

SkinSource makeAnalogSkin() {
  SkinSource skin;
  fillSettings(skin);
  const std::string dark = inSet(TaskbarTone::Dark, "");
  addBackground(skin, "", kLight);
  addBackground(skin, dark, kDark);
  addInkFigures(skin, kDark.figure, kDark.figureEdge);
  addHands(skin, "", kLight);
  addHands(skin, dark, kDark);
  return skin;
}

}  // namespace sv::forge
