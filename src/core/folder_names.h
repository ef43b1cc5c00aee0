// The names in one folder, read once, for a caller about to open many files there under names
// it makes itself: a skin's loader asks for up to 32,768 frames a group, most of which a skin
// does not have, and each failed open is a system call.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sv {

class FolderNames {
 public:
  // The names in `folder` now. A folder that cannot be read holds, as far as mayHold knows,
  // every name.
  static FolderNames read(const std::filesystem::path& folder);

  // False only when opening `name` in the folder surely finds nothing; true when it may find a
  // file (or a folder: the caller's open still decides). `name` is the caller's own, a plain
  // ASCII name.
  //
  // Windows matches a name without regard to case, one UTF-16 unit against one, and folds a few
  // characters beyond ASCII (the dotless i, the long s) to ASCII letters; Wine follows it. So an
  // entry with such characters stands for every name of its length in UTF-16 units that agrees
  // with it, case aside, in its ASCII places. A name with a tilde may be the short form of a
  // longer one, and a name that is not plain printable ASCII is not one this rule knows: both
  // may always be there.
  bool mayHold(std::string_view name) const;

  // False only when no name beginning with `prefix` (the caller's own plain ASCII, compared as
  // mayHold compares) can be in the folder.
  bool mayHoldStartingWith(std::string_view prefix) const;

  // The numbers n from 0 to `last` for which mayHold(prefix + n + suffix) may be true, n written
  // in decimal without leading zeros, in increasing order: what a loader of numbered files asks
  // once instead of once a number. It may give more numbers than mayHold would, never fewer.
  std::vector<int> numbersMayHold(std::string_view prefix, std::string_view suffix,
                                  int last) const;

 private:
  bool unknown_ = true;
  // Entries of printable ASCII, in lower case.
  std::unordered_set<std::string> plain_;
  // The other entries by their length in UTF-16 units, in lower case with a zero byte for each
  // unit beyond ASCII.
  std::unordered_map<std::size_t, std::vector<std::string>> patterns_;
};

}  // namespace sv
