// Which language the program speaks. First the user's own choice: the value "Language" of the
// program's key (HKEY_CURRENT_USER\Software\Sellvantorium), when it names a language the program
// has ("ru", "en", "de", "uk", in any case, with a region part or without: "de-AT"); then the
// user's preferred display languages, in their order: the first the program has; then English.
// A platform reads the two inputs once, at start; a running program keeps its language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct LanguageInputs {
  // The per-user value; none when there is none or it could not be read.
  std::optional<std::string> userValue;
  // The display languages as the system names them ("de-CH", "en-US"), the most preferred first.
  std::vector<std::string> displayLanguages;
};

// The language of a tag: its first part in small letters ("de" of "DE-at", "uk" of "uk_UA");
// none when the text is no language tag (blanks around it aside): empty, longer than 84
// characters, with a character other than letters, digits, "-" and "_", or a first part of other
// than two or three letters.
std::optional<std::string> tagLanguage(std::string_view tag);

// The code, one of `available`, of the language to speak; `fallback` when no input names one of
// them.
std::string chooseLanguage(const LanguageInputs& inputs,
                           const std::vector<std::string_view>& available,
                           std::string_view fallback);

}  // namespace sv
