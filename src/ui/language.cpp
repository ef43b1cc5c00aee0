/*
 * Reduces language tags to a bare lower-case code and picks the first one the program has.
 * chooseLanguage tries the user's value, then the display languages in order; a tag that is
 * malformed or names no available language is passed over, so bad input ends at the fallback.
 */
#include "ui/language.h"

#include <algorithm>

namespace sv {

namespace {

// What Windows allows a locale name (LOCALE_NAME_MAX_LENGTH, its terminating zero included).
constexpr std::size_t kLongestTag = 84;

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTagCharacter(char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::optional<std::string_view> availableLanguage(std::string_view tag,
                                                  const std::vector<std::string_view>& available) {
  const std::optional<std::string> language = tagLanguage(tag);
  if (!language) return std::nullopt;
  // An exact comparison, so the available codes must be in small letters. The result is the list's
  // own view, not one of the local string, which ends with this call.
  const auto it = std::find(available.begin(), available.end(), *language);
  if (it == available.end()) return std::nullopt;
  return *it;
}

}  // namespace

std::optional<std::string> tagLanguage(std::string_view tag) {
  const std::size_t first = tag.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  tag = tag.substr(first, tag.find_last_not_of(" \t") - first + 1);
  if (tag.size() > kLongestTag || !std::all_of(tag.begin(), tag.end(), isTagCharacter)) {
    return std::nullopt;
  }
  // Without a separator find_first_of gives npos and the whole tag is the first part. Digits pass
  // the check above but not the one below: "d3-AT" is refused.
  const std::string_view primary = tag.substr(0, tag.find_first_of("-_"));
  if (primary.size() < 2 || primary.size() > 3 ||
      !std::all_of(primary.begin(), primary.end(), isAsciiLetter)) {
    return std::nullopt;
  }
  std::string language(primary);
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return language;
}

std::string chooseLanguage(const LanguageInputs& inputs,
                           const std::vector<std::string_view>& available,
                           std::string_view fallback) {
  if (inputs.userValue) {
    if (const auto language = availableLanguage(*inputs.userValue, available)) {
      return std::string(*language);
    }
  }
  for (const std::string& tag : inputs.displayLanguages) {
    if (const auto language = availableLanguage(tag, available)) return std::string(*language);
  }
  // Returned as given, without a look into the available list.
  return std::string(fallback);
}

}  // namespace sv
