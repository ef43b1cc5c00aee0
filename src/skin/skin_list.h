// The skin list: the packages ("*.qxs") in the skins folder, in ascending name order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

// True when a file name matches "*.qxs" (case-insensitive, as the file system compares).
bool matchesSkinPattern(std::string_view name);

// Orders names the way the lists show them: by name ignoring the case of Latin letters, then by
// their bytes so that the order is total.
bool skinNameLess(std::string_view a, std::string_view b);

// The file names (UTF-8, with extension, without folder) of the regular files of `folder` that
// match "*.qxs", ascending. No value when the folder cannot be listed (it does not exist).
std::optional<std::vector<std::string>> listSkinPackages(const std::filesystem::path& folder);

}  // namespace sv
