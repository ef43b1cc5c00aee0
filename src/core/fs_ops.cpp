#include "core/fs_ops.h"

#include <system_error>

namespace sv {

void deleteFilesIn(const std::filesystem::path& folder) {
  std::error_code ec;
  if (isLinkOrJunction(folder)) return;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const std::filesystem::path& entry = it->path();
    if (isLinkOrJunction(entry)) {
      // The link itself; never what it points at.
      std::filesystem::remove(entry, ec);
      continue;
    }
    const auto status = std::filesystem::symlink_status(entry, ec);
    if (!ec && !std::filesystem::is_directory(status)) std::filesystem::remove(entry, ec);
  }
}

bool removeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // remove() takes away a link itself, or a folder only when it is empty; never remove_all.
  return std::filesystem::remove(folder, ec) && !ec;
}

bool createFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::create_directory(folder, ec) && !ec;
}

}  // namespace sv
