// Fuzzes the reading of the settings file: any bytes give a name and a switch, nothing worse.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/settings_file.h"
#include "core/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sv::ProcessSettings settings{"before.qxs", false};
  const std::string name = sv::readSettingsText(
      std::string_view(reinterpret_cast<const char*>(data), size), settings, sv::cp1251Codec());
  // The name of the pass is one line of the file: never longer than the file itself.
  if (name.size() > size * 3) std::abort();
  if (!name.empty() && settings.skinFileName != name) std::abort();
  return 0;
}
