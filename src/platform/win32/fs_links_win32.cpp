// Windows answer to "is this path a link": symbolic links and junctions are both reparse points.
#include <windows.h>

#include "core/fs_ops.h"

namespace sv {

bool isLinkOrJunction(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace sv
