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

std::FILE* openRegularFileForWriting(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a link at the name, a dangling one too (ELOOP), so nothing is created or
  // emptied where it points. O_NONBLOCK keeps a pipe without a reader from holding the open; the
  // file is emptied only once it is known to be a regular one.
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

}  // namespace sv
