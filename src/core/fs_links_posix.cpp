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

}  // namespace sv
