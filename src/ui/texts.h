// Every text the user sees, in one place. UTF-8; the Russian wording is exact.
#pragma once

#include <string_view>

namespace sv::texts {

// The views point at string literals, which live for the whole run, so other constant tables such
// as kPopupMenuTemplate can hold them. size() counts UTF-8 bytes, not letters: kMenuExit has 5
// letters but 10 bytes.
inline constexpr std::string_view kAppTitle = "Sellvantorium v.3.0.0.2";
// Joins the lines of a MessageSpec text; the sentences below carry no line breaks of their own.
inline constexpr std::string_view kCrLf = "\r\n";

// Skin packages.
inline constexpr std::string_view kEarlierVersionLine1 =
    "Данная оболочка предназначена для более ранней версии программы Sellvantorium и не "
    "поддерживается данной версией!";
inline constexpr std::string_view kMoreCapableVersionLine1 =
    "Данная оболочка предназначена для более функциональной версии программы Sellvantorium!";
// Names no version, so it fits after either of the two sentences above.
inline constexpr std::string_view kVersionLine2 = "Возможно некорректная работа оболочки!";

inline constexpr std::string_view kError53Title = "[!]Ошибка#53";
// The prefix ends and the suffix begins with a space, so the name goes between them bare:
// "set.txt" gives "Файл set.txt не найден."
inline constexpr std::string_view kFileNotFoundPrefix = "Файл ";
inline constexpr std::string_view kFileNotFoundSuffix = " не найден.";
inline constexpr std::string_view kAppWillClose = "Приложение будет закрыто.";

// The skin list.
inline constexpr std::string_view kError381Title = "[!]Ошибка#381";
inline constexpr std::string_view kNoSkinFound = "Не был найден ни один скин!";

// Installing a skin package named on the command line.
inline constexpr std::string_view kNotASkinSuffix = " не является оболочкой Sellvantorium.";
inline constexpr std::string_view kSkinNotInstalled = "Оболочка не установлена.";
// The extension named here has to agree with kExtension in matchesSkinPattern, which also accepts
// other letter case such as ".QXS".
inline constexpr std::string_view kSkinExtensionHint =
    "Оболочки Sellvantorium — это файлы с расширением .qxs.";
inline constexpr std::string_view kCannotReadPrefix = "Не удалось прочитать файл ";
inline constexpr std::string_view kSkinPrefix = "Оболочка ";
inline constexpr std::string_view kAlreadyInstalledSuffix = " уже установлена.";
// The pronoun is feminine to agree with "Оболочка", so this must follow a sentence about that
// noun, as kSkinPrefix and kAlreadyInstalledSuffix form.
inline constexpr std::string_view kReplaceQuestion = "Заменить её?";
inline constexpr std::string_view kCannotCopyPrefix = "Не удалось скопировать файл ";
// Has a space on both sides because it stands between a file name and a folder.
inline constexpr std::string_view kIntoFolder = " в папку ";
inline constexpr std::string_view kCannotCopyHint =
    "Проверьте, что в эту папку можно записывать и что на диске есть место.";
inline constexpr std::string_view kFileNamePrefix = "Имя файла ";
// Completes kFileNamePrefix and a name. The settings file uses the system's ANSI code page, so a
// name with characters outside it cannot be stored there.
inline constexpr std::string_view kNameOutsideCodePageSuffix =
    " содержит символы, которых нет в кодировке системы: программа не сможет запомнить такую "
    "оболочку.";
inline constexpr std::string_view kRenameHint = "Переименуйте файл и установите оболочку снова.";

// The popup menu.
inline constexpr std::string_view kMenuRoot = "Menu";
inline constexpr std::string_view kMenuSetDateTime = "Настройка даты/времени";
inline constexpr std::string_view kMenuSetup = "Настройка оболочки";
// Captions the submenu entry itself; the items inside take their captions from
// PopupMenu::skinItems.
inline constexpr std::string_view kMenuSkins = "Оболочка";
inline constexpr std::string_view kMenuAbout = "О программе";
inline constexpr std::string_view kMenuExit = "Выход";
inline constexpr std::string_view kExitQuestion = "Вы действительно хотите выйти из программы?";

// The splash window.
inline constexpr std::string_view kSplashLoad = "LOAD...";
inline constexpr std::string_view kSplashNotice = "Freeware";
inline constexpr std::string_view kSplashContact = "Sellvantorium team";

// The skin chooser dialog.
inline constexpr std::string_view kChooserCaption = "Выбор скина";
inline constexpr std::string_view kChooserAnimation = "Анимация";
// The button captions from here on follow the index order of ChooserEvents::command2Click: 0 Ok, 1
// Cancel, 2 Apply.
inline constexpr std::string_view kChooserOk = "Ok";
inline constexpr std::string_view kChooserCancel = "Отмена";
inline constexpr std::string_view kChooserApply = "Применить";

// The about box.
inline constexpr std::string_view kAboutCaption = "О программе";
inline constexpr std::string_view kAboutOk = "Ok";
inline constexpr std::string_view kAboutAuthor = "Разработчики Sellvantorium";
inline constexpr std::string_view kAboutNotice = "Скины для часов панели задач";
inline constexpr std::string_view kAboutContact = "Скины: папка skins";

// The date and time control panel.
inline constexpr std::string_view kControlPanelProgram = "rundll32.exe";
// rundll32 expects the library and its entry point joined by a comma, then a space and the
// argument for that entry point: here Control_RunDLL in shell32.dll is given Timedate.cpl to open.
inline constexpr std::string_view kControlPanelArguments =
    "shell32.dll,Control_RunDLL Timedate.cpl";

// The date tooltip.
inline constexpr std::string_view kYearSuffix = " г.";

}  // namespace sv::texts
