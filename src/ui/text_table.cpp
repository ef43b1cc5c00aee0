/*
 * Reads a language file in one pass into keyed entries, and finds the placeholders inside a text.
 * Each line is cut from the front of the view, trimmed, split and checked; it then becomes an
 * entry or a problem, and a bad line never stops the reading. The cutting works on views into the
 * caller's bytes, while the table stores strings of its own, so it can outlive the input.
 */
#include "ui/text_table.h"

#include <algorithm>

#include "core/text_codec.h"

namespace sv {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The second search cannot fail here, because a character that is no blank has just been found.
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool isKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// Takes both characters of an escape in one step, so two backslashes and an n give a backslash and
// an n, not a line break. A backslash before any other character, or at the very end, stays in the
// text.
std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == 'n') {
        out.append("\r\n");
        ++i;
        continue;
      }
      if (text[i + 1] == '\\') {
        out.push_back('\\');
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string lineProblem(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

// The pointer leads into entries, so a change to that vector can invalidate it.
const std::string* TextTable::find(std::string_view key) const {
  const auto it =
      std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.key == key; });
  return it == entries.end() ? nullptr : &it->text;
}

TextTable parseTextTable(std::string_view file) {
  TextTable table;
  // Editors may put a byte order mark before the first line.
  if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
  int number = 0;
  while (!file.empty()) {
    const std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    // Without a closing line feed the rest is the last line; npos + 1 would wrap to 0, remove
    // nothing and loop for ever.
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    // Skipped lines count too, so the number matches what an editor shows.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    // Only the first equals sign splits: "a = b = c" gives the key "a" and the text "b = c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      table.problems.push_back(lineProblem(number, "no \"=\" after the key"));
      continue;
    }
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view text = trimmed(line.substr(equals + 1));
    if (key.empty() || !std::all_of(key.begin(), key.end(), isKeyCharacter)) {
      table.problems.push_back(
          lineProblem(number, "a key is letters, digits and \".\", \"_\", \"-\" only"));
      continue;
    }
    if (!utf8ToUtf16(text)) {
      table.problems.push_back(lineProblem(number, "the text is no UTF-8"));
      continue;
    }
    // The first entry of a key wins; a repeat is only reported.
    const auto first = std::find_if(table.entries.begin(), table.entries.end(),
                                    [key](const TextTable::Entry& e) { return e.key == key; });
    if (first != table.entries.end()) {
      table.problems.push_back(lineProblem(number, "\"" + std::string(key) +
                                                       "\" again (first on line " +
                                                       std::to_string(first->line) + ")"));
      continue;
    }
    table.entries.push_back({std::string(key), unescaped(text), number});
  }
  return table;
}

std::size_t placeholderEnd(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '{') return std::string_view::npos;
  std::size_t j = at + 1;
  while (j < text.size() &&
         ((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z'))) {
    ++j;
  }
  // For "{file}" at 0, j stops at 5 and is returned; "{}" fails because no letter moved j past at
  // + 1.
  return j > at + 1 && j < text.size() && text[j] == '}' ? j : std::string_view::npos;
}

std::vector<std::string> placeholdersOf(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = placeholderEnd(text, i);
    if (end == std::string_view::npos) continue;
    names.emplace_back(text.substr(i + 1, end - i - 1));
    i = end;
  }
  return names;
}

}  // namespace sv
