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
#include "core/result.h"
#include "face.h"
#include "overlay/render_frame.h"
#include "overlay/tooltip.h"
#include "skin/load_skin.h"

namespace sv::qxskin {
namespace {

// Draws a clock face into an image file, and prints the date tooltip of a day. For a face,
// parseRenderOptions fills a RenderOptions or writes the reason and gives nothing; renderCommand
// then loads a ToolFace, ticks it the requested number of times, encodes the face or clock bitmap
// and writes the bytes. The ticks must come before the bitmap is read. The tooltip command needs
// no package and works from the date alone.
struct RenderOptions {
  std::filesystem::path package;
  LocalTime time;
  int ticks = 1;
  FaceOptions face;
};

bool renderTakesValue(std::string_view a) {
  return a == "--time" || a == "--ticks" || isFaceOption(a);
}

// Parses the command line; on failure writes the reason to `err` and gives no options.
std::optional<RenderOptions> parseRenderOptions(Args args, std::ostream& err) {
  RenderOptions o;
  // The time stays text until all options are read, so that --date may stand before or after
  // --time.
  std::optional<std::string> timeText;
  const auto fail = [&err](const std::string& message) {
    err << "qxskin render: " << message << " (see qxskin render --help)\n";
    return std::nullopt;
  };
  std::string reason;
  const auto split = splitArgs(args, renderTakesValue, reason);
  if (!split) return fail(reason);
  for (const auto& [a, v] : split->options) {
    if (a == "--time") {
      timeText = v;
    } else if (a == "--ticks") {
      // Requiring at least 1 guarantees that the face is drawn once before its bitmap is taken.
      const auto n = wholeNumber(v, 1000000);
      if (!n || *n < 1) return fail("--ticks \"" + v + "\" is no number from 1 to 1000000");
      o.ticks = *n;
    } else if (const auto problem = takeFaceOption(a, v, o.face)) {
      return fail(*problem);
    }
  }
  const std::vector<std::string>& positional = split->positional;
  if (positional.size() != 1) return fail("expected one PACKAGE");
  o.package = pathFromUtf8(positional[0]);
  if (!timeText) return fail("--time HH:MM:SS is required");
  // The date, given or default, is set before parseTime receives the same value to put the time
  // in.
  o.time = o.face.date.value_or(*parseDate("2003-01-01"));
  if (!parseTime(*timeText, o.time)) {
    return fail("--time \"" + *timeText + "\" is no time of the form HH:MM:SS");
  }
  if (o.face.output.empty()) return fail("-o OUT is required");
  // Refusing an unknown ending here stops the command before the package is loaded, and lets
  // renderCommand dereference imageFormatOf for the same path without a test of its own.
  if (!imageFormatOf(o.face.output)) {
    return fail("the output " + quoted(o.face.output) + " " + kImageOutputRule);
  }
  return o;
}

}  // namespace

int renderCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto parsed = parseRenderOptions(args, err);
  if (!parsed) return 1;
  const RenderOptions& o = *parsed;
  const auto face = ToolFace::load(o.package, o.face.clock, "qxskin render", err);
  if (!face) return 1;
  // Each tick gets the same time, so the hands or digits stand still and only what the face
  // carries from tick to tick moves on. With --ticks 20 the animations are seen after 20 steps at
  // one fixed time.
  for (int i = 0; i < o.ticks; ++i) {
    face->tick(o.time, o.face.animation, o.face.buttonFace, o.face.backdrop);
  }

  const Bitmap& image = o.face.clock ? face->clock() : face->face();
  // Caught before encoding, so an empty bitmap gives a message about the package instead of one
  // about the output file.
  if (image.empty()) {
    err << "qxskin render: " << quoted(o.package) << ": the face has no pixels to write\n";
    return 1;
  }
  const auto bytes = encodeImage(*imageFormatOf(o.face.output), image);
  if (!bytes) {
    err << "qxskin render: " << quoted(o.face.output) << ": " << bytes.error() << "\n";
    return 1;
  }
  // Encoding is finished by now, so a picture that cannot be encoded leaves an existing output
  // file untouched.
  if (!writeBytes(o.face.output, bytes.value())) {
    err << "qxskin render: " << quoted(o.face.output) << ": cannot be written\n";
    return 1;
  }
  out << "rendered the " << image.width() << " x " << image.height() << " "
      << (o.face.clock ? "clock" : "face") << " of " << quoted(o.package) << " after " << o.ticks
      << (o.ticks == 1 ? " tick" : " ticks") << " into " << quoted(o.face.output) << "\n";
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
