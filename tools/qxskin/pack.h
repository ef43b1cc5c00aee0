// Writing skin packages from a folder of member files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/text_codec.h"

namespace sv::qxskin {

// The 36-byte head qxskin writes: free text, a blank flag, and the stamp 03000002 spread over
// bytes 27-28, 30-33 and 35-36.
inline constexpr std::string_view kPackageHead = "SELLVANTORIUM SKIN FILE   03.0000.02";

// Packs every regular file of `folder` (not its sub-folders) in ascending order of the names'
// bytes. A file NAME.png (any case of ".png") is a picture drawn in today's tools: it goes into
// the package as NAME.bmp, 24-bit, its transparent pixels white, and where its group's mask mode
// in the folder's set.txt takes masks from files ("1", or "2" for the group's picture 0) and the
// folder has no mask of its own for it (NAMEm.bmp or NAMEm.png), with the mask made from its
// transparency as NAMEm.bmp: black where alpha is 128 or more, white elsewhere. Returns an empty
// string on success, else a message that names the file and the reason; the package is then
// not written at all (an older one of that name stays as it was).
std::string packFolder(const std::filesystem::path& folder, const std::filesystem::path& package,
                       const AnsiCodec& codec);

// A PNG source with partly transparent pixels (alpha 1 to 254), which the mask cannot show: the
// threshold made each solid or transparent.
struct AlphaCut {
  std::string file;  // the PNG's file name in the folder, UTF-8
  std::uint64_t madeSolid = 0;
  std::uint64_t madeTransparent = 0;
};

struct PackedFolder {
  std::vector<std::uint8_t> package;  // the bytes packFolder would write
  std::vector<AlphaCut> cuts;         // in the order of the files' names
};

// The package of `folder` in memory, as packFolder would write it, with what the threshold did
// to the PNG sources; on failure packFolder's message.
Result<PackedFolder, std::string> packFolderInMemory(const std::filesystem::path& folder,
                                                     const AnsiCodec& codec);

}  // namespace sv::qxskin
