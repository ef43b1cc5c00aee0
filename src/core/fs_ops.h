// The file-system steps that change folders: the skin load's, which must never reach through a
// link, and the whole-file replacement that the settings file and the package writer share.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "core/byte_io.h"

namespace sv {

// True when the path itself (not what it points at) is a symbolic link or, on Windows, a
// junction or another reparse point.
bool isLinkOrJunction(const std::filesystem::path& path);

// Deletes a link or junction itself, never what it points at, also when that is gone. False
// when `link` is no link or could not be deleted.
bool removeLink(const std::filesystem::path& link);

// Deletes a file, or a link as a link; never a folder, never what a link points at. The
// system's own step, with no fault seam in front: removeFile below is the one to call.
bool removeNonFolder(const std::filesystem::path& file);

// Opens a regular file for writing from its first byte: creates it when the name is free, empties
// it when a regular file has the name. Never through a link: a link at the name (dangling or not),
// a folder, a pipe or a device makes it fail, and whatever stands there is left as it was. On a
// failure errno says why (ELOOP for a link). The system's own step, with no fault seam in front:
// OutputFile::create is the one to call.
std::FILE* openRegularFileForWriting(const std::filesystem::path& path);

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

// How replaceFileWhole went: the step that failed, if one did, and what the system said of it.
enum class ReplaceStep { None, Create, Write, Rename };
struct ReplaceResult {
  ReplaceStep failed = ReplaceStep::None;
  std::error_code error;  // empty for a failed write: `write` knows best what went wrong

  bool replaced() const { return failed == ReplaceStep::None; }
};

// Writes `target` whole or not at all: `write` fills a new file beside it (the target's path
// followed by `temporarySuffix`), which then takes the target's place in one rename, so a reader
// finds the old file or the new one, each whole. When `write` returns false, a write or the close
// fails, or the rename fails, the new file is deleted again and the target stays as it was. A
// target that is a link is replaced by the new file; what the link points at is not touched.
ReplaceResult replaceFileWhole(const std::filesystem::path& target,
                               std::string_view temporarySuffix,
                               const std::function<bool(OutputFile&)>& write);

}  // namespace sv
