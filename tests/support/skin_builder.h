// Builders for the test fixtures of skins: a "set.txt" with fields at their byte positions, and
// packages assembled tag by tag.
#pragma once

#include <cstdint>
#include <map>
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

// A solid bitmap as a 24-bit BMP file.
std::string solidBmp(int width, int height, Pixel colour);

}  // namespace sv::test
