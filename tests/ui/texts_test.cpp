// The words the user reads, letter for letter: a slip of an editor or an encoding shows here.
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/messages.h"
#include "core/paths.h"
#include "ui/menu_template.h"
#include "ui/text_table.h"

namespace sv {
namespace {

// The captions come from the Russian texts, the kinds and items from kPopupMenuTemplate. The two
// halves are tied by row number alone, so a moved or added entry changes both the caption list and
// the indices below.
TEST(Texts, ThePopupMenuInOrder) {
  std::vector<std::string> captions;
  for (const MenuEntry& e : popupMenuEntries(textsFor("ru"))) captions.push_back(e.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Настройка даты/времени", "Настройка оболочки", "-",
                                                "Оболочка", "-", "О программе", "-", "Выход"}));
  // Separators count as rows: 2, 4 and 6 are "-", which puts the submenu at 3, About at 5 and Exit
  // at 7.
  EXPECT_EQ(kPopupMenuTemplate[3].kind, MenuEntryKind::SkinSubmenu);
  EXPECT_EQ(kPopupMenuTemplate[0].item, MenuItem::SetDateTime);
  EXPECT_EQ(kPopupMenuTemplate[1].item, MenuItem::Setup);
  EXPECT_EQ(kPopupMenuTemplate[5].item, MenuItem::About);
  EXPECT_EQ(kPopupMenuTemplate[7].item, MenuItem::Exit);
}

// The texts that read the same in every language.
TEST(Texts, TheSameInEveryLanguage) {
  // The same title opens most of the Russian messages expected below, so a new version string has
  // to be changed there too.
  EXPECT_EQ(texts::kAppTitle, "Sellvantorium v.3.0.0.2");
  EXPECT_EQ(texts::kSplashLoad, "LOAD...");
  EXPECT_EQ(texts::kSplashNotice, "Freeware");
  EXPECT_EQ(texts::kSplashContact, "Sellvantorium team");
  EXPECT_EQ(texts::kControlPanelProgram, "rundll32.exe");
  // rundll32 reads this as a DLL, a comma, the entry point, then after the space the argument
  // handed to it. The punctuation matters as much as the names.
  EXPECT_EQ(texts::kControlPanelArguments, "shell32.dll,Control_RunDLL Timedate.cpl");
}

// Every text of the program in Russian, letter for letter, as the user reads it: the words of the
// menu, the windows and every message box, with the names a message puts in.
TEST(Texts, TheRussianOfEveryWindowAndMessageLetterForLetter) {
  const Texts& ru = textsFor("ru");
  // From UTF-8 on every system: a narrow literal is the ANSI code page to a Windows path.
  const std::filesystem::path file = pathFromUtf8("/home/user/Загрузки/a&b.qxs");
  // Used by the copy-failed case only. The messages are expected to show both paths with forward
  // slashes, and the "&" of the file name single, not doubled as a menu caption would need it.
  const std::filesystem::path skins = pathFromUtf8("/app/skins");
  struct Case {
    // Printed on a failure only, to tell which row is wrong. The actual text is an owned string
    // because the message it is built from is a temporary, while the expected view points at a
    // literal.
    const char* what;
    std::string actual;
    std::string_view expected;
  };
  // Joins title and text so that one comparison covers both: error 53 becomes "[!]Ошибка#53|Файл
  // ...". Buttons and icon are not in the joined string, hence the separate checks after the loop.
  const auto whole = [](const MessageSpec& m) { return m.title + "|" + m.text; };
  const std::vector<Case> cases = {
      {"menu: date and time", std::string(ru.get(TextId::MenuSetDateTime)),
       "Настройка даты/времени"},
      {"menu: chooser", std::string(ru.get(TextId::MenuSetup)), "Настройка оболочки"},
      {"menu: skins", std::string(ru.get(TextId::MenuSkins)), "Оболочка"},
      {"menu: about", std::string(ru.get(TextId::MenuAbout)), "О программе"},
      {"menu: exit", std::string(ru.get(TextId::MenuExit)), "Выход"},
      {"chooser caption", std::string(ru.get(TextId::ChooserCaption)), "Выбор скина"},
      {"chooser check box", std::string(ru.get(TextId::ChooserAnimation)), "Анимация"},
      {"chooser Ok", std::string(ru.get(TextId::ChooserOk)), "Ok"},
      {"chooser Cancel", std::string(ru.get(TextId::ChooserCancel)), "Отмена"},
      {"chooser Apply", std::string(ru.get(TextId::ChooserApply)), "Применить"},
      {"about caption", std::string(ru.get(TextId::AboutCaption)), "О программе"},
      {"about Ok", std::string(ru.get(TextId::AboutOk)), "Ok"},
      {"about author", std::string(ru.get(TextId::AboutAuthor)), "Разработчики Sellvantorium"},
      {"about notice", std::string(ru.get(TextId::AboutNotice)), "Скины для часов панели задач"},
      {"about contact", std::string(ru.get(TextId::AboutContact)), "Скины: папка skins"},
      {"exit question", whole(exitQuestionMessage(ru)),
       "Sellvantorium v.3.0.0.2|Вы действительно хотите выйти из программы?"},
      {"error 381", whole(noSkinMessage(ru)),
       "[!]Ошибка#381|Не был найден ни один скин!\r\nПриложение будет закрыто."},
      {"error 53", whole(missingPackageMessage(ru, pathFromUtf8("/app/skins/a.qxs"))),
       "[!]Ошибка#53|Файл \"/app/skins/a.qxs\" не найден.\r\nПриложение будет закрыто."},
      {"earlier version", whole(versionWarningMessage(ru, VersionWarning::EarlierVersion)),
       "Sellvantorium v.3.0.0.2|Данная оболочка предназначена для более ранней версии программы "
       "Sellvantorium и не поддерживается данной версией!\r\nВозможно некорректная работа "
       "оболочки!"},
      {"more capable version", whole(versionWarningMessage(ru, VersionWarning::MoreCapableVersion)),
       "Sellvantorium v.3.0.0.2|Данная оболочка предназначена для более функциональной версии "
       "программы Sellvantorium!\r\nВозможно некорректная работа оболочки!"},
      {"no set.txt", whole(notASkinMessage(ru, file, NotASkinReason::NoSettingsMember)),
       "Sellvantorium v.3.0.0.2|Файл \"/home/user/Загрузки/a&b.qxs\" не является оболочкой "
       "Sellvantorium.\r\nОболочка не установлена."},
      {"no .qxs name", whole(notASkinMessage(ru, file, NotASkinReason::NotQxsName)),
       "Sellvantorium v.3.0.0.2|Файл \"/home/user/Загрузки/a&b.qxs\" не является оболочкой "
       "Sellvantorium.\r\nОболочки Sellvantorium — это файлы с расширением .qxs."},
      {"unreadable", whole(unreadableFileMessage(ru, file)),
       "Sellvantorium v.3.0.0.2|Не удалось прочитать файл \"/home/user/Загрузки/a&b.qxs\"."
       "\r\nОболочка не установлена."},
      {"outside the code page", whole(nameOutsideCodePageMessage(ru, "日本.qxs")),
       "Sellvantorium v.3.0.0.2|Имя файла \"日本.qxs\" содержит символы, которых нет в кодировке "
       "системы: программа не сможет запомнить такую оболочку.\r\nПереименуйте файл и "
       "установите оболочку снова."},
      {"copy failed", whole(copyFailedMessage(ru, file, skins)),
       "Sellvantorium v.3.0.0.2|Не удалось скопировать файл \"/home/user/Загрузки/a&b.qxs\" в "
       "папку \"/app/skins\".\r\nПроверьте, что в эту папку можно записывать и что на диске "
       "есть место."},
      {"replace question", whole(replaceSkinQuestion(ru, "a&b.qxs")),
       "Sellvantorium v.3.0.0.2|Оболочка \"a&b.qxs\" уже установлена.\r\nЗаменить её?"},
  };
  // EXPECT rather than ASSERT, so that one run lists every text that differs.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(exitQuestionMessage(ru).buttons, MessageButtons::YesNo);
  EXPECT_EQ(exitQuestionMessage(ru).icon, MessageIcon::Question);
  EXPECT_EQ(replaceSkinQuestion(ru, "a.qxs").buttons, MessageButtons::YesNo);
  EXPECT_EQ(noSkinMessage(ru).icon, MessageIcon::Critical);
}

// --- The language files
// ---------------------------------------------------------------------------

std::vector<std::string> sortedPlaceholders(std::string_view text) {
  // Translations may put the names in another order, so the lists are compared sorted. Sorting
  // keeps repeats: a name listed twice does not match the same name listed once.
  std::vector<std::string> names = placeholdersOf(text);
  std::sort(names.begin(), names.end());
  return names;
}

// Each file compiled in against the master (the first): every key of it, with the same
// placeholders and a text that is not empty, and no key the master lacks; every file read whole.
TEST(LanguageFiles, EveryLanguageHasEveryTextOfTheMasterWithTheSamePlaceholders) {
  const std::vector<LanguageFile>& files = embeddedLanguageFiles();
  // ASSERT, because front() on an empty list is undefined. The bound is a minimum, so a further
  // language file needs no change here.
  ASSERT_GE(files.size(), 4u);
  EXPECT_EQ(files.front().code, "ru");
  const TextTable master = parseTextTable(files.front().text);
  // The master goes through the loop as well. Compared with itself it has no missing keys, but its
  // own parse problems and empty texts are still caught.
  for (const LanguageFile& file : files) {
    SCOPED_TRACE(std::string(file.code));
    const TextTable table = parseTextTable(file.text);
    // problems.front() is evaluated only when the check fails, and then the list has an element.
    // Calling it ahead of the check would break on a clean file.
    EXPECT_TRUE(table.problems.empty()) << table.problems.front();
    for (const TextTable::Entry& m : master.entries) {
      // A null result means the key is absent. It is reported without ending the test, and the
      // rest of the pass is skipped because it dereferences the pointer.
      const std::string* text = table.find(m.key);
      if (!text) {
        ADD_FAILURE() << "no " << m.key;
        continue;
      }
      // The parser accepts "key =" as an entry with an empty text, so finding the key does not
      // prove there are words to show.
      EXPECT_FALSE(text->empty()) << m.key << " is empty";
      EXPECT_EQ(sortedPlaceholders(*text), sortedPlaceholders(m.text)) << m.key;
    }
    // The other direction: a misspelt key is reported twice, as missing by the loop above and as
    // unknown here.
    for (const TextTable::Entry& e : table.entries) {
      EXPECT_TRUE(master.find(e.key)) << e.key << " is no key of the master";
    }
  }
  // The master has every text the program looks up, and each of its keys is one the program or
  // the installer (installer.*) uses.
  for (std::size_t i = 0; i < kTextIdCount; ++i) {
    // The cast relies on the TextId values running from 0 to kTextIdCount - 1 without gaps.
    EXPECT_TRUE(master.find(textKey(static_cast<TextId>(i)))) << textKey(static_cast<TextId>(i));
  }
  for (const TextTable::Entry& m : master.entries) {
    EXPECT_TRUE(textIdOfKey(m.key) || m.key.starts_with("installer.")) << m.key << " is unused";
  }
}

TEST(LanguageFiles, EachLanguageSpeaksItsOwnWordsAndAnyOtherCodeEnglish) {
  const std::vector<std::string_view>& codes = languageCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), "ru");
  // Only the first place in the list is fixed; these three may stand anywhere after it.
  for (const std::string_view code : {"en", "de", "uk"}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }
  EXPECT_EQ(textsFor("en").get(TextId::MenuExit), "Exit");
  EXPECT_EQ(textsFor("de").get(TextId::ChooserCancel), "Abbrechen");
  EXPECT_EQ(textsFor("de").get(TextId::ChooserApply), "Übernehmen");
  EXPECT_EQ(textsFor("uk").get(TextId::ChooserCancel), "Скасувати");
  EXPECT_EQ(textsFor("uk").language(), "uk");
  // language() names the language really in use, not the code that was asked for.
  EXPECT_EQ(textsFor("fr").language(), "en");
  EXPECT_EQ(textsFor("").get(TextId::MenuAbout), "About");
  // Every text of every language is there, and a message puts its names in.
  for (const std::string_view code : languageCodes()) {
    for (std::size_t i = 0; i < kTextIdCount; ++i) {
      // This asks only for some text, not where it came from. Whether each file has its own is
      // settled by the key-by-key comparison in the test before.
      EXPECT_FALSE(textsFor(code).get(static_cast<TextId>(i)).empty())
          << code << " " << textKey(static_cast<TextId>(i));
    }
  }
  const MessageSpec german = replaceSkinQuestion(textsFor("de"), "a.qxs");
  EXPECT_EQ(german.text, "Der Skin „a.qxs“ ist bereits installiert.\r\nMöchten Sie ihn ersetzen?");
  EXPECT_EQ(noSkinMessage(textsFor("uk")).title, "[!]Помилка#381");
  EXPECT_EQ(missingPackageMessage(textsFor("en"), "/app/skins/a.qxs").title, "[!]Error#53");
}

TEST(TextTable, ReadsKeysAndTextsAndSaysWhatItLeavesOut) {
  const TextTable t = parseTextTable(
      "\xEF\xBB\xBF# a comment\r\n"
      "\r\n"
      "  menu.exit =  Выход  \r\n"
      "message.two = one\\ntwo \\\\n \\t {file}\n"
      "no equals sign here\n"
      "bad key! = x\n"
      "menu.exit = again\n"
      "broken = \xff\xfe\n"
      "empty =\n"
      "\tindented.key=tight=as is");
  // Ten lines: a comment, a blank, four rejected and four kept. ASSERT, because the entries are
  // indexed next.
  ASSERT_EQ(t.entries.size(), 4u);
  EXPECT_EQ(t.entries[0].key, "menu.exit");
  EXPECT_EQ(t.entries[0].text, "Выход");
  EXPECT_EQ(t.entries[0].line, 3);
  EXPECT_EQ(t.entries[1].text, "one\r\ntwo \\n \\t {file}");
  EXPECT_EQ(*t.find("empty"), "");
  // The first "=" ends the key; later ones belong to the text.
  EXPECT_EQ(*t.find("indented.key"), "tight=as is");
  EXPECT_EQ(t.find("menu.about"), nullptr);
  // Problems come in line order. For a repeated key the first text stays, as entries[0] shows, and
  // the later one is dropped.
  EXPECT_EQ(t.problems,
            (std::vector<std::string>{
                "line 5: no \"=\" after the key",
                "line 6: a key is letters, digits and \".\", \"_\", \"-\" only",
                "line 7: \"menu.exit\" again (first on line 3)", "line 8: the text is no UTF-8"}));
  EXPECT_TRUE(parseTextTable("").entries.empty());
  // {} is empty, {b c} has a space and {e is never closed, so none of them counts. In {{d}} the
  // inner pair does.
  EXPECT_EQ(placeholdersOf("{a} {} {b c} {{d}} {e"), (std::vector<std::string>{"a", "d"}));
}

TEST(Texts, EachPlaceholderIsFilledOnceAndAValuesBracesStayAsTheyAre) {
  Texts t("xx");
  t.set(TextId::ReplaceQuestion, "\"{name}\" {name} {other} {} {na me} {{name}} {name");
  // {name} is replaced in three places, the inner pair of {{name}} included. The inserted
  // "{name}{other}" is not scanned again, and {other}, having no value, stays as written.
  EXPECT_EQ(t.format(TextId::ReplaceQuestion, {{"name", "{name}{other}"}}),
            "\"{name}{other}\" {name}{other} {other} {} {na me} {{name}{other}} {name");
  EXPECT_EQ(t.format(TextId::ReplaceQuestion, {}), t.get(TextId::ReplaceQuestion));
  // MenuExit was never set in t, so the result is empty, not the key or an error.
  EXPECT_EQ(t.format(TextId::MenuExit, {{"name", "x"}}), "");
}

TEST(Texts, ATextALanguageLacksComesFromEnglishThenFromTheMaster) {
  // "xx" is the master by standing first, whatever its code. The broken line in "zz" must not cost
  // that file its good entry.
  const std::vector<LanguageFile> files = {
      {"xx", "menu.exit = master exit\nmenu.about = master about\nchooser.ok = master ok\n"},
      {"en", "menu.exit = English exit\nmenu.about = English about\n"},
      {"zz", "menu.exit = own exit\nbroken line\n"},
  };
  const Texts zz = makeTexts("zz", files);
  EXPECT_EQ(zz.language(), "zz");
  EXPECT_EQ(zz.get(TextId::MenuExit), "own exit");
  EXPECT_EQ(zz.get(TextId::MenuAbout), "English about");
  EXPECT_EQ(zz.get(TextId::ChooserOk), "master ok");
  // None of the three files has this key, so the search ends in an empty text.
  EXPECT_EQ(zz.get(TextId::ChooserCancel), "");
  // An unknown code starts at English, while the master asked for by its own code keeps its own
  // words although English has the key too.
  EXPECT_EQ(makeTexts("qq", files).get(TextId::MenuExit), "English exit");
  EXPECT_EQ(makeTexts("xx", files).get(TextId::MenuExit), "master exit");
}

}  // namespace
}  // namespace sv
