// What the program's language is chosen from on Windows (ui/language.h): the per-user value
// "Language" of HKEY_CURRENT_USER\Software\Sellvantorium, which the installer writes, and the
// user's preferred display languages. Read once, at start.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/language.h"

namespace sv::win {

inline constexpr wchar_t kProgramKey[] = L"Software\\Sellvantorium";
inline constexpr wchar_t kLanguageValue[] = L"Language";

// The value as text, when it is a string of at most `kLongestLanguageValue` characters that
// could be read; none for any other value, a missing one or a read that failed.
inline constexpr DWORD kLongestLanguageValue = 128;
std::optional<std::string> readLanguageValue(HKEY root = HKEY_CURRENT_USER,
                                             const wchar_t* key = kProgramKey);

// The user's preferred display languages by name ("de-CH"), the most preferred first; empty
// when the system cannot say.
std::vector<std::string> preferredDisplayLanguages();

LanguageInputs systemLanguageInputs();

}  // namespace sv::win
