// The "lcd" skin: a pocket LCD in a dark bezel, black segments HH:MM:SS on a warm backlight
// that slowly pales from gold to apricot and starts over.
//
//   84 x 24, square corners (the backlight would show through rounded ones)
//   rows 0-2, 21-23, columns 0-2, 81-83   the bezel
//   rows 3-20                            the LCD window: the backlight itself, tinted warm
//   rows 5-18                            HH:MM:SS, 9 x 14 seven-segment figures, the colons
//                                        printed on the window
//
// The backlight is the face's cycling ground colour: red and green stay at full strength and
// blue ramps up, and the window tints it by filtering, so it stays warm (also when animation
// is off and the ground is a light taskbar). The figures mask themselves: black segments cover
// the light, and the unlit segments darken it a little as a faint ghost.
//
// A filter only darkens what lies beneath, so on a dark taskbar with animation off the window
// would be as dark as the taskbar and the black figures would not read. The set for dark
// taskbars lights the window itself, in the warm middle of the ramp, and lets the cycling light
// leak out through the shadowed ring round the window instead: it glows with animation on, and
// is as dark as the taskbar without.
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 84;
constexpr int kHeight = 24;
constexpr int kBezel = 3;

constexpr int kDigitWidth = 9;
constexpr int kDigitHeight = 14;
constexpr int kDigitTop = 5;
constexpr int kDigitX[6] = {6, 17, 32, 43, 58, 69};
constexpr int kColonX[2] = {28, 54};

// What the window lets through of the backlight, channel by channel. The cycling ground keeps
// red and green at 255, so the window's own red and green are exactly what shows. Blue passes as
// it ramps: it stays below 128, so clearing its top bit never touches it, while on the plain
// button face (animation off) that keeps the window warm.
constexpr Pixel kWindowFilter = rgb(0xFF, 0xD0, 0x7F);
// The unlit segments take a little more red and green away and leave blue as it is, so that they
// stay steady while blue ramps: a faint darker ghost of every segment.
constexpr Pixel kGhostFilter = rgb(0xE0, 0xC0, 0x7F);
constexpr Pixel kSegment = kBlack;

constexpr Pixel kBezelFace = rgb(58, 52, 47);
constexpr Pixel kBezelLight = rgb(96, 88, 80);
constexpr Pixel kBezelDark = rgb(30, 27, 24);
constexpr Pixel kBezelInner = rgb(18, 16, 14);

// The backlight ramp: blue rises by one step a tick from 0 to this limit, about five seconds,
// then starts again, so the light pales from gold to apricot.
constexpr int kBlueHighest = 96;

// The segments a to g as rectangles of a 9 x 14 box, two pixels thick; the corners between them
// stay empty, as the gaps between an LCD's electrodes.
struct Rect {
  int x, y, width, height;
};
constexpr Rect kSegmentRects[7] = {
    {2, 0, 5, 2},   // a
    {7, 2, 2, 4},   // b
    {7, 8, 2, 4},   // c
    {2, 12, 5, 2},  // d
    {0, 8, 2, 4},   // e
    {0, 2, 2, 4},   // f
    {2, 6, 5, 2},   // g
};

// The segment that covers pixel (x, y) of a digit picture, or -1.
int segmentAt(int x, int y) {
  for (int s = 0; s < 7; ++s) {
    const Rect& r = kSegmentRects[s];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return s;
  }
  return -1;
}

bool inWindow(int x, int y) {
  return x >= kBezel && y >= kBezel && x < kWidth - kBezel && y < kHeight - kBezel;
}

Pixel bezelAt(int x, int y) {
  if (x == 0 || y == 0) return kBezelLight;
  if (x == kWidth - 1 || y == kHeight - 1) return kBezelDark;
  // The ring right around the window is its shadowed edge.
  const bool nearWindow =
      x >= kBezel - 1 && y >= kBezel - 1 && x <= kWidth - kBezel && y <= kHeight - kBezel;
  return nearWindow ? kBezelInner : kBezelFace;
}

// The window lit in the set for dark taskbars: what the first set's window shows of the ramp's
// middle (blue 48), and its shadowed edge as the ghost filter leaves it.
constexpr Pixel kLitWindow = rgb(0xFF, 0xD0, 48);
constexpr Pixel kLitWindowShaded = rgb(0xE0, 0xC0, 48);
// The ring round the window in that set: half the cycling light gets through.
constexpr Pixel kLeakFilter = rgb(0x7F, 0x68, 0x3F);

bool onInnerRing(int x, int y) {
  return !inWindow(x, y) && bezelAt(x, y) == kBezelInner;
}

void addBackground(SkinSource& skin) {
  Sprite back(kWidth, kHeight);
  Sprite dark(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (inWindow(x, y)) {
        // The window's pixels stay unmasked: its picture filters the light behind it. The bezel
        // casts a thin shadow onto the top and left of the window.
        const bool shaded = x == kBezel || y == kBezel;
        back.picture.set(x, y, shaded ? kGhostFilter : kWindowFilter);
        dark.paint(x, y, shaded ? kLitWindowShaded : kLitWindow);
      } else {
        back.paint(x, y, bezelAt(x, y));
        if (onInnerRing(x, y)) {
          dark.picture.set(x, y, kLeakFilter);
        } else {
          dark.paint(x, y, bezelAt(x, y));
        }
      }
    }
  }
  for (const int x : kColonX) {
    for (Sprite* sprite : {&back, &dark}) {
      sprite->paintRect(x, kDigitTop + 3, 2, 2, kSegment);
      sprite->paintRect(x, kDigitTop + 9, 2, 2, kSegment);
    }
  }
  skin.add("back.bmp", std::move(back.picture));
  skin.add("backm.bmp", std::move(back.mask));
  skin.add(inSet(TaskbarTone::Dark, "back.bmp"), std::move(dark.picture));
  skin.add(inSet(TaskbarTone::Dark, "backm.bmp"), std::move(dark.mask));
}

void addDigits(SkinSource& skin) {
  for (int d = 0; d <= 9; ++d) {
    Bitmap digit(kDigitWidth, kDigitHeight, kWhite);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) {
        const int s = segmentAt(x, y);
        if (s < 0) continue;
        digit.set(x, y, (segmentsOf(d) >> s) & 1 ? kSegment : kGhostFilter);
      }
    }
    skin.add(pictureFile("", d), std::move(digit));
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "0");
  showTimeUnit(s, "hours", "2", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  showTimeUnit(s, "seconds", "2", kDigitX[4], kDigitX[5], kDigitTop);
  s.set("colorCycleOn", "1");
  // A falling ramp of step 0 jumps to 255 on the first tick and stays there.
  setColourComponent(s, "red", {"1", "-", 0, 255});
  setColourComponent(s, "green", {"1", "-", 0, 255});
  setColourComponent(s, "blue", {"1", "+", 1, kBlueHighest});
  switchOff(s, {"upAniOn", "downAniOn", "hourAniOn", "minuteAniOn", "secondAniOn"});
}

}  // namespace

SkinSource makeLcdSkin() {
  SkinSource skin;
  fillSettings(skin);
  addBackground(skin);
  addDigits(skin);
  return skin;
}

}  // namespace sv::forge
