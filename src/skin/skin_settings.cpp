/*
 * One table drives all work on the settings file: each row ties a name, a byte position and a
 * width to a member of either SkinSettings or MaskModes. Loops over it copy out the positions,
 * blank the record and read the fields, so row k and positions[k] must mean the same field. A load
 * needs the positions filled and resetSkinState run before the read, because the read leaves an
 * unreachable field outside the colour block untouched. Record values go into the caller's
 * settings, mask modes into a new object that is returned.
 */
#include "skin/skin_settings.h"

#include "core/byte_io.h"

namespace sv {
namespace {

using S = SkinSettings;
using M = MaskModes;

// Builds a row for a record field; the null load pointer is what sends the reader to SkinSettings.
// Only the colour block passes false for blanked.
constexpr SkinFieldSpec rec(std::string_view name, std::int16_t pos, std::uint8_t width,
                            FixedField S::*field, bool blanked = true) {
  return {name, pos, width, field, nullptr, blanked};
}
// Builds a row for a mask mode, one byte wide. The reset has nothing to blank here, since each
// read starts from a new MaskModes.
constexpr SkinFieldSpec load(std::string_view name, std::int16_t pos, FixedField M::*field) {
  return {name, pos, 1, nullptr, field, false};
}

}  // namespace

// Positions count from 1: secondAniLastFrame starts at 1186 and is 4 wide, so it ends at 1186 + 4
// - 1 = 1189, which is kSetTxtLength. Each width equals the number its FixedField is constructed
// with in the header, so change both together.
const std::array<SkinFieldSpec, kSkinFieldCount> kSkinFields = {{
    rec("backOn", 473, 1, &S::backOn),
    load("backMaskMode", 487, &M::backMaskMode),
    load("digitMaskMode", 503, &M::digitMaskMode),
    rec("hoursOn", 524, 1, &S::hoursOn),
    rec("minutesOn", 540, 1, &S::minutesOn),
    rec("secondsOn", 556, 1, &S::secondsOn),
    rec("hoursZeroMode", 579, 1, &S::hoursZeroMode),
    rec("minutesZeroMode", 597, 1, &S::minutesZeroMode),
    rec("secondsZeroMode", 615, 1, &S::secondsZeroMode),
    rec("hoursTensX", 631, 2, &S::hoursTensX),
    rec("hoursTensY", 635, 2, &S::hoursTensY),
    rec("hoursUnitsX", 647, 2, &S::hoursUnitsX),
    rec("hoursUnitsY", 651, 2, &S::hoursUnitsY),
    rec("minutesTensX", 662, 2, &S::minutesTensX),
    rec("minutesTensY", 666, 2, &S::minutesTensY),
    rec("minutesUnitsX", 678, 2, &S::minutesUnitsX),
    rec("minutesUnitsY", 682, 2, &S::minutesUnitsY),
    rec("secondsTensX", 693, 2, &S::secondsTensX),
    rec("secondsTensY", 697, 2, &S::secondsTensY),
    rec("secondsUnitsX", 709, 2, &S::secondsUnitsX),
    rec("secondsUnitsY", 713, 2, &S::secondsUnitsY),
    rec("colorCycleOn", 766, 1, &S::colorCycleOn, false),
    rec("redMode", 775, 1, &S::redMode, false),
    rec("redDirection", 777, 1, &S::redDirection, false),
    rec("redStep", 778, 3, &S::redStep, false),
    rec("redLimit", 788, 3, &S::redLimit, false),
    rec("greenMode", 802, 1, &S::greenMode, false),
    rec("greenDirection", 804, 1, &S::greenDirection, false),
    rec("greenStep", 805, 3, &S::greenStep, false),
    rec("greenLimit", 815, 3, &S::greenLimit, false),
    rec("blueMode", 828, 1, &S::blueMode, false),
    rec("blueDirection", 830, 1, &S::blueDirection, false),
    rec("blueStep", 831, 3, &S::blueStep, false),
    rec("blueLimit", 841, 3, &S::blueLimit, false),
    rec("upAniOn", 862, 1, &S::upAniOn),
    load("upAniMaskMode", 872, &M::upAniMaskMode),
    rec("upAniDelay", 886, 4, &S::upAniDelay),
    rec("upAniLastFrame", 900, 4, &S::upAniLastFrame),
    rec("downAniOn", 921, 1, &S::downAniOn),
    load("downAniMaskMode", 931, &M::downAniMaskMode),
    rec("downAniDelay", 945, 4, &S::downAniDelay),
    rec("downAniLastFrame", 959, 4, &S::downAniLastFrame),
    rec("hourAniOn", 1015, 1, &S::hourAniOn),
    load("hourAniMaskMode", 1025, &M::hourAniMaskMode),
    rec("hourAniLayer", 1036, 1, &S::hourAniLayer),
    rec("hourAniScaled", 1047, 1, &S::hourAniScaled),
    rec("hourAniLastFrame", 1058, 4, &S::hourAniLastFrame),
    rec("minuteAniOn", 1079, 1, &S::minuteAniOn),
    load("minuteAniMaskMode", 1089, &M::minuteAniMaskMode),
    rec("minuteAniLayer", 1100, 1, &S::minuteAniLayer),
    rec("minuteAniScaled", 1111, 1, &S::minuteAniScaled),
    rec("minuteAniLastFrame", 1122, 4, &S::minuteAniLastFrame),
    rec("secondAniOn", 1143, 1, &S::secondAniOn),
    load("secondAniMaskMode", 1153, &M::secondAniMaskMode),
    rec("secondAniLayer", 1164, 1, &S::secondAniLayer),
    rec("secondAniScaled", 1175, 1, &S::secondAniScaled),
    rec("secondAniLastFrame", 1186, 4, &S::secondAniLastFrame),
}};

void initFieldPositions(FieldPositions& positions) {
  for (std::size_t k = 0; k < kSkinFieldCount; ++k) positions[k] = kSkinFields[k].position;
}

void resetSkinState(SkinSettings& settings, ViewCounters& counters) {
  for (const SkinFieldSpec& f : kSkinFields) {
    // A mask mode row has a null record pointer, which must not be dereferenced, so that test
    // comes first.
    if (f.record && f.blankedByReset) (settings.*f.record).blank();
  }
  counters = ViewCounters{};
}

MaskModes readSkinSettingsFrom(std::span<const std::uint8_t> setTxt,
                               const FieldPositions& positions, SkinSettings& settings) {
  MaskModes modes;
  for (std::size_t k = 0; k < kSkinFieldCount; ++k) {
    const SkinFieldSpec& f = kSkinFields[k];
    const std::int32_t pos = positions[k];
    // Testing pos < 1 first keeps a zero or negative position from wrapping in the unsigned sum.
    // The sum is the field's last byte: position 1186 with width 4 gives 1189, so a file of 1188
    // bytes misses the field and one of 1189 reaches it.
    if (pos < 1 || static_cast<std::size_t>(pos) - 1 + f.width > setTxt.size()) {
      // The reset leaves the colour block alone; a file that does not reach one of its fields
      // must still not let the previous skin's colours through.
      if (f.record && !f.blankedByReset) (settings.*f.record).blank();
      continue;
    }
    // Position 631 with width 2 views offsets 630 and 631 of setTxt.
    const std::string_view bytes(reinterpret_cast<const char*>(setTxt.data()) + pos - 1, f.width);
    // Each row sets exactly one of the two pointers, so the null one is never followed.
    FixedField& target = f.record ? settings.*f.record : modes.*f.load;
    target.assign(bytes);
  }
  return modes;
}

MaskModes readSkinSettings(const std::filesystem::path& setTxtPath, const FieldPositions& positions,
                           SkinSettings& settings) {
  // Only the first kSetTxtLength bytes hold fields; the rest of the file is never read.
  const auto bytes = readFilePrefix(setTxtPath, kSetTxtLength);
  // An unopened file becomes an empty span: every field fails the bounds test, the colour block is
  // blanked and the mask modes come back as constructed.
  return readSkinSettingsFrom(
      bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(), positions,
      settings);
}

}  // namespace sv
