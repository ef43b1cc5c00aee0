// The texts the user reads. Those that read the same in every language are constants here; every
// other one is looked up by its key in the table of the language the program speaks: one UTF-8
// file per language (ui/lang/CODE.txt, compiled in; docs/translating.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

namespace texts {

// The views point at string literals, which live for the whole run, so other constant tables such
// as kPopupMenuTemplate can hold them. size() counts UTF-8 bytes, not letters: kMenuExit has 5
// letters but 10 bytes.
inline constexpr std::string_view kAppTitle = "Sellvantorium v.3.0.0.2";
// Joins the lines of a MessageSpec text; the sentences below carry no line breaks of their own.
inline constexpr std::string_view kCrLf = "\r\n";

// The splash window: English in every language.
inline constexpr std::string_view kSplashLoad = "LOAD...";
inline constexpr std::string_view kSplashNotice = "Freeware";
inline constexpr std::string_view kSplashContact = "Sellvantorium team";

// The date and time control panel.
inline constexpr std::string_view kControlPanelProgram = "rundll32.exe";
// rundll32 expects the library and its entry point joined by a comma, then a space and the
// argument for that entry point: here Control_RunDLL in shell32.dll is given Timedate.cpl to open.
inline constexpr std::string_view kControlPanelArguments =
    "shell32.dll,Control_RunDLL Timedate.cpl";

}  // namespace texts

// The texts of the tables, each by its key.
enum class TextId : std::uint8_t {
  MenuSetDateTime,
  MenuSetup,
  MenuSkins,
  MenuAbout,
  MenuExit,
  ChooserCaption,
  ChooserAnimation,
  ChooserOk,
  ChooserCancel,
  ChooserApply,
  AboutCaption,
  AboutOk,
  AboutAuthor,
  AboutNotice,
  AboutContact,
  ExitQuestion,
  ErrorTitle,  // {number}
  NoSkin,
  PackageMissing,  // {path}
  EarlierVersion,
  MoreCapableVersion,
  NotASkin,             // {file}
  NotQxsName,           // {file}
  Unreadable,           // {file}
  NameOutsideCodePage,  // {name}
  CopyFailed,           // {file}, {folder}
  ReplaceQuestion,      // {name}
};
inline constexpr std::size_t kTextIdCount = static_cast<std::size_t>(TextId::ReplaceQuestion) + 1;

// The key of a text in the language files ("menu.exit"), and the text of a key.
std::string_view textKey(TextId id);
std::optional<TextId> textIdOfKey(std::string_view key);

// A value for the placeholder {name} of a text.
struct TextArg {
  std::string_view name;
  std::string_view value;
};

// Every text of the program in one language.
class Texts {
 public:
  // Every text empty: what is filled in comes from the tables.
  explicit Texts(std::string_view language) : language_(language) {}

  // The language's code, as its file is named ("ru", "de").
  const std::string& language() const { return language_; }
  std::string_view get(TextId id) const { return texts_[static_cast<std::size_t>(id)]; }
  void set(TextId id, std::string text) { texts_[static_cast<std::size_t>(id)] = std::move(text); }

  // The text with each {name} of `args` put in. Each placeholder is filled once: braces in a
  // value stay as they are, and a placeholder `args` does not name is left in the text.
  std::string format(TextId id, std::initializer_list<TextArg> args) const;

 private:
  std::string language_;
  std::array<std::string, kTextIdCount> texts_;
};

// The language the program speaks when nothing names one it has.
inline constexpr std::string_view kFallbackLanguage = "en";

struct LanguageFile;

// The codes of the languages the program has, the master first.
const std::vector<std::string_view>& languageCodes();

// The texts of `language` from language files (the master first): the language's own file's,
// where it lacks one English's, where that lacks one the master's.
Texts makeTexts(std::string_view language, std::span<const LanguageFile> files);

// The texts of `language` (one of languageCodes()) from the files compiled in, as makeTexts
// makes them; any other code gives English. Made once, on first use, and kept for the life of
// the process.
const Texts& textsFor(std::string_view language);

}  // namespace sv
