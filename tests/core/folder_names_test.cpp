#include "core/folder_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "core/paths.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::TempDir;
using test::writeFile;

// A temp catalog holding a small file under each name (UTF-8).
std::filesystem::path catalogWith(const TempDir& dir, std::initializer_list<const char*> names) {
  const auto folder = dir / "tempcatal";
  std::filesystem::create_directory(folder);
  // The names go through pathFromUtf8 so that their bytes are taken as UTF-8 on every system.
  for (const char* name : names) writeFile(folder / pathFromUtf8(name), "a");
  return folder;
}

TEST(FolderNames, TellsWhichNamesMayBeThere) {
  TempDir dir;
  const auto folder = catalogWith(dir, {"back.bmp", "UPANI3.BMP",
                                        "upan\xC4\xB1" "5.bmp",  // a dotless i
                                        "x\xF0\x9F\x98\x80.bmp"});  // two UTF-16 units
  // Made before the names are read, since a folder's name is expected to count like a file's.
  std::filesystem::create_directory(folder / "sub");
  const FolderNames names = FolderNames::read(folder);

  struct Case {
    const char* name;
    bool mayHold;
  };
  // A non-ASCII UTF-16 unit may stand for any one character: the two-unit name fits "xab.bmp", but
  // not "xa.bmp" or "xabc.bmp". A name with a tilde may be there though nothing listed resembles
  // it.
  const Case cases[] = {
      {"back.bmp", true},      {"BACK.bmp", true},       {"upani3.bmp", true},
      {"upani4.bmp", false},   {"upani3m.bmp", false},   {"back.bm", false},
      {"upani5.bmp", true},    {"upbni5.bmp", false},    {"upani55.bmp", false},
      {"xab.bmp", true},       {"xa.bmp", false},        {"xabc.bmp", false},
      {"sub", true},           {"backm~1.bmp", true},    {"", false},
      {"set.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names.mayHold(c.name), c.mayHold) << c.name;
    // Whatever this system's rules for names, a name it opens is never one said to be missing.
    if (InputFile::open(folder / c.name).isOpen()) {
      EXPECT_TRUE(names.mayHold(c.name)) << c.name;
    }
  }
}

TEST(FolderNames, NumberedNames) {
  TempDir dir;
  const FolderNames names = FolderNames::read(catalogWith(
      dir, {"upani0.bmp", "upani12.bmp", "upani012.bmp", "UPANI7.BMP", "upani3m.bmp",
            "upani99999.bmp", "upani-4.bmp", "xupani8.bmp",
            "upan\xC4\xB1" "5.bmp",      // a dotless i
            "upani\xD0\x96" "4.bmp"}));  // a letter among the digits

  // 0 and 7 come from plain names, 5 from the dotless i. The letter before the 4 makes every
  // two-digit number possible, so 10 to 40 are all expected, even 15.
  std::vector<int> upTo40 = {0, 5, 7};
  for (int n = 10; n <= 40; ++n) upTo40.push_back(n);
  struct Case {
    const char* suffix;
    int last;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {".bmp", 40, upTo40},
      {".bmp", 6, {0, 5}},
      {"m.bmp", 40, {3}},
      {".bmp", -1, {}},
      {".txt", 40, {}},
  };
  for (const Case& c : cases) {
    const std::vector<int> numbers = names.numbersMayHold("upani", c.suffix, c.last);
    EXPECT_EQ(numbers, c.numbers) << c.suffix << " " << c.last;
    // Never fewer than asking name by name.
    for (int n = 0; n <= c.last; ++n) {
      if (names.mayHold("upani" + std::to_string(n) + c.suffix)) {
        // The binary search relies on the numbers being in ascending order.
        EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), n)) << n << c.suffix;
      }
    }
  }
}

// The loader asks once whether a package has any member of a set ("dark.", "light.") before it
// asks for the set's pictures one by one.
TEST(FolderNames, NamesWithAPrefix) {
  TempDir dir;
  const FolderNames names = FolderNames::read(catalogWith(
      dir, {"back.bmp", "DARK.7.BMP", "dar\xC4\xB1" "x.bmp", "l.bmp"}));  // a dotless i
  struct Case {
    const char* prefix;
    bool mayHold;
  };
  // The entry with a letter beyond ASCII may stand for any name that agrees with it elsewhere.
  for (const Case c : {Case{"dark.", true}, Case{"Dark.7", true}, Case{"dark.8", false},
                       Case{"light.", false}, Case{"dari", true}, Case{"darkx", true},
                       Case{"dbr", false}, Case{"back.bmp", true}, Case{"back.bmpx", false},
                       Case{"", true}}) {
    EXPECT_EQ(names.mayHoldStartingWith(c.prefix), c.mayHold) << c.prefix;
  }
  TempDir empty;
  EXPECT_FALSE(FolderNames::read(catalogWith(empty, {})).mayHoldStartingWith("dark."));
  EXPECT_TRUE(FolderNames::read(dir / "missing").mayHoldStartingWith("dark."));
}

// Without a listing nothing can be ruled out, so the numbers run from 0 through the last one asked
// for.
TEST(FolderNames, AFolderThatCannotBeReadMayHoldAnything) {
  TempDir dir;
  const FolderNames names = FolderNames::read(dir / "missing");
  EXPECT_TRUE(names.mayHold("back.bmp"));
  EXPECT_TRUE(names.mayHold("upani0.bmp"));
  EXPECT_EQ(names.numbersMayHold("upani", ".bmp", 3), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace sv
