// The recipe table, the writing of a skin source folder and the drawing helpers.
#include "forge.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/paths.h"
#include "recipes.h"

namespace sv::forge {
namespace {

constexpr SkinRecipe kRecipes[] = {
    {"example", "80 x 24 dark panel, seven-segment HH:MM:SS, all five animations",
     &makeExampleSkin},
};

std::string quoted(const std::filesystem::path& p) {
  return "\"" + pathToUtf8(p) + "\"";
}

std::string writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  OutputFile file = OutputFile::create(path);
  if (!file.isOpen()) return quoted(path) + ": cannot be created";
  const bool written = file.write(bytes);
  if (!file.close() || !written) return quoted(path) + ": cannot be written";
  return {};
}

}  // namespace

std::span<const SkinRecipe> skinRecipes() {
  return kRecipes;
}

const SkinRecipe* findRecipe(std::string_view name) {
  for (const SkinRecipe& r : kRecipes) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

std::string writeSkinSource(const SkinSource& skin, const std::filesystem::path& folder) {
  if (!skin.problems.empty()) return skin.problems.front();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    return quoted(folder) + ": cannot create the folder" + (ec ? ": " + ec.message() : "");
  }
  std::set<std::string> names = {"set.txt"};
  for (const auto& [name, picture] : skin.pictures) {
    if (!names.insert(name).second) return "the skin has two pictures named \"" + name + "\"";
  }
  // A picture an earlier version of the recipe drew, and this one does not, must not reach the
  // package.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && !names.count(pathToUtf8(entry.path().filename()))) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
  const std::string setTxt = skin.settings.text();
  std::string failure = writeFileBytes(
      folder / "set.txt",
      std::span(reinterpret_cast<const std::uint8_t*>(setTxt.data()), setTxt.size()));
  if (!failure.empty()) return failure;
  for (const auto& [name, picture] : skin.pictures) {
    failure = writeFileBytes(folder / pathFromUtf8(name), encodeBmp24(picture));
    if (!failure.empty()) return failure;
  }
  return {};
}

void Sprite::paint(int x, int y, Pixel colour) {
  if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return;
  picture.set(x, y, colour);
  mask.set(x, y, kBlack);
}

void Sprite::paintRect(int x, int y, int width, int height, Pixel colour) {
  for (int row = y; row < y + height; ++row) {
    for (int col = x; col < x + width; ++col) paint(col, row, colour);
  }
}

Pixel mix(Pixel a, Pixel b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
  };
  return rgb(channel(redOf(a), redOf(b)), channel(greenOf(a), greenOf(b)),
             channel(blueOf(a), blueOf(b)));
}

bool insideRoundedRect(int x, int y, int width, int height, int radius) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // The pixel's centre against the nearest point of the rectangle shrunk by the radius.
  const double px = x + 0.5, py = y + 0.5, r = radius;
  const double cx = std::clamp(px, r, std::max(r, width - r));
  const double cy = std::clamp(py, r, std::max(r, height - r));
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

std::uint8_t segmentsOf(int digit) {
  //                                   0     1     2     3     4     5     6     7     8     9
  static constexpr std::uint8_t kSegments[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  return digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
}

}  // namespace sv::forge
