// The "ink" skin: the time in bold black figures straight on the taskbar, nothing else. The face
// is transparent, so whatever colour the clock's ground has shows all around the figures.
//
//   44 x 19, transparent but for the ink
//   rows 3-15   H:MM (no leading zero on the hours), 7 x 13 figures, the colon part of the ground
//
// The ground picture is white, with the colon in black, and masks itself: white leaves the clock's
// ground as it is, black covers it. The digits share one white mask, so they too act only as ink:
// every pixel of a figure darkens what lies beneath, fully where the figure is solid and partly
// along its rounded edges.
#include <utility>

#include "recipes.h"

namespace sv::forge {
namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 19;
constexpr int kDigitWidth = 7;
constexpr int kDigitHeight = 13;
constexpr int kDigitTop = 3;
constexpr int kDigitX[4] = {2, 11, 26, 35};  // hours tens, units; minutes tens, units
constexpr int kColonX = 21;

void addGround(SkinSource& skin) {
  Bitmap ground(kWidth, kHeight, kWhite);
  for (const int dotY : {kDigitTop + 3, kDigitTop + 8}) {
    for (int y = dotY; y < dotY + 2; ++y) {
      for (int x = kColonX; x < kColonX + 2; ++x) ground.set(x, y, kBlack);
    }
  }
  skin.add("back.bmp", std::move(ground));
}

void addDigits(SkinSource& skin) {
  // One white mask for all: with it every pixel of a figure filters the ground.
  skin.add(maskFile("", 0), Bitmap(kDigitWidth, kDigitHeight, kWhite));
  for (int d = 0; d <= 9; ++d) {
    const Coverage& figure = boldFigure(d);
    Bitmap picture(kDigitWidth, kDigitHeight, kWhite);
    for (int y = 0; y < kDigitHeight; ++y) {
      for (int x = 0; x < kDigitWidth; ++x) picture.set(x, y, shadeFilter(figure.at(x, y)));
    }
    skin.add(pictureFile("", d), std::move(picture));
  }
}

void fillSettings(SkinSource& s) {
  s.set("backOn", "1");
  s.set("backMaskMode", "0");
  s.set("digitMaskMode", "2");
  showTimeUnit(s, "hours", "1", kDigitX[0], kDigitX[1], kDigitTop);
  showTimeUnit(s, "minutes", "2", kDigitX[2], kDigitX[3], kDigitTop);
  hideTimeUnit(s, "seconds");
  // The face owns no colour of its own: the clock's ground is never recoloured.
  s.set("colorCycleOn", "0");
  switchOff(s, {"upAniOn", "downAniOn", "hourAniOn", "minuteAniOn", "secondAniOn"});
}

}  // namespace

SkinSource makeInkSkin() {
  SkinSource skin;
  fillSettings(skin);
  addGround(skin);
  addDigits(skin);
  return skin;
}

}  // namespace sv::forge
