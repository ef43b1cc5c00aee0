// The words the user reads, letter for letter: a slip of an editor or an encoding shows here.
#include "ui/texts.h"

#include <gtest/gtest.h>

#include "ui/menu_template.h"

namespace sv {
namespace {

// Pins the captions of the popup menu, the order and meaning of its rows, and the fixed strings of
// the windows, by comparing the constants with literals written out here.
TEST(Texts, ThePopupMenuInOrder) {
  std::vector<std::string_view> captions;
  for (const MenuTemplateEntry& e : kPopupMenuTemplate) captions.push_back(e.caption);
  // Comparing whole vectors also catches a missing, extra or moved row, not just a changed word.
  EXPECT_EQ(captions,
            (std::vector<std::string_view>{"Настройка даты/времени", "Настройка оболочки", "-",
                                           "Оболочка", "-", "О программе", "-", "Выход"}));
  // Indices count separators too: with "-" at 2, 4 and 6, "О программе" is entry 5 and "Выход"
  // entry 7.
  EXPECT_EQ(kPopupMenuTemplate[3].kind, MenuEntryKind::SkinSubmenu);
  EXPECT_EQ(kPopupMenuTemplate[0].item, MenuItem::SetDateTime);
  EXPECT_EQ(kPopupMenuTemplate[1].item, MenuItem::Setup);
  EXPECT_EQ(kPopupMenuTemplate[5].item, MenuItem::About);
  EXPECT_EQ(kPopupMenuTemplate[7].item, MenuItem::Exit);
}

TEST(Texts, WindowsAndControls) {
  EXPECT_EQ(texts::kAppTitle, "Sellvantorium v.3.0.0.2");
  EXPECT_EQ(texts::kSplashLoad, "LOAD...");
  EXPECT_EQ(texts::kChooserCaption, "Выбор скина");
  EXPECT_EQ(texts::kChooserAnimation, "Анимация");
  EXPECT_EQ(texts::kChooserOk, "Ok");
  EXPECT_EQ(texts::kChooserCancel, "Отмена");
  EXPECT_EQ(texts::kChooserApply, "Применить");
  EXPECT_EQ(texts::kAboutCaption, "О программе");
  EXPECT_EQ(texts::kAboutOk, "Ok");
  EXPECT_EQ(texts::kControlPanelProgram, "rundll32.exe");
  // rundll32 takes the DLL and its entry point joined by a comma, then what that function
  // receives, here the applet to open.
  EXPECT_EQ(texts::kControlPanelArguments, "shell32.dll,Control_RunDLL Timedate.cpl");
}

}  // namespace
}  // namespace sv
