// Writing skin packages from a folder of member files.
#pragma once

#include <filesystem>
#include <string>

#include "core/text_codec.h"

namespace sv::qxskin {

// The 36-byte head qxskin writes: free text, a blank flag, and the stamp 03000002 spread over
// bytes 27-28, 30-33 and 35-36.
inline constexpr std::string_view kPackageHead = "SELLVANTORIUM SKIN FILE   03.0000.02";

// Packs every regular file of `folder` (not its sub-folders) in ascending order of the names'
// bytes. Returns an empty string on success, else a message that names the file and the reason.
std::string packFolder(const std::filesystem::path& folder, const std::filesystem::path& package,
                       const AnsiCodec& codec);

}  // namespace sv::qxskin
