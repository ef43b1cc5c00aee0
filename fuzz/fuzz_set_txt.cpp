// Fuzzes the reading of "set.txt": every field keeps its width and parses or not, never worse.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "skin/load_skin.h"
#include "skin/skin_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sv::SkinState state;
  sv::resetSkinState(state.settings, state.counters);
  sv::initFieldPositions(state.fieldPositions);
  const sv::MaskModes modes =
      sv::readSkinSettingsFrom(std::span(data, size), state.fieldPositions, state.settings);
  for (const sv::SkinFieldSpec& f : sv::kSkinFields) {
    const sv::FixedField& field = f.record ? state.settings.*f.record : modes.*f.load;
    if (field.hasValue() && field.text().size() != f.width) std::abort();
    (void)field.number();
    if (f.width == 4) (void)sv::spanRule(59, field);
  }
  return 0;
}
