#include "core/fs_ops.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::TempDir;
using test::writeFile;

TEST(FsOps, DeletesFilesButNotSubFolders) {
  TempDir dir;
  const auto folder = dir / "tempcatal";
  std::filesystem::create_directory(folder);
  writeFile(folder / "a.bmp", "a");
  writeFile(folder / "set.txt", "b");
  std::filesystem::create_directory(folder / "sub");
  writeFile(folder / "sub" / "kept.txt", "c");

  deleteFilesIn(folder);
  EXPECT_EQ(listFolder(folder), std::vector<std::string>{"sub"});
  EXPECT_FALSE(removeFolder(folder)) << "a folder that is not empty stays";
  EXPECT_TRUE(std::filesystem::exists(folder / "sub" / "kept.txt"));
}

#ifndef _WIN32
TEST(FsOps, NeverReachesThroughALinkedFolder) {
  TempDir dir;
  const auto target = dir / "precious";
  std::filesystem::create_directory(target);
  writeFile(target / "keep.txt", "mine");
  const auto link = dir / "tempcatal";
  std::filesystem::create_directory_symlink(target, link);

  deleteFilesIn(link);
  EXPECT_TRUE(std::filesystem::exists(target / "keep.txt"));
  EXPECT_TRUE(removeFolder(link));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  EXPECT_TRUE(std::filesystem::exists(target / "keep.txt"));
  EXPECT_TRUE(createFolder(link));
  EXPECT_FALSE(isLinkOrJunction(link));
}

TEST(FsOps, ALinkInsideTheFolderGoesAsALink) {
  TempDir dir;
  const auto folder = dir / "tempcatal";
  std::filesystem::create_directory(folder);
  writeFile(dir / "outside.txt", "mine");
  std::filesystem::create_symlink(dir / "outside.txt", folder / "set.txt");
  std::filesystem::create_directory_symlink(dir.path(), folder / "up");

  deleteFilesIn(folder);
  EXPECT_TRUE(listFolder(folder).empty());
  EXPECT_EQ(test::readFile(dir / "outside.txt"), "mine");
  EXPECT_TRUE(removeFolder(folder));
}
#endif

}  // namespace
}  // namespace sv
