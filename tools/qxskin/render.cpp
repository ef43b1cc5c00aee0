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
#include "face.h"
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

}  // namespace

int renderCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto parsed = parseRenderOptions(args, err);
  if (!parsed) return 1;
  const RenderOptions& o = *parsed;
  const auto face = ToolFace::load(o.package, o.clock, "qxskin render", err);
  if (!face) return 1;
  for (int i = 0; i < o.ticks; ++i) face->tick(o.time, o.animation, o.buttonFace);

  const Bitmap& image = o.clock ? face->clock() : face->face();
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
