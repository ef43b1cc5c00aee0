// Fixtures of the hostile-skin suite: a snapshot of a folder tree that tells whether anything in
// it was written, and links. Its BMP files with any value in any header field are built by
// support/bmp_builder.h.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace sv::test {

// Everything in a folder tree: relative path (with "/") to a description of the entry: its type,
// and the size and bytes of a file (a digest of them for a large one) or the target of a link.
// Links (and on Windows junctions) are never followed. The paths are spelled as the folder
// listing gives them, so a file that went and came back in another case shows as a change.
using TreeSnapshot = std::map<std::string, std::string>;

// Leaves out `excluded` (a path inside `root`) with everything below it. On Windows the file
// system ignores case and takes either separator, and so does the comparison with `excluded`.
TreeSnapshot snapshotTree(const std::filesystem::path& root, const std::filesystem::path& excluded);

// Whether two paths name the same place as far as their spelling tells: on Windows without regard
// to case or to the kind of separator, elsewhere exactly. Neither is resolved on the disk.
bool sameSpelledPath(const std::filesystem::path& a, const std::filesystem::path& b);

// Thrown when the system cannot make a link at all (Wine's CreateSymbolicLinkW, for one, reports
// success and makes nothing): the cases that need one are skipped there with this reason.
class LinksUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LinkKind { File, Folder };

// Makes `link` a symbolic link to `target`, which need not exist. Throws LinksUnavailable on
// Windows when no link could be made, and std::filesystem_error elsewhere.
void makeLink(const std::filesystem::path& target, const std::filesystem::path& link,
              LinkKind kind);

// One line for each entry that appeared, went or changed; empty when the two are the same.
std::string treeDifferences(const TreeSnapshot& before, const TreeSnapshot& after);

// The entry at one path, described as in a snapshot, or "absent".
std::string describeEntry(const std::filesystem::path& path);

}  // namespace sv::test
