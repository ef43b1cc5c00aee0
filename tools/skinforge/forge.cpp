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
#include "skin/taskbar_tone.h"

namespace sv::forge {
namespace {

// Finds a skin's recipe by name, supplies the drawing helpers the recipes share, and writes a
// finished skin to disk as set.txt and 24-bit BMP files. A shape starts as a Coverage, a share
// from 0 to 1 for each pixel; mix, shadeFilter or fixed thresholds turn that into colours, and
// Sprite keeps a picture and its mask in step. The results gather in a SkinSource, and the disk is
// touched only once writeSkinSource gets it. Failures come back as text, and an empty string means
// success.
constexpr SkinRecipe kRecipes[] = {
    {"amber", "65 x 24 four glowing tubes, HH:MM, blinking neon lamps", &makeAmberSkin},
    {"analog", "66 x 24 round dial with hour, minute and second hands, HH:MM beside it",
     &makeAnalogSkin},
    {"duo", "88 x 40 large HH:MM over a line filling with the seconds, a set for dark taskbars",
     &makeDuoSkin},
    {"example", "80 x 24 dark panel, seven-segment HH:MM:SS, all five animations",
     &makeExampleSkin},
    {"ink", "44 x 19 transparent face, bold black H:MM", &makeInkSkin},
    {"lcd", "84 x 24 pocket LCD, black HH:MM:SS on a cycling warm backlight", &makeLcdSkin},
    {"night", "80 x 24 starry sky, pale HH:MM, moon phases by the hour, a shooting star",
     &makeNightSkin},
    {"orbit", "88 x 21 pill dial, HH:MM, hour, minutes and a seconds dot round the edge",
     &makeOrbitSkin},
};

std::string quoted(const std::filesystem::path& p) {
  return "\"" + pathToUtf8(p) + "\"";
}

std::string writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  OutputFile file = OutputFile::create(path);
  if (!file.isOpen()) return quoted(path) + ": cannot be created";
  const bool written = file.write(bytes);
  // close() stands first in the test so that it runs even after a failed write, and a failure that
  // shows only on closing is reported too.
  if (!file.close() || !written) return quoted(path) + ": cannot be written";
  return {};
}

}  // namespace

std::span<const SkinRecipe> skinRecipes() {
  return kRecipes;
}

// The match is exact. The pointer leads into the static table, so it stays valid for the whole
// run; an unknown name gives null.
const SkinRecipe* findRecipe(std::string_view name) {
  for (const SkinRecipe& r : kRecipes) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// The order matters: a recorded problem stops everything before the folder is created, and all
// names are checked before any old file is deleted. Old files go next, then the set folders are
// made, and the writing comes last.
std::string writeSkinSource(const SkinSource& skin, const std::filesystem::path& folder) {
  if (!skin.problems.empty()) return skin.problems.front();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    return quoted(folder) + ": cannot create the folder" + (ec ? ": " + ec.message() : "");
  }
  // Starting with set.txt spares that file in the clean-up below and makes a picture of the same
  // name count as a duplicate.
  std::set<std::string> names = {"set.txt"};
  std::set<std::string> setFolders;
  for (const auto& [name, picture] : skin.pictures) {
    if (!names.insert(name).second) return "the skin has two pictures named \"" + name + "\"";
    // A name like "a/b.bmp" belongs to a set and yields the folder "a"; names without a slash lie
    // in the skin's own folder.
    if (const auto slash = name.find('/'); slash != std::string::npos) {
      setFolders.insert(name.substr(0, slash));
    }
  }
  // A picture an earlier version of the recipe drew, and this one does not, must not reach the
  // package: in the folder, and in the folder of each kind's set.
  for (const TaskbarTone tone : kTaskbarTones) {
    const std::string set(toneName(tone));
    const std::filesystem::path sub = folder / set;
    if (!std::filesystem::is_directory(sub, ec)) continue;
    // A skin without pictures for this tone loses the whole subfolder; otherwise only the files it
    // no longer names are removed.
    if (!setFolders.count(set)) {
      std::filesystem::remove_all(sub, ec);
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(sub, ec)) {
      if (entry.is_regular_file() &&
          !names.count(set + "/" + pathToUtf8(entry.path().filename()))) {
        std::filesystem::remove(entry.path(), ec);
      }
    }
  }
  // Any regular file here that the skin does not name is deleted, whatever its type, so the folder
  // must hold nothing but the skin's source. Subfolders are left alone by this loop.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && !names.count(pathToUtf8(entry.path().filename()))) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
  for (const std::string& set : setFolders) {
    std::filesystem::create_directory(folder / set, ec);
    // create_directory also returns false for a folder that already exists, so the outcome is
    // judged by whether the folder is there.
    if (!std::filesystem::is_directory(folder / set)) {
      return quoted(folder / set) + ": cannot create the folder";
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

// Draws each digit twice from one coverage. The first set's ink is a filter under an all-white
// mask, the dark set's is opaque in two tones. A pixel covered by 0.5 becomes a 0x7F filter in the
// first and lightEdge in the second; one covered by 0.25 still filters at 0xBF but stays unpainted
// in the dark set.
void addInkFigures(SkinSource& skin, Pixel light, Pixel lightEdge) {
  for (int d = 0; d <= 9; ++d) {
    const Coverage& figure = boldFigure(d);
    const int w = figure.width(), h = figure.height();
    Bitmap ink(w, h, kWhite);
    Sprite lit(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double cover = figure.at(x, y);
        ink.set(x, y, shadeFilter(cover));
        if (cover >= 0.75) {
          lit.paint(x, y, light);
        } else if (cover >= 0.375) {
          lit.paint(x, y, lightEdge);
        }
      }
    }
    skin.add(pictureFile("", d), std::move(ink));
    skin.add(maskFile("", d), Bitmap(w, h, kWhite));
    skin.add(inSet(TaskbarTone::Dark, pictureFile("", d)), std::move(lit.picture));
    skin.add(inSet(TaskbarTone::Dark, maskFile("", d)), std::move(lit.mask));
  }
}

// The separator must stay a forward slash, because writeSkinSource splits names at it to find the
// set folders.
std::string inSet(TaskbarTone tone, std::string_view file) {
  return std::string(toneName(tone)) + "/" + std::string(file);
}

// Painting outside the sprite is ignored, so shapes may run over the edge. Black in the mask marks
// the pixel as the sprite's own, even where its colour is white.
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

// Cuts only on the right and at the bottom, so the top left corner, and with it the sprite's place
// on the face, stays put. A 1 x 2 mark at (14, 31) gives a 15 x 33 sprite, and a blank one shrinks
// to 1 x 1.
Sprite Sprite::trimmed() const {
  int width = 1, height = 1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The picture is tested too, since a recipe may set a filtering pixel there without touching
      // the mask.
      if (mask.at(x, y) != kWhite || picture.at(x, y) != kWhite) {
        width = std::max(width, x + 1);
        height = std::max(height, y + 1);
      }
    }
  }
  Sprite cut(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      cut.picture.set(x, y, picture.at(x, y));
      cut.mask.set(x, y, mask.at(x, y));
    }
  }
  return cut;
}

// Rounds to the nearest value: from 0 to 255 at 0.5 gives 128. A t outside 0 to 1 yields one of
// the two colours unchanged.
Pixel mix(Pixel a, Pixel b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
  };
  return rgb(channel(redOf(a), redOf(b)), channel(greenOf(a), greenOf(b)),
             channel(blueOf(a), blueOf(b)));
}

// Rounds the amount to the nearest quarter, with the limits halfway between steps: 0.3 counts as
// 0.25 and gives 0xBF. White leaves the taskbar as it is.
Pixel shadeFilter(double amount) {
  if (amount >= 0.875) return kBlack;
  if (amount >= 0.625) return rgb(0x3F, 0x3F, 0x3F);
  if (amount >= 0.375) return rgb(0x7F, 0x7F, 0x7F);
  if (amount >= 0.125) return rgb(0xBF, 0xBF, 0xBF);
  return kWhite;
}

bool insideRoundedRect(int x, int y, int width, int height, int radius) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // The pixel's centre against the nearest point of the rectangle shrunk by the radius.
  const double px = x + 0.5, py = y + 0.5, r = radius;
  // The inner max keeps the upper bound from falling below the lower one when the radius exceeds
  // half the size, which std::clamp does not allow. With radius 4, pixel (0, 0) is 3.5 off on both
  // axes, 24.5 against 16, so it lies outside; pixel (1, 1) gives 12.5 and lies inside.
  const double cx = std::clamp(px, r, std::max(r, width - r));
  const double cy = std::clamp(py, r, std::max(r, height - r));
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// Bit 0 stands for the first segment, in the order the caller's rectangles follow. A value that is
// no digit lights nothing.
std::uint8_t segmentsOf(int digit) {
  //                                   0     1     2     3     4     5     6     7     8     9
  static constexpr std::uint8_t kSegments[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  return digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
}

// Negative sizes become 0. The values are sized from the clamped members, so these must stay
// declared before values_.
Coverage::Coverage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      values_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0) {}

// The longest row sets the width; shorter rows are filled up with 0, as is any character not
// listed.
Coverage Coverage::fromRows(std::initializer_list<std::string_view> rows) {
  std::size_t width = 0;
  for (const std::string_view row : rows) width = std::max(width, row.size());
  Coverage c(static_cast<int>(width), static_cast<int>(rows.size()));
  int y = 0;
  for (const std::string_view row : rows) {
    for (std::size_t x = 0; x < row.size(); ++x) {
      const char ch = row[x];
      const double value = ch == '#'   ? 1.0
                           : ch == '*' ? 0.75
                           : ch == '+' ? 0.5
                           : ch == '-' ? 0.25
                                       : 0.0;
      c.set(static_cast<int>(x), y, value);
    }
    ++y;
  }
  return c;
}

// Outside the grid the coverage reads as 0, which lets glow look past the edges without checks of
// its own.
double Coverage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0;
  return values_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

void Coverage::set(int x, int y, double value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  values_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = std::clamp(value, 0.0, 1.0);
}

// Tests 16 points in each pixel, so 6 hits give 0.375. The larger of old and new value is kept
// rather than the sum, so overlapping strokes do not thicken each other's soft edges.
void Coverage::add(const std::function<bool(double, double)>& inside) {
  constexpr int kSamples = 4;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
        }
      }
      set(x, y, std::max(at(x, y), hits / double(kSamples * kSamples)));
    }
  }
}

// Returns the halo alone and leaves this coverage unchanged. A covered pixel counts towards its
// own glow at full weight.
Coverage Coverage::glow(double radius, double strength) const {
  Coverage halo(width_, height_);
  const int reach = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // The brightest contribution of any covered pixel nearby, falling off with distance, so
      // that a thin stroke glows as brightly as a thick one.
      double best = 0.0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const double d = std::sqrt(double(dx * dx + dy * dy));
          if (d > radius) continue;
          // Dividing by radius + 1 keeps a faint light at the very rim: with radius 3, a pixel 3
          // away still gets 0.25 squared, 0.0625.
          const double falloff = 1.0 - d / (radius + 1.0);
          best = std::max(best, at(x + dx, y + dy) * falloff * falloff);
        }
      }
      halo.set(x, y, best * strength);
    }
  }
  return halo;
}

// Clamping t to the segment gives strokes round ends: from (0, 0) to (10, 0), the point (13, 4) is
// measured to the end, 5 away. A segment of no length acts as a point.
double distanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

std::string pictureFile(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n) + ".bmp";
}

// The "m" after the number is what pairs a mask with its picture: "sani7m.bmp" goes with
// "sani7.bmp".
std::string maskFile(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n) + "m.bmp";
}

void showTimeUnit(SkinSource& skin, std::string_view unit, std::string_view zeroMode, int tensX,
                  int unitsX, int y) {
  const std::string u(unit);
  skin.set(u + "On", "1");
  skin.set(u + "ZeroMode", zeroMode);
  skin.setNumber(u + "TensX", tensX);
  skin.setNumber(u + "TensY", y);
  skin.setNumber(u + "UnitsX", unitsX);
  skin.setNumber(u + "UnitsY", y);
}

void hideTimeUnit(SkinSource& skin, std::string_view unit) {
  skin.set(std::string(unit) + "On", "0");
}

void setColourComponent(SkinSource& skin, std::string_view colour, const ColourComponent& c) {
  const std::string name(colour);
  skin.set(name + "Mode", c.mode);
  skin.set(name + "Direction", c.direction);
  skin.setNumber(name + "Step", c.step);
  skin.setNumber(name + "Limit", c.limit);
}

// Takes the full prefix of the fields, such as "upAni", whereas setTimeAnimation appends "Ani" to
// the unit itself.
void setLoop(SkinSource& skin, std::string_view layer, std::string_view maskMode, int delay,
             int lastFrame) {
  const std::string name(layer);
  skin.set(name + "On", "1");
  skin.set(name + "MaskMode", maskMode);
  skin.setNumber(name + "Delay", delay);
  skin.setNumber(name + "LastFrame", lastFrame);
}

// lastFrame is an index, not a count: 60 frames are given as 59.
void setTimeAnimation(SkinSource& skin, std::string_view unit, std::string_view maskMode,
                      std::string_view layer, bool scaled, int lastFrame) {
  const std::string name = std::string(unit) + "Ani";
  skin.set(name + "On", "1");
  skin.set(name + "MaskMode", maskMode);
  skin.set(name + "Layer", layer);
  skin.set(name + "Scaled", scaled ? "1" : "0");
  skin.setNumber(name + "LastFrame", lastFrame);
}

// Expects whole field names such as "upAniOn" and sets nothing else of those layers.
void switchOff(SkinSource& skin, std::initializer_list<std::string_view> onFields) {
  for (const std::string_view field : onFields) skin.set(field, "0");
}

}  // namespace sv::forge
