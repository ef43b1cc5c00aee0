// Builders for the test fixtures of skins: a "set.txt" with fields at their byte positions,
// packages assembled tag by tag, and the plain skin that most tests of the whole program load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bitmap.h"

namespace sv::test {

// A "set.txt" of 1189 bytes: filler text everywhere, each named field written at its position.
class SetTxtBuilder {
 public:
  SetTxtBuilder();
  // Writes `value` at the field's position; the value must be exactly the field's width.
  SetTxtBuilder& set(std::string_view fieldName, std::string_view value);
  // Truncates the file to its first `length` bytes.
  SetTxtBuilder& truncate(std::size_t length);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A package: the 36-byte head, then tags and contents exactly as appended.
class PackageBuilder {
 public:
  // A head with the given eight stamp characters and flag byte at 26.
  explicit PackageBuilder(std::string_view stamp = "03000002", char flag = ' ');
  PackageBuilder& raw(std::string_view bytes);
  PackageBuilder& count(int n);
  PackageBuilder& member(std::string_view name, std::string_view content);
  PackageBuilder& crlf() { return raw("\r\n"); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The set.txt of the plain skin: an opaque background (backOn 1, backMaskMode 1), nothing else.
SetTxtBuilder plainSetTxt();

// The plain skin: that set.txt, back.bmp of one colour and its black mask backm.bmp. Its face is
// the colour all over, of the background's size (60 x 20 is the tray clock of the headless
// toolkit, so the face fills it).
struct PlainSkin {
  Pixel colour = kBlack;
  Size size{60, 20};
  std::string setTxt = plainSetTxt().bytes();
};

// Its members in package order: set.txt, back.bmp, backm.bmp.
std::vector<std::pair<std::string, std::string>> plainSkinMembers(const PlainSkin& skin);

// Appends those members to a package, each followed by a line break.
PackageBuilder& addPlainSkin(PackageBuilder& package, const PlainSkin& skin);

// A package of the plain skin alone: the head with the given stamp and flag, a count tag of 3,
// a line break, the members.
std::string plainSkinPackage(const PlainSkin& skin, std::string_view stamp = "03000002",
                             char flag = ' ');

// The holed skin: the plain skin whose background leaves a `hole` at its top-left corner
// transparent (white under a white mask), so that the face's ground shows there; with `dark`, a
// set for dark taskbars whose background is that colour, with the same hole.
struct HoledSkin {
  Pixel colour = kBlack;
  Size size{60, 20};
  Size hole{10, 4};
  std::optional<Pixel> dark;
};
std::string holedSkinPackage(const HoledSkin& skin);

// What is no skin package, made in `folder`, each with the message an install (and a try) gives
// it: a name that is not there, a folder, an empty file, a package without set.txt, and a zip.
struct RefusedPackage {
  std::string name;
  std::string message;
};
std::vector<RefusedPackage> makeRefusedPackages(const std::filesystem::path& folder);

}  // namespace sv::test
