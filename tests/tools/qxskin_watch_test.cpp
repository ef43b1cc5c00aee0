// qxskin watch: a change of the source folder packs, checks and renders once, after the folder
// has stayed still; a picture that does not load keeps the last good face; and nothing but what
// the author put there is ever in the source folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "commands.h"
#include "core/bmp.h"
#include "core/paths.h"
#include "pack.h"
#include "run_qxskin.h"
#include "support/temp_dir.h"
#include "watch.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::listFolder;
using test::qxskin;
using test::readFile;
using test::str;
using test::TempDir;
using test::writeFile;

int countOf(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// A plain background of one colour, the size of the one `qxskin new` draws.
std::string background(Pixel colour) {
  const std::vector<std::uint8_t> bytes = encodeBmp24(Bitmap(48, 16, colour));
  return std::string(bytes.begin(), bytes.end());
}

// Writes a file of the source folder as an editor saves it: its time of the last write moves on
// even where the file system keeps coarse times.
void save(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  const auto before = fs::last_write_time(file, ec);
  writeFile(file, bytes);
  if (!ec) fs::last_write_time(file, before + 2s);
}

// The face `qxskin render` draws of the folder as it is now, at the watch's time.
std::string renderedNow(const fs::path& src, const fs::path& scratch) {
  const fs::path package = scratch / "expected.qxs";
  const fs::path face = scratch / "expected.bmp";
  EXPECT_EQ(qxskin({"pack", str(src), "-o", str(package)}).status, 0);
  EXPECT_EQ(qxskin({"render", str(package), "--time", "09:05:07", "-o", str(face)}).status, 0);
  return readFile(face);
}

class SourceWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(qxskin({"new", str(src)}).status, 0);
    fs::create_directories(work);
    fs::create_directories(scratch);
    authored = listFolder(src);
  }

  qxskin::SourceWatch& watch() {
    if (!watch_) {
      qxskin::WatchSettings settings{src, work / "src.qxs", face, std::nullopt, backdrop};
      watch_ = std::make_unique<qxskin::SourceWatch>(
          settings, clock,
          [this](const fs::path& package, std::ostream& o, std::ostream&) {
            shown.push_back(readFile(package));
            o << "  shown\n";
          },
          out, err);
    }
    return *watch_;
  }
  // Looks at the folder every 200 ms from `fromMs` to `toMs`; gives how many looks rebuilt.
  int pollBetween(std::int64_t fromMs, std::int64_t toMs) {
    int rebuilt = 0;
    for (std::int64_t t = fromMs; t <= toMs; t += qxskin::SourceWatch::kPollMs) {
      rebuilt += watch().poll(t) ? 1 : 0;
    }
    return rebuilt;
  }

  TempDir dir;
  const fs::path src = dir / "src";
  const fs::path work = dir / "work";
  const fs::path scratch = dir / "scratch";
  const fs::path face = dir / "face.bmp";
  std::vector<std::string> authored;
  FixedClock clock{LocalTime{2003, 1, 1, 4, 9, 5, 7, 0}};
  std::optional<Pixel> backdrop;
  std::ostringstream out, err;
  std::vector<std::string> shown;  // the package's bytes each time it was shown

 private:
  std::unique_ptr<qxskin::SourceWatch> watch_;
};

TEST_F(SourceWatchTest, OneChangePacksAndRendersOnceAfterTheFolderStaysStill) {
  ASSERT_TRUE(watch().rebuild()) << err.str();
  EXPECT_EQ(readFile(face), renderedNow(src, scratch));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(readFile(work / "src.qxs"), shown[0]);
  EXPECT_EQ(pollBetween(0, 2000), 0) << "nothing changed";

  // An editor that writes the background in two steps, 200 ms apart.
  save(src / "back.bmp", background(rgb(250, 200, 200)));
  EXPECT_EQ(pollBetween(2200, 2200), 0);
  save(src / "back.bmp", background(rgb(200, 220, 250)));
  EXPECT_EQ(pollBetween(2400, 2600), 0) << "not before the folder has stayed still";
  EXPECT_EQ(pollBetween(2800, 6000), 1);
  EXPECT_EQ(watch().rebuilds(), 2);
  EXPECT_EQ(watch().facesTaken(), 2);
  EXPECT_EQ(countOf(out.str(), "packing"), 2);
  EXPECT_EQ(countOf(out.str(), "rendered the 48 x 16 face"), 2);
  EXPECT_EQ(countOf(out.str(), "check: no problems found"), 2);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(readFile(face), renderedNow(src, scratch)) << "the face of the last write";
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1], shown[0]);

  // A new file, and one taken away, are changes too; a sub-folder is never packed and is not.
  fs::create_directory(src / "drafts");
  writeFile(src / "drafts" / "old.bmp", "x");
  EXPECT_EQ(pollBetween(6200, 8000), 0);
  writeFile(src / "notes.txt", "a member the program ignores");
  EXPECT_EQ(pollBetween(8200, 10000), 1);
  fs::remove(src / "notes.txt");
  EXPECT_EQ(pollBetween(10200, 12000), 1);
  EXPECT_EQ(watch().rebuilds(), 4);
  std::vector<std::string> expected = authored;
  expected.insert(std::lower_bound(expected.begin(), expected.end(), "drafts"), "drafts");
  EXPECT_EQ(listFolder(src), expected) << "the package and its making stay out of the folder";
}

// The set for dark taskbars is watched with the rest, and a watch on a dark taskbar shows it, as
// render --backdrop draws it.
TEST_F(SourceWatchTest, TheSetForDarkTaskbarsIsWatchedAndShownOnADarkTaskbar) {
  backdrop = rgb(32, 32, 32);
  ASSERT_TRUE(watch().rebuild()) << err.str();
  const auto renderedOnDark = [this] {
    const fs::path package = scratch / "expected.qxs";
    const fs::path expected = scratch / "expected.bmp";
    EXPECT_EQ(qxskin({"pack", str(src), "-o", str(package)}).status, 0);
    EXPECT_EQ(qxskin({"render", str(package), "--time", "09:05:07", "--backdrop", "0x202020",
                      "-o", str(expected)})
                  .status,
              0);
    return readFile(expected);
  };
  EXPECT_EQ(readFile(face), renderedOnDark());
  EXPECT_NE(readFile(face), renderedNow(src, scratch)) << "the dark set, not the first";
  save(src / "dark" / "back.bmp", background(rgb(0, 80, 0)));
  EXPECT_EQ(pollBetween(200, 2000), 1);
  EXPECT_EQ(readFile(face), renderedOnDark());
  const std::string shownFace = readFile(face);
  const auto decoded =
      decodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(shownFace.data()), shownFace.size()));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().at(10, 1), rgb(0, 80, 0)) << "the new dark background";
}

TEST_F(SourceWatchTest, WhatCheckFindsIsPrintedAndTheFaceIsStillTaken) {
  // The seconds' position is no number: check says so, but every picture loads.
  std::string setTxt = readFile(src / "set.txt");
  setTxt.replace(693 - 1, 2, "zz");
  setTxt.replace(556 - 1, 1, "1");
  save(src / "set.txt", setTxt);
  ASSERT_TRUE(watch().rebuild());
  EXPECT_NE(out.str().find("  check: secondsTensX is \"zz\", no number"), std::string::npos)
      << out.str();
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SourceWatchTest, APictureThatDoesNotLoadKeepsTheLastGoodFace) {
  ASSERT_TRUE(watch().rebuild());
  const std::string goodFace = readFile(face);
  const std::string goodPackage = readFile(work / "src.qxs");

  struct Case {
    const char* what;
    std::function<void()> breakIt;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a background that is no BMP", [&] { save(src / "back.bmp", "BM broken"); },
       "qxskin watch: back.bmp is no picture the program can load ("},
      {"a digit cut short",
       [&] {
         const std::string digit = readFile(src / "7.bmp");
         save(src / "7.bmp", digit.substr(0, digit.size() / 2));
       },
       "qxskin watch: 7.bmp is no picture the program can load ("},
      {"a picture no frame asks for", [&] { writeFile(src / "spare.bmp", "not a picture"); },
       "qxskin watch: spare.bmp is no picture the program can load ("},
      {"a file that cannot be packed", [&] { writeFile(src / pathFromUtf8("Ωμέγα.bmp"), "x"); },
       "the name has characters the ANSI code page lacks; the last good face stays"},
  };
  std::int64_t t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(src);
    ASSERT_EQ(qxskin({"new", str(src)}).status, 0);
    t += 2000;
    // The folder made anew is the good skin once more (its files' times may equal those of the
    // last good build, which then has nothing to do).
    pollBetween(t, t + 1800);
    err.str("");
    const std::size_t shownBefore = shown.size();
    c.breakIt();
    t += 2000;
    EXPECT_EQ(pollBetween(t, t + 1800), 1);
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_EQ(readFile(face), goodFace);
    EXPECT_EQ(readFile(work / "src.qxs"), goodPackage) << "the package shown stays";
    EXPECT_EQ(shown.size(), shownBefore) << "the program is not given the broken package";
    EXPECT_EQ(listFolder(work), std::vector<std::string>{"src.qxs"}) << "no half package left";
  }

  // Mended, the face is taken again.
  save(src / "back.bmp", background(rgb(0, 160, 0)));
  fs::remove(src / pathFromUtf8("Ωμέγα.bmp"));
  EXPECT_EQ(pollBetween(t + 2000, t + 4000), 1);
  EXPECT_EQ(readFile(face), renderedNow(src, scratch));
}

TEST(QxskinWatch, RefusesWhatItCannotWatch) {
  TempDir dir;
  ASSERT_EQ(qxskin({"new", str(dir / "src")}).status, 0);
  const std::string src = str(dir / "src");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"watch"}, "qxskin watch: expected one SRC folder"},
      {{"watch", str(dir / "none")}, "qxskin watch: \"" + str(dir / "none") + "\": no such folder"},
      {{"watch", src, "-o", str(dir / "face.gif")}, "must end in .bmp"},
      {{"watch", src, "-o", str(dir / "src" / "face.bmp")},
       "must not be in \"" + src + "\": it would be packed into the skin"},
      {{"watch", src, "--clock", "0x3"}, "--clock \"0x3\" is no size WxH"},
      {{"watch", src, "--backdrop", "dark"}, "--backdrop \"dark\" is no colour 0xBBGGRR"},
      {{"watch", src, "--time", "09:00:00"}, "unknown option \"--time\""},
  };
  for (const auto& [args, said] : cases) {
    const auto r = qxskin(args);
    EXPECT_EQ(r.status, 1) << said;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  }
  // The 23 files of qxskin new and its folder "dark".
  EXPECT_EQ(listFolder(dir / "src").size(), 24u) << "nothing was written into it";
}

// The command itself, in real time: it builds at once, takes a save, and ends on Ctrl+C with its
// package gone and the source folder as its author left it.
TEST(QxskinWatch, RunsUntilCtrlCAndLeavesTheSourceFolderAlone) {
  TempDir dir;
  const fs::path src = dir / "src";
  ASSERT_EQ(qxskin({"new", str(src)}).status, 0);
  const std::vector<std::string> authored = listFolder(src);
  const fs::path face = dir / "out" / "face.bmp";
  fs::create_directory(dir / "out");
  std::ostringstream out, err;
  std::future<int> status = std::async(std::launch::async, [&] {
    const std::vector<std::string> args = {str(src), "--clock", "60x20", "-o", str(face)};
    return qxskin::watchCommand(args, out, err);
  });
  const auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(50ms);
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return fs::exists(face); })) << "the first face within 10 s";
  const std::string first = readFile(face);
  save(src / "back.bmp", background(rgb(250, 250, 0)));
  EXPECT_TRUE(waitFor([&] { return fs::exists(face) && readFile(face) != first; }))
      << "the saved change within 10 s";
  std::raise(SIGINT);
  ASSERT_EQ(status.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(status.get(), 0);

  const std::string log = out.str();
  EXPECT_NE(log.find("rendered the 60 x 20 clock into"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped watching"), std::string::npos) << log;
#ifdef _WIN32
  // A test of the toolkit running meanwhile has an owner window like the program's: the watch
  // then looks for a sellvantorium.exe beside the tests, and says there is none.
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find("so the face cannot be shown on the taskbar"), std::string::npos) << line;
  }
#else
  EXPECT_EQ(err.str(), "");
#endif
  EXPECT_EQ(listFolder(src), authored) << "nothing of the watch's own in the source folder";
  EXPECT_EQ(listFolder(dir / "out"), std::vector<std::string>{"face.bmp"});
  // The package went with the watch's own folder.
  const std::string marker = "the package is \"";
  const std::size_t at = log.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string package =
      log.substr(at + marker.size(), log.find('"', at + marker.size()) - at - marker.size());
  EXPECT_FALSE(fs::exists(pathFromUtf8(package).parent_path())) << package;
}

}  // namespace
}  // namespace sv
