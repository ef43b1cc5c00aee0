// Files opened and closed within one function: RAII handles and a buffered one-pass reader.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sv {

// How an open went. NotFound is told apart from every other failure: only it has a meaning of
// its own in the system (error 53).
enum class OpenStatus { Ok, NotFound, Failed };

class InputFile {
 public:
  // Opens an existing regular file for reading. A folder, a pipe or a device gives Failed.
  static InputFile open(const std::filesystem::path& path);

  InputFile(InputFile&& other) noexcept
      : file_(other.file_),
        status_(other.status_),
        sizeAtOpen_(other.sizeAtOpen_),
        faultPath_(std::move(other.faultPath_)) {
    other.file_ = nullptr;
  }
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;
  ~InputFile();

  OpenStatus status() const { return status_; }
  bool isOpen() const { return file_ != nullptr; }

  // Reads up to out.size() bytes; returns how many were read (0 at the end or on an error).
  std::size_t read(std::span<std::uint8_t> out);
  // The size the file had when it was opened.
  std::uint64_t sizeAtOpen() const { return sizeAtOpen_; }

 private:
  InputFile(std::FILE* f, OpenStatus s) : file_(f), status_(s) {}
  std::FILE* file_;
  OpenStatus status_;
  std::uint64_t sizeAtOpen_ = 0;
  // The path, kept only while file faults are in force (see core/file_faults.h).
  std::filesystem::path faultPath_;
};

class OutputFile {
 public:
  // Creates the file or replaces the whole content of the regular file of that name. A link at
  // the name is never followed: the open fails and the link and what it names stay as they were
  // (so do a folder, a pipe or a device there).
  static OutputFile create(const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept
      : file_(other.file_), failed_(other.failed_), faultPath_(std::move(other.faultPath_)) {
    other.file_ = nullptr;
  }
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  bool isOpen() const { return file_ != nullptr; }
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // Flushes and closes; false when any write or the close failed.
  bool close();

 private:
  explicit OutputFile(std::FILE* f) : file_(f) {}
  std::FILE* file_;
  bool failed_ = false;
  std::filesystem::path faultPath_;
};

// Reads at most `limit` bytes from the start of a file; no value when it cannot be opened.
std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::filesystem::path& path,
                                                        std::size_t limit);

// A file read whole, refused when it is larger than `limit`.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit);

// One forward pass over bytes from memory or from a file, through a fixed buffer: one system
// call per buffer, never one per byte.
class ByteStream {
 public:
  explicit ByteStream(std::span<const std::uint8_t> memory) : view_(memory) {}
  explicit ByteStream(InputFile& file) : file_(&file) {}
  ByteStream(const ByteStream&) = delete;

  // The next byte, or -1 when none is left.
  int get() {
    if (pos_ == view_.size() && !refill()) return -1;
    return view_[pos_++];
  }

  // Hands up to n further bytes to sink(span) in pieces; returns how many there were.
  template <class Sink>
  std::uint64_t forward(std::uint64_t n, Sink&& sink) {
    std::uint64_t done = 0;
    while (done < n) {
      if (pos_ == view_.size() && !refill()) break;
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uint64_t>(n - done, view_.size() - pos_));
      sink(view_.subspan(pos_, piece));
      pos_ += piece;
      done += piece;
    }
    return done;
  }

 private:
  bool refill();

  static constexpr std::size_t kBufferSize = 64 * 1024;
  InputFile* file_ = nullptr;
  std::span<const std::uint8_t> view_;
  std::size_t pos_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace sv
