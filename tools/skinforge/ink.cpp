// The "ink" skin: the time in bold figures straight on the taskbar, nothing else. The face is
// transparent, so the taskbar's own colour shows all around the figures: black ink on a light
// taskbar, and from its set for dark taskbars white ink on a dark one.
//
//   44 x 19, transparent but for the ink
//   rows 3-15   H:MM (no leading zero on the hours), 7 x 13 figures, the colon part of the ground
//
// On light taskbars every pixel of a figure darkens what lies beneath (addInkFigures), so the ink
// takes on the taskbar's tint; on dark ones the figures are solid white ink with grey edges.
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 19;
constexpr int kDigitTop = 3;
constexpr int kDigitX[4] = {2, 11, 26, 35};  // hours tens, units; minutes tens, units
constexpr int kColonX = 21;

constexpr Pixel kLightInk = rgb(236, 238, 242);
constexpr Pixel kLightInkEdge = rgb(150, 150, 154);

bool onColon(int x, int y) {
  for (const int dotY : {kDigitTop + 3, kDigitTop + 8}) {
    if (y >= dotY && y < dotY + 2 && x >= kColonX && x < kColonX + 2) return true;
  }
  return false;
}

// The ground is white and transparent but for the colon, which its mask makes solid: black in
// the first set, light ink in the dark one (which takes the same mask).
void addGround(SkinSource& skin) {
  Bitmap ground(kWidth, kHeight, kWhite), mask(kWidth, kHeight, kWhite), dark(kWidth, kHeight, kWhite);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!onColon(x, y)) continue;
      ground.set(x, y, kBlack);
      mask.set(x, y, kBlack);
      dark.set(x, y, kLightInk);
    }
  }
  skin.add("back.bmp", std::move(ground));
  skin.add("backm.bmp", std::move(mask));
  skin.add(inSet(TaskbarTone::Dark, "back.bmp"), std::move(dark));
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "1");
  s.set("digitMaskMode", "1");
  showTimeUnit(s, "hours", "1", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  hideTimeUnit(s, "seconds");
  // The face owns no colour of its own: the taskbar's is never recoloured.
  s.set("colorCycleOn", "0");
  switchOff(s, {"upAniOn", "downAniOn", "hourAniOn", "minuteAniOn", "secondAniOn"});
}

}  // namespace

SkinSource makeInkSkin() {
  SkinSource skin;
  fillSettings(skin);
  addGround(skin);
  addInkFigures(skin, kLightInk, kLightInkEdge);
  return skin;
}

}  // namespace sv::forge
