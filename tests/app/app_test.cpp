// The system over the in-memory toolkit, scenario by scenario, in a temporary application folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_setup.h"
#include "app/frm_view.h"
#include "core/paths.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Runs the whole application against an in-memory toolkit and checks what that toolkit recorded:
// windows, timers, message boxes, frames and programs started. A scenario first fills a temporary
// folder with skins and perhaps a qx.ini, then calls start(), and from there moves the timers with
// tk.advance. The toolkit's onPopupMenu and onMessage callbacks play the user, so they must be set
// before the click that opens a menu or box. Wall time is separate from timer time: a test that
// cares about the date sets the clock itself. The chooser tests share a started application with
// the dialog open, while the tray tests build their own toolkit to choose the scale and the clock
// rectangle.
const std::string kSep = "============================================";

// A skin whose whole face is one colour: an opaque background (a black mask) and nothing else.
std::string plainSkin(Pixel colour, std::string_view stamp = "03000002", char flag = ' ') {
  // The default stamp loads without a message; with another stamp the flag decides which warning
  // appears, if any.
  return test::plainSkinPackage({colour}, stamp, flag);
}

// Red is in the lowest byte and blue in the third, so writing these in the usual RRGGBB order
// would swap kRed and kBlue.
constexpr Pixel kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;

// Does not start the application by itself: each test writes its skins and settings first and then
// calls start(), because the start reads them from disk.
class AppTest : public ::testing::Test, public test::AppScene {
 protected:
  // Leaves the skins folder empty, which is the state the tests for a missing skin rely on.
  void SetUp() override { std::filesystem::create_directory(app / "skins"); }

  void addSkin(const std::string& name, Pixel colour) {
    writeFile(app / "skins" / name, plainSkin(colour));
  }
  // The names sort as a, b, c, so menu indexes 0, 1 and 2 are red, green and blue, and a.qxs is
  // the one a first start picks.
  void addThreeSkins() {
    addSkin("a.qxs", kRed);
    addSkin("b.qxs", kGreen);
    addSkin("c.qxs", kBlue);
  }
  // Writes just the sections, without the title, separators and notice that the program puts in
  // its own file; lines end in CRLF as they do there.
  void writeSettings(const std::string& skin, bool animation) {
    writeFile(app / "qx.ini", "[skin]\r\n" + skin + "\r\n[animation]\r\n" +
                                  (animation ? "true" : "false") + "\r\n[end]\r\n");
  }
  std::string settingsFile() { return readFile(app / "qx.ini"); }

  // Returns null when no item is ticked. The result points at the item itself rather than a copy,
  // so use it before the menu can be rebuilt.
  const SkinMenuItem* checkedItem() {
    for (const auto& item : application->frmMain()->menu().skinItems) {
      if (item.checked) return &item;
    }
    return nullptr;
  }
};

TEST_F(AppTest, FirstStartWritesTheDefaultAndLoadsTheFirstSkin) {
  addThreeSkins();
  ASSERT_TRUE(start());

  // No qx.ini existed, so this is the program's default in full: the first skin in the list,
  // animation on. The comparison is exact, line ends and the closing separator included.
  EXPECT_EQ(settingsFile(), "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x\r\n" + kSep +
                                "\r\n[skin]\r\na.qxs\r\n[animation]\r\ntrue\r\n[end]\r\n" + kSep +
                                "\r\n" + std::string(kSettingsNoticeLine) + "\r\n" + kSep + "\r\n");
  EXPECT_EQ(application->settings.skinFileName, "a.qxs");
  EXPECT_TRUE(application->settings.animationEnabled);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.overlay()->visible());
  EXPECT_TRUE(application->frmView()->timer1Enabled());
  EXPECT_FALSE(tk.splash()->visible());
  // A hidden splash could still have flashed up; the count of showings rules that out.
  EXPECT_EQ(tk.splash()->timesShown(), 0) << "no splash at start";
  EXPECT_FALSE(std::filesystem::exists(app / "skins" / "tempcatal"));

  // One 50 ms period is enough for the first frame to be drawn and for frmMain's timer to tick
  // once.
  tk.advance(50);
  EXPECT_EQ(faceColour(), kRed);
  EXPECT_FALSE(application->frmMain()->timer1Enabled()) << "its first tick switches it off";
  EXPECT_EQ(tk.overlay()->tooltip(), "Среда, 1 января 2003 г.");
  EXPECT_TRUE(tk.messages().empty());
}

TEST_F(AppTest, TheTooltipFollowsTheDateAcrossMidnight) {
  addThreeSkins();
  // The fourth field is the weekday counted from Sunday as 1: 4 gives "Среда", 5 "Четверг" and 6
  // "Пятница". The tooltip takes the weekday from this field instead of working it out from the
  // date, which the last step depends on.
  clock.set(LocalTime{2003, 12, 31, 4, 23, 59, 59, 900});
  ASSERT_TRUE(start());
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->tooltip(), "Среда, 31 декабря 2003 г.");
  // Midnight, 100 ms after the time of the first frame: the tick at the boundary shows it.
  clock.set(LocalTime{2004, 1, 1, 5, 0, 0, 0, 0});
  tk.advance(100);
  EXPECT_EQ(tk.overlay()->tooltip(), "Четверг, 1 января 2004 г.");
  // Only the weekday differs (a clock set by hand, which the system reports): the text follows
  // it too.
  clock.set(LocalTime{2004, 1, 1, 6, 0, 0, 0, 50});
  // Year, month and day are unchanged here, so a tooltip refreshed on a new date alone would keep
  // the old weekday.
  tk.reportTimeChange();
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->tooltip(), "Пятница, 1 января 2004 г.");
}

TEST_F(AppTest, TheMenuListsTheSkinsAndTicksTheCurrentOne) {
  addThreeSkins();
  writeSettings("b.qxs", true);
  ASSERT_TRUE(start());
  tk.advance(100);
  tk.overlay()->rightClick();
  ASSERT_EQ(tk.menusShown().size(), 1u);
  const auto& items = tk.menusShown()[0].skinItems;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].caption, "a.qxs");
  EXPECT_EQ(items[1].caption, "b.qxs");
  EXPECT_EQ(items[2].caption, "c.qxs");
  EXPECT_FALSE(items[0].checked);
  EXPECT_TRUE(items[1].checked);
  EXPECT_FALSE(items[2].checked);

  // Only the right button opens it.
  tk.overlay()->mouseDown(MouseButton::Left);
  tk.overlay()->mouseDown(MouseButton::Middle);
  EXPECT_EQ(tk.menusShown().size(), 1u);
}

TEST_F(AppTest, ASkinNameThatMatchesNoItemTicksNothingButStillLoads) {
  addThreeSkins();
  // A package that exists but is not in the skin list (no ".qxs").
  writeFile(app / "skins" / "green.bin", plainSkin(kGreen));
  // The name from the settings is opened as a file in the skins folder without having to be in the
  // menu's list, so the face turns green although no item is ticked.
  writeSettings("green.bin", true);
  ASSERT_TRUE(start());
  tk.advance(50);
  EXPECT_EQ(checkedItem(), nullptr);
  EXPECT_EQ(faceColour(), kGreen);
}

// The skins folder exists but is empty. start() reports the failure by returning false, after the
// box has been shown and the process ended.
TEST_F(AppTest, NoSkinEndsTheProcessWithError381) {
  ASSERT_FALSE(start());
  ASSERT_EQ(tk.messages().size(), 1u);
  EXPECT_EQ(tk.messages()[0].title, "[!]Ошибка#381");
  EXPECT_EQ(tk.messages()[0].text, "Не был найден ни один скин!\r\nПриложение будет закрыто.");
  EXPECT_EQ(tk.messages()[0].icon, MessageIcon::Critical);
  EXPECT_EQ(tk.messages()[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(tk.processEnded());
  // The toolkit logs a window's appearance with the word "shown", as in "overlay shown", so
  // searching each event for it also catches a window that was hidden again.
  for (const std::string& event : tk.log()) {
    EXPECT_EQ(event.find("shown"), std::string::npos) << "no window was shown: " << event;
  }
  // With no skin to name, no default settings are written either.
  EXPECT_FALSE(std::filesystem::exists(app / "qx.ini"));
}

TEST_F(AppTest, NoSkinsFolderEndsTheProcessToo) {
  // The folder is still empty at this point, which this call needs: it does not remove a directory
  // with contents.
  std::filesystem::remove(app / "skins");
  ASSERT_FALSE(start());
  EXPECT_EQ(tk.messages().at(0).title, "[!]Ошибка#381");
}

TEST_F(AppTest, AMissingPackageEndsTheProcessWithError53) {
  addThreeSkins();
  writeSettings("gone.qxs", true);
  ASSERT_FALSE(start());
  ASSERT_EQ(tk.messages().size(), 1u);
  // Built with the program's own path helpers, so the expected text matches wherever the temporary
  // folder lies.
  const auto path = appPath(app.path(), "\\skins\\gone.qxs");
  EXPECT_EQ(tk.messages()[0].title, "[!]Ошибка#53");
  EXPECT_EQ(tk.messages()[0].text,
            "Файл \"" + pathToUtf8(path) + "\" не найден.\r\nПриложение будет закрыто.");
  EXPECT_TRUE(tk.processEnded());
  // writeSettings created this file, so its absence means the failed load deleted it. The next
  // start then finds no settings and falls back to the first skin instead of failing on the same
  // name again.
  EXPECT_FALSE(std::filesystem::exists(app / "qx.ini"));
  // Either no overlay or a hidden one is accepted.
  EXPECT_FALSE(tk.overlay() && tk.overlay()->visible());

  // Nothing runs any more.
  tk.advance(1000);
  EXPECT_EQ(tk.messages().size(), 1u);
}

TEST(AppVersionWarning, AForeignStampShowsItsWarningOnceAndTheSkinStillLoads) {
  struct Case {
    char flag;
    const char* firstLine;  // null: no box at all
  };
  // All three cases carry the stamp 03000001 in place of the default 03000002, so the flag alone
  // makes the difference: 'X' and '!' each have their own first line, 'A' stays silent.
  const Case cases[] = {
      {'X',
       "Данная оболочка предназначена для более ранней версии программы Sellvantorium и не "
       "поддерживается данной версией!"},
      {'!',
       "Данная оболочка предназначена для более функциональной версии программы Sellvantorium!"},
      {'A', nullptr},
  };
  for (const Case& c : cases) {
    // A new scene per case gives a fresh folder and toolkit, so the message count starts at zero
    // each time. The AppTest set-up does not run here, hence the folder made by hand.
    test::AppScene scene;
    std::filesystem::create_directory(scene.app / "skins");
    writeFile(scene.app / "skins" / "old.qxs", plainSkin(kGreen, "03000001", c.flag));
    ASSERT_TRUE(scene.start()) << c.flag;
    if (c.firstLine) {
      ASSERT_EQ(scene.tk.messages().size(), 1u) << c.flag;
      const MessageSpec& m = scene.tk.messages()[0];
      EXPECT_EQ(m.text, std::string(c.firstLine) + "\r\nВозможно некорректная работа оболочки!");
      EXPECT_EQ(m.title, "Sellvantorium v.3.0.0.2");
      EXPECT_EQ(m.icon, MessageIcon::Critical);
      EXPECT_EQ(m.buttons, MessageButtons::Ok);
    } else {
      EXPECT_TRUE(scene.tk.messages().empty()) << c.flag;
    }
    scene.tk.advance(50);
    EXPECT_EQ(scene.faceColour(), kGreen) << c.flag;
    EXPECT_FALSE(scene.tk.processEnded()) << c.flag;
  }
}

TEST_F(AppTest, SwitchingSkinFromTheMenu) {
  addThreeSkins();
  // Animation is off, unlike the default, so the check of the file below would notice a switch
  // that reset it.
  writeSettings("a.qxs", false);
  ASSERT_TRUE(start());
  tk.advance(100);
  EXPECT_EQ(faceColour(), kRed);

  // Plays the user's choice. The index counts from 0 in the skin list, so 2 is c.qxs.
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 2}; };
  // Kept to look at the form after its window has gone: the form object outlives the overlay, and
  // what it held must be released by the unload, not by its destructor.
  const FrmView* closed = application->frmView();
  tk.overlay()->rightClick();
  // The overlay is gone, the splash is up, the timer of frmMain runs.
  EXPECT_EQ(tk.overlay(), nullptr);
  // The closed window let its pictures and surfaces go with the unload.
  EXPECT_FALSE(closed->skin().images.backPic.has_value());
  EXPECT_TRUE(closed->surfaces().picTempTime.empty());
  EXPECT_TRUE(tk.splash()->visible());
  EXPECT_TRUE(application->frmMain()->timer1Enabled());
  // The new name is on disk as soon as the menu choice is handled, before the new skin has been
  // loaded.
  EXPECT_NE(settingsFile().find("[skin]\r\nc.qxs\r\n[animation]\r\nfalse\r\n"), std::string::npos)
      << "the file names the new skin and keeps the animation line";

  // 49 ms and then 1 ms pin the reload to the tick at exactly 50 ms after the click.
  tk.advance(49);
  EXPECT_EQ(tk.overlay(), nullptr) << "not before 50 ms";
  tk.advance(1);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.overlay()->visible());
  EXPECT_FALSE(tk.splash()->visible());
  EXPECT_FALSE(application->frmMain()->timer1Enabled());
  EXPECT_EQ(application->settings.skinFileName, "c.qxs");
  tk.advance(50);
  EXPECT_EQ(faceColour(), kBlue);
  ASSERT_NE(checkedItem(), nullptr);
  EXPECT_EQ(checkedItem()->caption, "c.qxs");
}

TEST_F(AppTest, ChoosingTheTickedSkinReloadsIt) {
  addThreeSkins();
  writeSettings("a.qxs", true);
  ASSERT_TRUE(start());
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 0}; };
  tk.overlay()->rightClick();
  EXPECT_TRUE(tk.splash()->visible());
  tk.advance(100);
  // One overlay from the start and one from the reload; the unchanged name does not shorten the
  // way.
  EXPECT_EQ(tk.overlaysCreated(), 2);
  EXPECT_EQ(faceColour(), kRed);
}

TEST_F(AppTest, DateTimeItemAndDoubleClickOpenTheControlPanel) {
  addThreeSkins();
  ASSERT_TRUE(start());
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SetDateTime}; };
  tk.overlay()->rightClick();
  tk.overlay()->doubleClick();
  // One start comes from the menu item and one from the double click, both with the same command
  // line.
  ASSERT_EQ(tk.programsStarted().size(), 2u);
  for (const SystemProgram& p : tk.programsStarted()) {
    EXPECT_EQ(p.program, "rundll32.exe");
    EXPECT_EQ(p.arguments, "shell32.dll,Control_RunDLL Timedate.cpl");
  }
  EXPECT_EQ(tk.menusShown().size(), 1u) << "the left press of a double click opens no menu";
}

TEST_F(AppTest, ExitAsksFirst) {
  addThreeSkins();
  ASSERT_TRUE(start());
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::Exit}; };

  tk.onMessage = [](const MessageSpec&) { return MessageAnswer::No; };
  tk.overlay()->rightClick();
  ASSERT_EQ(tk.messages().size(), 1u);
  EXPECT_EQ(tk.messages()[0].text, "Вы действительно хотите выйти из программы?");
  EXPECT_EQ(tk.messages()[0].title, "Sellvantorium v.3.0.0.2");
  EXPECT_EQ(tk.messages()[0].icon, MessageIcon::Question);
  EXPECT_EQ(tk.messages()[0].buttons, MessageButtons::YesNo);
  EXPECT_FALSE(tk.processEnded());
  EXPECT_TRUE(tk.overlay()->visible());
  // After the answer No the overlay must go on drawing, not merely stay visible.
  tk.advance(50);
  EXPECT_GT(tk.overlay()->framesPresented(), 0);

  tk.onMessage = [](const MessageSpec&) { return MessageAnswer::Yes; };
  tk.overlay()->rightClick();
  EXPECT_TRUE(tk.processEnded());
}

TEST_F(AppTest, ATickDuringAMessageBoxOfTheLoadStartsNoSecondLoad) {
  addSkin("a.qxs", kRed);
  writeFile(app / "skins" / "old.qxs", plainSkin(kGreen, "03000001", 'X'));
  writeSettings("a.qxs", true);
  ASSERT_TRUE(start());

  // Switch to the old skin; its version warning opens inside the load that frmMain's timer
  // runs, and ticks go on while the box is open.
  int overlaysWhileOpen = -1;
  tk.onMessage = [&](const MessageSpec&) {
    // Advancing time inside the handler imitates the event loop of an open modal box: 500 ms is
    // room for ten ticks of a 50 ms timer while the load is still on the stack.
    tk.advance(500);
    overlaysWhileOpen = tk.overlaysCreated();
    return MessageAnswer::Ok;
  };
  // Index 1 is old.qxs, which sorts after a.qxs.
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 1}; };
  tk.overlay()->rightClick();
  tk.advance(50);

  ASSERT_EQ(tk.messages().size(), 1u);
  // One overlay from the start and one from the load in progress. The initial -1 would remain if
  // the box had never opened.
  EXPECT_EQ(overlaysWhileOpen, 2) << "only the one load that is running";
  EXPECT_EQ(tk.overlaysCreated(), 2);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.overlay()->visible());
  tk.advance(100);
  EXPECT_FALSE(application->frmMain()->timer1Enabled());
  EXPECT_EQ(faceColour(), kGreen);
}

TEST_F(AppTest, AboutBoxFramesGoOnAcrossACloseAndReopen) {
  addThreeSkins();
  ASSERT_TRUE(start());
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::About}; };
  tk.overlay()->rightClick();
  ASSERT_NE(tk.about(), nullptr);
  tk.advance(300);
  // One frame per 100 ms, so 300 ms gives three, numbered from 1 at the first opening. After a
  // close and reopen the numbers run from 0, as checked below.
  EXPECT_EQ(tk.about()->frames(), (std::vector<int>{1, 2, 3}));
  tk.about()->clickOk();
  EXPECT_EQ(tk.about(), nullptr);
  tk.advance(1000);  // closed: no frames

  tk.overlay()->rightClick();
  ASSERT_NE(tk.about(), nullptr);
  tk.advance(200);
  EXPECT_EQ(tk.about()->frames(), (std::vector<int>{0, 1}));

  // The menu command shows the open box again rather than a second one.
  tk.overlay()->rightClick();
  tk.advance(100);
  // The numbering continues with 2; a second box or a restart would have begun a new list.
  EXPECT_EQ(tk.about()->frames(), (std::vector<int>{0, 1, 2}));
}

TEST_F(AppTest, ANewTaskbarGetsTheOverlayBack) {
  addThreeSkins();
  writeSettings("b.qxs", true);
  ASSERT_TRUE(start());
  tk.advance(100);
  const std::string before = settingsFile();

  // The overlay is a child of the taskbar's clock, so it goes with the old taskbar and the program
  // has to load it again for the new one.
  tk.restartShell();
  EXPECT_EQ(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.splash()->visible());
  tk.advance(100);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_TRUE(tk.overlay()->visible());
  // A parent other than 0 shows that the new overlay joined the new clock instead of staying
  // top-level.
  EXPECT_NE(tk.overlay()->parent(), 0u);
  EXPECT_EQ(faceColour(), kGreen);
  EXPECT_EQ(settingsFile(), before) << "the settings stay as they were";
}

// Each test begins with a.qxs running, animation on, one overlay created and the dialog open. The
// menu callback stays set, so another right click chooses the dialog again.
class ChooserTest : public AppTest {
 protected:
  void SetUp() override {
    // Must come first: it creates the skins folder that the next calls write into.
    AppTest::SetUp();
    addThreeSkins();
    writeSettings("a.qxs", true);
    ASSERT_TRUE(start());
    tk.advance(100);
    tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::Setup}; };
    tk.overlay()->rightClick();
    ASSERT_NE(tk.chooser(), nullptr);
    fileBefore = settingsFile();
  }
  // Looks the dialog up on each call and needs it open. Once OK or Cancel has closed it, ask
  // tk.chooser(), which is then null.
  HeadlessChooser& chooser() { return *tk.chooser(); }

  std::string fileBefore;
};

TEST_F(ChooserTest, OpensWithTheCurrentChoice) {
  EXPECT_EQ(chooser().items(), (std::vector<std::string>{"a.qxs", "b.qxs", "c.qxs"}));
  EXPECT_EQ(chooser().selectedName(), "a.qxs");
  EXPECT_TRUE(chooser().checked());
  // Apply is available at the opening before anything has changed; after an Apply it stays off
  // until the next change.
  EXPECT_TRUE(chooser().applyEnabled());
  EXPECT_TRUE(tk.overlay()->visible()) << "the dialog does not block the overlay";
}

TEST_F(ChooserTest, CancelWithoutApplyChangesNothing) {
  chooser().clickItem("b.qxs");
  chooser().clickCancel();
  EXPECT_EQ(tk.chooser(), nullptr);
  EXPECT_EQ(settingsFile(), fileBefore);
  EXPECT_EQ(tk.overlaysCreated(), 1) << "no restart";
}

TEST_F(ChooserTest, ApplyThenCancelPutsBackTheOpeningChoice) {
  chooser().clickItem("b.qxs");
  ASSERT_TRUE(chooser().clickApply());
  EXPECT_FALSE(chooser().enabled());
  EXPECT_FALSE(chooser().applyEnabled());
  // The click helpers return false when the dialog is disabled, so this shows the click was
  // refused.
  EXPECT_FALSE(chooser().clickItem("c.qxs")) << "no clicks while the overlay reloads";
  EXPECT_FALSE(chooser().clickCancel());
  tk.advance(100);
  EXPECT_EQ(faceColour(), kGreen);
  EXPECT_TRUE(chooser().enabled()) << "the load enabled the shown dialog again";
  EXPECT_FALSE(chooser().applyEnabled()) << "until the next change";

  chooser().clickCancel();
  EXPECT_EQ(tk.chooser(), nullptr);
  EXPECT_NE(settingsFile().find("[skin]\r\na.qxs\r\n[animation]\r\ntrue\r\n"), std::string::npos);
  tk.advance(100);
  EXPECT_EQ(faceColour(), kRed);
  // Three overlays: the start, the Apply of b.qxs and the return to a.qxs.
  EXPECT_EQ(tk.overlaysCreated(), 3);
}

TEST_F(ChooserTest, TheReloadDrawsThenFreesTheDialogThenDropsTheSplash) {
  chooser().clickItem("b.qxs");
  // Clears the log so that the "overlay created" found below belongs to this reload and not to the
  // start.
  tk.forgetRecords();
  ASSERT_TRUE(chooser().clickApply());
  tk.advance(50);
  // From the creation of the new overlay on: its load, and then frmMain's timer goes off. The
  // shell watch's check timer runs on throughout.
  const std::vector<std::string>& log = tk.log();
  const auto created = std::find(log.begin(), log.end(), "overlay created");
  ASSERT_NE(created, log.end());
  // Compares everything up to the end of the log, so an extra event fails as well as a wrong
  // order. The two timer lines are different timers with the same period: the first is the new
  // overlay's, the last is frmMain's.
  EXPECT_EQ(std::vector<std::string>(created, log.end()),
            (std::vector<std::string>{"overlay created", "timer 50 ms enabled", "chooser enabled",
                                      "splash hidden", "overlay shown", "timer 50 ms disabled"}));
}

TEST_F(ChooserTest, ApplyTwiceThenCancelRestoresTheOpeningNotTheFirstApply) {
  chooser().clickItem("b.qxs");
  chooser().clickApply();
  tk.advance(100);
  chooser().clickItem("c.qxs");
  // Toggles animation from on to off, so Cancel has two values to restore: from c.qxs without
  // animation back to a.qxs with it.
  chooser().clickCheck();
  ASSERT_TRUE(chooser().clickApply());
  tk.advance(100);
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_FALSE(application->settings.animationEnabled);

  chooser().clickCancel();
  tk.advance(100);
  EXPECT_EQ(application->settings.skinFileName, "a.qxs");
  EXPECT_TRUE(application->settings.animationEnabled);
  EXPECT_EQ(faceColour(), kRed);
}

TEST_F(ChooserTest, ApplyThenOkWritesAgainAndRestartsASecondTime) {
  chooser().clickItem("c.qxs");
  chooser().clickApply();
  tk.advance(100);
  ASSERT_EQ(tk.overlaysCreated(), 2);
  // Nothing has changed since the Apply, yet OK saves and reloads once more, taking the count from
  // 2 to 3.
  chooser().clickOk();
  EXPECT_EQ(tk.chooser(), nullptr);
  tk.advance(100);
  EXPECT_EQ(tk.overlaysCreated(), 3);
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_NE(settingsFile().find("[skin]\r\nc.qxs\r\n"), std::string::npos);
}

TEST_F(ChooserTest, UntickingAnimationAndOkWritesFalse) {
  chooser().clickCheck();
  EXPECT_FALSE(chooser().checked());
  chooser().clickOk();
  EXPECT_NE(settingsFile().find("[animation]\r\nfalse\r\n"), std::string::npos);
  tk.advance(100);
  EXPECT_FALSE(application->settings.animationEnabled);
  EXPECT_EQ(faceColour(), kRed);
}

TEST_F(ChooserTest, ASkinNotInTheListSelectsTheLastEntry) {
  // Nothing was applied, so this Cancel causes no reload and the overlay is still there for the
  // right click below.
  chooser().clickCancel();
  writeSettings("zzz.qxs", true);
  // The running settings are changed together with the file and without a reload, so the dialog
  // opens on a name its list lacks and falls back to the last entry.
  application->settings.skinFileName = "zzz.qxs";
  tk.overlay()->rightClick();
  ASSERT_NE(tk.chooser(), nullptr);
  EXPECT_EQ(tk.chooser()->selectedName(), "c.qxs");
}

// The parameter is the number of twips per pixel, so the same pixel checks run at two screen
// scales.
class TrayTest : public ::testing::TestWithParam<float> {};

TEST_P(TrayTest, TheOverlayCoversTheClockExactly) {
  TempDir app;
  std::filesystem::create_directory(app / "skins");
  writeFile(app / "skins" / "a.qxs", plainSkin(kRed));
  // The clock spans 900 to 960 across and 740 to 760 down, which gives the 60 by 20 pixels
  // expected at either scale.
  HeadlessToolkit tk(HeadlessOptions{GetParam(), 0x00F0F0F0, ScreenRect{900, 740, 960, 760}});
  FixedClock clock{LocalTime{}};
  SplitMixRandom random;
  // Declared after the toolkit, clock and random source, so it is destroyed before them.
  Application application(AppEnvironment{tk, app.path(), clock, random});
  ASSERT_TRUE(application.start());
  const HeadlessOverlay& o = *tk.overlay();
  EXPECT_EQ(o.innerWidthPixels(), 60);
  EXPECT_EQ(o.innerHeightPixels(), 20);
  EXPECT_EQ(o.picTimeSize(), (Size{60, 20}));
  EXPECT_EQ(o.picTimeLeft(), 0);
  EXPECT_EQ(o.picTimeTop(), 0);
  // A child's position counts from its parent's corner, so covering the clock means 0, 0 and not
  // 900, 740.
  EXPECT_EQ(o.leftTwips(), 0);
  EXPECT_EQ(o.topTwips(), 0);
  EXPECT_NE(o.parent(), 0u) << "a child of the clock";
  tk.advance(1000);
  EXPECT_EQ(o.placements(), 1) << "joined once, by the load, and left there";
  EXPECT_EQ(o.lastFrame().size(), (Size{60, 20}));
}

// A twip is 1/1440 inch: 15 per pixel corresponds to 96 DPI and 12 to 120 DPI.
INSTANTIATE_TEST_SUITE_P(TwipsPerPixel, TrayTest, ::testing::Values(15.0f, 12.0f));

TEST(NoTray, WithoutAClockTheOverlayHasNoSizeAndStaysTopLevel) {
  TempDir app;
  std::filesystem::create_directory(app / "skins");
  writeFile(app / "skins" / "a.qxs", plainSkin(kRed));
  // No clock rectangle at all: the start must still succeed, with an overlay of 0 by 0 pixels and
  // no parent.
  HeadlessToolkit tk(HeadlessOptions{15.0f, 0x00F0F0F0, std::nullopt});
  FixedClock clock{LocalTime{}};
  SplitMixRandom random;
  Application application(AppEnvironment{tk, app.path(), clock, random});
  ASSERT_TRUE(application.start());
  EXPECT_EQ(tk.overlay()->innerWidthPixels(), 0);
  EXPECT_EQ(tk.overlay()->innerHeightPixels(), 0);
  EXPECT_EQ(tk.overlay()->parent(), 0u);
  tk.advance(200);  // still ticking without a crash
  EXPECT_FALSE(tk.processEnded());
}

}  // namespace
}  // namespace sv
