#include <unistd.h>

#include <system_error>

#include "core/fs_ops.h"

namespace sv {

bool isLinkOrJunction(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

bool removeLink(const std::filesystem::path& link) {
  return ::unlink(link.c_str()) == 0;
}

// unlink never follows a link and never deletes a folder (Linux answers EISDIR), so the one call
// does what a look and a deletion would do, without the gap between them. A skin load deletes
// every file it unpacked this way, and the two looks this saves on each were a seventh of the
// load's system calls.
bool removeNonFolder(const std::filesystem::path& file) {
  return ::unlink(file.c_str()) == 0;
}

}  // namespace sv
