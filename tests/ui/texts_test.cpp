// The words the user reads, letter for letter: a slip of an editor or an encoding shows here.
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "ui/menu_template.h"

namespace sv {
namespace {

TEST(Texts, ThePopupMenuInOrder) {
  std::vector<std::string_view> captions;
  for (const MenuTemplateEntry& e : kPopupMenuTemplate) captions.push_back(e.caption);
  EXPECT_EQ(captions,
            (std::vector<std::string_view>{"Настройка даты/времени", "Настройка оболочки", "-",
                                           "Оболочка", "-", "О программе", "-", "Выход"}));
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
  EXPECT_EQ(texts::kControlPanelArguments, "shell32.dll,Control_RunDLL Timedate.cpl");
}

// Every text of the program in Russian, letter for letter, as the user reads it: the words of the
// menu, the windows and every message box, with the names a message puts in.
TEST(Texts, TheRussianOfEveryWindowAndMessageLetterForLetter) {
  const std::filesystem::path file = "/home/user/Загрузки/a&b.qxs";
  const std::filesystem::path skins = "/app/skins";
  struct Case {
    const char* what;
    std::string actual;
    std::string_view expected;
  };
  const auto whole = [](const MessageSpec& m) { return m.title + "|" + m.text; };
  const std::vector<Case> cases = {
      {"menu: date and time", std::string(texts::kMenuSetDateTime), "Настройка даты/времени"},
      {"menu: chooser", std::string(texts::kMenuSetup), "Настройка оболочки"},
      {"menu: skins", std::string(texts::kMenuSkins), "Оболочка"},
      {"menu: about", std::string(texts::kMenuAbout), "О программе"},
      {"menu: exit", std::string(texts::kMenuExit), "Выход"},
      {"chooser caption", std::string(texts::kChooserCaption), "Выбор скина"},
      {"chooser check box", std::string(texts::kChooserAnimation), "Анимация"},
      {"chooser Ok", std::string(texts::kChooserOk), "Ok"},
      {"chooser Cancel", std::string(texts::kChooserCancel), "Отмена"},
      {"chooser Apply", std::string(texts::kChooserApply), "Применить"},
      {"about caption", std::string(texts::kAboutCaption), "О программе"},
      {"about Ok", std::string(texts::kAboutOk), "Ok"},
      {"about author", std::string(texts::kAboutAuthor), "Разработчики Sellvantorium"},
      {"about notice", std::string(texts::kAboutNotice), "Скины для часов панели задач"},
      {"about contact", std::string(texts::kAboutContact), "Скины: папка skins"},
      {"exit question", whole(exitQuestionMessage()),
       "Sellvantorium v.3.0.0.2|Вы действительно хотите выйти из программы?"},
      {"error 381", whole(noSkinMessage()),
       "[!]Ошибка#381|Не был найден ни один скин!\r\nПриложение будет закрыто."},
      {"error 53", whole(missingPackageMessage(skins / "a.qxs")),
       "[!]Ошибка#53|Файл \"/app/skins/a.qxs\" не найден.\r\nПриложение будет закрыто."},
      {"earlier version", whole(versionWarningMessage(VersionWarning::EarlierVersion)),
       "Sellvantorium v.3.0.0.2|Данная оболочка предназначена для более ранней версии программы "
       "Sellvantorium и не поддерживается данной версией!\r\nВозможно некорректная работа "
       "оболочки!"},
      {"more capable version", whole(versionWarningMessage(VersionWarning::MoreCapableVersion)),
       "Sellvantorium v.3.0.0.2|Данная оболочка предназначена для более функциональной версии "
       "программы Sellvantorium!\r\nВозможно некорректная работа оболочки!"},
      {"no set.txt", whole(notASkinMessage(file, NotASkinReason::NoSettingsMember)),
       "Sellvantorium v.3.0.0.2|Файл \"/home/user/Загрузки/a&b.qxs\" не является оболочкой "
       "Sellvantorium.\r\nОболочка не установлена."},
      {"no .qxs name", whole(notASkinMessage(file, NotASkinReason::NotQxsName)),
       "Sellvantorium v.3.0.0.2|Файл \"/home/user/Загрузки/a&b.qxs\" не является оболочкой "
       "Sellvantorium.\r\nОболочки Sellvantorium — это файлы с расширением .qxs."},
      {"unreadable", whole(unreadableFileMessage(file)),
       "Sellvantorium v.3.0.0.2|Не удалось прочитать файл \"/home/user/Загрузки/a&b.qxs\"."
       "\r\nОболочка не установлена."},
      {"outside the code page", whole(nameOutsideCodePageMessage("日本.qxs")),
       "Sellvantorium v.3.0.0.2|Имя файла \"日本.qxs\" содержит символы, которых нет в кодировке "
       "системы: программа не сможет запомнить такую оболочку.\r\nПереименуйте файл и "
       "установите оболочку снова."},
      {"copy failed", whole(copyFailedMessage(file, skins)),
       "Sellvantorium v.3.0.0.2|Не удалось скопировать файл \"/home/user/Загрузки/a&b.qxs\" в "
       "папку \"/app/skins\".\r\nПроверьте, что в эту папку можно записывать и что на диске "
       "есть место."},
      {"replace question", whole(replaceSkinQuestion("a&b.qxs")),
       "Sellvantorium v.3.0.0.2|Оболочка \"a&b.qxs\" уже установлена.\r\nЗаменить её?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(exitQuestionMessage().buttons, MessageButtons::YesNo);
  EXPECT_EQ(exitQuestionMessage().icon, MessageIcon::Question);
  EXPECT_EQ(replaceSkinQuestion("a.qxs").buttons, MessageButtons::YesNo);
  EXPECT_EQ(noSkinMessage().icon, MessageIcon::Critical);
}

}  // namespace
}  // namespace sv
