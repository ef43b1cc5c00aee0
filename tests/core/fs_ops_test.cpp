/*
 * Clears, removes and replaces real files in temporary folders and checks what is left on the
 * disk. The folder tests plant sub-folders and links to see how far a deletion reaches. The
 * replacement tests call replaceFileWhole, which has a writer fill an OutputFile at the target's
 * name plus a suffix and then renames it over the target; they make it stop at Create, Write or
 * Rename and check that the old content survives. RefusingFaults, put in force by a
 * ScopedFileFaults, brings about failures on demand. The last tests open an OutputFile by itself.
 */
#include "core/fs_ops.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <string>

#include "core/file_faults.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::readFile;
using test::TempDir;
using test::writeFile;

// A real sub-folder is skipped, not emptied, so the folder still has an entry afterwards and
// removeFolder has to fail: it removes no tree.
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
// Both calls treat the name as a link: deleteFilesIn deletes nothing behind it, and removeFolder
// takes away the link alone. Following it would delete keep.txt, which belongs to another folder.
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
  // The removal above freed the name, so what is made here is a folder of its own and no longer a
  // way into the target.
  EXPECT_TRUE(createFolder(link));
  EXPECT_FALSE(isLinkOrJunction(link));
}

TEST(FsOps, ALinkInsideTheFolderGoesAsALink) {
  TempDir dir;
  const auto folder = dir / "tempcatal";
  std::filesystem::create_directory(folder);
  writeFile(dir / "outside.txt", "mine");
  std::filesystem::create_symlink(dir / "outside.txt", folder / "set.txt");
  // This link leads back to the folder's parent, so following it would reach outside.txt and the
  // folder itself. Unlike the real sub-folder in the first test, it is deleted.
  std::filesystem::create_directory_symlink(dir.path(), folder / "up");

  deleteFilesIn(folder);
  EXPECT_TRUE(listFolder(folder).empty());
  EXPECT_EQ(test::readFile(dir / "outside.txt"), "mine");
  EXPECT_TRUE(removeFolder(folder));
}
#endif

// --- Replacing a file whole ---------------------------------------------------------------

// Refuses one operation, or lets a write to one path put only so many bytes on the disk.
class RefusingFaults final : public FileFaults {
 public:
  // Goes by the kind of operation alone and ignores the path, so refusing Create refuses it for
  // any file while the faults are in force.
  bool allow(FileOp op, const std::filesystem::path&) override { return op != refused; }
  // The room limits each call and is not used up: with diskRoom 3, the 11 bytes of "new content"
  // get 3, and a further write would again get up to 3.
  std::size_t room(const std::filesystem::path&, std::size_t size) override {
    return std::min(size, diskRoom);
  }
  FileOp refused = FileOp::CreateFolder;  // none of the steps of a replacement
  std::size_t diskRoom = SIZE_MAX;
};

// The writer answers with the result of its write, so a short write makes the replacement fail at
// the Write step. For qx.ini the new content goes to qx.ini.new first.
ReplaceResult replaceWith(const std::filesystem::path& target, const std::string& content) {
  return replaceFileWhole(target, ".new", [&](OutputFile& out) { return out.write(content); });
}

TEST(ReplaceFileWhole, PutsTheNewContentInPlaceWholeAndLeavesNothingBeside) {
  TempDir dir;
  const auto target = dir / "qx.ini";
  ASSERT_TRUE(replaceWith(target, "first").replaced()) << "a target that is not there yet";
  EXPECT_EQ(readFile(target), "first");

  // The old text has 38 characters and the new one 3, so writing over the old file without
  // emptying it would leave a tail that the comparison shows.
  writeFile(target, "an old content longer than the new one");
  ASSERT_TRUE(replaceWith(target, "new").replaced());
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"qx.ini"});
}

TEST(ReplaceFileWhole, AFailedStepLeavesTheOldFileWholeAndNoTemporary) {
  struct Case {
    const char* what;
    FileOp refused;
    std::size_t diskRoom;
    // What the writer answers after a good write; false gives up when the whole new content has
    // already been written to the temporary.
    bool writerSucceeds;
    ReplaceStep failed;
  };
  // The first three rows refuse no step, since CreateFolder is not part of a replacement, and fail
  // through the writer or the room; the last two refuse a step itself.
  const Case cases[] = {
      {"the writer gives up", FileOp::CreateFolder, SIZE_MAX, false, ReplaceStep::Write},
      {"the disk fills up", FileOp::CreateFolder, 3, true, ReplaceStep::Write},
      {"the disk is full", FileOp::CreateFolder, 0, true, ReplaceStep::Write},
      {"the rename is refused", FileOp::Rename, SIZE_MAX, true, ReplaceStep::Rename},
      {"the new file cannot be made", FileOp::Create, SIZE_MAX, true, ReplaceStep::Create},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto target = dir / "qx.ini";
    writeFile(target, "old content");
    RefusingFaults faults;
    faults.refused = c.refused;
    faults.diskRoom = c.diskRoom;
    ReplaceResult result;
    {
      // The faults end with this block, so the checks below run without them; result is declared
      // outside to outlive it.
      ScopedFileFaults scope(faults);
      result = replaceFileWhole(target, ".new", [&](OutputFile& out) {
        return out.write(std::string("new content")) && c.writerSucceeds;
      });
    }
    EXPECT_EQ(result.failed, c.failed) << c.what;
    // Checks both directions: a failed Write carries no error code, a failed Create or Rename must
    // carry one.
    EXPECT_EQ(result.failed == ReplaceStep::Write, !result.error) << c.what;
    EXPECT_EQ(readFile(target), "old content") << c.what;
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"qx.ini"}) << c.what;
  }
}

TEST(ReplaceFileWhole, ATemporaryThatCannotBeMadeIsReportedWithTheSystemsReason) {
  TempDir dir;
  writeFile(dir / "qx.ini", "old content");
  // A folder stands where the new file would go; it is no temporary of ours and stays.
  std::filesystem::create_directory(dir / "qx.ini.new");
  const ReplaceResult result = replaceWith(dir / "qx.ini", "new content");
  EXPECT_EQ(result.failed, ReplaceStep::Create);
#ifdef _WIN32
  // Opening a folder for writing fails with a different code on each system: access denied on
  // Windows, EISDIR elsewhere.
  const auto expected = std::make_error_code(std::errc::permission_denied);
#else
  const auto expected = std::make_error_code(std::errc::is_a_directory);
#endif
  EXPECT_EQ(result.error, expected) << result.error.message();
  EXPECT_EQ(readFile(dir / "qx.ini"), "old content");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "qx.ini.new"));
}

#ifndef _WIN32
TEST(ReplaceFileWhole, ATargetThatIsALinkIsReplacedAndWhatItPointsAtStays) {
  TempDir dir;
  writeFile(dir / "elsewhere.txt", "not ours");
  std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "qx.ini");
  // The rename acts on the name itself, so the link gives way to the new file and elsewhere.txt is
  // not written.
  ASSERT_TRUE(replaceWith(dir / "qx.ini", "new content").replaced());
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "qx.ini"));
  EXPECT_EQ(readFile(dir / "qx.ini"), "new content");
  EXPECT_EQ(readFile(dir / "elsewhere.txt"), "not ours");
}

// Whatever stands at the temporary name (qx.ini.new of the settings, the .part of a package being
// written) is never written through: the replacement fails at its first step, the thing at the
// name stays as it was, and so do the target and whatever a link there names.
TEST(ReplaceFileWhole, NeverWritesThroughWhatStandsAtTheTemporaryName) {
  enum class Thing { LinkToAFile, DanglingLink, LinkToAFolder, Pipe };
  struct Case {
    const char* what;
    Thing thing;
    const char* target;
    const char* suffix;
    // A link gives ELOOP, whether it leads to a file, a folder or nothing, because the open does
    // not follow it. A pipe gives ENXIO, the answer to an open for writing that does not wait for
    // a reader; one that waits would hang the test.
    std::errc error;
  };
  const Case cases[] = {
      {"qx.ini.new a link to a file", Thing::LinkToAFile, "qx.ini", ".new",
       std::errc::too_many_symbolic_link_levels},
      {"qx.ini.new a dangling link", Thing::DanglingLink, "qx.ini", ".new",
       std::errc::too_many_symbolic_link_levels},
      {"qx.ini.new a link to a folder", Thing::LinkToAFolder, "qx.ini", ".new",
       std::errc::too_many_symbolic_link_levels},
      {"qx.ini.new a pipe", Thing::Pipe, "qx.ini", ".new", std::errc::no_such_device_or_address},
      {"a package's .part a link to a file", Thing::LinkToAFile, "skin.qxs", ".part",
       std::errc::too_many_symbolic_link_levels},
      {"a package's .part a dangling link", Thing::DanglingLink, "skin.qxs", ".part",
       std::errc::too_many_symbolic_link_levels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory(dir / "outside");
    writeFile(dir / "outside" / "precious.txt", "not ours");
    const auto target = dir / c.target;
    writeFile(target, "old content");
    const auto temporary = dir / (std::string(c.target) + c.suffix);
    const auto pointsAt =
        dir / "outside" / (c.thing == Thing::DanglingLink ? "gone.txt" : "precious.txt");
    switch (c.thing) {
      case Thing::LinkToAFile:
      case Thing::DanglingLink:
        std::filesystem::create_symlink(pointsAt, temporary);
        break;
      case Thing::LinkToAFolder:
        std::filesystem::create_directory_symlink(dir / "outside", temporary);
        break;
      case Thing::Pipe:
        ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
        break;
    }
    const ReplaceResult result = replaceFileWhole(
        target, c.suffix, [](OutputFile& out) { return out.write(std::string("new content")); });
    EXPECT_EQ(result.failed, ReplaceStep::Create);
    EXPECT_EQ(result.error, std::make_error_code(c.error)) << result.error.message();
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_EQ(readFile(dir / "outside" / "precious.txt"), "not ours");
    // Writing through the dangling link would create gone.txt, which this listing would show.
    EXPECT_EQ(listFolder(dir / "outside"), std::vector<std::string>{"precious.txt"});
    if (c.thing == Thing::Pipe) {
      EXPECT_TRUE(std::filesystem::is_fifo(temporary));
    } else {
      // An ASSERT, because read_symlink throws when the name is no link.
      ASSERT_TRUE(std::filesystem::is_symlink(temporary));
      EXPECT_EQ(std::filesystem::read_symlink(temporary),
                c.thing == Thing::LinkToAFolder ? dir / "outside" : pointsAt);
    }
  }
}

// A name that is free is created (the first open alone); one that is taken goes the longer way,
// which empties a regular file and refuses anything else, leaving it as it was.
TEST(OutputFile, WhatStandsAtTheName) {
  enum class Thing { Nothing, EmptyFile, LongerFile, Folder };
  struct Case {
    const char* what;
    Thing thing;
    bool opens;
    int error;
  };
  const Case cases[] = {
      {"a free name", Thing::Nothing, true, 0},
      {"an empty file", Thing::EmptyFile, true, 0},
      {"a longer file", Thing::LongerFile, true, 0},
      {"a folder", Thing::Folder, false, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto name = dir / "frame7.bmp";
    switch (c.thing) {
      case Thing::Nothing:
        break;
      case Thing::EmptyFile:
        writeFile(name, "");
        break;
      case Thing::LongerFile:
        writeFile(name, "an older and much longer content");
        break;
      case Thing::Folder:
        std::filesystem::create_directory(name);
        writeFile(name / "inside.txt", "kept");
        break;
    }
    // Cleared so that a code left over from the setup cannot pass for the open's own.
    errno = 0;
    OutputFile out = OutputFile::create(name);
    ASSERT_EQ(out.isOpen(), c.opens);
    if (!c.opens) {
      EXPECT_EQ(errno, c.error);
      EXPECT_TRUE(std::filesystem::is_directory(name));
      EXPECT_EQ(readFile(name / "inside.txt"), "kept");
      continue;
    }
    EXPECT_TRUE(out.write(std::string("BM new")));
    // Closing comes before reading back, since a late write error may show only here.
    EXPECT_TRUE(out.close());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(name)));
    EXPECT_EQ(readFile(name), "BM new");
  }
}

// Unlike a replacement, create works on the file at the name directly and empties it. A link there
// must be refused, or the file it points at would lose its content.
TEST(OutputFile, EmptiesARegularFileOfTheNameAndRefusesALinkThere) {
  TempDir dir;
  writeFile(dir / "face.bmp", "an older and longer content");
  {
    OutputFile out = OutputFile::create(dir / "face.bmp");
    ASSERT_TRUE(out.isOpen());
    EXPECT_TRUE(out.write(std::string("new")));
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(readFile(dir / "face.bmp"), "new");

  writeFile(dir / "elsewhere.bmp", "not ours");
  std::filesystem::create_symlink(dir / "elsewhere.bmp", dir / "linked.bmp");
  errno = 0;
  const OutputFile refused = OutputFile::create(dir / "linked.bmp");
  EXPECT_FALSE(refused.isOpen());
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(readFile(dir / "elsewhere.bmp"), "not ours");
}
#endif

}  // namespace
}  // namespace sv
