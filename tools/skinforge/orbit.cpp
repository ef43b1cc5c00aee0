// The "orbit" skin: a pill-shaped dial read like a clock face laid out flat. A dotted track runs
// round its edge, twelve o'clock at the top centre and onwards clockwise; HH:MM sits in the
// middle.
//
//   88 x 21, the dial with round ends
//   rows 2 and 18, and the round ends   the track: 60 dots, every fifth a brighter hour mark
//   rows 4-16                           HH:MM, bold 7 x 13 figures, centred
//
// Under the figures (layer 1) the minutes fill the track from the top up to the minute (minute
// animation, 60 frames). Over them (layer 2) the hour lights its mark (hour animation, 24 frames,
// the same twelve marks twice), and a bright dot with a short tail runs once round the track
// every minute (second animation, 60 frames).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 88;
constexpr int kHeight = 21;

constexpr double kTrackInset = 2.5;  // the track's centre line, from the dial's edge
constexpr double kTrackRadius = kHeight / 2.0 - kTrackInset;
constexpr double kTrackLeft = kTrackInset + kTrackRadius;  // centres of the two round ends
constexpr double kTrackRight = kWidth - kTrackInset - kTrackRadius;
constexpr double kTrackMiddle = kHeight / 2.0;

constexpr int kDigitWidth = 7;
constexpr int kDigitHeight = 13;
constexpr int kDigitTop = 4;
constexpr int kDigitX[4] = {24, 33, 48, 57};
constexpr int kColonX = 43;

constexpr Pixel kDialTop = rgb(46, 50, 60);
constexpr Pixel kDialBottom = rgb(20, 22, 27);
constexpr Pixel kRimLight = rgb(92, 98, 112);
constexpr Pixel kRimDark = rgb(10, 11, 14);
constexpr Pixel kTrackDot = rgb(78, 84, 96);
constexpr Pixel kHourMark = rgb(150, 156, 168);
constexpr Pixel kFigure = rgb(240, 242, 246);
constexpr Pixel kHourLit = rgb(255, 184, 72);
constexpr Pixel kMinuteTrail = rgb(38, 150, 140);
constexpr Pixel kMinuteTip = rgb(96, 230, 210);
constexpr Pixel kSecondDot = rgb(255, 96, 72);

struct Point {
  double x, y;
};

// The point a fraction t (0 to 1) of the way round the track, clockwise from the top centre:
// half the top, the right end, the bottom, the left end, the other half of the top.
Point onTrack(double t) {
  const double straight = kTrackRight - kTrackLeft;
  const double bend = std::numbers::pi * kTrackRadius;
  const double total = 2 * straight + 2 * bend;
  double s = std::fmod(std::fmod(t, 1.0) + 1.0, 1.0) * total;
  const double top = kTrackMiddle - kTrackRadius, bottom = kTrackMiddle + kTrackRadius;
  if (s < straight / 2) return {kWidth / 2.0 + s, top};
  s -= straight / 2;
  if (s < bend) {
    const double a = -std::numbers::pi / 2 + s / kTrackRadius;
    return {kTrackRight + kTrackRadius * std::cos(a), kTrackMiddle + kTrackRadius * std::sin(a)};
  }
  s -= bend;
  if (s < straight) return {kTrackRight - s, bottom};
  s -= straight;
  if (s < bend) {
    const double a = std::numbers::pi / 2 + s / kTrackRadius;
    return {kTrackLeft + kTrackRadius * std::cos(a), kTrackMiddle + kTrackRadius * std::sin(a)};
  }
  s -= bend;
  return {kTrackLeft + s, top};
}

// The dial, a pill as tall as the face, shrunk by `inset` all round.
Coverage dialCoverage(double inset) {
  Coverage c(kWidth, kHeight);
  c.add([inset](double x, double y) {
    const double r = kHeight / 2.0 - inset;
    const double cx = std::clamp(x, inset + r, kWidth - inset - r);
    return (x - cx) * (x - cx) + (y - kHeight / 2.0) * (y - kHeight / 2.0) <= r * r;
  });
  return c;
}

const Coverage& dial() {
  static const Coverage kDial = dialCoverage(0.0);
  return kDial;
}

const Coverage& dialInside() {
  static const Coverage kInside = dialCoverage(1.0);
  return kInside;
}

Pixel faceAt(int y) {
  return mix(kDialTop, kDialBottom, y / double(kHeight - 1));
}

// The dial without anything on it, rim included.
Pixel dialAt(int x, int y) {
  const Pixel rim = y < kHeight / 2 ? kRimLight : kRimDark;
  return mix(rim, faceAt(y), dialInside().at(x, y));
}

// A soft round dot: how much of pixel (x, y) a disc of the given radius at p covers.
double dotCoverage(int x, int y, Point p, double radius) {
  const double d = std::hypot(x + 0.5 - p.x, y + 0.5 - p.y);
  return std::clamp(radius + 0.5 - d, 0.0, 1.0);
}

// Draws a colour onto a sprite by coverage, over what the dial shows there.
void paintOver(Sprite& s, const Coverage& c, Pixel colour, const Bitmap& under) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (c.at(x, y) <= 0.02) continue;
      s.paint(x, y, mix(under.at(x, y), colour, c.at(x, y)));
    }
  }
}

// The track's sixty dots, as coverage.
Coverage trackDots() {
  Coverage c(kWidth, kHeight);
  for (int i = 0; i < 60; ++i) {
    const Point p = onTrack(i / 60.0);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        c.set(x, y, std::max(c.at(x, y), dotCoverage(x, y, p, 0.35)));
      }
    }
  }
  return c;
}

// The empty dial with its track, as the background holds it; the layers draw over this.
const Bitmap& plainDial() {
  static const Bitmap kDial = [] {
    Bitmap b(kWidth, kHeight, kWhite);
    const Coverage dots = trackDots();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        b.set(x, y, mix(dialAt(x, y), kTrackDot, dots.at(x, y)));
      }
    }
    // The hour marks a little brighter than the dots between them.
    for (int h = 0; h < 12; ++h) {
      const Point p = onTrack(h / 12.0);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const double cover = dotCoverage(x, y, p, 0.55);
          if (cover > 0) b.set(x, y, mix(b.at(x, y), kHourMark, cover));
        }
      }
    }
    return b;
  }();
  return kDial;
}

void addBackground(SkinSource& skin) {
  Sprite back(kWidth, kHeight);
  const Bitmap& plain = plainDial();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double cover = dial().at(x, y);
      // Pixels the dial covers almost whole are its own; along the round ends the pixels it
      // covers in part darken the taskbar instead, which softens the outline on a light one.
      if (cover >= 0.75) {
        back.paint(x, y, plain.at(x, y));
      } else {
        back.picture.set(x, y, shadeFilter(cover));
      }
    }
  }
  for (const int dotY : {kDigitTop + 3, kDigitTop + 8}) {
    back.paintRect(kColonX, dotY, 2, 2, kFigure);
  }
  skin.add("back.bmp", std::move(back.picture));
  skin.add("backm.bmp", std::move(back.mask));
}

void addDigits(SkinSource& skin) {
  for (int d = 0; d <= 9; ++d) {
    const Coverage& figure = boldFigure(d);
    Sprite digit(kDigitWidth, kDigitHeight);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) {
        const double cover = figure.at(x, y);
        if (cover <= 0) continue;
        // All figures stand on the same rows, where the dial is the same across.
        digit.paint(x, y, mix(faceAt(kDigitTop + y), kFigure, cover));
      }
    }
    skin.add(pictureFile("", d), std::move(digit.picture));
    skin.add(maskFile("", d), std::move(digit.mask));
  }
}

// Hour animation: the mark of the hour lit, a solid block of pixels so that it sits cleanly on
// the minutes' trail; hours 12 to 23 light the marks of 0 to 11 again.
void addHours(SkinSource& skin) {
  for (int hour = 0; hour <= 23; ++hour) {
    const Point p = onTrack((hour % 12) / 12.0);
    Sprite mark(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (dotCoverage(x, y, p, 1.3) >= 0.5) mark.paint(x, y, kHourLit);
      }
    }
    Sprite cut = mark.trimmed();
    skin.add(pictureFile("hani", hour), std::move(cut.picture));
    skin.add(maskFile("hani", hour), std::move(cut.mask));
  }
}

// Minute animation: the track drawn in from the top centre to the minute, its tip brighter.
void addMinutes(SkinSource& skin) {
  for (int minute = 0; minute <= 59; ++minute) {
    Coverage trail(kWidth, kHeight);
    constexpr int kSteps = 8;  // points of the line per minute
    for (int i = 0; i <= minute * kSteps; ++i) {
      const Point p = onTrack(i / (60.0 * kSteps));
      for (int y = static_cast<int>(p.y) - 1; y <= static_cast<int>(p.y) + 1; ++y) {
        for (int x = static_cast<int>(p.x) - 1; x <= static_cast<int>(p.x) + 1; ++x) {
          trail.set(x, y, std::max(trail.at(x, y), dotCoverage(x, y, p, 0.3)));
        }
      }
    }
    Sprite hand(kWidth, kHeight);
    Bitmap under = plainDial();
    paintOver(hand, trail, kMinuteTrail, under);
    Coverage tip(kWidth, kHeight);
    const Point p = onTrack(minute / 60.0);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) tip.set(x, y, dotCoverage(x, y, p, 0.8));
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (trail.at(x, y) > 0.02) under.set(x, y, hand.picture.at(x, y));
      }
    }
    paintOver(hand, tip, kMinuteTip, under);
    Sprite cut = hand.trimmed();
    skin.add(pictureFile("mani", minute), std::move(cut.picture));
    skin.add(maskFile("mani", minute), std::move(cut.mask));
  }
}

// Second animation: the running dot, with a tail that fades over the last two seconds' way.
void addSeconds(SkinSource& skin) {
  for (int second = 0; second <= 59; ++second) {
    const double t = second / 60.0;
    Coverage head(kWidth, kHeight);
    Coverage tail(kWidth, kHeight);
    const Point p = onTrack(t);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) head.set(x, y, dotCoverage(x, y, p, 1.0));
    }
    constexpr int kTailSteps = 12;
    for (int i = 1; i <= kTailSteps; ++i) {
      const Point q = onTrack(t - i * (2.0 / 60.0) / kTailSteps);
      const double strength = 0.85 * (1.0 - i / double(kTailSteps + 1));
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          tail.set(x, y, std::max(tail.at(x, y), strength * dotCoverage(x, y, q, 0.45)));
        }
      }
    }
    // The tail covers the track, and the minutes' trail with it, so it is cut off where it
    // would fade into the dial and leave a dark gap in the trail.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (tail.at(x, y) < 0.3) tail.set(x, y, 0.0);
      }
    }
    Sprite dot(kWidth, kHeight);
    paintOver(dot, tail, kSecondDot, plainDial());
    Bitmap under = plainDial();
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (tail.at(x, y) > 0.02) under.set(x, y, dot.picture.at(x, y));
      }
    }
    paintOver(dot, head, kSecondDot, under);
    Sprite cut = dot.trimmed();
    skin.add(pictureFile("sani", second), std::move(cut.picture));
    skin.add(maskFile("sani", second), std::move(cut.mask));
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
  switchOff(s, {"upAniOn", "downAniOn"});
  // The minutes' trail under the figures; the hour's mark and the running dot over it.
  setTimeAnimation(s, "hour", "1", "2", false, 23);
  setTimeAnimation(s, "minute", "1", "1", false, 59);
  setTimeAnimation(s, "second", "1", "2", false, 59);
}

}  // namespace

SkinSource makeOrbitSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  addHours(skin);
  addMinutes(skin);
  addSeconds(skin);
  return skin;
}

}  // namespace sv::forge
