// Reading a file's start: exactly the bytes there are, up to the limit, also when the file grows
// while it is read.
#include "core/byte_io.h"

#include <gtest/gtest.h>

#include <string>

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
