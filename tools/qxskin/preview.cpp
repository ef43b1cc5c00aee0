// qxskin preview: an animated GIF of the face as the program would run it, 20 frames a second.
// Only the native build has it (see image_writers.h).
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "core/paths.h"
#include "face.h"
#include "image_writers.h"

namespace sv::qxskin {
namespace {

// Turns a command line into an animated GIF of a running clock face. parsePreviewOptions checks
// the arguments and yields a PreviewOptions or, after writing the reason, nothing. previewCommand
// then loads the package into a ToolFace and ticks it once per frame, with later() supplying the
// time of each tick. The ToolFace lives through the whole loop, so the ticks must run in order and
// each picture is taken right after its tick.
constexpr int kFrameMs = 50;      // the render timer's period
constexpr int kMaxSeconds = 600;  // ten minutes make 12,000 frames
constexpr long long kDayMs = 24LL * 3600 * 1000;

struct PreviewOptions {
  std::filesystem::path package;
  LocalTime from;
  int seconds = 0;
  FaceOptions face;
};

bool previewTakesValue(std::string_view a) {
  return a == "--from" || a == "--seconds" || isFaceOption(a);
}

std::optional<PreviewOptions> parsePreviewOptions(Args args, std::ostream& err) {
  PreviewOptions o;
  // Kept as text until the loop is over, because --date may follow --from and supplies the value
  // that the time is parsed into.
  std::optional<std::string> fromText;
  const auto fail = [&err](const std::string& message) {
    err << "qxskin preview: " << message << " (see qxskin preview --help)\n";
    return std::nullopt;
  };
  std::string reason;
  const auto split = splitArgs(args, previewTakesValue, reason);
  if (!split) return fail(reason);
  for (const auto& [a, v] : split->options) {
    if (a == "--from") {
      fromText = v;
    } else if (a == "--seconds") {
      const auto n = wholeNumber(v, kMaxSeconds);
      if (!n || *n < 1) {
        return fail("--seconds \"" + v + "\" is no number from 1 to " +
                    std::to_string(kMaxSeconds));
      }
      o.seconds = *n;
    } else if (const auto problem = takeFaceOption(a, v, o.face)) {
      return fail(*problem);
    }
  }
  const std::vector<std::string>& positional = split->positional;
  if (positional.size() != 1) return fail("expected one PACKAGE");
  o.package = pathFromUtf8(positional[0]);
  if (!fromText) return fail("--from HH:MM:SS is required");
  // Zero can stand for "not given" because the loop accepts only 1 and up.
  if (o.seconds == 0) return fail("--seconds S is required");
  // The date goes in first; parseTime is then handed the same LocalTime.
  o.from = o.face.date.value_or(*parseDate("2003-01-01"));
  if (!parseTime(*fromText, o.from)) {
    return fail("--from \"" + *fromText + "\" is no time of the form HH:MM:SS");
  }
  if (o.face.output.empty()) return fail("-o OUT.gif is required");
  return o;
}

// The time `ms` milliseconds after `from`, wrapping at midnight (the date stays: the face does not
// show it).
LocalTime later(const LocalTime& from, long long ms) {
  long long t = (static_cast<long long>(from.hour) * 3600 + from.minute * 60 + from.second) * 1000 +
                from.millisecond + ms;
  // From 23:59:59.000 with ms 1500, t is 86400500 and becomes 500, which gives 00:00:00.500.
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
  const auto face = ToolFace::load(o.package, o.face.clock, "qxskin preview", err);
  if (!face) return 1;
  // The canvas is the --clock size if given, else the face's own; the loop below picks its bitmap
  // by the same option, so the two choices must stay in step.
  const Size size = o.face.clock.value_or(face->compositionSize());
  if (size.width < 1 || size.height < 1) {
    err << "qxskin preview: " << quoted(o.package) << ": the face has no pixels to show\n";
    return 1;
  }
  GifWriter gif(size.width, size.height);
  // At 50 ms a frame, 3 seconds make 60 frames, the last one showing the time 2950 ms after the
  // start.
  const int frames = o.seconds * (1000 / kFrameMs);
  for (int i = 0; i < frames; ++i) {
    // The first tick of the timer comes 50 ms after the load.
    face->tick(later(o.from, static_cast<long long>(i) * kFrameMs), o.face.animation,
               o.face.buttonFace, o.face.backdrop);
    // GIF delays count hundredths of a second, so 50 ms becomes 5; a period that is no multiple of
    // 10 would be cut short here.
    gif.addFrame(o.face.clock ? face->clock() : face->face(), kFrameMs / 10);
  }
  // The GIF is completed in memory before the output is touched, so a failed encoding leaves an
  // older file as it was.
  const auto file = gif.finish();
  if (!file) {
    err << "qxskin preview: " << quoted(o.face.output) << ": " << file.error() << "\n";
    return 1;
  }
  if (!writeBytes(o.face.output, file.value())) {
    err << "qxskin preview: " << quoted(o.face.output) << ": cannot be written\n";
    return 1;
  }
  out << "wrote " << frames << " frames (" << o.seconds << " s at 20 frames a second) of "
      << quoted(o.package) << " into " << quoted(o.face.output) << "\n";
  return 0;
}

}  // namespace sv::qxskin
