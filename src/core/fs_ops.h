// The file-system steps that change folders: the skin load's, which must never reach through a
// link, and the settings file's.
#pragma once

#include <filesystem>

namespace sv {

// True when the path itself (not what it points at) is a symbolic link or, on Windows, a
// junction or another reparse point.
bool isLinkOrJunction(const std::filesystem::path& path);

// Deletes a link or junction itself, never what it points at, also when that is gone. False
// when `link` is no link or could not be deleted.
bool removeLink(const std::filesystem::path& link);

// Deletes every file directly inside `folder` (the "*.*" of the folder); sub-folders stay.
// A link inside the folder is deleted as a link. When `folder` is itself a link nothing is
// deleted through it. Failures are ignored.
void deleteFilesIn(const std::filesystem::path& folder);

// Removes an empty folder. When `folder` is a link, the link goes and its target stays.
// Returns false when nothing was removed.
bool removeFolder(const std::filesystem::path& folder);

// Creates the folder; false when it could not be created (it may already exist).
bool createFolder(const std::filesystem::path& folder);

// Deletes a file (a link as a link, never a folder); false when nothing was deleted.
bool removeFile(const std::filesystem::path& file);

// Renames a file, replacing the target when it exists; false when it failed.
bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace sv
