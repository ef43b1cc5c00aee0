/*
 * Checks which directory entries count as skin packages and how their names are ordered, with a
 * real temporary folder for the listing.
 */
#include "skin/skin_list.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace sv {
namespace {

using test::TempDir;
using test::writeFile;

TEST(SkinList, PackagesOnlyInAscendingOrder) {
  TempDir dir;
  for (const char* name : {"c.qxs", "a.qxs", "B.qxs", "notes.txt", "d.QXS", "qxs", "e.qxs.bak"}) {
    writeFile(dir / name, "x");
  }
  // The name would qualify, but a directory is not a package.
  std::filesystem::create_directory(dir / "folder.qxs");
  EXPECT_EQ(listSkinPackages(dir.path()),
            (std::vector<std::string>{"a.qxs", "B.qxs", "c.qxs", "d.QXS"}));
  // A missing folder gives nullopt, not an empty list.
  EXPECT_EQ(listSkinPackages(dir / "missing"), std::nullopt);
}

TEST(SkinList, OrderIgnoresLatinCaseThenGoesByBytes) {
  // Plain byte order would put B (0x42) before a (0x61).
  EXPECT_TRUE(skinNameLess("a.qxs", "B.qxs"));
  EXPECT_TRUE(skinNameLess("B.qxs", "c.qxs"));
  EXPECT_TRUE(skinNameLess("A.qxs", "a.qxs"));  // a total order: case decides last
  EXPECT_FALSE(skinNameLess("a.qxs", "a.qxs"));
  EXPECT_TRUE(skinNameLess("z.qxs", "Осень.qxs"));
}

}  // namespace
}  // namespace sv
