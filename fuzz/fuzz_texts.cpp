// Fuzzes the language files and the choice of the language: any bytes read as a language file
// give a table of valid UTF-8 texts under keys of key characters, each key once, and texts made
// from it; any bytes as the user's value and the display languages give one of the languages.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_codec.h"
#include "ui/language.h"
#include "ui/text_table.h"
#include "ui/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const sv::TextTable table = sv::parseTextTable(bytes);
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const sv::TextTable::Entry& e = table.entries[i];
    if (e.key.empty() || !sv::utf8ToUtf16(e.text)) std::abort();
    for (std::size_t j = i + 1; j < table.entries.size(); ++j) {
      if (table.entries[j].key == e.key) std::abort();
    }
  }
  // The file as the texts of a language, each filled in with a value that has braces itself.
  const std::vector<sv::LanguageFile> files = {{"zz", bytes}};
  const sv::Texts texts = sv::makeTexts("zz", files);
  for (std::size_t i = 0; i < sv::kTextIdCount; ++i) {
    const auto id = static_cast<sv::TextId>(i);
    const std::string filled =
        texts.format(id, {{"file", "{file}"}, {"name", bytes.substr(0, 8)}, {"number", "53"}});
    // Each placeholder is filled once: the text grows by the values only.
    if (filled.size() > texts.get(id).size() * 9 + 8) std::abort();
  }
  // The first line as the user's value, the others as the display languages.
  sv::LanguageInputs inputs;
  const std::size_t end = bytes.find('\n');
  inputs.userValue = std::string(bytes.substr(0, end));
  for (std::size_t at = end; at != std::string_view::npos && at < bytes.size();) {
    const std::size_t next = bytes.find('\n', at + 1);
    inputs.displayLanguages.emplace_back(bytes.substr(at + 1, next - at - 1));
    at = next;
  }
  const std::vector<std::string_view> available = {"ru", "en", "de", "uk"};
  const std::string chosen = sv::chooseLanguage(inputs, available, "en");
  if (std::find(available.begin(), available.end(), chosen) == available.end()) std::abort();
  return 0;
}
