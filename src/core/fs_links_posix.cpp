#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

namespace {

// The name is taken: the file there is opened as it is, and emptied only once it is known to be a
// regular file. O_NOFOLLOW refuses a link at the name, a dangling one too (ELOOP), so nothing is
// created or emptied where it points; O_CREAT stays for a name that went away since the first
// open. O_NONBLOCK keeps a pipe without a reader from holding the open.
std::FILE* openTakenName(const std::filesystem::path& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  } else if (::ftruncate(fd, 0) != 0) {
    error = errno;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) error = errno;
  }
  std::FILE* file = error == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (error == 0) error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

std::FILE* openRegularFileForWriting(const std::filesystem::path& path) {
  // A new file first, and most names are new (a skin load writes every member into an emptied
  // catalog). "x" is O_EXCL: the open creates the file or fails, and with O_CREAT it fails on a
  // link at the name, a dangling one too, without following it (the kernel adds O_NOFOLLOW
  // itself), so a file it opens is a regular file made just now and needs no look, no emptying
  // and no change of flags. "e" is O_CLOEXEC. The stream comes straight from fopen: fdopen
  // would ask the descriptor for its flags once more.
  if (std::FILE* created = std::fopen(path.c_str(), "wbxe")) return created;
  if (errno != EEXIST) return nullptr;
  return openTakenName(path);
}

}  // namespace sv
