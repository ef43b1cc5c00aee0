// qxskin render and qxskin tooltip: the clock face and the date tooltip exactly as the program
// makes them, for a skin author who wants to see a skin without Windows.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "commands.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/png.h"
#include "overlay/render_frame.h"
#include "overlay/tooltip.h"
#include "skin/load_skin.h"

namespace sv::qxskin {
namespace {

// An unsigned decimal number that is all of `text`.
std::optional<int> wholeNumber(std::string_view text, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
    return std::nullopt;
  }
  return value;
}

// Splits "a<sep>b<sep>c" into its parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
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

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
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
  const std::string_view digits = text.substr(2);
  Pixel value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

enum class ImageFormat { Bmp, Png };

std::optional<ImageFormat> formatOf(const std::filesystem::path& out) {
  std::string ext = pathToUtf8(out.extension());
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".bmp") return ImageFormat::Bmp;
  if (ext == ".png") return ImageFormat::Png;
  return std::nullopt;
}

struct RenderOptions {
  std::filesystem::path package;
  std::filesystem::path output;
  LocalTime time;
  bool timeGiven = false;
  int ticks = 1;
  bool animation = true;
  std::optional<Size> clock;
  Pixel buttonFace = 0x00F0F0F0;
};

// Parses the command line; on failure writes the reason to `err` and gives no options.
std::optional<RenderOptions> parseRenderOptions(Args args, std::ostream& err) {
  RenderOptions o;
  o.time = *parseDate("2003-01-01");
  std::optional<LocalTime> date;
  std::vector<std::string> positional;
  std::string timeText;
  const auto fail = [&err](const std::string& message) {
    err << "qxskin render: " << message << " (see qxskin render --help)\n";
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--time" || a == "--date" || a == "--ticks" ||
                            a == "--animation" || a == "--clock" || a == "--button-face" ||
                            a == "-o" || a == "--output";
    if (!takesValue) {
      if (a.size() > 1 && a[0] == '-') return fail("unknown option \"" + a + "\"");
      positional.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) return fail(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--time") {
      timeText = v;
      o.timeGiven = true;
    } else if (a == "--date") {
      date = parseDate(v);
      if (!date) return fail("--date \"" + v + "\" is no date YYYY-MM-DD of the calendar");
    } else if (a == "--ticks") {
      const auto n = wholeNumber(v, 1000000);
      if (!n || *n < 1) return fail("--ticks \"" + v + "\" is no number from 1 to 1000000");
      o.ticks = *n;
    } else if (a == "--animation") {
      if (v != "on" && v != "off") return fail("--animation takes \"on\" or \"off\"");
      o.animation = v == "on";
    } else if (a == "--clock") {
      o.clock = parseSize(v);
      if (!o.clock) return fail("--clock \"" + v + "\" is no size WxH of 1 to 4096 pixels");
    } else if (a == "--button-face") {
      const auto c = parseColour(v);
      if (!c || *c > 0x00FFFFFF) return fail("--button-face \"" + v + "\" is no colour 0xBBGGRR");
      o.buttonFace = *c;
    } else {
      o.output = pathFromUtf8(v);
    }
  }
  if (positional.size() != 1) return fail("expected one PACKAGE");
  o.package = pathFromUtf8(positional[0]);
  if (!o.timeGiven) return fail("--time HH:MM:SS is required");
  if (date) o.time = *date;
  if (!parseTime(timeText, o.time)) {
    return fail("--time \"" + timeText + "\" is no time of the form HH:MM:SS");
  }
  if (o.output.empty()) return fail("-o OUT is required");
  if (!formatOf(o.output)) {
    return fail("the output " + quoted(o.output) + " must end in .bmp or .png");
  }
  return o;
}

// A fresh application folder under the system's temp folder, removed with everything in it.
class TempAppFolder {
 public:
  TempAppFolder() {
    std::random_device rd;
    std::mt19937_64 gen(rd());
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      auto candidate = base / ("qxskin-render-" + std::to_string(gen()));
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
    }
  }
  ~TempAppFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempAppFolder(const TempAppFolder&) = delete;
  TempAppFolder& operator=(const TempAppFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The window side of the load, for a tool: the version stamp has already been reported in one
// line, so its message boxes are only counted; anything else the program would show is printed.
class ToolLoadHost final : public SkinLoadHost {
 public:
  explicit ToolLoadHost(std::ostream& err) : err_(err) {}
  void showMessage(const MessageSpec& message) override {
    for (const VersionWarning w :
         {VersionWarning::EarlierVersion, VersionWarning::MoreCapableVersion}) {
      if (message == versionWarningMessage(w)) return;
    }
    err_ << "qxskin render: the program would show the message \"" << message.text << "\"\n";
  }
  void endProcess() override { ended = true; }
  void enableRenderTimer() override {}
  void settleChooserDialog() override {}
  void hideSplash() override {}

  bool ended = false;

 private:
  std::ostream& err_;
};

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  OutputFile file = OutputFile::create(path);
  if (!file.isOpen()) return false;
  const bool written = file.write(bytes);
  return file.close() && written;
}

}  // namespace

int renderCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto parsed = parseRenderOptions(args, err);
  if (!parsed) return 1;
  const RenderOptions& o = *parsed;
  {
    const InputFile probe = InputFile::open(o.package);
    if (probe.status() == OpenStatus::NotFound) {
      err << "qxskin render: " << quoted(o.package) << ": no such file\n";
      return 1;
    }
    if (!probe.isOpen()) {
      err << "qxskin render: " << quoted(o.package) << ": cannot be opened for reading\n";
      return 1;
    }
  }

  // The program's own load, in an application folder of our own: the package goes into its
  // skins folder, the load extracts it into the temp catalog there and removes that again.
  TempAppFolder app;
  if (app.path().empty()) {
    err << "qxskin render: cannot create a temporary application folder\n";
    return 1;
  }
  const std::filesystem::path installed = app.path() / "skins" / o.package.filename();
  std::error_code ec;
  std::filesystem::create_directory(app.path() / "skins", ec);
  if (!ec) std::filesystem::copy_file(o.package, installed, ec);
  if (ec) {
    err << "qxskin render: " << quoted(o.package) << ": cannot be copied into "
        << quoted(app.path() / "skins") << ": " << ec.message() << "\n";
    return 1;
  }
  reportVersion(o.package, err);
  ToolLoadHost host(err);
  SkinState state;
  LoadedSkin skin;
  if (loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, installed, state, skin, host) !=
          LoadOutcome::Loaded ||
      host.ended) {
    err << "qxskin render: " << quoted(o.package) << ": the program would end while loading it\n";
    return 1;
  }

  OverlaySurfaces surfaces;
  prepareSurfaces(surfaces, skin.compositionSize, o.clock.value_or(skin.compositionSize));
  const FixedClock clock(o.time);
  SplitMixRandom random;
  for (int i = 0; i < o.ticks; ++i) {
    renderFrame(FrameInputs{state, skin, o.animation, clock, random, o.buttonFace}, surfaces);
  }

  const Bitmap& image = o.clock ? surfaces.picTime : surfaces.picTempTime;
  if (image.empty()) {
    err << "qxskin render: " << quoted(o.package) << ": the face has no pixels to write\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes =
      *formatOf(o.output) == ImageFormat::Png ? encodePng(image) : encodeBmp24(image);
  if (!writeBytes(o.output, bytes)) {
    err << "qxskin render: " << quoted(o.output) << ": cannot be written\n";
    return 1;
  }
  out << "rendered the " << image.width() << " x " << image.height() << " "
      << (o.clock ? "clock" : "face") << " of " << quoted(o.package) << " after " << o.ticks
      << (o.ticks == 1 ? " tick" : " ticks") << " into " << quoted(o.output) << "\n";
  return 0;
}

int tooltipCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "qxskin tooltip: expected one date YYYY-MM-DD (see qxskin tooltip --help)\n";
    return 1;
  }
  const auto date = parseDate(args[0]);
  if (!date) {
    err << "qxskin tooltip: \"" << args[0] << "\" is no date YYYY-MM-DD of the calendar\n";
    return 1;
  }
  out << dateTooltipText(*date) << "\n";
  return 0;
}

}  // namespace sv::qxskin
