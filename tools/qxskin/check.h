// What a skin author must fix in a package: read the way the program reads it, reported one
// problem a line.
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

}  // namespace sv::qxskin
