// skinforge: the skins of this project, drawn by program. Each skin is a recipe that paints its
// bitmaps and fills its settings; the tool writes them as a skin source folder (set.txt and BMP
// files) that `qxskin pack` turns into a package.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "skin/set_txt_writer.h"
#include "skin/taskbar_tone.h"

namespace sv::forge {

// What a skin source folder holds: "set.txt" and the pictures by file name; a picture of a
// kind's set (for dark or for light taskbars) is named "dark/NAME" or "light/NAME" (inSet).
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

// Writes "set.txt" and every picture (24-bit BMP) into `folder`, which is created if need be,
// a set's pictures into the folder of the set; files of these folders that the skin does not
// have are removed, and a set folder the skin has no pictures for, so the folder is exactly the
// skin.
// Returns an empty string on success, else a message that names the file and the reason.
std::string writeSkinSource(const SkinSource& skin, const std::filesystem::path& folder);

// The name of picture `file` of the set for `tone` taskbars: "dark/7.bmp".
std::string inSet(TaskbarTone tone, std::string_view file);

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
  // The sprite cut down to the rectangle from its top-left corner to the last pixel that shows
  // anything; at least 1 x 1. A layer is drawn from the face's corner, so nothing moves, and a
  // frame with little in it takes little room in the package.
  Sprite trimmed() const;
};

// The colour a fraction t (0 to 1) of the way from a to b.
Pixel mix(Pixel a, Pixel b, double t);

// A picture pixel that, left unmasked, darkens whatever lies beneath by about `amount` (0 to 1):
// black for all of it, white for none. The picture is ANDed with the ground bit by bit, so the
// steps between clear the top bits of every channel; on any light ground they darken it by
// about a quarter, a half and three quarters. For soft edges over a ground the skin cannot know.
Pixel shadeFilter(double amount);

// True when (x, y) lies inside a width x height rectangle at the origin with corners rounded to
// `radius` pixels.
bool insideRoundedRect(int x, int y, int width, int height, int radius);

// The seven segments a to g of a digit, as bits (a = bit 0 ... g = bit 6).
std::uint8_t segmentsOf(int digit);

// How much of each pixel a shape covers, from 0 (nothing) to 1 (all of it). Recipes draw their
// shapes as coverage first and turn it into colours afterwards, so that the edges of round and
// slanted shapes can be softened at pixel size.
class Coverage {
 public:
  Coverage() = default;
  Coverage(int width, int height);
  // Pixel art as rows of characters, one per pixel: '.' (or a blank) nothing, '-' a quarter,
  // '+' a half, '*' three quarters, '#' all of the pixel. Short rows are padded with nothing.
  static Coverage fromRows(std::initializer_list<std::string_view> rows);

  int width() const { return width_; }
  int height() const { return height_; }
  // 0 outside the extent.
  double at(int x, int y) const;
  void set(int x, int y, double value);

  // Adds a shape (keeping the larger coverage of each pixel), sampled 4 x 4 times per pixel;
  // `inside(x, y)` tells whether a point lies in the shape, with pixel (0, 0) spanning 0 to 1.
  void add(const std::function<bool(double, double)>& inside);
  // The coverage spread out over `radius` pixels and weighted by `strength`: a soft halo.
  Coverage glow(double radius, double strength) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<double> values_;
};

// The distance from (px, py) to the segment from (x0, y0) to (x1, y1).
double distanceToSegment(double px, double py, double x0, double y0, double x1, double y1);

// A figure 0 to 9 drawn as pen strokes of the given width, filling a width x height box: the
// outer edges of its strokes touch the box's edges. The shapes are the project's own plain
// sans figures: an oval 0, a bowl-topped 2 and 3, an open 4, a 6 and 9 with curved stems.
Coverage strokedFigure(int digit, int width, int height, double stroke);

// A bold figure 0 to 9, 7 x 13 pixels, drawn by hand at that size: strokes two pixels wide,
// curves softened by partly covered pixels.
const Coverage& boldFigure(int digit);

// The ten bold figures (boldFigure) as ink straight on the taskbar, digits 0 to 9 with a mask
// each: in the first set black ink that filters the taskbar under white masks, so that every
// pixel of a figure darkens what lies beneath, fully where it is solid and partly along its
// rounded edges; in the set for dark taskbars `light` ink, which cannot filter (filtering only
// darkens), solid where a figure covers three quarters of a pixel and `lightEdge`, a grey that
// sits between the ink and any dark taskbar, where it covers half or so.
void addInkFigures(SkinSource& skin, Pixel light, Pixel lightEdge);

// --- File names and settings shared by the recipes --------------------------------------------

// The file of picture n of a group and of its own mask: "hani" and 7 give "hani7.bmp" and
// "hani7m.bmp"; an empty prefix names the digits ("7.bmp", "7m.bmp").
std::string pictureFile(std::string_view prefix, int n);
std::string maskFile(std::string_view prefix, int n);

// One unit of the time drawn: its switch on, its leading-zero mode ("1" none, "2" a leading
// zero) and the top-left corners of its two digits. `unit` is "hours", "minutes" or "seconds".
void showTimeUnit(SkinSource& skin, std::string_view unit, std::string_view zeroMode, int tensX,
                  int unitsX, int y);
// The unit not drawn; its mode and positions stay blank.
void hideTimeUnit(SkinSource& skin, std::string_view unit);

// One component of the cycling colour ("red", "green" or "blue"): a ramp or a random value.
struct ColourComponent {
  std::string_view mode;       // "1" a ramp, "2" random
  std::string_view direction;  // "+" or "-"
  int step;
  int limit;
};
void setColourComponent(SkinSource& skin, std::string_view colour, const ColourComponent& c);

// A looping layer on: `layer` is "upAni" (over everything) or "downAni" (under everything).
void setLoop(SkinSource& skin, std::string_view layer, std::string_view maskMode, int delay,
             int lastFrame);
// A time-indexed layer on: `unit` is "hour", "minute" or "second"; `layer` "1" under the digits
// or "2" over them; a scaled one has the frames 0 to `lastFrame`, folded over the values.
void setTimeAnimation(SkinSource& skin, std::string_view unit, std::string_view maskMode,
                      std::string_view layer, bool scaled, int lastFrame);
// The animations a skin does without, written as switched off rather than left blank.
void switchOff(SkinSource& skin, std::initializer_list<std::string_view> onFields);

}  // namespace sv::forge
