// What a skin author must fix in a package or a source folder: read the way the program reads
// it, reported one problem a line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sv::qxskin {

enum class CheckStatus { Clean, Problems, Unreadable };

struct CheckReport {
  CheckStatus status = CheckStatus::Clean;
  std::vector<std::string> problems;  // one line each, without a line break
};

CheckReport checkPackage(const std::filesystem::path& package);

// A skin source folder, checked as the package that qxskin pack makes of it, with a line first for
// each PNG whose partly transparent pixels the mask's threshold makes solid or transparent. A
// folder that cannot be packed is Unreadable, with pack's message.
CheckReport checkSourceFolder(const std::filesystem::path& folder);

}  // namespace sv::qxskin
