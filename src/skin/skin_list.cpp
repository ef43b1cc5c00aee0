/*
 * Turns a folder into a sorted list of its .qxs files: each regular file's name is converted to
 * UTF-8, kept if its ending matches, and the kept names are sorted without regard to ASCII case.
 */
#include "skin/skin_list.h"

#include <algorithm>
#include <system_error>

#include "core/paths.h"

namespace sv {
namespace {

// Folds only A to Z; the bytes of other UTF-8 letters pass unchanged, so their case still counts.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool matchesSkinPattern(std::string_view name) {
  constexpr std::string_view kExtension = ".qxs";
  // Keeps the unsigned subtraction below from wrapping; a name of just ".qxs" still matches.
  if (name.size() < kExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                    [](char a, char b) { return lowerAscii(a) == b; });
}

bool skinNameLess(std::string_view a, std::string_view b) {
  const auto byteLess = [](char x, char y) {
    // char may be signed, which would sort bytes from 0x80 up before ASCII.
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  };
  const auto foldedLess = [&](char x, char y) { return byteLess(lowerAscii(x), lowerAscii(y)); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), foldedLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), foldedLess))
    return false;
  // Reached when the names differ at most in case: "A.qxs" sorts before "a.qxs", 65 against 97.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byteLess);
}

std::optional<std::vector<std::string>> listSkinPackages(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    // A failed step ends the walk, and the names found so far are still returned.
    if (ec) break;
    std::error_code statusError;
    if (it->is_directory(statusError)) continue;  // folders are never listed
    if (!it->is_regular_file(statusError)) continue;
    std::string name = pathToUtf8(it->path().filename());
    if (matchesSkinPattern(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return skinNameLess(a, b); });
  return names;
}

}  // namespace sv
