// Fixtures of the hostile-skin suite: BMP files with any value in any header field, and a
// snapshot of a folder tree that tells whether anything in it was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace sv::test {

// The fields of a BMP file with a BITMAPINFOHEADER, each written exactly as given, so that a
// fixture can claim what it likes: a header size the file does not hold, a palette larger than
// the file, a compression that does not exist.
struct BmpFields {
  std::uint32_t headerSize = 40;  // biSize; the 40 bytes of the info header follow whatever it says
  std::int32_t width = 1;         // biWidth
  std::int32_t height = 1;        // biHeight, negative for top-down rows
  std::uint16_t planes = 1;       // biPlanes
  std::uint16_t bitCount = 24;    // biBitCount
  std::uint32_t compression = 0;  // biCompression: 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t clrUsed = 0;      // biClrUsed
  // bfOffBits; by default right after the headers and the palette entries written.
  std::optional<std::uint32_t> offBits;
  std::vector<Pixel> palette;  // the entries written, whatever clrUsed claims
  std::string pixels;          // the pixel data, written as it is
};

// The file: the 14-byte file header, the 40-byte info header, the palette, the pixel data.
std::string bmpFile(const BmpFields& fields);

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
