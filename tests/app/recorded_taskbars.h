// The recorded taskbar trees of tests/app/taskbars, built into the test executable.
#pragma once

#include <string_view>
#include <vector>

namespace sv::test {

struct EmbeddedFile {
  std::string_view name;  // the file name, "xp-classic.txt"
  std::string_view bytes;
};

const std::vector<EmbeddedFile>& recordedTaskbars();

}  // namespace sv::test
