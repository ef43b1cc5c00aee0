// Windows answers for links: symbolic links and junctions are both reparse points.
#include <windows.h>

#include <system_error>

#include "core/fs_ops.h"

namespace sv {

bool isLinkOrJunction(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool removeLink(const std::filesystem::path& link) {
  // The attributes are the link's own: a link made for a folder (or a junction) goes like an
  // empty folder, any other like a file; neither call follows it, so its target stays, and a
  // link whose target is gone goes too.
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return false;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(link.c_str()) != 0
                                                 : DeleteFileW(link.c_str()) != 0;
}

bool removeNonFolder(const std::filesystem::path& file) {
  // DeleteFileW alone would refuse a link made for a folder, and the attributes say which
  // kind of link it is.
  if (isLinkOrJunction(file)) return removeLink(file);
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file, ec);
  if (ec || std::filesystem::is_directory(status)) return false;
  return std::filesystem::remove(file, ec) && !ec;
}

}  // namespace sv
