/*
 * Serves a skin load its members from two sources: files of the temp catalog, read from disk at
 * each request, or a package scanned once into a map. For the map, read() or fromBytes() runs
 * scanPackage with a Sink, which filters members by name and gathers their bytes. Storing and
 * looking up both go through key(), so a name is found however its case was written under
 * IgnoreCase. Spans point into the caller's storage for disk members and into the map for held
 * ones.
 */
#include "skin/skin_members.h"

#include <algorithm>
#include <charconv>

#include "core/byte_io.h"
#include "core/paths.h"

namespace sv {

namespace {

// The size test comes first: for a shorter s the subtraction would wrap and substr would throw.
bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// What a skin load may read: its settings and its pictures.
bool loaderMayRead(std::string_view key) {
  // Compares small letters exactly, so it needs the key, not the raw name: under IgnoreCase
  // "Back.BMP" arrives as "back.bmp" and is kept, under Exact it is dropped.
  return key == "set.txt" || endsWith(key, ".bmp");
}

}  // namespace

CatalogMembers::CatalogMembers(const std::filesystem::path& appFolder)
    : catalog_(pathToUtf8(appPath(appFolder, kTempCatalogPrefix))),
      names_(FolderNames::read(appPath(appFolder, kTempCatalog))) {}

bool CatalogMembers::mayHold(std::string_view name) const {
  return names_.mayHold(name);
}

bool CatalogMembers::mayHoldStartingWith(std::string_view prefix) const {
  return names_.mayHoldStartingWith(prefix);
}

std::vector<int> CatalogMembers::numbersMayHold(std::string_view prefix, std::string_view suffix,
                                                int last) const {
  return names_.numbersMayHold(prefix, suffix, last);
}

std::filesystem::path CatalogMembers::path(std::string_view name) const {
  std::string p = catalog_;
  p.append(name);
  return pathFromUtf8(p);
}

std::optional<std::span<const std::uint8_t>> CatalogMembers::read(
    std::string_view name, std::size_t maxBytes, std::vector<std::uint8_t>& storage) const {
  auto bytes = readWholeFile(path(name), maxBytes);
  if (!bytes) return std::nullopt;
  // The bytes move into the caller's storage, so the span lasts until the caller changes it; on
  // failure storage stays as it was.
  storage = std::move(*bytes);
  return std::span<const std::uint8_t>(storage);
}

std::optional<std::span<const std::uint8_t>> CatalogMembers::readPrefix(
    std::string_view name, std::size_t maxBytes, std::vector<std::uint8_t>& storage) const {
  auto bytes = readFilePrefix(path(name), maxBytes);
  if (!bytes) return std::nullopt;
  storage = std::move(*bytes);
  return std::span<const std::uint8_t>(storage);
}

std::string MemberCatalog::key(std::string_view utf8) const {
  if (match_ == NameMatch::Exact) return std::string(utf8);
  std::string k;
  k.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c >= 'A' && c <= 'Z') {
      k.push_back(static_cast<char>(c - 'A' + 'a'));
      continue;
    }
    // The dotless i (U+0131) and the long s (U+017F) are I and S in upper case, as Windows
    // compares names.
    if (i + 1 < utf8.size()) {
      // Both letters take two bytes in UTF-8 and fold to one, hence the extra step of i below.
      const auto a = static_cast<std::uint8_t>(c), b = static_cast<std::uint8_t>(utf8[i + 1]);
      if (a == 0xC4 && b == 0xB1) {
        k.push_back('i');
        ++i;
        continue;
      }
      if (a == 0xC5 && b == 0xBF) {
        k.push_back('s');
        ++i;
        continue;
      }
    }
    k.push_back(c);
  }
  return k;
}

// Keeps each member the loader may read under its key, up to the limit in all.
class MemberCatalog::Sink final : public MemberSink {
 public:
  Sink(MemberCatalog& catalog, const AnsiCodec& codec, std::size_t maxBytes)
      : catalog_(catalog), codec_(codec), maxBytes_(maxBytes) {}

  bool beginMember(std::string_view ansiName, std::int32_t) override {
    // Cleared first, so that the bytes of a refused member cannot land in the one before.
    current_ = nullptr;
    const auto utf8 = codec_.toUtf8(ansiName);
    // The names a file could not have (the temp catalog would hold no such file).
    if (!utf8 || !isPlainMemberName(*utf8)) return false;
    std::string k = catalog_.key(*utf8);
    if (!loaderMayRead(k)) return false;
    // Written again: the file holds the later member only.
    std::vector<std::uint8_t>& bytes = catalog_.members_[std::move(k)];
    // The replaced copy leaves the total before its bytes go: 300 bytes written again as 200 take
    // bytes_ from 300 to 0, then to 200. A new name subtracts 0.
    catalog_.bytes_ -= bytes.size();
    bytes.clear();
    // Stays valid while the map grows, since an unordered_map does not move its elements on a
    // rehash.
    current_ = &bytes;
    return true;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    if (!current_) return;
    // The limit counts all members together: with 90 of 100 bytes held, a piece of 10 fits and one
    // of 11 does not. The rest of that member is then ignored, but its earlier pieces stay, so a
    // TooLarge catalog may hold a member cut short.
    if (catalog_.bytes_ + bytes.size() > maxBytes_) {
      overflowed_ = true;
      current_ = nullptr;
      return;
    }
    current_->insert(current_->end(), bytes.begin(), bytes.end());
    catalog_.bytes_ += bytes.size();
  }
  void endMember() override { current_ = nullptr; }
  bool overflowed() const { return overflowed_; }

 private:
  MemberCatalog& catalog_;
  const AnsiCodec& codec_;
  std::size_t maxBytes_;
  std::vector<std::uint8_t>* current_ = nullptr;
  bool overflowed_ = false;
};

MemberCatalog::Reading MemberCatalog::read(const std::filesystem::path& package,
                                           const AnsiCodec& codec, std::size_t maxBytes,
                                           NameMatch match) {
  Reading r{Outcome::Read, MemberCatalog(match)};
  InputFile file = InputFile::open(package);
  // Tested before isOpen(), so that a missing file is told apart from one that cannot be opened.
  if (file.status() == OpenStatus::NotFound) {
    r.outcome = Outcome::Missing;
    return r;
  }
  if (!file.isOpen()) {
    r.outcome = Outcome::Unreadable;
    return r;
  }
  ByteStream stream(file);
  Sink sink(r.catalog, codec, maxBytes);
  scanPackage(stream, sink);
  if (sink.overflowed()) r.outcome = Outcome::TooLarge;
  return r;
}

MemberCatalog MemberCatalog::fromBytes(std::span<const std::uint8_t> package,
                                       const AnsiCodec& codec, NameMatch match) {
  MemberCatalog catalog(match);
  ByteStream stream(package);
  Sink sink(catalog, codec, package.size());
  scanPackage(stream, sink);
  return catalog;
}

bool MemberCatalog::mayHold(std::string_view name) const {
  return members_.contains(key(name));
}

bool MemberCatalog::mayHoldStartingWith(std::string_view prefix) const {
  const std::string p = key(prefix);
  return std::any_of(members_.begin(), members_.end(),
                     [&p](const auto& m) { return m.first.starts_with(p); });
}

std::vector<int> MemberCatalog::numbersMayHold(std::string_view prefix, std::string_view suffix,
                                               int last) const {
  std::vector<int> numbers;
  if (last < 0) return numbers;
  const std::string p = key(prefix), s = key(suffix);
  for (const auto& [k, bytes] : members_) {
    // With "dark." and ".bmp", "dark.7.bmp" has 10 characters against 9 and leaves "7". "dark.bmp"
    // matches both ends only by sharing the dot; its 8 characters rule it out.
    if (k.size() <= p.size() + s.size() || !k.starts_with(p) || !k.ends_with(s)) continue;
    const std::string_view digits =
        std::string_view(k).substr(p.size(), k.size() - p.size() - s.size());
    // A number as the loader writes it: decimal, without leading zeros.
    if (digits.size() > 1 && digits[0] == '0') continue;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole middle must be the number: "3m" stops at the m and is refused, as is a value too
    // large for int.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0 || n > last) continue;
    numbers.push_back(n);
  }
  // The map has no order of its own, and callers are promised increasing numbers.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::optional<std::span<const std::uint8_t>> MemberCatalog::read(std::string_view name,
                                                                 std::size_t maxBytes,
                                                                 std::vector<std::uint8_t>&) const {
  const auto it = members_.find(key(name));
  // The span refers to the held bytes without a copy, so the catalog must outlive it; storage is
  // not touched.
  if (it == members_.end() || it->second.size() > maxBytes) return std::nullopt;
  return std::span<const std::uint8_t>(it->second);
}

std::optional<std::span<const std::uint8_t>> MemberCatalog::readPrefix(
    std::string_view name, std::size_t maxBytes, std::vector<std::uint8_t>&) const {
  const auto it = members_.find(key(name));
  if (it == members_.end()) return std::nullopt;
  return std::span<const std::uint8_t>(it->second).first(std::min(maxBytes, it->second.size()));
}

}  // namespace sv
