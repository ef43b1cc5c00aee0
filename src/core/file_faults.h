// A seam in the file layer where tests make the file system misbehave: a read-only folder, a full
// disk, a file that changes while it is read, a process that dies in the middle of a write. The
// program never installs anything here; each file operation then costs one pointer test.
#pragma once

#include <cstddef>
#include <filesystem>

namespace sv {

// The operations of the file layer that change the file system.
enum class FileOp { Create, Remove, Rename, CreateFolder, RemoveFolder };

class FileFaults {
 public:
  virtual ~FileFaults() = default;
  // Asked before each operation; false makes it fail the way the system reports a refusal. For a
  // rename, `path` is the target.
  virtual bool allow(FileOp /*op*/, const std::filesystem::path& /*path*/) { return true; }
  // How many of the `size` bytes of one write to `path` still fit on the disk; the write puts
  // those there and fails.
  virtual std::size_t room(const std::filesystem::path& /*path*/, std::size_t size) { return size; }
  // After each read from a file opened for reading; the bytes read are in the caller's hands.
  virtual void afterRead(const std::filesystem::path& /*path*/) {}
};

// The faults in force, or null.
FileFaults* fileFaults();

// Puts `faults` in force for the life of the guard, restoring what was there before.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(FileFaults& faults);
  ~ScopedFileFaults();
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

 private:
  FileFaults* previous_;
};

}  // namespace sv
