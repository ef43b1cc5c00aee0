// The "amber" skin: four cold-cathode glow tubes, HH:MM in glowing orange figures, and two neon
// lamps between the hours and the minutes that blink every half second.
//
//   65 x 24, a dark panel with rounded corners
//   columns 2-14 and 16-28    the hour tubes; 36-48 and 50-62 the minute tubes
//   columns 29-35             the two neon lamps (the top loop blinks them)
//   in each tube              a 7 x 15 figure at rows 4-18 in front of the unlit cathodes and
//                             the anode mesh; glass from row 1, a metal socket at rows 21-22
//
// A lit figure glows onto the mesh and the glass around it, so each digit carries a mask of its
// own that covers exactly the pixels its glow reaches; elsewhere the tube shows through.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 65;
constexpr int kHeight = 24;
constexpr int kPanelRadius = 3;

constexpr int kTubeWidth = 13;
constexpr int kTubeX[4] = {2, 16, 36, 50};
constexpr int kGlassTop = 1;
constexpr int kGlassBottom = 21;  // the socket takes the rows from here down to row 22
constexpr int kFigureX = 3;       // the figure's box within the tube
constexpr int kFigureY = 4;
constexpr int kFigureWidth = 7;
constexpr int kFigureHeight = 15;
constexpr double kFigureStroke = 1.25;
constexpr int kDigitX = 1;  // the digit picture covers the tube's inside: columns 1-11, rows 1-20
constexpr int kDigitY = 1;
constexpr int kDigitWidth = 11;
constexpr int kDigitHeight = 20;

constexpr double kLampX = 32.5;  // centres of the two neon lamps
constexpr double kLampY[2] = {8.5, 15.5};

constexpr Pixel kPanelTop = rgb(38, 33, 30);
constexpr Pixel kPanelBottom = rgb(14, 12, 11);
constexpr Pixel kPanelEdge = rgb(62, 55, 50);
constexpr Pixel kInsideTop = rgb(30, 23, 19);
constexpr Pixel kInsideBottom = rgb(16, 12, 10);
constexpr Pixel kMesh = rgb(44, 35, 29);
constexpr Pixel kCathode = rgb(70, 60, 54);
constexpr Pixel kRim = rgb(78, 72, 68);
constexpr Pixel kRimLight = rgb(150, 142, 136);
constexpr Pixel kSocketTop = rgb(96, 90, 84);
constexpr Pixel kSocket = rgb(44, 41, 39);
constexpr Pixel kGlowColour = rgb(255, 96, 16);
constexpr Pixel kFilamentCool = rgb(255, 132, 40);
constexpr Pixel kFilamentHot = rgb(255, 214, 150);
constexpr Pixel kNeonColour = rgb(255, 88, 40);
constexpr Pixel kNeonCore = rgb(255, 190, 140);
constexpr Pixel kBulb = rgb(40, 32, 28);

// Adds `amount` (0 to about 1) of light of the given colour.
Pixel lighten(Pixel base, Pixel light, double amount) {
  const auto channel = [amount](std::uint8_t b, std::uint8_t l) {
    return static_cast<std::uint8_t>(std::min(255.0, b + l * amount));
  };
  return rgb(channel(redOf(base), redOf(light)), channel(greenOf(base), greenOf(light)),
             channel(blueOf(base), blueOf(light)));
}

// The glass of a tube, within its 13 x 24 box: a dome on top, straight down to the socket.
bool inGlass(double x, double y, double inset) {
  const double left = inset, right = kTubeWidth - inset, top = kGlassTop + inset,
               bottom = kGlassBottom - inset;
  if (x < left || x >= right || y < top || y >= bottom) return false;
  const double radius = (right - left) / 2.0;
  if (y < top + radius) {
    const double dx = x - (left + radius), dy = y - (top + radius);
    return dx * dx + dy * dy <= radius * radius;
  }
  return true;
}

struct TubeArt {
  Coverage glass{kTubeWidth, kHeight};
  Coverage inside{kTubeWidth, kHeight};
  Coverage cathodes{kTubeWidth, kHeight};  // every figure, unlit, stacked behind each other
  std::array<Coverage, 10> figures;        // each within the tube's box
};

const TubeArt& tubeArt() {
  static const TubeArt kArt = [] {
    TubeArt art;
    art.glass.add([](double x, double y) { return inGlass(x, y, 0.0); });
    art.inside.add([](double x, double y) { return inGlass(x, y, 1.0); });
    for (int d = 0; d <= 9; ++d) {
      const Coverage figure = strokedFigure(d, kFigureWidth, kFigureHeight, kFigureStroke);
      Coverage placed(kTubeWidth, kHeight);
      for (int y = 0; y < kFigureHeight; ++y) {
        for (int x = 0; x < kFigureWidth; ++x) {
          placed.set(kFigureX + x, kFigureY + y, figure.at(x, y));
          art.cathodes.set(kFigureX + x, kFigureY + y,
                           std::max(art.cathodes.at(kFigureX + x, kFigureY + y), figure.at(x, y)));
        }
      }
      art.figures[static_cast<std::size_t>(d)] = std::move(placed);
    }
    return art;
  }();
  return kArt;
}

// The honeycomb of the anode, a dot every few pixels in staggered rows.
bool onMesh(int x, int y) {
  return y % 2 == 0 && (x + (y / 2 % 2) * 2) % 4 == 1;
}

// A pixel inside the glass of a tube (tube coordinates), with the light of a lit figure: `glow`
// is the halo there and `filament` the figure's own coverage.
Pixel insideAt(int x, int y, double glow, double filament) {
  Pixel c = mix(kInsideTop, kInsideBottom, y / double(kGlassBottom));
  if (onMesh(x, y)) c = kMesh;
  c = mix(c, kCathode, 0.45 * tubeArt().cathodes.at(x, y));
  // The mesh catches more of the glow than the dark gaps between its wires.
  c = lighten(c, kGlowColour, glow * (onMesh(x, y) ? 1.1 : 0.8));
  if (filament > 0) c = mix(c, mix(kFilamentCool, kFilamentHot, filament), filament);
  // A faint reflection on the front of the glass, over everything behind it.
  if (x == 3 && y >= 5 && y <= 15) c = lighten(c, rgb(255, 255, 255), 0.06);
  return c;
}

Pixel panelAt(int y) {
  return mix(kPanelTop, kPanelBottom, y / double(kHeight - 1));
}

// A pixel of the tube's box without any figure lit: glass rim, inside or socket, over the panel.
Pixel tubeAt(int x, int y, Pixel behind) {
  const TubeArt& art = tubeArt();
  if (y >= kGlassBottom) {
    if (x < 1 || x > kTubeWidth - 2 || y > kGlassBottom + 1) return behind;
    return y == kGlassBottom ? kSocketTop : kSocket;
  }
  const double glass = art.glass.at(x, y);
  const double inside = art.inside.at(x, y);
  if (glass <= 0) return behind;
  // The rim is lit from the upper left.
  const Pixel rim = mix(kRim, kRimLight, x < kTubeWidth / 2 && y < 9 ? 0.6 : 0.0);
  Pixel c = mix(behind, rim, glass);
  if (inside > 0) c = mix(c, insideAt(x, y, 0.0, 0.0), inside);
  return c;
}

bool inPanel(int x, int y) {
  return insideRoundedRect(x, y, kWidth, kHeight, kPanelRadius);
}

Pixel groundAt(int x, int y) {
  const bool edge = !inPanel(x - 1, y) || !inPanel(x + 1, y) || !inPanel(x, y - 1);
  return edge ? mix(panelAt(y), kPanelEdge, 0.8) : panelAt(y);
}

// The neon lamps, lit or not, over the panel: a small dark bulb with a glowing dot.
Coverage lampCores() {
  Coverage cores(kWidth, kHeight);
  cores.add([](double x, double y) {
    for (const double ly : kLampY) {
      const double dx = x - kLampX, dy = y - ly;
      if (dx * dx + dy * dy <= 1.1 * 1.1) return true;
    }
    return false;
  });
  return cores;
}

Coverage lampBulbs() {
  Coverage bulbs(kWidth, kHeight);
  bulbs.add([](double x, double y) {
    for (const double ly : kLampY) {
      const double dx = (x - kLampX) / 1.8, dy = (y - ly) / 2.2;
      if (dx * dx + dy * dy <= 1.0) return true;
    }
    return false;
  });
  return bulbs;
}

Pixel lampAt(int x, int y, bool lit) {
  static const Coverage kCores = lampCores();
  static const Coverage kBulbs = lampBulbs();
  static const Coverage kHalo = kCores.glow(2.0, 1.0);
  Pixel c = mix(groundAt(x, y), kBulb, kBulbs.at(x, y));
  if (!lit) return mix(c, rgb(70, 58, 52), kCores.at(x, y));
  c = lighten(c, kNeonColour, 0.8 * kHalo.at(x, y));
  return mix(c, kNeonCore, kCores.at(x, y));
}

// The part of the face the lamps change when they go out.
bool inLampArea(int x, int y) {
  return std::abs(x + 0.5 - kLampX) <= 3.0 &&
         (std::abs(y + 0.5 - kLampY[0]) <= 3.0 || std::abs(y + 0.5 - kLampY[1]) <= 3.0);
}

// How much of each pixel the panel covers, for its rounded corners.
Coverage panelCoverage() {
  Coverage c(kWidth, kHeight);
  c.add([](double x, double y) {
    constexpr double r = kPanelRadius;
    const double cx = std::clamp(x, r, kWidth - r), cy = std::clamp(y, r, kHeight - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  });
  return c;
}

void addBackground(SkinSource& skin) {
  Sprite back(kWidth, kHeight);
  const Coverage panel = panelCoverage();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (inPanel(x, y)) {
        back.paint(x, y, groundAt(x, y));
      } else {
        // The corners' pixels the panel covers only in part darken the taskbar a little.
        back.picture.set(x, y, shadeFilter(panel.at(x, y)));
      }
    }
  }
  for (const int tx : kTubeX) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kTubeWidth; ++x) back.paint(tx + x, y, tubeAt(x, y, groundAt(tx + x, y)));
    }
  }
  // The lamps stand lit, so that they show with animation switched off too.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (inLampArea(x, y)) back.paint(x, y, lampAt(x, y, true));
    }
  }
  skin.add("back.bmp", std::move(back.picture));
  skin.add("backm.bmp", std::move(back.mask));
}

void addDigits(SkinSource& skin) {
  const TubeArt& art = tubeArt();
  for (int d = 0; d <= 9; ++d) {
    const Coverage& figure = art.figures[static_cast<std::size_t>(d)];
    const Coverage halo = figure.glow(2.5, 1.0);
    Sprite digit(kDigitWidth, kDigitHeight);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) {
        const int tx = kDigitX + x, ty = kDigitY + y;
        // Only the inside of the glass lights up, and only where the light is worth a pixel.
        if (art.inside.at(tx, ty) < 1.0 || halo.at(tx, ty) < 0.02) continue;
        digit.paint(x, y, insideAt(tx, ty, halo.at(tx, ty), figure.at(tx, ty)));
      }
    }
    skin.add(pictureFile("", d), std::move(digit.picture));
    skin.add(maskFile("", d), std::move(digit.mask));
  }
}

// Top loop: frame 0 the lamps lit, frame 1 out; both cover the same pixels, so they share a mask.
void addLampBlink(SkinSource& skin) {
  for (int frame = 0; frame <= 1; ++frame) {
    Sprite lamps(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (inLampArea(x, y)) lamps.paint(x, y, lampAt(x, y, frame == 0));
      }
    }
    if (frame == 0) skin.add(maskFile("upani", 0), Bitmap(lamps.mask));
    skin.add(pictureFile("upani", frame), std::move(lamps.picture));
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "1");
  showTimeUnit(s, "hours", "2", kTubeX[0] + kDigitX, kTubeX[1] + kDigitX, kDigitY);
  showTimeUnit(s, "minutes", "2", kTubeX[2] + kDigitX, kTubeX[3] + kDigitX, kDigitY);
  hideTimeUnit(s, "seconds");
  s.set("colorCycleOn", "0");
  // Ten ticks of 50 ms per frame: lit for half a second, out for half a second.
  setLoop(s, "upAni", "2", 10, 1);
  switchOff(s, {"downAniOn", "hourAniOn", "minuteAniOn", "secondAniOn"});
}

}  // namespace

SkinSource makeAmberSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  addLampBlink(skin);
  return skin;
}

}  // namespace sv::forge
