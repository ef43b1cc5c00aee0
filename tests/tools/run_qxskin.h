// Runs qxskin in-process for the tests, as a user runs it from a shell.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "qxskin.h"

namespace sv::test {

struct QxskinOutcome {
  int status;
  std::string out;
  std::string err;
};

inline QxskinOutcome qxskin(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = qxskin::run(args, out, err);
  return {status, out.str(), err.str()};
}

// A path as the command line gives it (UTF-8).
inline std::string str(const std::filesystem::path& p) {
  return pathToUtf8(p);
}

}  // namespace sv::test
