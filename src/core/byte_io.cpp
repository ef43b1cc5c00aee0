#include "core/byte_io.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/file_faults.h"
#include "core/fs_ops.h"

namespace sv {
namespace {

std::FILE* openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

// What the path names before it is opened: opening a pipe could block, and a device (a link to
// /dev/zero, a name like CON) never ends, so only regular files are opened. When the look fails,
// the open itself tells what is wrong (not found, or another failure), except for a POSIX path
// that is missing: there the open could only fail the same way, and a load tries many names
// that do not exist (every frame of an animation up to its last), so the look answers alone.
// On Windows a device name need not stat as one, so there the open still decides.
enum class PathKind { RegularFile, Other, Missing, Unknown };

PathKind kindOf(const std::filesystem::path& path) {
#ifdef _WIN32
  struct _stat64 st;
  if (_wstat64(path.c_str(), &st) != 0) return PathKind::Unknown;
  return (st.st_mode & _S_IFMT) == _S_IFREG ? PathKind::RegularFile : PathKind::Other;
#else
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? PathKind::Missing : PathKind::Unknown;
  }
  return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
#endif
}

// The size of an open file, or none when it is no regular file (it changed since the look above).
std::optional<std::uint64_t> regularFileSize(std::FILE* f) {
#ifdef _WIN32
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
#else
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
#endif
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

InputFile InputFile::open(const std::filesystem::path& path) {
  const PathKind kind = kindOf(path);
  if (kind == PathKind::Other) return InputFile(nullptr, OpenStatus::Failed);
  if (kind == PathKind::Missing) return InputFile(nullptr, OpenStatus::NotFound);
  errno = 0;
  std::FILE* f = openForReading(path);
  if (!f) return InputFile(nullptr, errno == ENOENT ? OpenStatus::NotFound : OpenStatus::Failed);
  const std::optional<std::uint64_t> size = regularFileSize(f);
  if (!size) {
    std::fclose(f);
    return InputFile(nullptr, OpenStatus::Failed);
  }
  // ByteStream does its own buffering.
  std::setvbuf(f, nullptr, _IONBF, 0);
  InputFile file(f, OpenStatus::Ok);
  file.sizeAtOpen_ = *size;
  if (fileFaults()) file.faultPath_ = path;
  return file;
}

InputFile::~InputFile() {
  if (file_) std::fclose(file_);
}

std::size_t InputFile::read(std::span<std::uint8_t> out) {
  if (!file_ || out.empty()) return 0;
  const std::size_t got = std::fread(out.data(), 1, out.size(), file_);
  if (FileFaults* faults = fileFaults()) faults->afterRead(faultPath_);
  return got;
}

OutputFile OutputFile::create(const std::filesystem::path& path) {
  FileFaults* faults = fileFaults();
  if (faults && !faults->allow(FileOp::Create, path)) return OutputFile(nullptr);
  // Never through a link standing at the name: a link planted at a temporary name (qx.ini.new, a
  // package's .part) would otherwise have the program write wherever it points.
  OutputFile file(openRegularFileForWriting(path));
  // The program hands over large pieces (a piece of a package member, a whole settings text, a
  // copy's chunk), so each goes to the system in one write; with a buffer of its own, stdio would
  // first look at the file to size it and then cut each piece at the buffer's edges. The packing
  // tool's short member headers cost a write each, which a few dozen members do not notice.
  if (file.file_) std::setvbuf(file.file_, nullptr, _IONBF, 0);
  if (faults) file.faultPath_ = path;
  return file;
}

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (!file_) return false;
  if (FileFaults* faults = fileFaults()) {
    const std::size_t room = faults->room(faultPath_, bytes.size());
    if (room < bytes.size()) {
      // The disk fills up in the middle of the write.
      bytes = bytes.first(room);
      failed_ = true;
    }
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
  }
  return !failed_;
}

bool OutputFile::close() {
  if (!file_) return false;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_;
}

std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::filesystem::path& path,
                                                        std::size_t limit) {
  InputFile file = InputFile::open(path);
  if (!file.isOpen()) return std::nullopt;
  // Room for the whole file at once: growing by pieces would hold up to three times its size
  // while the vector moves. A file that grows while it is read still gets read to the limit; the
  // end is found with a small read, so a file that keeps its size never makes the block move.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(limit, file.sizeAtOpen())));
  std::size_t filled = 0;
  std::array<std::uint8_t, 4096> probe;
  while (filled < limit) {
    if (filled < bytes.size()) {
      const std::size_t got = file.read(std::span(bytes).subspan(filled));
      if (got == 0) break;
      filled += got;
      continue;
    }
    const std::size_t got =
        file.read(std::span(probe).first(std::min(probe.size(), limit - filled)));
    if (got == 0) break;
    bytes.insert(bytes.end(), probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(got));
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit) {
  auto bytes = readFilePrefix(path, limit == SIZE_MAX ? limit : limit + 1);
  if (bytes && bytes->size() > limit) return std::nullopt;
  return bytes;
}

bool ByteStream::refill() {
  if (!file_) return false;
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  const std::size_t got = file_->read(buffer_);
  view_ = std::span<const std::uint8_t>(buffer_.data(), got);
  pos_ = 0;
  return got > 0;
}

}  // namespace sv
