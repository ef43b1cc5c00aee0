// `--try PACKAGE` over the in-memory toolkit: a package shown for a while, handed over to the
// running program or given to the first start, never copied into the skins folder and never
// written into qx.ini, checked as an install checks it, and gone again after a change of skin.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/instance.h"
#include "core/file_faults.h"
#include "core/paths.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using test::listFolder;
using test::readFile;
using test::writeFile;

constexpr Pixel kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kYellow = 0x0000FFFF;

std::string plainSkin(Pixel colour) {
  return test::plainSkinPackage({colour});
}

class TryTest : public ::testing::Test, public test::AppScene {
 protected:
  void SetUp() override {
    fs::create_directory(app / "skins");
    writeFile(app / "skins" / "a.qxs", plainSkin(kRed));
    writeFile(app / "skins" / "b.qxs", plainSkin(kGreen));
  }

  void writeSettings(const std::string& skin, bool animation) {
    writeFile(app / "qx.ini", settingsFileText(skin, animation, cp1251Codec()));
  }
  // A package of the author's, outside the program's folder; `name` is UTF-8.
  fs::path authored(const std::string& name, const std::string& bytes) {
    const fs::path p = work / "out" / pathFromUtf8(name);
    fs::create_directories(p.parent_path());
    writeFile(p, bytes);
    return p;
  }

  // The first start, holding the session's claim.
  void startFirst(const CommandLine& commandLine = {}) {
    firstGate = std::make_unique<HeadlessInstanceGate>(session, tk);
    const StartResult r =
        startInstance(*firstGate, commandLine, [&] { return start(commandLine) ? 0 : 1; });
    ASSERT_EQ(r.role, StartRole::First);
    tk.advance(100);
  }
  // A later start `sellvantorium.exe --try PATH` made in the author's folder: it hands over and
  // shows nothing itself.
  void tryLater(const std::string& path) {
    HeadlessToolkit secondToolkit;
    HeadlessInstanceGate gate(session, secondToolkit);
    bool ran = false;
    const StartResult r =
        startInstance(gate, CommandLine{pathToUtf8(work / "out"), {"--try", path}}, [&ran] {
          ran = true;
          return 0;
        });
    EXPECT_EQ(r.role, StartRole::HandedOver);
    EXPECT_FALSE(ran);
  }

  std::string tickedItem() {
    for (const auto& item : application->frmMain()->menu().skinItems) {
      if (item.checked) return item.caption;
    }
    return {};
  }
  int splashShows() { return tk.splash() ? tk.splash()->timesShown() : 0; }
  // The program's folder as it was: the two packages, no temp catalog, qx.ini as `ini`.
  void expectFolderUntouched(const std::string& ini) {
    EXPECT_EQ(listFolder(app / "skins"), (std::vector<std::string>{"a.qxs", "b.qxs"}));
    EXPECT_EQ(readFile(app / "qx.ini"), ini);
  }

  test::TempDir work;
  HeadlessSession session;
  std::unique_ptr<HeadlessInstanceGate> firstGate;
};

TEST_F(TryTest, AHandOverShowsThePackageAtOnceAndTheNextOneReplacesIt) {
  writeSettings("a.qxs", false);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  ASSERT_EQ(faceColour(), kRed);
  authored("мой скин.qxs", plainSkin(kBlue));

  tryLater("мой скин.qxs");  // relative to the folder of the start
  // No restart cycle: the new face is up before the next tick of frmMain's timer.
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.overlay()->visible());
  tk.advance(50);
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(splashShows(), 0) << "no splash over the author's work";
  EXPECT_EQ(tickedItem(), "") << "the package tried out is none of the menu's skins";
  EXPECT_EQ(application->settings.skinFileName, "a.qxs");
  EXPECT_FALSE(application->settings.animationEnabled) << "the switch of qx.ini holds";
  expectFolderUntouched(ini);

  // The author saves again: the next try takes its place, and the one before is not kept.
  writeFile(work / "out" / pathFromUtf8("мой скин.qxs"), plainSkin(kYellow));
  tryLater(pathToUtf8(work / "out" / pathFromUtf8("мой скин.qxs")));
  tk.advance(50);
  EXPECT_EQ(faceColour(), kYellow);
  authored("other.qxs", plainSkin(kGreen));
  tryLater("other.qxs");
  tk.advance(50);
  EXPECT_EQ(faceColour(), kGreen);
  EXPECT_EQ(application->triedPackage(), work / "out" / "other.qxs");
  EXPECT_EQ(tk.overlaysCreated(), 4);
  expectFolderUntouched(ini);
}

TEST_F(TryTest, AFirstStartWithATryShowsThePackageAndWritesNothing) {
  const fs::path p = authored("t.qxs", plainSkin(kBlue));
  // With qx.ini: it is read for the animation switch and left as it is.
  writeSettings("b.qxs", false);
  const std::string ini = readFile(app / "qx.ini");
  startFirst({"", {"--try", pathToUtf8(p)}});
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_EQ(splashShows(), 0);
  EXPECT_EQ(tickedItem(), "");
  EXPECT_FALSE(application->settings.animationEnabled);
  expectFolderUntouched(ini);
}

TEST_F(TryTest, AFirstStartWithATryAndNoSettingsFileLeavesItMissing) {
  const fs::path p = authored("t.qxs", plainSkin(kBlue));
  startFirst({"", {"--try", pathToUtf8(p)}});
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_FALSE(fs::exists(app / "qx.ini"));
  // What the default file would have said, without the file.
  EXPECT_EQ(application->settings.skinFileName, "a.qxs");
  EXPECT_TRUE(application->settings.animationEnabled);
  EXPECT_EQ(listFolder(app / "skins"), (std::vector<std::string>{"a.qxs", "b.qxs"}));
  // The first skin chosen in the menu writes the file as ever.
  application->frmMain()->mnuSkinNameClick(1);
  tk.advance(100);
  EXPECT_EQ(readFile(app / "qx.ini"), settingsFileText("b.qxs", true, cp1251Codec()));
  EXPECT_EQ(faceColour(), kGreen);
}

TEST_F(TryTest, WhatIsNoSkinIsRefusedWithTheInstallsMessageAndTheFaceStays) {
  const std::vector<test::RefusedPackage> cases = test::makeRefusedPackages(work / "out");
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  // Refused while the chosen skin is shown, and while another package is tried out.
  for (const Pixel shown : {kRed, kYellow}) {
    if (shown == kYellow) {
      authored("good.qxs", plainSkin(kYellow));
      tryLater("good.qxs");
      tk.advance(50);
      ASSERT_EQ(faceColour(), kYellow);
    }
    const int overlays = tk.overlaysCreated();
    for (const test::RefusedPackage& c : cases) {
      SCOPED_TRACE(c.name);
      tk.forgetRecords();
      tryLater(c.name);
      tk.advance(100);
      ASSERT_EQ(tk.messages().size(), 1u);
      EXPECT_EQ(tk.messages()[0].text, c.message);
      EXPECT_EQ(tk.messages()[0].title, "Sellvantorium v.3.0.0.2");
      EXPECT_EQ(tk.messages()[0].icon, MessageIcon::Critical);
      EXPECT_EQ(tk.overlaysCreated(), overlays) << "the running face is not even reloaded";
      EXPECT_EQ(faceColour(), shown);
      expectFolderUntouched(ini);
    }
  }
  EXPECT_EQ(splashShows(), 0);

  // A first start with a package that is no skin says so and starts with the chosen skin.
  tk.forgetRecords();
  test::AppScene fresh;
  fs::create_directory(fresh.app / "skins");
  for (const char* name : {"skins/a.qxs", "skins/b.qxs", "qx.ini"}) {
    fs::copy_file(app / name, fresh.app / name);
  }
  ASSERT_TRUE(fresh.start({pathToUtf8(work / "out"), {"--try", "empty.qxs"}}));
  fresh.tk.advance(100);
  ASSERT_EQ(fresh.tk.messages().size(), 1u);
  EXPECT_EQ(fresh.tk.messages()[0].text, cases[2].message);
  EXPECT_EQ(fresh.faceColour(), kRed);
}

TEST_F(TryTest, ANameQxIniCouldNotHoldIsNoReasonToRefuseATry) {
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  authored("Ωμέγα.qxs", plainSkin(kBlue));  // Greek has no bytes in Windows-1251
  tryLater("Ωμέγα.qxs");
  tk.advance(50);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(faceColour(), kBlue);
  expectFolderUntouched(ini);
}

TEST_F(TryTest, AChangeOfSkinInTheMenuOrTheChooserEndsTheTry) {
  const std::vector<std::pair<const char*, std::function<void(TryTest&)>>> changes = {
      {"a skin item of the menu",
       [](TryTest& t) {
         t.tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 1}; };
         t.tk.overlay()->rightClick();
         t.tk.onPopupMenu = nullptr;
       }},
      {"the ticked item of the menu's chosen skin",
       [](TryTest& t) { t.application->frmMain()->mnuSkinNameClick(0); }},
      {"Ok in the chooser",
       [](TryTest& t) {
         t.application->frmMain()->mnuSetupClick();
         t.tk.chooser()->clickItem("b.qxs");
         t.tk.chooser()->clickOk();
       }},
      {"Apply in the chooser",
       [](TryTest& t) {
         t.application->frmMain()->mnuSetupClick();
         t.tk.chooser()->clickItem("b.qxs");
         t.tk.chooser()->clickApply();
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    TryTest& t = *this;
    t.tk.forgetRecords();
    writeSettings("a.qxs", true);
    if (!application) startFirst();
    authored("t.qxs", plainSkin(kBlue));
    tryLater("t.qxs");
    tk.advance(50);
    ASSERT_EQ(faceColour(), kBlue);
    change(t);
    tk.advance(100);
    EXPECT_TRUE(application->triedPackage().empty());
    const std::string chosen = application->settings.skinFileName;
    EXPECT_EQ(faceColour(), chosen == "a.qxs" ? kRed : kGreen) << chosen;
    EXPECT_EQ(tickedItem(), chosen);
    // A later reload (the shell started again) shows the chosen skin, not the package.
    tk.restartShell();
    tk.advance(100);
    EXPECT_EQ(faceColour(), chosen == "a.qxs" ? kRed : kGreen);
    if (tk.chooser()) tk.chooser()->clickCancel();
    tk.advance(100);
  }
}

TEST_F(TryTest, TheTryOutlivesAShellRestartWhileItsPackageIsThere) {
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  const fs::path p = authored("t.qxs", plainSkin(kBlue));
  tryLater("t.qxs");
  // The about box and a chooser closed by Cancel change no skin.
  application->frmMain()->mnuSetupClick();
  tk.chooser()->clickCancel();
  tk.restartShell();
  tk.advance(100);
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_EQ(tickedItem(), "");

  // The author's tool took the package away: the next reload shows the chosen skin, and qx.ini,
  // which a missing package of qx.ini's own would cost, stays.
  fs::remove(p);
  tk.restartShell();
  tk.advance(100);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_FALSE(tk.processEnded());
  EXPECT_EQ(faceColour(), kRed);
  EXPECT_EQ(tickedItem(), "a.qxs");
  EXPECT_TRUE(application->triedPackage().empty());
  expectFolderUntouched(ini);
}

// The package goes between the reload's check of it and its load (a tool that replaces it by
// deleting first): the try ends as above, and the missing package is no reason to end the program
// or to delete qx.ini, as a missing skin of qx.ini's own would be.
TEST_F(TryTest, APackageThatGoesBetweenItsCheckAndItsLoadEndsTheTryAlone) {
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  const fs::path p = authored("t.qxs", plainSkin(kBlue));
  tryLater("t.qxs");
  tk.advance(50);
  ASSERT_EQ(faceColour(), kBlue);

  // Removes the package when the settings are read, which comes after the reload's check of the
  // package and before its load (the package is not open then, so this works on Windows too).
  struct GoneAfterItsCheck final : FileFaults {
    GoneAfterItsCheck(fs::path p, fs::path ini) : package(std::move(p)), settings(std::move(ini)) {}
    void afterRead(const fs::path& path) override {
      std::error_code ec;
      if (path == settings) fs::remove(package, ec);
    }
    fs::path package, settings;
  } faults(p, app / "qx.ini");
  {
    const ScopedFileFaults inForce(faults);
    tk.restartShell();
    tk.advance(100);
  }
  EXPECT_FALSE(fs::exists(p));
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_FALSE(tk.processEnded());
  EXPECT_EQ(faceColour(), kRed);
  EXPECT_EQ(tickedItem(), "a.qxs");
  EXPECT_TRUE(application->triedPackage().empty());
  expectFolderUntouched(ini);
}

TEST_F(TryTest, APackageInstalledMeanwhileEndsTheTry) {
  writeSettings("a.qxs", true);
  startFirst();
  authored("t.qxs", plainSkin(kBlue));
  tryLater("t.qxs");
  tk.advance(50);
  authored("c.qxs", plainSkin(kYellow));
  HeadlessToolkit secondToolkit;
  HeadlessInstanceGate gate(session, secondToolkit);
  startInstance(gate, CommandLine{pathToUtf8(work / "out"), {"c.qxs"}}, nullptr);
  tk.advance(100);
  EXPECT_EQ(faceColour(), kYellow);
  EXPECT_EQ(tickedItem(), "c.qxs");
  EXPECT_TRUE(application->triedPackage().empty());
}

TEST_F(TryTest, TheOptionWithoutExactlyOnePathAsksForNothing) {
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = readFile(app / "qx.ini");
  authored("t.qxs", plainSkin(kBlue));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--try"}, std::vector<std::string>{"--try", "t.qxs", "t.qxs"}}) {
    HeadlessToolkit secondToolkit;
    HeadlessInstanceGate gate(session, secondToolkit);
    startInstance(gate, CommandLine{pathToUtf8(work / "out"), arguments}, nullptr);
    tk.advance(100);
  }
  EXPECT_TRUE(tk.messages().empty()) << "\"--try\" is not taken for a package to install";
  EXPECT_EQ(faceColour(), kRed);
  EXPECT_EQ(tk.overlaysCreated(), 1);
  expectFolderUntouched(ini);
}

}  // namespace
}  // namespace sv
