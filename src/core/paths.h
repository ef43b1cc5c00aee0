// Paths of the application folder, and the UTF-8 text that stands for them inside the system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sv {

// The application folder followed by a relative path written the Windows way, beginning with a
// backslash ("\\skins\\tempcatal\\set.txt"). The text is appended, not resolved, so a name with
// separators of its own lands where Windows would put it.
std::filesystem::path appPath(const std::filesystem::path& appFolder, std::string_view relative);

std::string pathToUtf8(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The fixed relative paths of the system.
inline constexpr std::string_view kSettingsFile = "\\qx.ini";
inline constexpr std::string_view kSkinsFolder = "\\skins";
inline constexpr std::string_view kSkinsPrefix = "\\skins\\";
inline constexpr std::string_view kTempCatalog = "\\skins\\tempcatal";
inline constexpr std::string_view kTempCatalogPrefix = "\\skins\\tempcatal\\";

}  // namespace sv
