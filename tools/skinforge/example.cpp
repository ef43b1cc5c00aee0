// The "example" skin: small enough for the tests to load in a moment, and with every kind of layer
// the renderer has, so that it shows each of them at work.
//
//   row 0       border (the minute animation recolours it)
//   row 2       24 hour ticks, lit up to the current hour (hour animation, 24 frames)
//   rows 4-19   HH:MM:SS in seven segments, colons between (the top loop blinks them)
//   row 21      the seconds bar (second animation, 60 frames)
//   row 23      border
#include <cmath>
#include <string>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 24;
constexpr int kRadius = 4;

constexpr Pixel kPanelTop = rgb(34, 42, 68);
constexpr Pixel kPanelBottom = rgb(12, 15, 30);
constexpr Pixel kBorder = rgb(70, 92, 140);
constexpr Pixel kLit = rgb(130, 228, 255);
constexpr Pixel kUnlit = rgb(38, 50, 78);
constexpr Pixel kTickLit = rgb(255, 204, 96);
constexpr Pixel kTickUnlit = rgb(52, 64, 98);
constexpr Pixel kBarLit = rgb(255, 150, 64);
constexpr Pixel kBarUnlit = rgb(44, 54, 86);
constexpr Pixel kSheen = rgb(110, 130, 190);
constexpr Pixel kBorderEarly = rgb(60, 96, 170);   // the border at minute 0
constexpr Pixel kBorderLate = rgb(178, 112, 224);  // at the last frame of the minute animation

// Digits: 9 x 16 pixels, two-pixel segments.
constexpr int kDigitWidth = 9;
constexpr int kDigitHeight = 16;
constexpr int kDigitTop = 4;
constexpr int kDigitX[6] = {4, 15, 30, 41, 56, 67};  // hours, minutes, seconds: tens, units
constexpr int kColonX[2] = {26, 52};                 // left column of each colon's dots

constexpr int kTicksLeft = 4;  // 24 ticks of 2 pixels, 3 apart: 4 to 74
constexpr int kTicksRow = 2;
constexpr int kBarLeft = 4;  // the seconds bar: 72 pixels, 4 to 75
constexpr int kBarWidth = 72;
constexpr int kBarRow = 21;

constexpr int kSweepFrames = 16;  // of the bottom loop's 32: the rest of the cycle is still
constexpr int kBottomLoopLastFrame = 31;
constexpr int kMinuteLastFrame = 29;

bool inPanel(int x, int y) {
  return insideRoundedRect(x, y, kWidth, kHeight, kRadius);
}

// A panel pixel whose neighbour lies outside the panel.
bool onBorder(int x, int y) {
  return inPanel(x, y) &&
         (!inPanel(x - 1, y) || !inPanel(x + 1, y) || !inPanel(x, y - 1) || !inPanel(x, y + 1));
}

Pixel panelAt(int y) {
  return mix(kPanelTop, kPanelBottom, y / double(kHeight - 1));
}

// The rectangles of the seven segments, a to g, within a digit.
struct Rect {
  int x, y, width, height;
};
constexpr Rect kSegmentRects[7] = {
    {2, 0, 5, 2},   // a: top
    {7, 2, 2, 5},   // b: upper right
    {7, 9, 2, 5},   // c: lower right
    {2, 14, 5, 2},  // d: bottom
    {0, 9, 2, 5},   // e: lower left
    {0, 2, 2, 5},   // f: upper left
    {2, 7, 5, 2},   // g: middle
};

void paintColons(Sprite& s, Pixel colour) {
  for (const int x : kColonX) {
    s.paintRect(x, kDigitTop + 4, 2, 2, colour);
    s.paintRect(x, kDigitTop + 10, 2, 2, colour);
  }
}

void addBackground(SkinSource& skin) {
  Sprite back(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (onBorder(x, y)) {
        back.paint(x, y, kBorder);
      } else if (inPanel(x, y)) {
        back.paint(x, y, panelAt(y));
      }
    }
  }
  // The colons stand lit in the background, so that they show with animation switched off too;
  // the top loop dims them every other half second.
  paintColons(back, kLit);
  skin.add("back.bmp", std::move(back.picture));
  skin.add("backm.bmp", std::move(back.mask));
}

void addDigits(SkinSource& skin) {
  // Every digit shows all seven segments, lit or unlit, so one mask serves them all.
  for (int d = 0; d <= 9; ++d) {
    Sprite digit(kDigitWidth, kDigitHeight);
    for (int segment = 0; segment < 7; ++segment) {
      const Rect r = kSegmentRects[segment];
      digit.paintRect(r.x, r.y, r.width, r.height, (segmentsOf(d) >> segment) & 1 ? kLit : kUnlit);
    }
    if (d == 0) skin.add("0m.bmp", Bitmap(digit.mask));
    skin.add(std::to_string(d) + ".bmp", std::move(digit.picture));
  }
}

// Top loop: the colons dimmed in frame 1, left lit in frame 0.
void addColonBlink(SkinSource& skin) {
  for (int frame = 0; frame <= 1; ++frame) {
    Sprite colons(kWidth, kHeight);
    paintColons(colons, frame == 0 ? kLit : kUnlit);
    if (frame == 0) skin.add("upani0m.bmp", Bitmap(colons.mask));
    skin.add("upani" + std::to_string(frame) + ".bmp", std::move(colons.picture));
  }
}

// Bottom loop: a soft diagonal band of light that crosses the panel, then a pause.
void addSweep(SkinSource& skin) {
  for (int frame = 0; frame <= kBottomLoopLastFrame; ++frame) {
    Sprite sweep(kWidth, kHeight);
    if (frame < kSweepFrames) {
      const double centre = -12.0 + (kWidth + 24.0) * frame / (kSweepFrames - 1);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (!inPanel(x, y) || onBorder(x, y)) continue;
          const double distance = std::abs(x + y * 0.5 - centre);
          if (distance >= 4.0) continue;
          sweep.paint(x, y, mix(panelAt(y), kSheen, 0.45 * (1.0 - distance / 4.0)));
        }
      }
    }
    const std::string n = std::to_string(frame);
    skin.add("dowani" + n + ".bmp", std::move(sweep.picture));
    skin.add("dowani" + n + "m.bmp", std::move(sweep.mask));
  }
}

// Hour animation, one frame per hour: the ticks up to the hour lit.
void addHourTicks(SkinSource& skin) {
  for (int hour = 0; hour <= 23; ++hour) {
    Sprite ticks(kWidth, kHeight);
    for (int i = 0; i <= 23; ++i) {
      ticks.paintRect(kTicksLeft + 3 * i, kTicksRow, 2, 1, i <= hour ? kTickLit : kTickUnlit);
    }
    if (hour == 0) skin.add("hani0m.bmp", Bitmap(ticks.mask));
    skin.add("hani" + std::to_string(hour) + ".bmp", std::move(ticks.picture));
  }
}

// Minute animation, folded into 30 frames: the border from blue to violet and back.
void addMinuteBorder(SkinSource& skin) {
  for (int frame = 0; frame <= kMinuteLastFrame; ++frame) {
    Sprite border(kWidth, kHeight);
    const Pixel colour = mix(kBorderEarly, kBorderLate, frame / double(kMinuteLastFrame));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (onBorder(x, y)) border.paint(x, y, colour);
      }
    }
    if (frame == 0) skin.add("mani0m.bmp", Bitmap(border.mask));
    skin.add("mani" + std::to_string(frame) + ".bmp", std::move(border.picture));
  }
}

// Second animation, one frame per second: the bar filled up to the second.
void addSecondsBar(SkinSource& skin) {
  for (int second = 0; second <= 59; ++second) {
    Sprite bar(kWidth, kHeight);
    const int lit = (kBarWidth * (second + 1) + 30) / 60;
    for (int i = 0; i < kBarWidth; ++i) {
      bar.paint(kBarLeft + i, kBarRow, i < lit ? kBarLit : kBarUnlit);
    }
    if (second == 0) skin.add("sani0m.bmp", Bitmap(bar.mask));
    skin.add("sani" + std::to_string(second) + ".bmp", std::move(bar.picture));
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "2");
  for (const char* unit : {"hours", "minutes", "seconds"}) {
    const std::string u = unit;
    s.set(u + "On", "1");
    s.set(u + "ZeroMode", "2");
  }
  const char* positions[6] = {"hoursTens",    "hoursUnits",  "minutesTens",
                              "minutesUnits", "secondsTens", "secondsUnits"};
  for (int i = 0; i < 6; ++i) {
    s.setNumber(std::string(positions[i]) + "X", kDigitX[i]);
    s.setNumber(std::string(positions[i]) + "Y", kDigitTop);
  }
  // Colour cycling stays off: the panel covers the face but for its corners. The ramps are filled
  // in so that switching it on shows a slow red pulse.
  s.set("colorCycleOn", "0");
  s.set("redMode", "1");
  s.set("redDirection", "+");
  s.setNumber("redStep", 5);
  s.setNumber("redLimit", 255);
  for (const char* c : {"green", "blue"}) {
    const std::string colour = c;
    s.set(colour + "Mode", "0");
    s.set(colour + "Direction", "+");
    s.setNumber(colour + "Step", 0);
    s.setNumber(colour + "Limit", 0);
  }
  s.set("upAniOn", "1");
  s.set("upAniMaskMode", "2");
  s.setNumber("upAniDelay", 10);
  s.setNumber("upAniLastFrame", 1);
  s.set("downAniOn", "1");
  s.set("downAniMaskMode", "1");
  s.setNumber("downAniDelay", 2);
  s.setNumber("downAniLastFrame", kBottomLoopLastFrame);
  struct TimeAnimation {
    const char* unit;
    const char* maskMode;
    const char* layer;
    const char* scaled;
    int lastFrame;
  };
  for (const TimeAnimation& a : {TimeAnimation{"hour", "2", "1", "0", 23},
                                 TimeAnimation{"minute", "2", "2", "1", kMinuteLastFrame},
                                 TimeAnimation{"second", "2", "1", "0", 59}}) {
    const std::string u = a.unit;
    s.set(u + "AniOn", "1");
    s.set(u + "AniMaskMode", a.maskMode);
    s.set(u + "AniLayer", a.layer);
    s.set(u + "AniScaled", a.scaled);
    s.setNumber(u + "AniLastFrame", a.lastFrame);
  }
}

}  // namespace

SkinSource makeExampleSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  addColonBlink(skin);
  addSweep(skin);
  addHourTicks(skin);
  addMinuteBorder(skin);
  addSecondsBar(skin);
  return skin;
}

}  // namespace sv::forge
