// Windows answers for links: symbolic links and junctions are both reparse points.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "core/fs_ops.h"

namespace sv {
namespace {

// A file handle from CreateFileW (INVALID_HANDLE_VALUE when there is none), closed unless it is
// handed to the C runtime. The base library of the core has no share in the counted wrappers of
// handles.h, so it keeps this one of its own.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE h) : h_(h) {}
  OwnedHandle(OwnedHandle&& other) noexcept : h_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      close();
      h_ = other.release();
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  void close() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

  HANDLE h_;
};

// The path the system gives an open file or folder, or nothing when it gives none.
std::wstring finalPath(HANDLE h) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
  return {};
}

bool sameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// True when the file open at `file` is the one named `path` itself, not a file reached through
// a link of that name. Windows opens a link as itself under FILE_FLAG_OPEN_REPARSE_POINT and
// marks it a reparse point; Wine follows a link of the Unix file system whatever the flag says
// and shows the file it names, so there the path the file is open under is compared with the
// name asked for: the same name, in the same folder.
bool isThePlainFileNamed(HANDLE file, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  const std::wstring opened = finalPath(file);
  // A file system that gives no final path holds no Unix link either.
  if (opened.empty()) return true;
  const std::size_t slash = opened.find_last_of(L'\\');
  if (slash == std::wstring::npos) return true;

  std::error_code ec;
  std::filesystem::path asked = std::filesystem::absolute(path, ec);
  if (ec) asked = path;
  // The long form of the name, as the final path spells it.
  std::wstring name = asked.filename().wstring();
  std::wstring longName(MAX_PATH, L'\0');
  const DWORD n = GetLongPathNameW(asked.c_str(), longName.data(), MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    longName.resize(n);
    name = std::filesystem::path(longName).filename().wstring();
  }
  if (!sameText(opened.substr(slash + 1), name)) return false;

  const OwnedHandle folder(CreateFileW(asked.parent_path().c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
  if (!folder.valid()) return false;
  const std::wstring folderPath = finalPath(folder.get());
  return !folderPath.empty() && sameText(opened.substr(0, slash), folderPath);
}

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

}  // namespace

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

std::FILE* openRegularFileForWriting(const std::filesystem::path& path) {
  // The C runtime's own sharing: others may read and write while the file is open.
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // A new file first: CREATE_NEW fails on any name that is taken, a dangling link included, so
  // nothing is ever created where a link points.
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, kShare, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      errno = errnoOf(error);
      return nullptr;
    }
    // The name is taken: the file there is opened as it is, and emptied only once it is known
    // to be a plain file of that name.
    file = OwnedHandle(CreateFileW(path.c_str(), GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
      // Taken a moment ago and not there now: under Wine, a dangling link of the Unix file
      // system, which the open followed.
      const DWORD openError = GetLastError();
      errno = openError == ERROR_FILE_NOT_FOUND ? ELOOP : errnoOf(openError);
      return nullptr;
    }
    if (!isThePlainFileNamed(file.get(), path)) {
      errno = ELOOP;
      return nullptr;
    }
    if (!SetEndOfFile(file.get())) {
      errno = errnoOf(GetLastError());
      return nullptr;
    }
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_WRONLY | _O_BINARY);
  if (fd == -1) {
    errno = EIO;
    return nullptr;
  }
  file.release();
  std::FILE* stream = _fdopen(fd, "wb");
  if (!stream) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return stream;
}

}  // namespace sv
