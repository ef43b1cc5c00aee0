// The digits of the clock face: each unit's switch, leading-zero mode and two positions decide
// which digit images go where.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/fixed_field.h"
#include "overlay/sprite.h"
#include "skin/load_skin.h"

namespace sv {

// The one digit set that hours, minutes and seconds share.
struct DigitImages {
  const std::array<ImageHolder, 10>& pictures;  // imgMinNumberPic
  const std::array<ImageHolder, 10>& masks;     // imgMinNumberMask
};

// The six fields of one unit.
struct TimeUnitFields {
  const FixedField& on;
  const FixedField& zeroMode;
  const FixedField& tensX;
  const FixedField& tensY;
  const FixedField& unitsX;
  const FixedField& unitsY;
};

// Draws digit `d` with its top-left corner at the position the two fields give, through the four
// steps of drawMaskedSprite; the fields are parsed within each blit. A digit index that could not
// be worked out (a character that is no digit) skips the whole call; an index outside 0 to 9 has
// no holder, so only the blits run, with the images the scratch surfaces already hold.
void drawDigit(std::optional<std::int16_t> d, const FixedField& x, const FixedField& y,
               const DigitImages& digits, const SpriteSurfaces& surfaces);

// Draws one unit by its decision table: nothing unless the switch is exactly "1"; a two-character
// text by its mode and first character; any other text at the units position, with digit 0 at the
// tens position unless the mode is "1". The tens digit always comes first.
void drawTimeUnit(std::string_view text, const TimeUnitFields& unit, const DigitImages& digits,
                  const SpriteSurfaces& surfaces);

}  // namespace sv
