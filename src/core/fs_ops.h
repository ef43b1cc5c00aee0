// File-system steps of the skin load that must never reach through a link.
#pragma once

#include <filesystem>

namespace sv {

// True when the path itself (not what it points at) is a symbolic link or, on Windows, a
// junction or another reparse point.
bool isLinkOrJunction(const std::filesystem::path& path);

// Deletes every file directly inside `folder` (the "*.*" of the folder); sub-folders stay.
// A link inside the folder is deleted as a link. When `folder` is itself a link nothing is
// deleted through it. Failures are ignored.
void deleteFilesIn(const std::filesystem::path& folder);

// Removes an empty folder. When `folder` is a link, the link goes and its target stays.
// Returns false when nothing was removed.
bool removeFolder(const std::filesystem::path& folder);

// Creates the folder; false when it could not be created (it may already exist).
bool createFolder(const std::filesystem::path& folder);

}  // namespace sv
