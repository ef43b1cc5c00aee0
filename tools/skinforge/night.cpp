// The "night" skin: HH:MM in pale moonlight over a starry sky above dark hills, with a moon that
// goes through its phases twice a day and a shooting star now and then.
//
//   80 x 24, the sky darkening upwards, hills and firs along the bottom (rows 17-23)
//   rows 4-16   HH:MM, 7 x 13 figures with a soft halo
//   right       the moon, 13 pixels across, centred at (70, 9)
//
// The stars are holes in the sky: what shows through them is the face's cycling ground colour,
// whose green and blue stay at full strength while red is drawn at random on every tick, so that
// each star flickers between pale blue and white. The moon is the hour animation, scaled to 13
// phases: full at 3, 15 and 21 o'clock, new at 9. The bottom loop is a meteor that crosses the
// sky between the figures and the moon once every ten seconds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 24;

constexpr int kDigitWidth = 9;  // a 7 x 13 figure with a pixel of halo all round
constexpr int kDigitHeight = 15;
constexpr int kDigitTop = 3;
constexpr int kDigitX[4] = {5, 14, 27, 36};
constexpr int kColonX = 24;

constexpr double kMoonX = 70.5;  // centre and radius, in pixels
constexpr double kMoonY = 9.5;
constexpr double kMoonRadius = 6.3;
constexpr int kMoonPhases = 13;  // frames 0 to 12, one lunation; frame 12 is frame 0 again

constexpr int kMeteorFrames = 7;          // frames of the bottom loop that show the meteor
constexpr int kBottomLoopLastFrame = 99;  // the rest are empty: 100 frames of 2 ticks, 10 s

constexpr Pixel kSkyTop = rgb(6, 9, 30);
constexpr Pixel kSkyLow = rgb(58, 40, 100);
constexpr Pixel kMoonHalo = rgb(70, 70, 120);
constexpr Pixel kHill = rgb(8, 9, 20);
constexpr Pixel kHillRim = rgb(40, 40, 80);
constexpr Pixel kFir = rgb(4, 5, 12);
constexpr Pixel kFigure = rgb(236, 234, 255);
constexpr Pixel kFigureHalo = rgb(120, 124, 220);
constexpr Pixel kMoonLit = rgb(246, 240, 208);
constexpr Pixel kMoonSea = rgb(224, 218, 190);
constexpr Pixel kEarthshine = rgb(42, 44, 76);
constexpr Pixel kMeteor = rgb(255, 250, 230);

// Star tints: what each class of star lets through of the flickering ground. Green and blue show
// exactly these values; red is the random part, so that it makes a star waver between pale blue
// and white.
constexpr Pixel kBrightStar = rgb(0xFF, 0xF0, 0xFF);
constexpr Pixel kMiddleStar = rgb(0xBF, 0xB8, 0xE0);
constexpr Pixel kFaintStar = rgb(0x7F, 0x78, 0xB0);

// A small deterministic generator, so that the stars land in the same places on every build.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed) {}
  // A whole number from 0 to n - 1.
  int below(int n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
  }

 private:
  std::uint32_t state_;
};

// The top of the hills at column x: two long swells, a little higher on the right.
double hillTop(double x) {
  return 19.6 - 1.4 * std::sin(x / 11.0) - 1.0 * std::sin(x / 5.3 + 1.0) - 0.03 * x;
}

// Firs on the ridge below the moon: (column of the trunk, height).
constexpr int kFirs[][2] = {{52, 5}, {56, 7}, {60, 5}, {66, 6}, {78, 5}};

bool inFir(int x, int y) {
  for (const auto& fir : kFirs) {
    const int base = static_cast<int>(hillTop(fir[0])) + 1;
    const int top = base - fir[1];
    if (y < top || y > base) continue;
    const int halfWidth = (y - top) / 2;
    if (std::abs(x - fir[0]) <= halfWidth) return true;
  }
  return false;
}

double moonDistance(double x, double y) {
  return std::hypot(x - kMoonX, y - kMoonY);
}

// The sky without stars: its gradient, brightened softly around the moon.
Pixel skyAt(int x, int y) {
  Pixel c = mix(kSkyTop, kSkyLow, y / double(kHeight - 1));
  const double d = moonDistance(x + 0.5, y + 0.5) - kMoonRadius;
  if (d > 0 && d < 6) c = mix(c, kMoonHalo, 0.35 * (1.0 - d / 6.0) * (1.0 - d / 6.0));
  return c;
}

bool onHill(int x, int y) {
  return y + 0.5 >= hillTop(x + 0.5) || inFir(x, y);
}

// The ground: hills with a rim of moonlight, and the firs in front.
Pixel landAt(int x, int y) {
  if (inFir(x, y)) return kFir;
  return y + 0.5 - hillTop(x + 0.5) < 1.0 ? kHillRim : kHill;
}

// The figures over the sky, with their halo; each image lies on the sky of its own rows.
struct Figures {
  std::array<Coverage, 10> strokes;
  std::array<Coverage, 10> halos;
  Coverage footprint{kDigitWidth, kDigitHeight};  // every pixel that any figure touches
};

const Figures& figures() {
  static const Figures kFigures = [] {
    Figures f;
    for (int d = 0; d <= 9; ++d) {
      const Coverage figure = strokedFigure(d, kDigitWidth - 2, kDigitHeight - 2, 1.6);
      Coverage placed(kDigitWidth, kDigitHeight);
      for (int y = 0; y < figure.height(); ++y) {
        for (int x = 0; x < figure.width(); ++x) placed.set(x + 1, y + 1, figure.at(x, y));
      }
      const Coverage halo = placed.glow(1.2, 0.22);
      for (int y = 0; y < kDigitHeight; ++y) {
        for (int x = 0; x < kDigitWidth; ++x) {
          const double touch = std::max(placed.at(x, y), halo.at(x, y));
          if (touch > 0.03) f.footprint.set(x, y, 1.0);
        }
      }
      f.strokes[static_cast<std::size_t>(d)] = std::move(placed);
      f.halos[static_cast<std::size_t>(d)] = halo;
    }
    return f;
  }();
  return kFigures;
}

bool nearFigures(int x, int y) {
  for (const int dx : kDigitX) {
    if (x >= dx - 1 && x <= dx + kDigitWidth && y >= kDigitTop - 1 &&
        y <= kDigitTop + kDigitHeight) {
      return true;
    }
  }
  return x >= kColonX - 1 && x <= kColonX + 2 && y >= kDigitTop && y <= kDigitTop + kDigitHeight;
}

// The moon at a phase from 0 (new) through 0.5 (full) to 1 (new again): how much of a pixel
// the disc covers, and how much of that is lit.
struct MoonPixel {
  double disc = 0;
  double lit = 0;
};

MoonPixel moonAt(int x, int y, double phase) {
  constexpr int kSamples = 4;
  int inDisc = 0, inLight = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const double u = (x + (sx + 0.5) / kSamples - kMoonX) / kMoonRadius;
      const double v = (y + (sy + 0.5) / kSamples - kMoonY) / kMoonRadius;
      if (u * u + v * v > 1.0) continue;
      ++inDisc;
      // The terminator is half an ellipse; waxing lights the right side, waning the left.
      const double edge = std::sqrt(1.0 - v * v) * std::cos(2.0 * std::numbers::pi * phase);
      if (phase < 0.5 ? u > edge : u < -edge) ++inLight;
    }
  }
  return {inDisc / double(kSamples * kSamples), inLight / double(kSamples * kSamples)};
}

// The seas of the moon: a few darker patches of its lit face.
bool inSea(int x, int y) {
  const double u = x + 0.5 - kMoonX, v = y + 0.5 - kMoonY;
  return std::hypot(u + 1.8, v + 1.6) < 1.6 || std::hypot(u - 1.9, v - 0.6) < 1.3 ||
         std::hypot(u + 0.4, v - 2.6) < 1.0;
}

Pixel moonPixelAt(int x, int y, double phase) {
  const MoonPixel m = moonAt(x, y, phase);
  const Pixel face =
      mix(kEarthshine, inSea(x, y) ? kMoonSea : kMoonLit, m.disc > 0 ? m.lit / m.disc : 0);
  return mix(skyAt(x, y), face, m.disc);
}

bool nearMoon(int x, int y) {
  return moonDistance(x + 0.5, y + 0.5) < kMoonRadius + 2.0;
}

void addBackground(SkinSource& skin) {
  Sprite back(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) back.paint(x, y, onHill(x, y) ? landAt(x, y) : skyAt(x, y));
  }
  // The full moon stands in the sky, so that there is one with animation switched off too.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (moonAt(x, y, 0.5).disc > 0) back.paint(x, y, moonPixelAt(x, y, 0.5));
    }
  }
  // The colon: two soft dots of the figures' colour.
  for (const int dotY : {kDigitTop + 4, kDigitTop + 9}) {
    back.paintRect(kColonX, dotY, 2, 2, mix(skyAt(kColonX, dotY), kFigure, 0.85));
  }
  // Stars: holes through which the flickering ground shows, brighter ones the fewer. A star
  // keeps clear of the figures, the moon, the hills and the other stars.
  Scatter scatter(20240601);
  std::vector<std::pair<int, int>> placed;
  for (int tries = 0; tries < 400 && placed.size() < 34; ++tries) {
    const int x = scatter.below(kWidth), y = scatter.below(kHeight - 6);
    const bool crowded = std::any_of(placed.begin(), placed.end(), [x, y](const auto& p) {
      return std::abs(p.first - x) <= 2 && std::abs(p.second - y) <= 2;
    });
    if (crowded || nearFigures(x, y) || nearMoon(x, y) || onHill(x, y) || onHill(x, y + 2)) {
      continue;
    }
    const std::size_t n = placed.size();
    const Pixel tint = n % 6 == 0 ? kBrightStar : n % 3 == 0 ? kMiddleStar : kFaintStar;
    back.picture.set(x, y, tint);
    back.mask.set(x, y, kWhite);
    placed.emplace_back(x, y);
  }
  skin.add("back.bmp", std::move(back.picture));
  skin.add("backm.bmp", std::move(back.mask));
}

void addDigits(SkinSource& skin) {
  const Figures& f = figures();
  Bitmap mask(kDigitWidth, kDigitHeight, kWhite);
  for (int y = 0; y < kDigitHeight; ++y) {
    for (int x = 0; x < kDigitWidth; ++x) {
      if (f.footprint.at(x, y) > 0) mask.set(x, y, kBlack);
    }
  }
  skin.add(maskFile("", 0), std::move(mask));
  for (int d = 0; d <= 9; ++d) {
    const auto i = static_cast<std::size_t>(d);
    Bitmap picture(kDigitWidth, kDigitHeight, kWhite);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) {
        if (f.footprint.at(x, y) <= 0) continue;
        // Every position has the same rows, and the sky is the same along a row away from the
        // moon, so a figure can carry the sky it stands on.
        const Pixel sky = skyAt(kDigitX[0] + x, kDigitTop + y);
        const Pixel haloed = mix(sky, kFigureHalo, f.halos[i].at(x, y));
        picture.set(x, y, mix(haloed, kFigure, f.strokes[i].at(x, y)));
      }
    }
    skin.add(pictureFile("", d), std::move(picture));
  }
}

// Hour animation: the moon at 13 phases. Every frame covers the same disc, the dark part in
// earthshine, so all share one mask.
void addMoon(SkinSource& skin) {
  for (int frame = 0; frame < kMoonPhases; ++frame) {
    // The phase runs on by a twelfth of a lunation a frame, full at frame 3. The hours fold
    // onto the frames so that 3, 15 and 21 o'clock show the full moon and 9 o'clock the new
    // one, and every hour's phase follows on from the one before: the evening has a bright
    // moon.
    const double phase = std::fmod(1.5 + (frame - 3) / double(kMoonPhases - 1), 1.0);
    Sprite moon(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (moonAt(x, y, 0.5).disc > 0) moon.paint(x, y, moonPixelAt(x, y, phase));
      }
    }
    if (frame == 0) skin.add(maskFile("hani", 0), Bitmap(moon.mask));
    skin.add(pictureFile("hani", frame), std::move(moon.picture));
  }
}

// Bottom loop: a meteor falling between the figures and the moon, its trail fading
// behind it; the frames after it are empty.
void addMeteor(SkinSource& skin) {
  constexpr double kStartX = 48, kStartY = 0.5, kStepX = 2.6, kStepY = 1.7, kTrail = 8.0;
  for (int frame = 0; frame <= kBottomLoopLastFrame; ++frame) {
    Sprite meteor(kWidth, kHeight);
    const double headX = kStartX + kStepX * frame, headY = kStartY + kStepY * frame;
    // The trail thins out as the meteor burns up.
    const double fade = 1.0 - frame / double(kMeteorFrames);
    for (int y = 0; y < kHeight && frame < kMeteorFrames; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (onHill(x, y) || nearFigures(x, y)) continue;
        const double px = x + 0.5, py = y + 0.5;
        const double along =
            ((headX - px) * kStepX + (headY - py) * kStepY) / std::hypot(kStepX, kStepY);
        if (along < -0.5 || along > kTrail) continue;
        const double off =
            distanceToSegment(px, py, headX, headY, headX - kStepX * 2.2, headY - kStepY * 2.2);
        if (off > 0.8) continue;
        const double strength = (1.0 - std::max(0.0, along) / kTrail) * (1.0 - off / 0.8) * fade;
        if (strength < 0.08) continue;
        const Pixel behind = nearMoon(x, y) ? moonPixelAt(x, y, 0.5) : skyAt(x, y);
        meteor.paint(x, y, mix(behind, kMeteor, std::min(1.0, strength * 1.4)));
      }
    }
    Sprite cut = meteor.trimmed();
    skin.add(pictureFile("dowani", frame), std::move(cut.picture));
    skin.add(maskFile("dowani", frame), std::move(cut.mask));
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "2");
  showTimeUnit(s, "hours", "2", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  hideTimeUnit(s, "seconds");
  s.set("colorCycleOn", "1");
  // Green and blue sit at 255 (a falling ramp of step 0 jumps there and stays); red is random.
  setColourComponent(s, "red", {"2", "+", 0, 0});
  setColourComponent(s, "green", {"1", "-", 0, 255});
  setColourComponent(s, "blue", {"1", "-", 0, 255});
  setLoop(s, "downAni", "1", 2, kBottomLoopLastFrame);
  setTimeAnimation(s, "hour", "2", "1", true, kMoonPhases - 1);
  switchOff(s, {"upAniOn", "minuteAniOn", "secondAniOn"});
}

}  // namespace

SkinSource makeNightSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  addMoon(skin);
  addMeteor(skin);
  return skin;
}

}  // namespace sv::forge
