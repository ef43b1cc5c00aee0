// The language files: one text a line, "KEY = TEXT", read into a table of keys and texts. The
// program's files are compiled in (embeddedLanguageFiles); the reader takes any bytes all the
// same, and what it cannot take it reports, line by line, and leaves out.
//
//   # a comment                       blank lines and lines that start with # are skipped
//   menu.exit = Выход                 blanks around the key and the text go
//   message.noSkin = Не был ...!\nПриложение будет закрыто.
//                                     \n is a line break (CR LF), \\ a backslash
//   message.notASkin = Файл "{file}" ...
//                                     {file}: a name the program puts in
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct TextTable {
  struct Entry {
    std::string key;
    std::string text;  // UTF-8, the escapes resolved
    int line = 0;      // 1 for the first line of the file
  };
  std::vector<Entry> entries;  // in the order of the file, each key once
  // What was left out, one line each ("line 7: no \"=\"").
  std::vector<std::string> problems;

  // The text of `key`; null when the table has none.
  const std::string* find(std::string_view key) const;
};

TextTable parseTextTable(std::string_view file);

// The names of the placeholders of a text ("file" of "Файл \"{file}\""), in their order. A
// placeholder is "{", letters, "}"; any other brace is text.
std::vector<std::string> placeholdersOf(std::string_view text);
// Where the placeholder that starts at `at` ends (its "}"); npos when none starts there.
std::size_t placeholderEnd(std::string_view text, std::size_t at);

// A file compiled into the program: the language's code and the file's bytes.
struct LanguageFile {
  std::string_view code;
  std::string_view text;
};
// The program's language files, the master language first (made by the build from ui/lang).
const std::vector<LanguageFile>& embeddedLanguageFiles();

}  // namespace sv
