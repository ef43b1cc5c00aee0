// qxskin preview: an animated GIF of the face as the program would run it, 20 frames a second.
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "core/gif.h"
#include "core/paths.h"
#include "face.h"

namespace sv::qxskin {
namespace {

constexpr int kFrameMs = 50;         // the render timer's period
constexpr int kMaxSeconds = 600;     // ten minutes make 12,000 frames
constexpr long long kDayMs = 24LL * 3600 * 1000;

struct PreviewOptions {
  std::filesystem::path package;
  std::filesystem::path output;
  LocalTime from;
  int seconds = 0;
  bool animation = true;
  std::optional<Size> clock;
  Pixel buttonFace = 0x00F0F0F0;
};

std::optional<PreviewOptions> parsePreviewOptions(Args args, std::ostream& err) {
  PreviewOptions o;
  o.from = *parseDate("2003-01-01");
  std::optional<LocalTime> date;
  std::string fromText;
  std::vector<std::string> positional;
  const auto fail = [&err](const std::string& message) {
    err << "qxskin preview: " << message << " (see qxskin preview --help)\n";
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--from" || a == "--seconds" || a == "--date" ||
                            a == "--animation" || a == "--clock" || a == "--button-face" ||
                            a == "-o" || a == "--output";
    if (!takesValue) {
      if (a.size() > 1 && a[0] == '-') return fail("unknown option \"" + a + "\"");
      positional.push_back(a);
      continue;
    }
    if (i + 1 == args.size()) return fail(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--from") {
      fromText = v;
    } else if (a == "--seconds") {
      const auto n = wholeNumber(v, kMaxSeconds);
      if (!n || *n < 1) {
        return fail("--seconds \"" + v + "\" is no number from 1 to " + std::to_string(kMaxSeconds));
      }
      o.seconds = *n;
    } else if (a == "--date") {
      date = parseDate(v);
      if (!date) return fail("--date \"" + v + "\" is no date YYYY-MM-DD of the calendar");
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
  if (fromText.empty()) return fail("--from HH:MM:SS is required");
  if (o.seconds == 0) return fail("--seconds S is required");
  if (date) o.from = *date;
  if (!parseTime(fromText, o.from)) {
    return fail("--from \"" + fromText + "\" is no time of the form HH:MM:SS");
  }
  if (o.output.empty()) return fail("-o OUT.gif is required");
  return o;
}

// The time `ms` milliseconds after `from`, wrapping at midnight (the date stays: the face does not
// show it).
LocalTime later(const LocalTime& from, long long ms) {
  long long t = (static_cast<long long>(from.hour) * 3600 + from.minute * 60 + from.second) * 1000 +
                from.millisecond + ms;
  t %= kDayMs;
  LocalTime r = from;
  r.hour = static_cast<int>(t / 3600000);
  r.minute = static_cast<int>(t / 60000 % 60);
  r.second = static_cast<int>(t / 1000 % 60);
  r.millisecond = static_cast<int>(t % 1000);
  return r;
}

}  // namespace

int previewCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto parsed = parsePreviewOptions(args, err);
  if (!parsed) return 1;
  const PreviewOptions& o = *parsed;
  const auto face = ToolFace::load(o.package, o.clock, "qxskin preview", err);
  if (!face) return 1;
  const Size size = o.clock.value_or(face->compositionSize());
  if (size.width < 1 || size.height < 1) {
    err << "qxskin preview: " << quoted(o.package) << ": the face has no pixels to show\n";
    return 1;
  }
  GifWriter gif(size.width, size.height);
  const int frames = o.seconds * (1000 / kFrameMs);
  for (int i = 0; i < frames; ++i) {
    // The first tick of the timer comes 50 ms after the load.
    face->tick(later(o.from, static_cast<long long>(i) * kFrameMs), o.animation, o.buttonFace);
    gif.addFrame(o.clock ? face->clock() : face->face(), kFrameMs / 10);
  }
  if (!writeBytes(o.output, gif.finish())) {
    err << "qxskin preview: " << quoted(o.output) << ": cannot be written\n";
    return 1;
  }
  out << "wrote " << frames << " frames (" << o.seconds << " s at 20 frames a second) of "
      << quoted(o.package) << " into " << quoted(o.output) << "\n";
  return 0;
}

}  // namespace sv::qxskin
