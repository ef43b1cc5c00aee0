/*
 * Checks how the skin name and the animation flag are kept in qx.ini, mostly with real files in a
 * temporary folder per test. The writing tests compare the bytes on disk and what remains after a
 * failed write. The reading tests feed text or files through the code page codec and look at two
 * results: the name met in this pass, which is returned, and the settings object, which keeps its
 * old values where no key is met. When the file is missing, the reader calls back for a default to
 * be written and then reads that.
 */
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace sv {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string kSep = "============================================";

TEST(SettingsFile, WritesTheTenLinesWithCrLf) {
  TempDir app;
  ASSERT_TRUE(writeSettingsFile(app.path(), "b.qxs", true, cp1251Codec()));
  // The title is spelled out here, so a change to kSettingsTitleLine fails the comparison. The
  // notice comes from its own constant, so its wording is not checked.
  const std::string expected = "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x\r\n" + kSep + "\r\n" +
                               "[skin]\r\n" + "b.qxs\r\n" + "[animation]\r\n" + "true\r\n" +
                               "[end]\r\n" + kSep + "\r\n" + std::string(kSettingsNoticeLine) +
                               "\r\n" + kSep + "\r\n";
  EXPECT_EQ(readFile(app / "qx.ini"), expected);
  EXPECT_EQ(kSep.size(), 44u);
  EXPECT_EQ(kSettingsTitleLine.size(), 44u);

  // The second write replaces the first file. An empty name must still take up a line, or the
  // reader would take "[animation]" as the skin name.
  ASSERT_TRUE(writeSettingsFile(app.path(), "", false, cp1251Codec()));
  const std::string text = readFile(app / "qx.ini");
  EXPECT_NE(text.find("[skin]\r\n\r\n[animation]\r\nfalse\r\n"), std::string::npos) << text;
}

TEST(SettingsFile, NamesAreWrittenInTheAnsiCodePage) {
  TempDir app;
  writeSettingsFile(app.path(), "Осень.qxs", true, cp1251Codec());
  // Each Cyrillic letter is one byte in code page 1251, where UTF-8 would take two. The line ends
  // on both sides show that the name fills its line.
  EXPECT_NE(readFile(app / "qx.ini").find("\r\n\xCE\xF1\xE5\xED\xFC.qxs\r\n"), std::string::npos);
  ProcessSettings s;
  EXPECT_EQ(readSettingsFile(app.path(), s, cp1251Codec(), [] { return true; }).skinNameOfPass,
            "Осень.qxs");
}

TEST(SettingsFile, AFailedWriteLeavesTheOldFile) {
  TempDir app;
  writeFile(app / "qx.ini", "old content");
  // The file beside it cannot be made: a folder stands in its place.
  std::filesystem::create_directory(app / "qx.ini.new");
  EXPECT_FALSE(writeSettingsFile(app.path(), "new.qxs", true, cp1251Codec()));
  EXPECT_EQ(readFile(app / "qx.ini"), "old content");
}

#ifndef _WIN32
// A link planted at qx.ini.new would otherwise have the settings written wherever it points.
TEST(SettingsFile, NothingIsWrittenThroughALinkAtTheNewFile) {
  TempDir app;
  writeFile(app / "qx.ini", "old content");
  writeFile(app / "elsewhere.txt", "not ours");
  std::filesystem::create_symlink(app / "elsewhere.txt", app / "qx.ini.new");
  EXPECT_FALSE(writeSettingsFile(app.path(), "new.qxs", true, cp1251Codec()));
  EXPECT_EQ(readFile(app / "qx.ini"), "old content");
  EXPECT_EQ(readFile(app / "elsewhere.txt"), "not ours");
  // A refused write also leaves in place what it found at the new file's name.
  EXPECT_TRUE(std::filesystem::is_symlink(app / "qx.ini.new"));
}
#endif

TEST(SettingsFile, ReadingRules) {
  // The two names differ when no [skin] is met: the pass gives "", while the setting keeps
  // "prev.qxs". An empty skin line makes both empty, so "" alone does not tell whether the key was
  // there.
  struct Case {
    const char* what;
    std::string file;
    std::string skinOfPass;  // the name met in this pass
    std::string skinAfter;   // skinFileName afterwards (starts as "prev.qxs")
    bool animationAfter;     // animationEnabled afterwards (starts false)
  };
  // Any text will do for the notice, since reading stops at [end].
  const std::string tail = kSep + "\r\nnotice\r\n" + kSep + "\r\n";
  const std::string head = "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x\r\n" + kSep + "\r\n";
  // A value line can still act as [animation] or [end]. After "[skin]", "[animation]", "true" the
  // name is "[animation]" and the animation is on; after "[skin]", "[end]" the name is "[end]" and
  // reading stops. With no line left to read, the key line itself becomes the value.
  const Case cases[] = {
      {"the file as written", head + "[skin]\r\na.qxs\r\n[animation]\r\ntrue\r\n[end]\r\n" + tail,
       "a.qxs", "a.qxs", true},
      {"\"True\" is off", "[skin]\r\na.qxs\r\n[animation]\r\nTrue\r\n[end]\r\n", "a.qxs", "a.qxs",
       false},
      {"\"true \" with a blank is off", "[animation]\r\ntrue \r\n[end]\r\n", "", "prev.qxs", false},
      {"keys in any order, other lines ignored",
       "junk\r\n[animation]\r\ntrue\r\nmore junk\r\n[skin]\r\nz.qxs\r\n[end]\r\n", "z.qxs", "z.qxs",
       true},
      {"a second [skin] pair overrides the first",
       "[skin]\r\na.qxs\r\n[skin]\r\nb.qxs\r\n[end]\r\n", "b.qxs", "b.qxs", false},
      {"lines after [end] are never read", "[end]\r\n[skin]\r\nc.qxs\r\n[animation]\r\ntrue\r\n",
       "", "prev.qxs", false},
      {"keys are compared over the whole line", "[Skin]\r\nd.qxs\r\n [skin]\r\ne.qxs\r\n[end]\r\n",
       "", "prev.qxs", false},
      {"[skin] as the last line without [end]", "x\r\n[skin]", "[skin]", "[skin]", false},
      {"[skin] right before [end]", "[skin]\r\n[end]\r\n[animation]\r\ntrue\r\n", "[end]", "[end]",
       false},
      {"[skin] right before [animation]", "[skin]\r\n[animation]\r\ntrue\r\n[end]\r\n",
       "[animation]", "[animation]", true},
      {"an empty file", "", "", "prev.qxs", false},
      {"lines ended by LF alone, as an editor may leave them",
       "[skin]\na.qxs\n[animation]\ntrue\n[end]\n", "a.qxs", "a.qxs", true},
      {"an empty skin line", "[skin]\r\n\r\n[end]\r\n", "", "", false},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case keep one result from leaking into the next.
    ProcessSettings s{"prev.qxs", false};
    EXPECT_EQ(readSettingsText(c.file, s, cp1251Codec()), c.skinOfPass) << c.what;
    EXPECT_EQ(s.skinFileName, c.skinAfter) << c.what;
    EXPECT_EQ(s.animationEnabled, c.animationAfter) << c.what;
  }
}

TEST(SettingsFile, OnlyTheFirst101LinesAreExaminedAsKeys) {
  // Passes count lines examined as keys; value lines read with a key do not count.
  auto withKeyAfter = [](int fillerLines) {
    std::string file;
    for (int i = 0; i < fillerLines; ++i) file += "filler\r\n";
    return file + "[skin]\r\nlate.qxs\r\n[end]\r\n";
  };
  // One object serves all four reads because only the returned name is checked; a name stored by
  // an earlier read does not show in it.
  ProcessSettings s;
  EXPECT_EQ(readSettingsText(withKeyAfter(100), s, cp1251Codec()), "late.qxs")
      << "the key is line 101";
  EXPECT_EQ(readSettingsText(withKeyAfter(101), s, cp1251Codec()), "") << "the key is line 102";

  // Value lines do not use up passes: a key after 100 pairs is still met, after 101 it is not.
  auto afterPairs = [](int pairs) {
    std::string file;
    for (int i = 0; i < pairs; ++i) file += "[animation]\r\nfalse\r\n";
    return file + "[skin]\r\nafter-pairs.qxs\r\n";
  };
  EXPECT_EQ(readSettingsText(afterPairs(100), s, cp1251Codec()), "after-pairs.qxs");
  EXPECT_EQ(readSettingsText(afterPairs(101), s, cp1251Codec()), "");
}

TEST(SettingsFile, AMissingFileWritesTheDefaultFirst) {
  TempDir app;
  int defaultsWritten = 0;
  ProcessSettings s;
  // The callback must create the file before it returns true, as the same call then reads it.
  const auto result = readSettingsFile(app.path(), s, cp1251Codec(), [&] {
    ++defaultsWritten;
    writeSettingsFile(app.path(), "first.qxs", true, cp1251Codec());
    return true;
  });
  EXPECT_EQ(defaultsWritten, 1);
  EXPECT_EQ(result.outcome, SettingsRead::Read);
  EXPECT_EQ(result.skinNameOfPass, "first.qxs");
  EXPECT_TRUE(s.animationEnabled);

  // With the file there, the default is not written again.
  readSettingsFile(app.path(), s, cp1251Codec(), [&] { return ++defaultsWritten, true; });
  // The counter is not reset, so 1 means that the second callback never ran.
  EXPECT_EQ(defaultsWritten, 1);

  // A default writer that ended the process stops the read.
  TempDir empty;
  // This needs a new folder, since the first one already holds qx.ini and the callback would not
  // be called.
  EXPECT_EQ(readSettingsFile(empty.path(), s, cp1251Codec(), [] { return false; }).outcome,
            SettingsRead::ProcessEnded);
}

TEST(SettingsFile, AFileThatCannotBeReadMeetsNoKey) {
  TempDir app;
  std::filesystem::create_directory(app / "qx.ini");  // not a file: opening fails otherwise
  // A name and a true flag make it visible if the failed read resets either one.
  ProcessSettings s{"kept.qxs", true};
  int defaultsWritten = 0;
  const auto result =
      readSettingsFile(app.path(), s, cp1251Codec(), [&] { return ++defaultsWritten, true; });
  EXPECT_EQ(defaultsWritten, 0) << "only a missing file writes the default";
  EXPECT_EQ(result.skinNameOfPass, "");
  EXPECT_EQ(s.skinFileName, "kept.qxs");
  EXPECT_TRUE(s.animationEnabled);
}

}  // namespace
}  // namespace sv
