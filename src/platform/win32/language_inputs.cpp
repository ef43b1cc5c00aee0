#include "platform/win32/language_inputs.h"

#include "platform/win32/wide_text.h"

namespace sv::win {

namespace {
// More than any list of languages a user sets up; a longer answer is taken for none.
constexpr ULONG kLongestLanguageList = 4096;
}  // namespace

std::optional<std::string> readLanguageValue(HKEY root, const wchar_t* key) {
  wchar_t text[kLongestLanguageValue + 1] = {};
  DWORD size = sizeof text;
  // REG_SZ only, terminated by the call; a longer value fails with ERROR_MORE_DATA.
  if (RegGetValueW(root, key, kLanguageValue, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The size counts the terminating zero; a zero inside stays, and the rule passes it over.
  const std::size_t length = size >= sizeof(wchar_t) ? size / sizeof(wchar_t) - 1 : 0;
  return narrow(std::wstring_view(text, std::min<std::size_t>(length, kLongestLanguageValue)));
}

std::vector<std::string> preferredDisplayLanguages() {
  ULONG count = 0;
  ULONG length = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0 ||
      length > kLongestLanguageList) {
    return {};
  }
  std::wstring names(length, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length)) return {};
  // Names one after another, each ended by a zero, the list by one more.
  std::vector<std::string> languages;
  std::size_t at = 0;
  while (at < names.size() && names[at] != L'\0') {
    const std::size_t end = names.find(L'\0', at);
    const std::size_t stop = end == std::wstring::npos ? names.size() : end;
    languages.push_back(narrow(std::wstring_view(names).substr(at, stop - at)));
    at = stop + 1;
  }
  return languages;
}

LanguageInputs systemLanguageInputs() {
  return LanguageInputs{readLanguageValue(), preferredDisplayLanguages()};
}

}  // namespace sv::win
