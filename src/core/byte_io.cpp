#include "core/byte_io.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/file_faults.h"

namespace sv {
namespace {

std::FILE* openFile(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
  return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

bool isFolder(std::FILE* f) {
#ifdef _WIN32
  struct _stat64 st;
  return _fstat64(_fileno(f), &st) == 0 && (st.st_mode & _S_IFDIR) != 0;
#else
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

}  // namespace

InputFile InputFile::open(const std::filesystem::path& path) {
  errno = 0;
  std::FILE* f = openFile(path, false);
  if (!f) return InputFile(nullptr, errno == ENOENT ? OpenStatus::NotFound : OpenStatus::Failed);
  if (isFolder(f)) {
    std::fclose(f);
    return InputFile(nullptr, OpenStatus::Failed);
  }
  // ByteStream does its own buffering.
  std::setvbuf(f, nullptr, _IONBF, 0);
  InputFile file(f, OpenStatus::Ok);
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
  OutputFile file(openFile(path, true));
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
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 16 * 1024> chunk;
  while (bytes.size() < limit) {
    const std::size_t want = std::min(chunk.size(), limit - bytes.size());
    const std::size_t got = file.read(std::span(chunk.data(), want));
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  }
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
