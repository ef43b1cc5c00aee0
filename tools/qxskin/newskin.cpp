// qxskin new: a skin source folder to start from. Its set.txt holds every field at its byte
// position with a label beside it, and its bitmaps are plain placeholders, so that
// `qxskin pack DIR` gives a working skin at once.
#include <array>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "core/bmp.h"
#include "core/paths.h"
#include "face.h"
#include "skin/set_txt_writer.h"
#include "skin/taskbar_tone.h"

namespace sv::qxskin {
namespace {

// Digits of a 3 x 5 font, drawn at twice the size: rows top to bottom, bit 2 the left column.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kFont = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

constexpr int kScale = 2;
constexpr int kDigitWidth = 3 * kScale + 2;  // one pixel of room on each side
constexpr int kDigitHeight = 5 * kScale + 2;
constexpr int kFaceWidth = 48;
constexpr int kFaceHeight = 16;
// The colours of the face, and of its set for dark taskbars.
struct Palette {
  Pixel ink, paper, frame;
};
constexpr Palette kLightFace{rgb(24, 24, 32), rgb(214, 222, 236), rgb(120, 132, 160)};
constexpr Palette kDarkFace{rgb(226, 232, 242), rgb(36, 40, 52), rgb(92, 104, 130)};

// Picture and mask of a digit: the picture on a white ground, the mask black where it is solid.
std::pair<Bitmap, Bitmap> digitSprite(int d, const Palette& colours) {
  Bitmap picture(kDigitWidth, kDigitHeight, kWhite);
  Bitmap mask(kDigitWidth, kDigitHeight, kWhite);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!(kFont[static_cast<std::size_t>(d)][static_cast<std::size_t>(row)] & (4 >> col))) {
        continue;
      }
      for (int dy = 0; dy < kScale; ++dy) {
        for (int dx = 0; dx < kScale; ++dx) {
          const int x = 1 + col * kScale + dx, y = 1 + row * kScale + dy;
          picture.set(x, y, colours.ink);
          mask.set(x, y, kBlack);
        }
      }
    }
  }
  return {picture, mask};
}

// A panel with a one-pixel frame and an opaque mask.
std::pair<Bitmap, Bitmap> background(const Palette& colours) {
  Bitmap picture(kFaceWidth, kFaceHeight, colours.paper);
  for (int x = 0; x < kFaceWidth; ++x) {
    picture.set(x, 0, colours.frame);
    picture.set(x, kFaceHeight - 1, colours.frame);
  }
  for (int y = 0; y < kFaceHeight; ++y) {
    picture.set(0, y, colours.frame);
    picture.set(kFaceWidth - 1, y, colours.frame);
  }
  // The colon between hours and minutes belongs to the background.
  for (int y : {5, 9}) {
    picture.set(23, y, colours.ink);
    picture.set(24, y, colours.ink);
  }
  return {picture, Bitmap(kFaceWidth, kFaceHeight, kBlack)};
}

// The settings of the starting skin: background and HH:MM with leading zeros; everything else
// written out in a form that only needs its switch turned to "1".
std::string templateSetTxt() {
  SetTxtWriter w;
  const auto set = [&w](std::string_view field, std::string_view value) { w.set(field, value); };
  const auto num = [&w](std::string_view field, int value) { w.setNumber(field, value); };
  set("backOn", "1");
  set("backMaskMode", "1");
  set("digitMaskMode", "1");
  set("hoursOn", "1");
  set("minutesOn", "1");
  set("secondsOn", "0");
  set("hoursZeroMode", "2");
  set("minutesZeroMode", "2");
  set("secondsZeroMode", "2");
  const int y = (kFaceHeight - kDigitHeight) / 2;
  const int xs[] = {3, 3 + kDigitWidth + 1, 26, 26 + kDigitWidth + 1};
  num("hoursTensX", xs[0]);
  num("hoursTensY", y);
  num("hoursUnitsX", xs[1]);
  num("hoursUnitsY", y);
  num("minutesTensX", xs[2]);
  num("minutesTensY", y);
  num("minutesUnitsX", xs[3]);
  num("minutesUnitsY", y);
  num("secondsTensX", 0);
  num("secondsTensY", y);
  num("secondsUnitsX", 0);
  num("secondsUnitsY", y);
  set("colorCycleOn", "0");
  for (std::string_view c : {"red", "green", "blue"}) {
    const std::string n(c);
    set(n + "Mode", "1");
    set(n + "Direction", "+");
    num(n + "Step", 1);
    num(n + "Limit", 255);
  }
  for (std::string_view a : {"upAni", "downAni"}) {
    const std::string n(a);
    set(n + "On", "0");
    set(n + "MaskMode", "1");
    num(n + "Delay", 2);
    num(n + "LastFrame", 0);
  }
  for (std::string_view a : {"hourAni", "minuteAni", "secondAni"}) {
    const std::string n(a);
    set(n + "On", "0");
    set(n + "MaskMode", "1");
    set(n + "Layer", "1");
    set(n + "Scaled", "1");
    num(n + "LastFrame", 0);
  }
  return w.text();
}

}  // namespace

int newCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "qxskin new: expected one DIR (see qxskin new --help)\n";
    return 1;
  }
  const std::filesystem::path folder = pathFromUtf8(args[0]);
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
    err << "qxskin new: " << quoted(folder) << ": exists and is not empty; nothing was written\n";
    return 1;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    err << "qxskin new: " << quoted(folder) << ": cannot create the folder"
        << (ec ? ": " + ec.message() : std::string()) << "\n";
    return 1;
  }
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  const std::string setTxt = templateSetTxt();
  files.emplace_back("set.txt", std::vector<std::uint8_t>(setTxt.begin(), setTxt.end()));
  const auto [back, backMask] = background(kLightFace);
  files.emplace_back("back.bmp", encodeBmp24(back));
  files.emplace_back("backm.bmp", encodeBmp24(backMask));
  for (int d = 0; d <= 9; ++d) {
    const auto [picture, mask] = digitSprite(d, kLightFace);
    files.emplace_back(std::to_string(d) + ".bmp", encodeBmp24(picture));
    files.emplace_back(std::to_string(d) + "m.bmp", encodeBmp24(mask));
  }
  // The set for dark taskbars: the pictures again in dark colours; their masks are the same, so
  // the first set's serve.
  const std::string dark(toneName(TaskbarTone::Dark));
  files.emplace_back(dark + "/back.bmp", encodeBmp24(background(kDarkFace).first));
  for (int d = 0; d <= 9; ++d) {
    files.emplace_back(dark + "/" + std::to_string(d) + ".bmp",
                       encodeBmp24(digitSprite(d, kDarkFace).first));
  }
  std::filesystem::create_directory(folder / dark, ec);
  for (const auto& [name, bytes] : files) {
    if (!writeBytes(folder / name, bytes)) {
      err << "qxskin new: " << quoted(folder / name) << ": cannot be written\n";
      return 1;
    }
  }
  out << "wrote a skin to start from into " << quoted(folder) << " (" << files.size()
      << " files, those of its set for dark taskbars in " << quoted(folder / dark)
      << "); qxskin pack " << args[0] << " -o NAME.qxs makes it a package\n";
  return 0;
}

}  // namespace sv::qxskin
