// Opening a file for reading, and reading its start: exactly the bytes there are, up to the
// limit, also when the file grows while it is read.
#include "core/byte_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/file_faults.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::TempDir;
using test::writeFile;

std::string text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReadFilePrefix, GivesTheBytesUpToTheLimit) {
  TempDir dir;
  const std::string content(20000, 'a');  // more than one small read past the file's size
  writeFile(dir / "f", content);
  struct Case {
    std::size_t limit;
    std::size_t expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{19999, 19999}, Case{20000, 20000},
                       Case{20001, 20000}, Case{SIZE_MAX, 20000}}) {
    const auto bytes = readFilePrefix(dir / "f", c.limit);
    ASSERT_TRUE(bytes.has_value()) << c.limit;
    EXPECT_EQ(text(*bytes), content.substr(0, c.expected)) << c.limit;
  }
  writeFile(dir / "empty", "");
  EXPECT_EQ(readFilePrefix(dir / "empty", 100), std::vector<std::uint8_t>{});
  EXPECT_FALSE(readFilePrefix(dir / "missing", 100).has_value());
  EXPECT_FALSE(readFilePrefix(dir.path(), 100).has_value()) << "a folder is no file";
}

// Only a missing file is NotFound (the system's error 53); a folder or a pipe is Failed, and a
// pipe is refused without being opened, which would block.
TEST(InputFileOpen, TellsAMissingFileFromOtherFailures) {
  TempDir dir;
  writeFile(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    const char* name;
    std::filesystem::path path;
    OpenStatus expected;
  };
  std::vector<Case> cases = {
      {"a regular file", dir / "file", OpenStatus::Ok},
      {"a missing file", dir / "missing", OpenStatus::NotFound},
      {"a file in a missing folder", dir / "none" / "file", OpenStatus::NotFound},
      {"a folder", dir / "folder", OpenStatus::Failed},
  };
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "missing", dir / "dangling");
  cases.push_back({"a pipe", dir / "pipe", OpenStatus::Failed});
  cases.push_back({"a link to nothing", dir / "dangling", OpenStatus::NotFound});
#endif
  for (const Case& c : cases) {
    const InputFile file = InputFile::open(c.path);
    EXPECT_EQ(file.status(), c.expected) << c.name;
    EXPECT_EQ(file.isOpen(), c.expected == OpenStatus::Ok) << c.name;
  }
}

// Appends to the file after its first read, as another program writing it would.
class GrowAfterFirstRead final : public FileFaults {
 public:
  GrowAfterFirstRead(std::filesystem::path file, std::string more)
      : file_(std::move(file)), more_(std::move(more)) {}
  void afterRead(const std::filesystem::path& path) override {
    if (path != file_ || grown_) return;
    grown_ = true;
    OutputFile out = OutputFile::create(file_);
    out.write(original + more_);
    out.close();
  }
  std::string original;

 private:
  std::filesystem::path file_;
  std::string more_;
  bool grown_ = false;
};

TEST(ReadFilePrefix, AFileThatGrowsWhileItIsReadIsReadToTheLimit) {
  TempDir dir;
  const std::string start(5000, 's'), more(10000, 'm');
  for (const std::size_t limit : {std::size_t{6000}, std::size_t{15000}, std::size_t{100000}}) {
    SCOPED_TRACE(limit);
    writeFile(dir / "f", start);
    GrowAfterFirstRead grow(dir / "f", more);
    grow.original = start;
    ScopedFileFaults faults(grow);
    const auto bytes = readFilePrefix(dir / "f", limit);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(text(*bytes), (start + more).substr(0, limit));
  }
}

}  // namespace
}  // namespace sv
