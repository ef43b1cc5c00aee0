// The program in the language its inputs choose: the menu, the chooser, the about box, the
// message boxes and the tooltip, over the in-memory toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/running_clock.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

class LanguagesTest : public ::testing::Test, public test::AppScene {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(app / "skins");
    test::writeFile(app / "skins" / "a.qxs", test::plainSkinPackage({0x000000FF}));
  }

  std::vector<std::string> menuCaptions() {
    tk.overlay()->rightClick();
    std::vector<std::string> captions;
    for (const MenuEntry& e : tk.menusShown().back().entries) captions.push_back(e.caption);
    return captions;
  }
};

TEST_F(LanguagesTest, GermanFromTheDisplayLanguagesInEveryWindowAndBox) {
  tk.setLanguageInputs({std::nullopt, {"de-CH", "en-US"}});
  ASSERT_TRUE(start());
  tk.advance(50);
  EXPECT_EQ(application->texts().language(), "de");
  EXPECT_EQ(menuCaptions(),
            (std::vector<std::string>{"Datum/Uhrzeit anpassen", "Skin-Einstellungen", "-", "Skin",
                                      "-", "Info", "-", "Beenden"}));
  application->showFrmSetup();
  ASSERT_NE(tk.chooser(), nullptr);
  EXPECT_EQ(tk.chooser()->texts().get(TextId::ChooserCancel), "Abbrechen");
  EXPECT_EQ(tk.chooser()->texts().get(TextId::ChooserApply), "Übernehmen");
  application->showFrmAbout();
  ASSERT_NE(tk.about(), nullptr);
  EXPECT_EQ(tk.about()->texts().get(TextId::AboutCaption), "Info");
  // The exit question, answered No.
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::Exit, 0}; };
  tk.overlay()->rightClick();
  ASSERT_FALSE(tk.messages().empty());
  EXPECT_EQ(tk.messages().back().text, "Möchten Sie das Programm wirklich beenden?");
  EXPECT_EQ(tk.messages().back().title, "Sellvantorium v.3.0.0.2");
  EXPECT_FALSE(tk.processEnded());
  // The system's long date in the tooltip, and the language asked for once.
  EXPECT_EQ(tk.overlay()->tooltip(), "Wednesday, January 1, 2003");
  EXPECT_EQ(tk.languageReads(), 1);
}

TEST_F(LanguagesTest, TheUsersValueBeforeTheDisplayLanguageAndTheRussianTooltipAsDesigned) {
  tk.setLanguageInputs({std::string("ru"), {"de-DE"}});
  ASSERT_TRUE(start());
  tk.advance(50);
  EXPECT_EQ(menuCaptions().back(), "Выход");
  EXPECT_EQ(tk.overlay()->tooltip(), "Среда, 1 января 2003 г.");
  EXPECT_EQ(tk.shell().longDateCalls(), 0);
}

TEST_F(LanguagesTest, NoLanguageItHasGivesEnglishAndAMissingPackageSaysSoInEnglish) {
  tk.setLanguageInputs({std::string("fr-FR"), {"fr-FR", "it-IT"}});
  test::writeFile(app / "qx.ini", "[skin]\r\nnone.qxs\r\n[animation]\r\ntrue\r\n[end]\r\n");
  EXPECT_FALSE(start());
  ASSERT_EQ(tk.messages().size(), 1u);
  EXPECT_EQ(tk.messages()[0].title, "[!]Error#53");
  EXPECT_EQ(tk.messages()[0].text.substr(0, 10), "The file \"");
  EXPECT_NE(tk.messages()[0].text.find("none.qxs\" was not found.\r\nThe application will close."),
            std::string::npos);
}

TEST_F(LanguagesTest, TheSystemsLongDateIsNewFromTheFirstTickAfterMidnightAndAskedForOnceADay) {
  tk.setLanguageInputs({std::string("uk"), {}});
  tk.shell().setLongDateFormat([](const LocalTime& t) {
    return std::to_string(t.day) + "." + std::to_string(t.month) + "." + std::to_string(t.year);
  });
  clock.set(LocalTime{2003, 12, 31, 4, 23, 59, 59, 900});
  ASSERT_TRUE(start());
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->tooltip(), "31.12.2003");
  EXPECT_EQ(tk.overlay()->accessibleHelp(), "31.12.2003");
  const int asked = tk.shell().longDateCalls();
  clock.set(LocalTime{2004, 1, 1, 5, 0, 0, 0, 0});
  tk.advance(100);
  EXPECT_EQ(tk.overlay()->tooltip(), "1.1.2004");
  tk.advance(5000);
  EXPECT_EQ(tk.shell().longDateCalls(), asked + 1) << "once for the new day, not every tick";
  // The user's formats changed: the date is written again, in the new format.
  tk.shell().setLongDateFormat([](const LocalTime&) { return std::string("new format"); });
  tk.reportTimeChange();
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->tooltip(), "new format");
  // A system that cannot write the date gives the ISO date.
  tk.shell().setLongDateFormat([](const LocalTime&) { return std::string(); });
  tk.reportTimeChange();
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->tooltip(), "2004-01-01");
}

// A minute across midnight on a running clock: the tooltip of another language wakes the
// program no more often than the Russian one, and shows the new day all the same.
TEST_F(LanguagesTest, TheSystemsLongDateAddsNoWakeUps) {
  struct Run {
    long long wakeUps;
    std::string tooltip;
  };
  const auto run = [](const std::string& language) {
    test::AppScene scene;
    std::filesystem::create_directory(scene.app / "skins");
    test::writeFile(scene.app / "skins" / "a.qxs", test::plainSkinPackage({0x000000FF}));
    scene.tk.setLanguageInputs({language, {}});
    scene.runningClock =
        std::make_unique<test::RunningClock>(scene.tk, LocalTime{2003, 12, 31, 4, 23, 59, 30, 0});
    EXPECT_TRUE(scene.start());
    scene.tk.advance(60000);
    return Run{scene.tk.wakeUps(), scene.tk.overlay()->tooltip()};
  };
  const Run german = run("de"), russian = run("ru");
  EXPECT_EQ(german.wakeUps, russian.wakeUps);
  EXPECT_GT(german.wakeUps, 0);
  EXPECT_EQ(german.tooltip, "Thursday, January 1, 2004");
  EXPECT_EQ(russian.tooltip, "Четверг, 1 января 2004 г.");
}

}  // namespace
}  // namespace sv
