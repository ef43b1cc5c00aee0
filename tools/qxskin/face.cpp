/*
 * Turns command-line text into checked values and a skin package into frames that can be written
 * as picture files. The parsers answer with an empty optional or false on bad input; splitArgs
 * separates the arguments, and takeFaceOption stores the parsed values in a FaceOptions.
 * ToolFace::load copies the package into a TempFolder, loads the copy and sizes the surfaces, and
 * only then can tick render. Each tick carries the skin state, the random source and the taskbar
 * tone on to the next, so the order of ticks matters. Failures are worded for the user and go to
 * `err` or into a returned reason.
 */
#include "face.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>
#include <random>
#include <string>
#include <system_error>

#include "commands.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/paths.h"

#ifdef SV_QXSKIN_PNG_GIF
#include "image_writers.h"
#endif

namespace sv::qxskin {
namespace {

// Splits "a<sep>b<sep>c" into its parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The index runs one past the last character so that the final part is pushed too. The size test
  // comes first, which keeps text[i] in range. Empty parts are kept: "12::5" gives "12", "" and
  // "5", and an empty text gives one empty part.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool isLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `month` must be 1 to 12, as it indexes the table; parseDate tests the month before it calls
// this.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

// An unsigned decimal number that is all of `text`.
std::optional<int> wholeNumber(std::string_view text, int max) {
  // Nine digits are at most 999999999, which fits an int of 32 bits.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12a" parses as 12 with `end`
  // short of the text; comparing `end` rejects it.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
    return std::nullopt;
  }
  return value;
}

// YYYY-MM-DD of the Gregorian calendar, with the weekday worked out.
std::optional<LocalTime> parseDate(std::string_view text) {
  const auto parts = split(text, '-');
  if (parts.size() != 3 || parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2) {
    return std::nullopt;
  }
  const auto year = wholeNumber(parts[0], 9999);
  const auto month = wholeNumber(parts[1], 12);
  const auto day = wholeNumber(parts[2], 31);
  // The order matters: each optional is tested before it is read, and the month's range before
  // daysInMonth. 2023-02-29 fails here, as 29 > 28, while 2024-02-29 passes.
  if (!year || *year < 1 || !month || *month < 1 || !day || *day < 1 ||
      *day > daysInMonth(*year, *month)) {
    return std::nullopt;
  }
  LocalTime t;
  t.year = *year;
  t.month = *month;
  t.day = *day;
  t.weekday = weekdayOf(*year, *month, *day);
  return t;
}

// HH:MM:SS (one or two digits each) onto `t`.
bool parseTime(std::string_view text, LocalTime& t) {
  const auto parts = split(text, ':');
  if (parts.size() != 3 || std::any_of(parts.begin(), parts.end(), [](std::string_view p) {
        return p.empty() || p.size() > 2;
      })) {
    return false;
  }
  const auto h = wholeNumber(parts[0], 23);
  const auto m = wholeNumber(parts[1], 59);
  const auto s = wholeNumber(parts[2], 59);
  // `t` is written only once all three parts are good, so a bad time leaves it as it was. Its date
  // fields are not touched in either case.
  if (!h || !m || !s) return false;
  t.hour = *h;
  t.minute = *m;
  t.second = *s;
  t.millisecond = 0;
  return true;
}

// WxH, each 1 to 4096 pixels.
std::optional<Size> parseSize(std::string_view text) {
  const auto parts = split(text, 'x');
  if (parts.size() != 2) return std::nullopt;
  const auto w = wholeNumber(parts[0], 4096);
  const auto h = wholeNumber(parts[1], 4096);
  if (!w || !h || *w < 1 || *h < 1) return std::nullopt;
  return Size{*w, *h};
}

// 0xBBGGRR: "0x" and one to six hexadecimal digits.
std::optional<Pixel> parseColour(std::string_view text) {
  if (text.size() < 3 || text.size() > 8 ||
      (text.substr(0, 2) != "0x" && text.substr(0, 2) != "0X")) {
    return std::nullopt;
  }
  // from_chars takes no "0x" prefix in base 16, so it is cut off first. Short values fill from the
  // right: "0xFF" is 0x0000FF, pure red.
  const std::string_view digits = text.substr(2);
  Pixel value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

TempFolder::TempFolder(std::string_view prefix) {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    auto candidate = base / (std::string(prefix) + std::to_string(gen()));
    // create_directory returns false for a folder that already exists, so a taken name leads to
    // another attempt. path_ is thus set only to a folder made here, which is what lets the
    // destructor delete it with its contents.
    if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
  }
}

TempFolder::~TempFolder() {
  // The error_code overload keeps remove_all from throwing file system errors out of a destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

#ifdef SV_QXSKIN_PNG_GIF
const char* const kImageOutputRule = "must end in .bmp or .png";
#else
const char* const kImageOutputRule = "must end in .bmp (this build of qxskin writes no PNG)";
#endif

std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file) {
  std::string ext = pathToUtf8(file.extension());
  // tolower is undefined for negative values other than EOF, and UTF-8 bytes above 127 can be
  // negative as plain char, hence the unsigned parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".bmp") return ImageFormat::Bmp;
#ifdef SV_QXSKIN_PNG_GIF
  if (ext == ".png") return ImageFormat::Png;
#endif
  return std::nullopt;
}

Result<std::vector<std::uint8_t>, std::string> encodeImage(ImageFormat format,
                                                           const Bitmap& image) {
#ifdef SV_QXSKIN_PNG_GIF
  if (format == ImageFormat::Png) return encodePng(image);
#endif
  (void)format;
  return encodeBmp24(image);
}

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  OutputFile file = OutputFile::create(path);
  if (!file.isOpen()) return false;
  const bool written = file.write(bytes);
  // close() comes first in the condition so that it runs even after a failed write, and its own
  // failure counts as well.
  return file.close() && written;
}

std::optional<SplitArgs> splitArgs(std::span<const std::string> args,
                                   bool (*takesValue)(std::string_view), std::string& reason) {
  SplitArgs split;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!takesValue(a)) {
      // A lone "-" is positional; anything longer that starts with "-" and takes no value is
      // refused.
      if (a.size() > 1 && a[0] == '-') {
        reason = "unknown option \"" + a + "\"";
        return std::nullopt;
      }
      split.positional.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) {
      reason = a + " needs a value";
      return std::nullopt;
    }
    // The value is taken whatever it looks like, even with a leading "-". Repeated options are all
    // kept, in the order given.
    split.options.emplace_back(a, args[i + 1]);
    ++i;
  }
  return split;
}

bool isFaceOption(std::string_view name) {
  return name == "--date" || name == "--animation" || name == "--clock" ||
         name == "--button-face" || name == "--backdrop" || name == "-o" || name == "--output";
}

// The result is the reason for a failure, so an empty optional means success. Call it only with
// names isFaceOption accepts: the last branch takes any other name as the output path.
std::optional<std::string> takeFaceOption(std::string_view name, const std::string& v,
                                          FaceOptions& o) {
  if (name == "--date") {
    const auto date = parseDate(v);
    if (!date) return "--date \"" + v + "\" is no date YYYY-MM-DD of the calendar";
    o.date = date;
  } else if (name == "--animation") {
    if (v != "on" && v != "off") return std::string("--animation takes \"on\" or \"off\"");
    o.animation = v == "on";
  } else if (name == "--clock") {
    const auto size = parseSize(v);
    if (!size) return "--clock \"" + v + "\" is no size WxH of 1 to 4096 pixels";
    o.clock = size;
  } else if (name == "--button-face") {
    const auto c = parseColour(v);
    if (!c || *c > 0x00FFFFFF) return "--button-face \"" + v + "\" is no colour 0xBBGGRR";
    o.buttonFace = *c;
  } else if (name == "--backdrop") {
    const auto c = parseColour(v);
    if (!c || *c > 0x00FFFFFF) return "--backdrop \"" + v + "\" is no colour 0xBBGGRR";
    o.backdrop = *c;
  } else {
    o.output = pathFromUtf8(v);
  }
  return std::nullopt;
}

std::unique_ptr<ToolFace> ToolFace::load(const std::filesystem::path& package,
                                         std::optional<Size> clock, std::string_view command,
                                         std::ostream& err) {
  const std::string name(command);
  {
    // Opened only to tell a missing package from an unreadable one; the block closes the file
    // again before the copy.
    const InputFile probe = InputFile::open(package);
    if (probe.status() == OpenStatus::NotFound) {
      err << name << ": " << quoted(package) << ": no such file\n";
      return nullptr;
    }
    if (!probe.isOpen()) {
      err << name << ": " << quoted(package) << ": cannot be opened for reading\n";
      return nullptr;
    }
  }
  // The constructor is private, so make_unique cannot reach it.
  auto face = std::unique_ptr<ToolFace>(new ToolFace());
  // This folder is removed when load returns, so later ticks work from what the load left in the
  // face's members.
  TempFolder app("qxskin-render-");
  if (app.path().empty()) {
    err << name << ": cannot create a temporary application folder\n";
    return nullptr;
  }
  const std::filesystem::path installed = app.path() / "skins" / package.filename();
  std::error_code ec;
  std::filesystem::create_directory(app.path() / "skins", ec);
  // The copy is skipped when the folder could not be made, so `ec` still holds the first error and
  // one test covers both steps.
  if (!ec) std::filesystem::copy_file(package, installed, ec);
  if (ec) {
    err << name << ": " << quoted(package) << ": cannot be copied into "
        << quoted(app.path() / "skins") << ": " << ec.message() << "\n";
    return nullptr;
  }
  // The host gets the path the user named, not the temporary copy, so its reports name a file the
  // user knows.
  ToolLoadHost host(package, err);
  if (loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, installed, face->state_, face->skin_,
               host) != LoadOutcome::Loaded ||
      host.processEnded) {
    err << name << ": " << quoted(package) << ": the program would end while loading it"
        << (host.packageMissing ? " (the package was gone)" : "") << "\n";
    return nullptr;
  }
  // Without --clock both sizes are the same: a face of 48 x 16 gets a picTime of 48 x 16.
  prepareSurfaces(face->surfaces_, face->skin_.compositionSize,
                  clock.value_or(face->skin_.compositionSize));
  return face;
}

ToolFace::~ToolFace() = default;

void ToolFace::tick(const LocalTime& time, bool animation, Pixel buttonFace,
                    std::optional<Pixel> backdrop) {
  // The frame's time comes from the caller, so any moment can be rendered without waiting for it.
  const FixedClock clock(time);
  // As the program shows a face on its taskbar: the taskbar's colour is the ground, and the set
  // is the one for its kind, kept while the colour wavers about the middle.
  const Pixel ground = backdrop.value_or(buttonFace);
  // tone_ is empty on the first tick and afterwards holds the previous choice, so a ground near
  // the middle can give a different set depending on the ticks before it.
  tone_ = taskbarTone(ground, tone_);
  renderFrame(FrameInputs{state_, skin_.imagesFor(*tone_), animation, clock, random_, ground},
              surfaces_);
}

}  // namespace sv::qxskin
