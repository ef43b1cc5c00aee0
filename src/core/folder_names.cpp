/*
 * Takes a snapshot of a folder's names and answers from it whether a name, a prefix or a numbered
 * name may be there. Reading sorts the entries into a hash set of plain names and length-grouped
 * patterns in which a zero byte matches anything; the queries lower the caller's text and try
 * both. Whatever cannot be decided counts as "may be there", so a doubt costs the caller one open
 * and never hides a file.
 */
#include "core/folder_names.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "core/paths.h"

namespace sv {
namespace {

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isPrintableAscii(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 0x20 && b < 0x7F;
}

// The entry's name as a pattern: ASCII in lower case, a zero byte for each UTF-16 unit of a
// character beyond ASCII (two for one that takes four bytes of UTF-8), nothing for the
// continuation bytes.
std::string patternOf(std::string_view utf8) {
  std::string pattern;
  pattern.reserve(utf8.size());
  for (char c : utf8) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test below.
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      pattern.push_back(asciiLower(c));
    } else if (b >= 0xC0) {
      pattern.push_back('\0');
      if (b >= 0xF0) pattern.push_back('\0');
    }
  }
  return pattern;
}

// `lowerName` must be at least as long as `pattern`, as only the pattern's length bounds the loop.
bool fits(std::string_view pattern, std::string_view lowerName) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '\0' && pattern[i] != lowerName[i]) return false;
  }
  return true;
}

// Lower case of a name this class knows the rules for; false for one it does not.
bool lowerKnownName(std::string_view name, std::string& lower) {
  lower.assign(name);
  for (char& c : lower) {
    if (!isPrintableAscii(c) || c == '~') return false;
    c = asciiLower(c);
  }
  return true;
}

}  // namespace

FolderNames FolderNames::read(const std::filesystem::path& folder) {
  FolderNames names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return FolderNames{};
    const std::string name = pathToUtf8(it->path().filename());
    std::string pattern = patternOf(name);
    // Dropped continuation bytes make a pattern shorter than its name: "é.bmp" is 6 bytes but 5
    // units.
    bool plain = pattern.size() == name.size();
    for (char c : name) plain = plain && isPrintableAscii(c);
    if (plain) {
      names.plain_.insert(std::move(pattern));
    } else {
      names.patterns_[pattern.size()].push_back(std::move(pattern));
    }
  }
  // A failed increment makes the iterator equal to the end, so the loop stops before its own
  // check; without this one a partial listing would pass as complete.
  if (ec) return FolderNames{};
  names.unknown_ = false;
  return names;
}

bool FolderNames::mayHold(std::string_view name) const {
  std::string lower;
  if (unknown_ || !lowerKnownName(name, lower)) return true;
  if (plain_.contains(lower)) return true;
  const auto group = patterns_.find(lower.size());
  if (group == patterns_.end()) return false;
  for (const std::string& pattern : group->second) {
    if (fits(pattern, lower)) return true;
  }
  return false;
}

bool FolderNames::mayHoldStartingWith(std::string_view prefix) const {
  std::string lower;
  if (unknown_ || !lowerKnownName(prefix, lower)) return true;
  for (const std::string& entry : plain_) {
    if (entry.starts_with(lower)) return true;
  }
  for (const auto& [length, patterns] : patterns_) {
    // A shorter entry must be skipped: substr would return all of it, and "a" would then fit the
    // prefix "ab".
    if (length < lower.size()) continue;
    for (const std::string& entry : patterns) {
      if (fits(entry.substr(0, lower.size()), lower)) return true;
    }
  }
  return false;
}

std::vector<int> FolderNames::numbersMayHold(std::string_view prefix, std::string_view suffix,
                                             int last) const {
  std::vector<int> numbers;
  if (last < 0) return numbers;
  std::string p;
  std::string s;
  const bool known = !unknown_ && lowerKnownName(prefix, p) && lowerKnownName(suffix, s);
  // When nothing is known, every number starts out held and the entries are not looked at.
  std::vector<bool> held(static_cast<std::size_t>(last) + 1, !known);
  const std::size_t digitsOfLast = std::to_string(last).size();
  // An entry that is prefix, digits and suffix names its number; one with units beyond ASCII
  // among its digits may stand for any number of that many digits.
  const auto take = [&](std::string_view e) {
    // At least one digit must remain, and the subtraction below must not wrap.
    if (e.size() <= p.size() + s.size()) return;
    const std::size_t d = e.size() - p.size() - s.size();
    if (d > digitsOfLast) return;
    if (!fits(e.substr(0, p.size()), p) || !fits(e.substr(p.size() + d), s)) return;
    const std::string_view digits = e.substr(p.size(), d);
    if (!std::ranges::all_of(digits, [](char c) { return c == '\0' || (c >= '0' && c <= '9'); })) {
      return;
    }
    if (digits.find('\0') == std::string_view::npos) {
      int value = 0;
      std::from_chars(digits.data(), digits.data() + d, value);
      // With prefix "a" and suffix ".bmp", "a12.bmp" marks 12, while "a07.bmp" marks nothing
      // because the caller never writes a leading zero.
      if ((d == 1 || digits[0] != '0') && value <= last) held[static_cast<std::size_t>(value)] = true;
      return;
    }
    int power = 1;  // 10 to the d - 1
    for (std::size_t i = 1; i < d; ++i) power *= 10;
    // Two digit places, one of them unknown, mark 10 to 99, cut at `last`; a single place starts
    // at 0, since "0" itself is a valid number.
    const int from = d == 1 ? 0 : power;
    for (int n = from; n <= std::min(power * 10 - 1, last); ++n) {
      held[static_cast<std::size_t>(n)] = true;
    }
  };
  if (known) {
    for (const std::string& entry : plain_) take(entry);
    for (const auto& [length, patterns] : patterns_) {
      for (const std::string& entry : patterns) take(entry);
    }
  }
  // Walking the flags gives increasing order and lists a number once even if several entries
  // marked it.
  for (std::size_t n = 0; n < held.size(); ++n) {
    if (held[n]) numbers.push_back(static_cast<int>(n));
  }
  return numbers;
}

}  // namespace sv
