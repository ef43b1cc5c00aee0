/*
 * Assembles skin fixtures as byte strings in memory; only the refused-package fixtures go to disk.
 * The two builders append to or overwrite one string and return themselves, so calls chain and the
 * order of calls is the order of bytes in a package. The plain and holed skins are layered on
 * them: a settings text and solid bitmaps become members, behind a count tag that the callers
 * state by hand. A builder checks the widths it is given and throws std::invalid_argument, so a
 * mistyped fixture stops the test early.
 */
#include "support/skin_builder.h"

#include <algorithm>
#include <stdexcept>

#include "core/paths.h"
#include "skin/skin_settings.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"

namespace sv::test {

// With a length of 1189 this gives 29 lines of 40 dots and a line feed, the last one being the
// final byte.
SetTxtBuilder::SetTxtBuilder() : bytes_(kSetTxtLength, '.') {
  // Lines like a real file has them; they are not interpreted.
  for (std::size_t i = 40; i < bytes_.size(); i += 41) bytes_[i] = '\n';
}

// Set fields before truncating: once the text is shorter, a field that starts past its end makes
// std::string::replace throw std::out_of_range.
SetTxtBuilder& SetTxtBuilder::set(std::string_view fieldName, std::string_view value) {
  for (const SkinFieldSpec& f : kSkinFields) {
    if (f.name != fieldName) continue;
    if (value.size() != f.width)
      throw std::invalid_argument("wrong width for " + std::string(fieldName));
    // Positions count from 1, so position 1 is index 0. Equal widths keep every later field in its
    // place.
    bytes_.replace(static_cast<std::size_t>(f.position) - 1, f.width, value);
    return *this;
  }
  throw std::invalid_argument("no field " + std::string(fieldName));
}

SetTxtBuilder& SetTxtBuilder::truncate(std::size_t length) {
  // Without the minimum, a length past the end would grow the text with zero bytes.
  bytes_.resize(std::min(length, bytes_.size()));
  return *this;
}

// The eight characters are split 2, 4 and 2 by dots: "03000002" is stored as "03.0000.02".
PackageBuilder::PackageBuilder(std::string_view stamp, char flag) {
  if (stamp.size() != 8) throw std::invalid_argument("a stamp has eight characters");
  bytes_ = "test package head text...";  // bytes 1-25
  bytes_.push_back(flag);                // 26
  bytes_.append(stamp.substr(0, 2));     // 27-28
  bytes_.push_back('.');                 // 29
  bytes_.append(stamp.substr(2, 4));     // 30-33
  bytes_.push_back('.');                 // 34
  bytes_.append(stamp.substr(6, 2));     // 35-36
}

PackageBuilder& PackageBuilder::raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

// The number is written as given and not compared with the members that follow, so a fixture can
// state another count.
PackageBuilder& PackageBuilder::count(int n) {
  bytes_.append("<total_files=").append(std::to_string(n)).append("|>");
  return *this;
}

// The size is that of the content in bytes: "back.bmp" holding "BM" becomes
// <new_file=back.bmp|2|>BM.
PackageBuilder& PackageBuilder::member(std::string_view name, std::string_view content) {
  bytes_.append("<new_file=").append(name).append("|").append(std::to_string(content.size()));
  bytes_.append("|>").append(content);
  return *this;
}

SetTxtBuilder plainSetTxt() {
  SetTxtBuilder set;
  set.set("backOn", "1").set("backMaskMode", "1");
  return set;
}

std::vector<std::pair<std::string, std::string>> plainSkinMembers(const PlainSkin& skin) {
  return {{"set.txt", skin.setTxt},
          {"back.bmp", solidBmp(skin.size.width, skin.size.height, skin.colour)},
          {"backm.bmp", solidBmp(skin.size.width, skin.size.height, kBlack)}};
}

PackageBuilder& addPlainSkin(PackageBuilder& package, const PlainSkin& skin) {
  for (const auto& [name, bytes] : plainSkinMembers(skin)) package.member(name, bytes).crlf();
  return package;
}

std::string plainSkinPackage(const PlainSkin& skin, std::string_view stamp, char flag) {
  PackageBuilder package(stamp, flag);
  package.count(3).crlf();
  // The string is copied into the return value before the local builder is destroyed.
  return addPlainSkin(package, skin).bytes();
}

std::string holedSkinPackage(const HoledSkin& skin) {
  const auto holed = [&skin](Pixel colour) {
    Bitmap b(skin.size.width, skin.size.height, colour);
    // A hole larger than the picture is cut to it, so set() stays within the bitmap.
    for (int y = 0; y < std::min(skin.hole.height, skin.size.height); ++y) {
      for (int x = 0; x < std::min(skin.hole.width, skin.size.width); ++x) b.set(x, y, kWhite);
    }
    return bmpFile(bmp24(b));
  };
  PackageBuilder package;
  package.count(skin.dark ? 5 : 3).crlf();
  package.member("set.txt", plainSetTxt().bytes()).crlf();
  package.member("back.bmp", holed(skin.colour)).crlf();
  package.member("backm.bmp", holed(kBlack)).crlf();
  if (skin.dark) {
    package.member("dark.back.bmp", holed(*skin.dark)).crlf();
    package.member("dark.backm.bmp", holed(kBlack)).crlf();
  }
  return package.bytes();
}

std::vector<RefusedPackage> makeRefusedPackages(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "folder.qxs");
  writeFile(folder / "empty.qxs", "");
  writeFile(folder / "nosettings.qxs", PackageBuilder().count(1).member("back.bmp", "BM").bytes());
  // A complete plain skin, so only the file's extension sets it apart from a package that loads.
  writeFile(folder / "skin.zip", plainSkinPackage(PlainSkin{}));
  const auto full = [&folder](const std::string& name) {
    return "\"" + pathToUtf8(folder / pathFromUtf8(name)) + "\"";
  };
  const std::string notInstalled = ".\r\nОболочка не установлена.";
  const std::string noSkin = " не является оболочкой Sellvantorium.";
  return {
      {"missing.qxs", "Не удалось прочитать файл " + full("missing.qxs") + notInstalled},
      {"folder.qxs", "Не удалось прочитать файл " + full("folder.qxs") + notInstalled},
      {"empty.qxs", "Файл " + full("empty.qxs") + noSkin + "\r\nОболочка не установлена."},
      {"nosettings.qxs",
       "Файл " + full("nosettings.qxs") + noSkin + "\r\nОболочка не установлена."},
      {"skin.zip", "Файл " + full("skin.zip") + noSkin +
                       "\r\nОболочки Sellvantorium — это файлы с расширением .qxs."},
  };
}

}  // namespace sv::test
