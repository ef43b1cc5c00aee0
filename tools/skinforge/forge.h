// skinforge: the skins of this project, drawn by program. Each skin is a recipe that paints its
// bitmaps and fills its settings; the tool writes them as a skin source folder (set.txt and BMP
// files) that `qxskin pack` turns into a package.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "skin/set_txt_writer.h"

namespace sv::forge {

// What a skin source folder holds: "set.txt" and the pictures by file name.
struct SkinSource {
  SetTxtWriter settings;
  std::vector<std::pair<std::string, Bitmap>> pictures;
  // Fields a recipe tried to set and could not (a misspelt name, a value too wide); a skin with
  // problems is never written.
  std::vector<std::string> problems;

  void add(std::string name, Bitmap picture) {
    pictures.emplace_back(std::move(name), std::move(picture));
  }
  void set(std::string_view field, std::string_view value) {
    if (!settings.set(field, value)) problem(field, value);
  }
  void setNumber(std::string_view field, int value) {
    if (!settings.setNumber(field, value)) problem(field, std::to_string(value));
  }

 private:
  void problem(std::string_view field, std::string_view value) {
    problems.push_back("the field \"" + std::string(field) + "\" cannot take \"" +
                       std::string(value) + "\"");
  }
};

struct SkinRecipe {
  std::string_view name;     // the package is <name>.qxs
  std::string_view summary;  // one line for `skinforge --list`
  SkinSource (*make)();
};

// Every skin of the project, in the order of their names.
std::span<const SkinRecipe> skinRecipes();
const SkinRecipe* findRecipe(std::string_view name);

// Writes "set.txt" and every picture (24-bit BMP) into `folder`, which is created if need be;
// files of the folder that the skin does not have are removed, so the folder is exactly the skin.
// Returns an empty string on success, else a message that names the file and the reason.
std::string writeSkinSource(const SkinSource& skin, const std::filesystem::path& folder);

// --- Drawing helpers shared by the recipes ---------------------------------------------------

// A sprite as a skin stores it: the picture on a white ground and its mask, black where the
// sprite is solid and white where whatever lies beneath shows through.
struct Sprite {
  Bitmap picture;
  Bitmap mask;

  Sprite(int width, int height) : picture(width, height, kWhite), mask(width, height, kWhite) {}
  // A solid pixel of the sprite; outside the sprite's extent nothing happens.
  void paint(int x, int y, Pixel colour);
  void paintRect(int x, int y, int width, int height, Pixel colour);
};

// The colour a fraction t (0 to 1) of the way from a to b.
Pixel mix(Pixel a, Pixel b, double t);

// True when (x, y) lies inside a width x height rectangle at the origin with corners rounded to
// `radius` pixels.
bool insideRoundedRect(int x, int y, int width, int height, int radius);

// The seven segments a to g of a digit, as bits (a = bit 0 ... g = bit 6).
std::uint8_t segmentsOf(int digit);

}  // namespace sv::forge
