#include "pack.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <vector>

#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"
#include "skin/package.h"

namespace sv::qxskin {
namespace {

struct Member {
  std::string ansiName;
  std::filesystem::path path;
  std::uintmax_t size = 0;
};

std::string quoted(const std::filesystem::path& p) {
  return "\"" + pathToUtf8(p) + "\"";
}

}  // namespace

std::string packFolder(const std::filesystem::path& folder, const std::filesystem::path& package,
                       const AnsiCodec& codec) {
  static_assert(kPackageHead.size() == kPackageHeadSize);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return quoted(folder) + ": not a folder";
  }
  std::vector<Member> members;
  for (std::filesystem::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    const std::string utf8 = pathToUtf8(it->path().filename());
    const auto ansi = codec.fromUtf8(utf8);
    if (!ansi) return quoted(it->path()) + ": the name has characters the ANSI code page lacks";
    if (!isPlainMemberName(*ansi)) {
      return quoted(it->path()) +
             ": the name is no plain Windows file name, unpacking would drop it";
    }
    if (ansi->size() >= kTagValueLimit) {
      return quoted(it->path()) + ": the name is longer than 1024 bytes";
    }
    const std::uintmax_t size = it->file_size(ec);
    if (ec) return quoted(it->path()) + ": " + ec.message();
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
      return quoted(it->path()) + ": larger than a package member can be (2 GiB)";
    }
    members.push_back({*ansi, it->path(), size});
  }
  if (ec) return quoted(folder) + ": " + ec.message();
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
    return std::lexicographical_compare(a.ansiName.begin(), a.ansiName.end(), b.ansiName.begin(),
                                        b.ansiName.end(), [](char x, char y) {
                                          return static_cast<unsigned char>(x) <
                                                 static_cast<unsigned char>(y);
                                        });
  });

  // Written beside the target and renamed over it, so a failed pack leaves no half package.
  std::string failure;  // what went wrong with a member, when that stopped the write
  constexpr std::string_view kPartSuffix = ".part";
  const ReplaceResult result = replaceFileWhole(package, kPartSuffix, [&](OutputFile& out) {
    bool ok = out.write(kPackageHead);
    ok = ok && out.write("<total_files=" + std::to_string(members.size()) + "|>\r\n");
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (std::size_t i = 0; ok && i < members.size(); ++i) {
      const Member& m = members[i];
      if (i > 0) ok = out.write("\r\n");
      ok = ok && out.write("<new_file=" + m.ansiName + "|" + std::to_string(m.size) + "|>");
      InputFile in = InputFile::open(m.path);
      if (!in.isOpen()) {
        failure = quoted(m.path) + ": cannot read";
        return false;
      }
      std::uintmax_t copied = 0;
      for (std::size_t got; ok && (got = in.read(chunk)) > 0;) {
        copied += got;
        ok = out.write(std::span(chunk.data(), got));
      }
      if (ok && copied != m.size) {
        failure = quoted(m.path) + ": changed while it was packed";
        return false;
      }
    }
    return ok;
  });
  switch (result.failed) {
    case ReplaceStep::None:
      break;
    case ReplaceStep::Create: {
      std::filesystem::path temporary = package;
      temporary += kPartSuffix;
      return quoted(temporary) + ": cannot create: " + result.error.message();
    }
    case ReplaceStep::Write:
      return failure.empty() ? quoted(package) + ": writing failed" : failure;
    case ReplaceStep::Rename:
      return quoted(package) + ": " + result.error.message();
  }
  return {};
}

}  // namespace sv::qxskin
