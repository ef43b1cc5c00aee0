// Digit rendering: the decision table of one unit and the four steps of one digit.
#include "overlay/digits.h"

#include "core/number.h"

namespace sv {

void drawDigit(std::optional<std::int16_t> d, const FixedField& x, const FixedField& y,
               const DigitImages& digits, const SpriteSurfaces& surfaces) {
  if (!d) return;
  drawMaskedSprite(surfaces, holderAt(digits.masks, d), holderAt(digits.pictures, d),
                   SpritePosition::fromFields(x, y));
}

void drawTimeUnit(std::string_view text, const TimeUnitFields& unit, const DigitImages& digits,
                  const SpriteSurfaces& surfaces) {
  if (!unit.on.is("1")) return;
  const auto tens = [&](std::optional<std::int16_t> d) {
    drawDigit(d, unit.tensX, unit.tensY, digits, surfaces);
  };
  const auto units = [&](std::optional<std::int16_t> d) {
    drawDigit(d, unit.unitsX, unit.unitsY, digits, surfaces);
  };
  const bool modeOne = unit.zeroMode.is("1");
  const bool modeTwo = unit.zeroMode.is("2");

  if (text.size() == 2) {
    const char c1 = text[0];
    const auto d1 = parseNumber(text.substr(0, 1));
    const auto d2 = parseNumber(text.substr(1, 1));
    if (c1 == '0' && modeOne) {
      units(d2);
    } else if ((c1 != '0' && modeOne) || modeTwo) {
      tens(d1);
      units(d2);
    }
    // Any other mode draws nothing for a two-character text.
    return;
  }
  // Any other length: the value of the whole text at the units position.
  const auto d = parseNumber(text);
  if (modeOne) {
    units(d);
  } else {
    tens(std::int16_t{0});
    units(d);
  }
}

}  // namespace sv
