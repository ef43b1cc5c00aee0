#include "core/fs_ops.h"

#include <cerrno>
#include <system_error>

#include "core/file_faults.h"

namespace sv {
namespace {

bool allowed(FileOp op, const std::filesystem::path& path) {
  FileFaults* faults = fileFaults();
  return !faults || faults->allow(op, path);
}

}  // namespace

void deleteFilesIn(const std::filesystem::path& folder) {
  std::error_code ec;
  if (isLinkOrJunction(folder)) return;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    // A link goes as a link, never what it points at; a sub-folder stays.
    removeFile(it->path());
  }
}

bool removeFolder(const std::filesystem::path& folder) {
  if (!allowed(FileOp::RemoveFolder, folder)) return false;
  if (isLinkOrJunction(folder)) return removeLink(folder);
  std::error_code ec;
  // Only an empty folder goes; never remove_all.
  return std::filesystem::remove(folder, ec) && !ec;
}

bool createFolder(const std::filesystem::path& folder) {
  if (!allowed(FileOp::CreateFolder, folder)) return false;
  std::error_code ec;
  return std::filesystem::create_directory(folder, ec) && !ec;
}

bool removeFile(const std::filesystem::path& file) {
  if (!allowed(FileOp::Remove, file)) return false;
  return removeNonFolder(file);
}

ReplaceResult replaceFileWhole(const std::filesystem::path& target,
                               std::string_view temporarySuffix,
                               const std::function<bool(OutputFile&)>& write) {
  std::filesystem::path temporary = target;
  temporary += temporarySuffix;
  ReplaceResult result;
  {
    errno = 0;
    OutputFile out = OutputFile::create(temporary);
    if (!out.isOpen()) {
      // A refusal of the fault seam sets no errno; the system would have said "denied".
      result.failed = ReplaceStep::Create;
      result.error = errno != 0 ? std::error_code(errno, std::generic_category())
                                : std::make_error_code(std::errc::permission_denied);
      return result;
    }
    const bool written = write(out);
    if (!out.close() || !written) {
      removeFile(temporary);
      result.failed = ReplaceStep::Write;
      return result;
    }
  }
  // The rename puts the new file in the target's place in one step; over a link it replaces the
  // link itself.
  if (!allowed(FileOp::Rename, target)) {
    result.error = std::make_error_code(std::errc::permission_denied);
  } else {
    std::filesystem::rename(temporary, target, result.error);
  }
  if (result.error) {
    removeFile(temporary);
    result.failed = ReplaceStep::Rename;
  }
  return result;
}

}  // namespace sv
