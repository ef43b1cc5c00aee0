#include "hostile_fixtures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/fs_ops.h"
#include "core/paths.h"

namespace sv::test {
namespace {

// Files up to this size are kept whole in a snapshot; larger ones by size and digest.
constexpr std::uintmax_t kKeptWhole = 64 * 1024;

std::string fileDescription(const std::filesystem::path& path, std::uintmax_t size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "unreadable file";
  std::string text = "file " + std::to_string(size) + " ";
  if (size <= kKeptWhole) {
    std::ostringstream s;
    s << in.rdbuf();
    return text + "[" + s.str() + "]";
  }
  // FNV-1a over the whole content.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ static_cast<std::uint8_t>(buffer[i])) * 0x100000001B3ull;
    }
  }
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
  return text + "fnv1a " + digest;
}

}  // namespace

std::string describeEntry(const std::filesystem::path& path) {
  std::error_code ec;
  // Asked before the status: the std::filesystem of mingw-w64 does not tell a link from what it
  // points at, so a dangling one would look absent.
  if (isLinkOrJunction(path)) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    return ec ? std::string("link") : "link -> " + pathToUtf8(target);
  }
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "absent";
  if (std::filesystem::is_directory(status)) return "folder";
  if (std::filesystem::is_regular_file(status)) {
    return fileDescription(path, std::filesystem::file_size(path, ec));
  }
  return "other";
}

TreeSnapshot snapshotTree(const std::filesystem::path& root,
                          const std::filesystem::path& excluded) {
  TreeSnapshot snapshot;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(root, ec);
  for (const std::filesystem::recursive_directory_iterator end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (sameSpelledPath(path, excluded)) {
      it.disable_recursion_pending();
      continue;
    }
    // The iterator does not follow links on its own, but on Windows it cannot tell them.
    if (isLinkOrJunction(path)) it.disable_recursion_pending();
    const std::u8string relative = path.lexically_relative(root).generic_u8string();
    snapshot[std::string(relative.begin(), relative.end())] = describeEntry(path);
  }
  return snapshot;
}

#ifndef _WIN32
// The Windows versions are in hostile_fixtures_win32.cpp.

bool sameSpelledPath(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

void makeLink(const std::filesystem::path& target, const std::filesystem::path& link,
              LinkKind kind) {
  if (kind == LinkKind::Folder) {
    std::filesystem::create_directory_symlink(target, link);
  } else {
    std::filesystem::create_symlink(target, link);
  }
}
#endif

std::string treeDifferences(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::string out;
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    if (found == after.end()) {
      out += "gone: " + path + "\n";
    } else if (found->second != entry) {
      out += "changed: " + path + " (" + entry.substr(0, 80) + " -> " +
             found->second.substr(0, 80) + ")\n";
    }
  }
  for (const auto& [path, entry] : after) {
    if (!before.count(path)) out += "new: " + path + " (" + entry.substr(0, 80) + ")\n";
  }
  return out;
}

}  // namespace sv::test
