// The skin settings file "set.txt": 57 fixed-position text fields, the process-wide record
// SkinSettings that the renderer reads on every tick, and the per-window state a load resets.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/fixed_field.h"

namespace sv {

struct SkinSettings {
  FixedField backOn{1};
  FixedField hoursOn{1}, minutesOn{1}, secondsOn{1};
  FixedField hoursZeroMode{1}, minutesZeroMode{1}, secondsZeroMode{1};
  FixedField hoursTensX{2}, hoursTensY{2}, hoursUnitsX{2}, hoursUnitsY{2};
  FixedField minutesTensX{2}, minutesTensY{2}, minutesUnitsX{2}, minutesUnitsY{2};
  FixedField secondsTensX{2}, secondsTensY{2}, secondsUnitsX{2}, secondsUnitsY{2};
  FixedField colorCycleOn{1};
  FixedField redMode{1}, redDirection{1}, redStep{3}, redLimit{3};
  FixedField greenMode{1}, greenDirection{1}, greenStep{3}, greenLimit{3};
  FixedField blueMode{1}, blueDirection{1}, blueStep{3}, blueLimit{3};
  FixedField upAniOn{1}, upAniDelay{4}, upAniLastFrame{4};
  FixedField downAniOn{1}, downAniDelay{4}, downAniLastFrame{4};
  FixedField hourAniOn{1}, hourAniLayer{1}, hourAniScaled{1}, hourAniLastFrame{4};
  FixedField minuteAniOn{1}, minuteAniLayer{1}, minuteAniScaled{1}, minuteAniLastFrame{4};
  FixedField secondAniOn{1}, secondAniLayer{1}, secondAniScaled{1}, secondAniLastFrame{4};
};

// The mask modes of one load: read with the record, kept only until the load ends. Empty at the
// start of every load (empty matches no mode).
struct MaskModes {
  FixedField backMaskMode{1};
  FixedField digitMaskMode{1};
  FixedField upAniMaskMode{1};
  FixedField downAniMaskMode{1};
  FixedField hourAniMaskMode{1};
  FixedField minuteAniMaskMode{1};
  FixedField secondAniMaskMode{1};
};

// One field of "set.txt": where it is, how wide, where it is kept and whether the reset blanks it.
struct SkinFieldSpec {
  std::string_view name;
  std::int16_t position;  // 1-based byte position in "set.txt"
  std::uint8_t width;
  FixedField SkinSettings::*record;  // null for a mask mode
  FixedField MaskModes::*load;       // null for a record field
  bool blankedByReset;
};

inline constexpr std::size_t kSkinFieldCount = 57;
inline constexpr std::size_t kSetTxtLength = 1189;  // the last field ends at this byte

// The fields in reading order: entry k is field k.
extern const std::array<SkinFieldSpec, kSkinFieldCount> kSkinFields;

using FieldPositions = std::array<std::int16_t, kSkinFieldCount>;

// The per-window state of the overlay that a load sets to 0: the colour values, the looping
// animations' counters and the spans of the time-indexed animations.
struct ViewCounters {
  std::int16_t redValue = 0, greenValue = 0, blueValue = 0;
  std::int16_t upAniTick = 0, upAniFrame = 0, downAniTick = 0, downAniFrame = 0;
  std::int16_t hourAniSpan = 0, minuteAniSpan = 0, secondAniSpan = 0;

  friend bool operator==(const ViewCounters&, const ViewCounters&) = default;
};

void initFieldPositions(FieldPositions& positions);

// Blanks the record fields that the reset blanks and zeroes the per-window state.
void resetSkinState(SkinSettings& settings, ViewCounters& counters);

// Reads the 57 fields from the bytes of a "set.txt" into the record and returns the mask modes.
// A field whose bytes are not all in the file gets nothing from it.
MaskModes readSkinSettingsFrom(std::span<const std::uint8_t> setTxt,
                               const FieldPositions& positions, SkinSettings& settings);

// Reads "set.txt" from a file; a file that cannot be opened reaches no field.
MaskModes readSkinSettings(const std::filesystem::path& setTxtPath, const FieldPositions& positions,
                           SkinSettings& settings);

}  // namespace sv
