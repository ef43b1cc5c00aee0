// Where a skin load reads the members of its package: the temp catalog on disk, as the load of
// the clock's skin does, or the members of the package held in memory, as the chooser loads the
// faces it shows (many packages, while the clock's own load may run, and never a file written).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/folder_names.h"
#include "core/text_codec.h"
#include "skin/package.h"

namespace sv {

class SkinMembers {
 public:
  virtual ~SkinMembers() = default;
  // False only when reading `name` surely finds nothing. `name` is a plain ASCII name of the
  // loader's own.
  virtual bool mayHold(std::string_view name) const = 0;
  // False only when no member whose name begins with `prefix` can be held.
  virtual bool mayHoldStartingWith(std::string_view prefix) const = 0;
  // The numbers n from 0 to `last` for which prefix + n + suffix may be held, increasing.
  virtual std::vector<int> numbersMayHold(std::string_view prefix, std::string_view suffix,
                                          int last) const = 0;
  // The bytes of the member `name`, when it is there and holds at most `maxBytes`; `storage` may
  // be used to hold them.
  virtual std::optional<std::span<const std::uint8_t>> read(
      std::string_view name, std::size_t maxBytes, std::vector<std::uint8_t>& storage) const = 0;
  // The first `maxBytes` bytes of it (all of a shorter one), when it is there.
  virtual std::optional<std::span<const std::uint8_t>> readPrefix(
      std::string_view name, std::size_t maxBytes, std::vector<std::uint8_t>& storage) const = 0;
};

// The temp catalog of an application folder, as an unpack has left it.
class CatalogMembers final : public SkinMembers {
 public:
  explicit CatalogMembers(const std::filesystem::path& appFolder);
  bool mayHold(std::string_view name) const override;
  bool mayHoldStartingWith(std::string_view prefix) const override;
  std::vector<int> numbersMayHold(std::string_view prefix, std::string_view suffix,
                                  int last) const override;
  std::optional<std::span<const std::uint8_t>> read(
      std::string_view name, std::size_t maxBytes,
      std::vector<std::uint8_t>& storage) const override;
  std::optional<std::span<const std::uint8_t>> readPrefix(
      std::string_view name, std::size_t maxBytes,
      std::vector<std::uint8_t>& storage) const override;

 private:
  std::filesystem::path path(std::string_view name) const;
  // The catalog's path with its separator, in UTF-8; a member's name is appended to it.
  const std::string catalog_;
  const FolderNames names_;
};

// How a file system matches the names of a folder: Windows without regard to case (and folding
// the dotless i and the long s to i and s, as it does), the others byte for byte.
enum class NameMatch : std::uint8_t { IgnoreCase, Exact };
#ifdef _WIN32
inline constexpr NameMatch kFileSystemNameMatch = NameMatch::IgnoreCase;
#else
inline constexpr NameMatch kFileSystemNameMatch = NameMatch::Exact;
#endif

// The members of one package as an unpack into the temp catalog would leave them there, held in
// memory: each under its name as the file system would take it (a later member of a name replaces
// an earlier one, as a file written again does), the names a file could not have left out. Only
// what a skin load may read is kept: "set.txt" and the pictures (".bmp"); the rest is dropped
// as it is read.
class MemberCatalog final : public SkinMembers {
 public:
  enum class Outcome : std::uint8_t {
    Read,
    Missing,     // no such file
    Unreadable,  // no regular file, or one that cannot be opened
    TooLarge,    // its members to keep hold more than the limit
  };
  struct Reading;
  // Scans the package file. Members past `maxBytes` in all are not kept, and the outcome says so.
  static Reading read(const std::filesystem::path& package, const AnsiCodec& codec,
                      std::size_t maxBytes, NameMatch match = kFileSystemNameMatch);
  // The same over bytes in memory (tests and fuzzing).
  static MemberCatalog fromBytes(std::span<const std::uint8_t> package, const AnsiCodec& codec,
                                 NameMatch match = kFileSystemNameMatch);

  bool mayHold(std::string_view name) const override;
  bool mayHoldStartingWith(std::string_view prefix) const override;
  std::vector<int> numbersMayHold(std::string_view prefix, std::string_view suffix,
                                  int last) const override;
  std::optional<std::span<const std::uint8_t>> read(
      std::string_view name, std::size_t maxBytes,
      std::vector<std::uint8_t>& storage) const override;
  std::optional<std::span<const std::uint8_t>> readPrefix(
      std::string_view name, std::size_t maxBytes,
      std::vector<std::uint8_t>& storage) const override;

  std::size_t memberCount() const { return members_.size(); }
  // The bytes of every member held.
  std::size_t bytes() const { return bytes_; }
  bool holdsSettings() const { return mayHold("set.txt"); }

 private:
  class Sink;
  explicit MemberCatalog(NameMatch match) : match_(match) {}
  // The name as the file system compares it.
  std::string key(std::string_view utf8Name) const;

  NameMatch match_;
  std::unordered_map<std::string, std::vector<std::uint8_t>> members_;
  std::size_t bytes_ = 0;
};

struct MemberCatalog::Reading {
  Outcome outcome;
  MemberCatalog catalog;
};

}  // namespace sv
