/*
 * Runs the pack and unpack commands with lists of arguments and checks the exit status, the texts
 * printed and the files left on disk. One test packs a folder and unpacks it again; another
 * compares a package byte by byte with a layout written out by hand, so an error made alike in
 * both directions would still be found. Other tests feed unpack packages built as strings, to
 * reach stamps and names that pack does not produce. Each test works in a temporary folder of its
 * own.
 */
#include "qxskin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/paths.h"
#include "pack.h"
#include "run_qxskin.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::qxskin;
using test::readFile;
using test::str;
using test::TempDir;
using test::writeFile;

// Names are given in UTF-8 and converted explicitly, because a path made from a plain char string
// is read in the system's code page on Windows.
std::filesystem::path u8(std::string_view s) {
  return pathFromUtf8(s);
}

// 256 byte values, zero and line ends included, then text that looks like the header of another
// member. Unpacking gives it back only if the end of a member is found by its stated size and not
// by searching its content.
std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s + "<new_file=evil|3|>xyz|>";
}

TEST(Qxskin, PackThenUnpackGivesBackTheSameFiles) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directories(src / "sub");
  writeFile(src / "set.txt", std::string(1189, 's'));
  writeFile(src / "back.bmp", allBytes());
  writeFile(src / "empty.bmp", "");
  writeFile(src / u8("Фон.bmp"), "cyrillic name");
  writeFile(src / "sub" / "left-out.txt", "sub-folders are not packed");

  const auto package = dir / "skin.qxs";
  const auto packed = qxskin({"pack", str(src), "-o", str(package)});
  ASSERT_EQ(packed.status, 0) << packed.err;

  const auto dst = dir / "dst";
  const auto unpacked = qxskin({"unpack", str(package), str(dst)});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(unpacked.err, "") << "a package of ours has the right stamp";
  // There is no file named evil and no sub folder, and the empty file is there like the others.
  EXPECT_EQ(listFolder(dst),
            (std::vector<std::string>{"back.bmp", "empty.bmp", "set.txt", "Фон.bmp"}));
  for (const char* name : {"back.bmp", "empty.bmp", "set.txt", "Фон.bmp"}) {
    EXPECT_EQ(readFile(dst / u8(name)), readFile(src / u8(name))) << name;
  }
}

TEST(Qxskin, PackWritesTheLayoutTheProgramReads) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directory(src);
  const std::string setTxt(1189, 's'), backBmp(246, 'b');
  writeFile(src / "set.txt", setTxt);
  writeFile(src / "back.bmp", backBmp);
  const auto package = dir / "p.qxs";
  ASSERT_EQ(qxskin({"pack", str(src), "-o", str(package)}).status, 0);

  // Members are in order of name, although set.txt was written first. A line end stands between
  // two members, but none follows the last.
  const std::string expected = std::string(qxskin::kPackageHead) + "<total_files=2|>\r\n" +
                               "<new_file=back.bmp|246|>" + backBmp + "\r\n" +
                               "<new_file=set.txt|1189|>" + setTxt;
  EXPECT_EQ(readFile(package), expected);
  EXPECT_EQ(expected.size(), 1539u);
}

#ifndef _WIN32  // Windows itself cannot make these names
TEST(Qxskin, PackRefusesNamesTheProgramWouldDrop) {
  // A device name, which Windows reserves even with an extension, a colon, and a dot at the end,
  // which Windows drops.
  for (const char* name : {"CON.bmp", "a:b.bmp", "trailing."}) {
    TempDir dir;
    const auto src = dir / "src";
    std::filesystem::create_directory(src);
    writeFile(src / name, "x");
    const auto o = qxskin({"pack", str(src), "-o", str(dir / "p.qxs")});
    EXPECT_EQ(o.status, 1) << name;
    EXPECT_NE(o.err.find(name), std::string::npos) << "the error names the file: " << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qxs")) << name;
    // The refusal must leave no half-written package either.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qxs.part")) << name;
  }
}
#endif

TEST(Qxskin, UnpackReportsAForeignStampInOneLine) {
  TempDir dir;
  const auto package = dir / "old.qxs";
  // 25 bytes of filler bring the stamp to byte 25. The message shows its digits without the letter
  // and the dots: X03.0000.01 becomes 03000001.
  writeFile(package, std::string(25, 'h') + "X03.0000.01<new_file=a|1|>z");
  const auto o = qxskin({"unpack", str(package), str(dir / "out")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("\"03000001\""), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("earlier version"), std::string::npos) << o.err;
  // The member is unpacked in spite of the stamp, and without a total_files entry in the package.
  EXPECT_EQ(readFile(dir / "out" / "a"), "z");
}

TEST(Qxskin, UnpackSkipsNamesThatAreNotPlainAndSaysSo) {
  TempDir dir;
  const auto package = dir / "bad.qxs";
  // The bad member comes first, so its 3 bytes have to be passed over correctly for ok.txt to be
  // found after it.
  writeFile(package, std::string(qxskin::kPackageHead) +
                         "<new_file=../escape.txt|3|>abc<new_file=ok.txt|2|>ok");
  const auto o = qxskin({"unpack", str(package), str(dir / "out")});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.err.find("../escape.txt"), std::string::npos) << o.err;
  EXPECT_EQ(listFolder(dir / "out"), std::vector<std::string>{"ok.txt"});
  // From the folder out, the name ../escape.txt would lead to this place.
  EXPECT_FALSE(std::filesystem::exists(dir / "escape.txt"));
}

TEST(Qxskin, ErrorsNameTheFileAndTheReason) {
  TempDir dir;
  // A plain file in the middle of a path, so that a folder below it cannot be created.
  writeFile(dir / "file", "not a folder");
  // A head with no members is enough here: the case that uses it is meant to fail at the folder,
  // not at the package.
  writeFile(dir / "p.qxs", std::string(qxskin::kPackageHead));
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // The first four are errors of the file system and name what went wrong with the path; the last
  // three are errors in the arguments.
  const Case cases[] = {
      {{"unpack", str(dir / "missing.qxs"), str(dir / "out")}, "missing.qxs\": no such file"},
      {{"unpack", str(dir / "p.qxs"), str(dir / "file" / "out")}, "cannot create the folder"},
      {{"unpack", str(dir.path()), str(dir / "out")}, "cannot be opened"},
      {{"pack", str(dir / "nowhere"), "-o", str(dir / "x.qxs")}, "nowhere\": not a folder"},
      {{"pack", str(dir.path())}, "expected DIR -o PACKAGE"},
      {{"unpack", "only-one"}, "expected PACKAGE and DIR"},
      {{"frobnicate"}, "unknown command"},
  };
  for (const Case& c : cases) {
    const auto o = qxskin(c.args);
    EXPECT_EQ(o.status, 1) << c.mentions;
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
  }
}

TEST(Qxskin, HelpForTheToolAndEachCommand) {
  const auto top = qxskin({"--help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("unpack"), std::string::npos);
  EXPECT_NE(top.out.find("pack"), std::string::npos);
  for (const char* command : {"unpack", "pack"}) {
    const auto o = qxskin({command, "--help"});
    EXPECT_EQ(o.status, 0) << command;
    // Looking backwards from position 0 can match only at the start, so this says that the help
    // begins with the usage line of that very command.
    EXPECT_EQ(o.out.rfind(std::string("Usage: qxskin ") + command, 0), 0u) << o.out;
  }
  // A call without a command counts as an error, unlike a request for help.
  EXPECT_EQ(qxskin({}).status, 1);
}

}  // namespace
}  // namespace sv
