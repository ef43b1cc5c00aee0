// The whole program when the file system lets it down: a read-only application folder, a full
// disk, the process killed in the middle of writing qx.ini, the skins folder taken away while the
// program runs, and a package replaced while it is read. The faults come through the file layer's
// seam (core/file_faults.h) or, where the system can do it for real, from the system itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_view.h"
#include "config/settings_file.h"
#include "core/file_faults.h"
#include "core/paths.h"
#include "core/text_codec.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using test::PackageBuilder;
using test::readFile;
using test::TempDir;
using test::writeFile;

constexpr Pixel kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;
constexpr Pixel kButtonFace = 0x00F0F0F0;

// A skin whose face is one colour. `padding` puts a member of that many bytes first, so that the
// members that matter lie beyond the reader's first buffer.
std::string plainSkin(Pixel colour, std::size_t padding = 0) {
  PackageBuilder p;
  p.count(4).crlf();
  if (padding) p.member("padding.bin", std::string(padding, 'p')).crlf();
  return test::addPlainSkin(p, {colour}).bytes();
}

std::string settingsText(std::string_view skin, bool animation) {
  return settingsFileText(skin, animation, cp1251Codec());
}

// Every file below `folder`, by relative path, with its content.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = e.path().lexically_relative(folder).generic_string();
    files[rel] = e.is_directory() ? std::string("<folder>") : readFile(e.path());
  }
  return files;
}

bool isInside(const fs::path& path, const fs::path& folder) {
  const fs::path rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

class FaultTest : public ::testing::Test, public test::AppScene {
 protected:
  void SetUp() override {
    fs::create_directory(app / "skins");
    writeFile(app / "skins" / "a.qxs", plainSkin(kRed));
    writeFile(app / "skins" / "b.qxs", plainSkin(kGreen));
    writeFile(app / "skins" / "c.qxs", plainSkin(kBlue));
  }

  // Right click, then the skin item `index`; the restart shows the overlay again 50 ms later.
  void chooseSkinFromTheMenu(int index) {
    tk.onPopupMenu = [index](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, index}; };
    tk.overlay()->rightClick();
    tk.onPopupMenu = nullptr;
    tk.advance(50);
  }

  // Still running: the overlay is up and new frames keep coming (a face of hours and minutes
  // composes at least once a minute).
  void expectRunning() {
    ASSERT_FALSE(application->ended());
    ASSERT_NE(tk.overlay(), nullptr);
    EXPECT_TRUE(tk.overlay()->visible());
    ASSERT_NE(application->frmView(), nullptr);
    EXPECT_TRUE(application->frmView()->renderTimerRunning());
    const auto before = application->frmView()->frameCounts().composed;
    tk.advance(60'000);
    EXPECT_GT(application->frmView()->frameCounts().composed, before);
  }
};

// --- A read-only application folder --------------------------------------------------------

// Refuses every change below one folder, as the system does for a folder the user may not write.
class ReadOnlyFolder final : public FileFaults {
 public:
  explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {}
  bool allow(FileOp, const fs::path& path) override {
    if (!isInside(path, folder_)) return true;
    ++refused;
    return false;
  }
  int refused = 0;

 private:
  fs::path folder_;
};

TEST_F(FaultTest, AReadOnlyFolderChangesNothingAndTheProgramRunsOn) {
  writeFile(app / "qx.ini", settingsText("b.qxs", true));
  const auto before = contentsOf(app.path());
  ReadOnlyFolder readOnly(app.path());
  ScopedFileFaults faults(readOnly);

  ASSERT_TRUE(start());
  tk.advance(100);
  // The temp catalog cannot be made, so no member reaches it: the skin shows its empty face
  // (no background, the button-face colour) and nothing more.
  EXPECT_EQ(faceColour(), kButtonFace);
  EXPECT_EQ(application->settings.skinFileName, "b.qxs");
  expectRunning();

  // Choosing another skin cannot be written down; the old file stays and is read again.
  chooseSkinFromTheMenu(2);
  EXPECT_EQ(application->settings.skinFileName, "b.qxs");
  expectRunning();

  EXPECT_GT(readOnly.refused, 0);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(contentsOf(app.path()), before) << "not a byte changed in the application folder";
}

TEST_F(FaultTest, AFirstStartInAReadOnlyFolderRunsWithoutSettings) {
  const auto before = contentsOf(app.path());
  ReadOnlyFolder readOnly(app.path());
  ScopedFileFaults faults(readOnly);

  ASSERT_TRUE(start());
  tk.advance(100);
  // The default cannot be written, so no skin is named: the skins folder itself is no package,
  // and the load goes on with nothing.
  EXPECT_EQ(application->settings.skinFileName, "");
  EXPECT_EQ(faceColour(), kButtonFace);
  expectRunning();
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(contentsOf(app.path()), before);
}

// --- A full disk -------------------------------------------------------------------------------

// A disk with `room` bytes left for the files whose name passes `applies`.
class FullDisk final : public FileFaults {
 public:
  FullDisk(std::size_t room, std::function<bool(const fs::path&)> applies)
      : room_(room), applies_(std::move(applies)) {}
  std::size_t room(const fs::path& path, std::size_t size) override {
    if (!applies_(path)) return size;
    const std::size_t fits = std::min(size, room_);
    room_ -= fits;
    if (fits < size) ++fullWrites;
    return fits;
  }
  int fullWrites = 0;

 private:
  std::size_t room_;
  std::function<bool(const fs::path&)> applies_;
};

TEST_F(FaultTest, AFullDiskWhileWritingTheSettingsKeepsTheOldFileWhole) {
  writeFile(app / "qx.ini", settingsText("a.qxs", true));
  ASSERT_TRUE(start());
  tk.advance(100);
  EXPECT_EQ(faceColour(), kRed);

  for (const std::size_t room : {0, 1, 57, 200}) {
    SCOPED_TRACE(room);
    FullDisk full(room, [](const fs::path& p) { return p.filename() == "qx.ini.new"; });
    ScopedFileFaults faults(full);
    chooseSkinFromTheMenu(1);
    EXPECT_EQ(full.fullWrites, 1);
    EXPECT_EQ(readFile(app / "qx.ini"), settingsText("a.qxs", true)) << "the old file, whole";
    EXPECT_FALSE(fs::exists(app / "qx.ini.new")) << "the half-written file is taken away";
    // The restart reads the old file again: the old skin comes back.
    EXPECT_EQ(application->settings.skinFileName, "a.qxs");
    tk.advance(50);
    EXPECT_EQ(faceColour(), kRed);
  }

  // With room again, the choice is written and shown.
  chooseSkinFromTheMenu(1);
  EXPECT_EQ(readFile(app / "qx.ini"), settingsText("b.qxs", true));
  tk.advance(50);
  EXPECT_EQ(faceColour(), kGreen);
  expectRunning();
}

TEST_F(FaultTest, AFullDiskWhileUnpackingLoadsWhatFitAndCleansUp) {
  writeFile(app / "qx.ini", settingsText("a.qxs", true));
  ASSERT_TRUE(start());
  tk.advance(100);
  {
    // Room for the skin's set.txt and a piece of its background only.
    FullDisk full(1500, [&](const fs::path& p) { return isInside(p, app / "skins"); });
    ScopedFileFaults faults(full);
    chooseSkinFromTheMenu(2);
    EXPECT_GT(full.fullWrites, 0);
    tk.advance(50);
    // back.bmp was cut short, so it is no picture: the face is empty, and the program goes on.
    EXPECT_EQ(faceColour(), kButtonFace);
    EXPECT_FALSE(fs::exists(app / "skins" / "tempcatal"));
    expectRunning();
  }
  // The next load, with room again, shows the skin.
  chooseSkinFromTheMenu(2);
  tk.advance(50);
  EXPECT_EQ(faceColour(), kBlue);
}

// --- The process killed while it writes qx.ini ---------------------------------------------

// Ends the process, as a kill from outside would, at one point of the settings write.
enum class KillPoint { BeforeCreate, InTheWrite, BeforeRename };

class KillAt final : public FileFaults {
 public:
  explicit KillAt(KillPoint point) : point_(point) {}
  bool allow(FileOp op, const fs::path&) override {
    if ((op == FileOp::Create && point_ == KillPoint::BeforeCreate) ||
        (op == FileOp::Rename && point_ == KillPoint::BeforeRename)) {
      ::raise(SIGKILL);
    }
    return true;
  }
  std::size_t room(const fs::path&, std::size_t size) override {
    if (point_ == KillPoint::InTheWrite) ::raise(SIGKILL);
    return size;
  }

 private:
  KillPoint point_;
};

// Runs `body` in a child process and waits for it; true when SIGKILL ended it.
template <class Body>
bool killedInChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(SettingsWriteKilled, AtEveryStepTheOldFileIsThereWhole) {
  for (const KillPoint point :
       {KillPoint::BeforeCreate, KillPoint::InTheWrite, KillPoint::BeforeRename}) {
    SCOPED_TRACE(static_cast<int>(point));
    TempDir app;
    writeFile(app / "qx.ini", settingsText("old.qxs", true));
    ASSERT_TRUE(killedInChild([&] {
      KillAt kill(point);
      ScopedFileFaults faults(kill);
      writeSettingsFile(app.path(), "new.qxs", false, cp1251Codec());
    }));
    EXPECT_EQ(readFile(app / "qx.ini"), settingsText("old.qxs", true));

    // A left-over new file does not stand in the way of the next write.
    ASSERT_TRUE(writeSettingsFile(app.path(), "next.qxs", false, cp1251Codec()));
    EXPECT_EQ(readFile(app / "qx.ini"), settingsText("next.qxs", false));
    EXPECT_FALSE(fs::exists(app / "qx.ini.new"));
  }
}

TEST(SettingsWriteKilled, AKillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  TempDir app;
  const std::string first = settingsText("first.qxs", true);
  const std::string second = settingsText("second skin with a longer name.qxs", false);
  writeFile(app / "qx.ini", first);
  std::mt19937 gen(20261222);
  int sawFirst = 0, sawSecond = 0;
  for (int round = 0; round < 150; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Writes the two files in turn until it is killed.
      for (bool which = false;; which = !which) {
        writeSettingsFile(app.path(), which ? "first.qxs" : "second skin with a longer name.qxs",
                          which, cp1251Codec());
      }
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(gen)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = readFile(app / "qx.ini");
    ASSERT_TRUE(now == first || now == second) << "round " << round << ": a torn file";
    (now == first ? sawFirst : sawSecond)++;
  }
  // Both files were seen, so the kills did land in the middle of the writing.
  EXPECT_GT(sawFirst, 0);
  EXPECT_GT(sawSecond, 0);
}

// --- The skins folder taken away while the program runs -------------------------------------

TEST_F(FaultTest, TheFaceStaysWhenTheSkinsFolderVanishes) {
  writeFile(app / "qx.ini", settingsText("a.qxs", true));
  ASSERT_TRUE(start());
  tk.advance(100);
  const Bitmap shown = tk.overlay()->lastFrame();
  fs::remove_all(app / "skins");

  // The skin is in memory: the face goes on unchanged.
  tk.advance(1000);
  EXPECT_EQ(tk.overlay()->lastFrame(), shown);
  expectRunning();

  // The chooser lists what is there now, nothing; Cancel leaves everything as it was.
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::Setup}; };
  tk.overlay()->rightClick();
  tk.onPopupMenu = nullptr;
  ASSERT_NE(tk.chooser(), nullptr);
  EXPECT_TRUE(tk.chooser()->items().empty());
  EXPECT_TRUE(tk.chooser()->clickCancel());
  EXPECT_EQ(readFile(app / "qx.ini"), settingsText("a.qxs", true));
  expectRunning();
  EXPECT_TRUE(tk.messages().empty());
}

TEST_F(FaultTest, ChoosingASkinAfterTheFolderVanishedEndsWithTheMissingPackageMessage) {
  writeFile(app / "qx.ini", settingsText("a.qxs", true));
  ASSERT_TRUE(start());
  tk.advance(100);
  fs::remove_all(app / "skins");

  // The menu still offers the skins it found at the start; the one chosen is gone.
  chooseSkinFromTheMenu(1);
  ASSERT_EQ(tk.messages().size(), 1u);
  EXPECT_EQ(tk.messages()[0].title, "[!]Ошибка#53");
  EXPECT_NE(tk.messages()[0].text.find("b.qxs\" не найден."), std::string::npos);
  EXPECT_TRUE(application->ended());
  // qx.ini goes, so the next start writes the default again; nothing else is touched.
  EXPECT_FALSE(fs::exists(app / "qx.ini"));
  EXPECT_TRUE(test::listFolder(app.path()).empty());
}

// --- Files that are no files -----------------------------------------------------------------

// A pipe blocks whoever opens it, and a device gives bytes without end; neither is ever opened.
// A regression would hang, so an alarm ends the test instead.
TEST_F(FaultTest, APackageOrSettingsFileThatIsNoRegularFileIsNeverRead) {
  struct Case {
    const char* name;
    const char* settingsFile;  // the path qx.ini becomes, or null for a plain qx.ini
    const char* package;       // what skins/odd.qxs is
  };
  const Case cases[] = {
      {"a package linked to /dev/zero", nullptr, "/dev/zero"},
      {"a package linked to /dev/urandom", nullptr, "/dev/urandom"},
      {"a package that is a pipe", nullptr, "fifo"},
      {"qx.ini that is a pipe", "fifo", nullptr},
      {"qx.ini linked to /dev/zero", "/dev/zero", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path package = app / "skins" / "odd.qxs";
    const fs::path settings = app / "qx.ini";
    fs::remove(package);
    fs::remove(settings);
    auto make = [](const fs::path& path, const char* what) {
      if (std::string_view(what) == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else {
        fs::create_symlink(what, path);
      }
    };
    if (c.package) {
      make(package, c.package);
      writeFile(settings, settingsText("odd.qxs", true));
    } else {
      make(settings, c.settingsFile);
    }
    ::alarm(60);
    ASSERT_TRUE(start());
    tk.advance(100);
    ::alarm(0);
    // Not readable, so nothing is loaded: the empty face, no message, and the program runs.
    EXPECT_EQ(faceColour(), kButtonFace);
    EXPECT_TRUE(tk.messages().empty());
    EXPECT_FALSE(fs::exists(app / "skins" / "tempcatal"));
    expectRunning();
    EXPECT_TRUE(fs::is_symlink(c.package ? package : settings) ||
                fs::is_fifo(c.package ? package : settings))
        << "left as it was";
    application.reset();
  }
}

// --- A package replaced while it is read -----------------------------------------------------

// Changes the package under the reader once the scan has read its first buffer. The version check
// reads the head first (one read); the scan's first read is the second.
class ReplaceDuringScan final : public FileFaults {
 public:
  ReplaceDuringScan(fs::path package, std::function<void()> replace)
      : package_(std::move(package)), replace_(std::move(replace)) {}
  void afterRead(const fs::path& path) override {
    if (path != package_ || ++reads_ != 2) return;
    replace_();
    replaced = true;
  }
  bool replaced = false;

 private:
  fs::path package_;
  std::function<void()> replace_;
  int reads_ = 0;
};

TEST_F(FaultTest, APackageReplacedWhileItIsReadLoadsWhatWasReadAndNothingEscapes) {
  // The members that make the face lie past the reader's first 64 KiB.
  constexpr std::size_t kPadding = 100 * 1024;
  const std::string red = plainSkin(kRed, kPadding), green = plainSkin(kGreen, kPadding);
  const fs::path package = app / "skins" / "big.qxs";
  const fs::path elsewhere = app / "elsewhere.qxs";

  struct Case {
    const char* name;
    std::function<void()> replace;
    Pixel face;
  };
  const Case cases[] = {
      // Rewritten in place: the reader goes on in the new bytes, which hold the green face.
      {"overwritten in place", [&] { writeFile(package, green); }, kGreen},
      // Cut short: the scan ends inside the padding; no set.txt, no background.
      {"truncated", [&] { fs::resize_file(package, 100); }, kButtonFace},
      // A new file renamed over it, or the file deleted: the open handle still reads the old one.
      {"renamed over",
       [&] {
         writeFile(elsewhere, green);
         fs::rename(elsewhere, package);
       },
       kRed},
      {"deleted", [&] { fs::remove(package); }, kRed},
  };
  writeFile(app / "qx.ini", settingsText("a.qxs", true));
  ASSERT_TRUE(start());
  tk.advance(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(package, red);
    writeFile(app / "qx.ini", settingsText("big.qxs", true));
    ReplaceDuringScan replace(package, c.replace);
    {
      ScopedFileFaults faults(replace);
      application->restartCycle();
      tk.advance(50);
    }
    EXPECT_TRUE(replace.replaced);
    tk.advance(50);
    EXPECT_EQ(faceColour(), c.face);
    EXPECT_FALSE(fs::exists(app / "skins" / "tempcatal"));
    EXPECT_EQ(test::listFolder(app.path()), (std::vector<std::string>{"qx.ini", "skins"}));
    expectRunning();
  }
  EXPECT_TRUE(tk.messages().empty());
}

}  // namespace
}  // namespace sv
