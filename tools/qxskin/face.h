// What the commands that show a face share: reading times, dates, sizes and colours from the
// command line, and a skin loaded exactly as the program loads it, ready to render frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "core/clock.h"
#include "core/result.h"
#include "overlay/render_frame.h"
#include "skin/load_skin.h"

namespace sv::qxskin {

// An unsigned decimal number that is all of `text`, at most `max`.
std::optional<int> wholeNumber(std::string_view text, int max);
// YYYY-MM-DD of the Gregorian calendar, with the weekday worked out.
std::optional<LocalTime> parseDate(std::string_view text);
// HH:MM:SS (one or two digits each) onto `t`.
bool parseTime(std::string_view text, LocalTime& t);
// WxH, each 1 to 4096 pixels.
std::optional<Size> parseSize(std::string_view text);
// 0xBBGGRR: "0x" and one to six hexadecimal digits.
std::optional<Pixel> parseColour(std::string_view text);

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The picture files a face is written as, told by the name's extension (either case): .bmp, and
// .png in the build that has libspng.
enum class ImageFormat { Bmp, Png };
std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file);
// What a name must end in, for a message: "must end in .bmp or .png".
extern const char* const kImageOutputRule;
// The file's bytes in that format (a 24-bit BMP, or an 8-bit truecolour PNG), or why there are
// none.
Result<std::vector<std::uint8_t>, std::string> encodeImage(ImageFormat format, const Bitmap& image);

// A fresh folder under the system's temp folder whose name starts with `prefix`, removed with
// everything in it at the end; its path is empty when none could be made.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The options every command that shows a face takes: --date, --animation, --clock,
// --button-face, --backdrop and -o/--output.
struct FaceOptions {
  std::optional<LocalTime> date;
  bool animation = true;
  std::optional<Size> clock;
  Pixel buttonFace = 0x00F0F0F0;
  // What the clock shows around the face (the taskbar's colour); none: the button face.
  std::optional<Pixel> backdrop;
  std::filesystem::path output;
};

// A command line split into its positional arguments and its options with their values.
struct SplitArgs {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
};
// Every argument that starts with "-" must be an option for which `takesValue` is true, followed
// by its value; on anything else gives the reason.
std::optional<SplitArgs> splitArgs(std::span<const std::string> args,
                                   bool (*takesValue)(std::string_view), std::string& reason);

// True when `name` is one of those options (each takes a value).
bool isFaceOption(std::string_view name);
// Takes the value of such an option; on a bad value gives the reason and changes nothing.
std::optional<std::string> takeFaceOption(std::string_view name, const std::string& value,
                                          FaceOptions& options);

// A skin loaded the program's way: the package is copied into the skins folder of a temporary
// application folder and loaded from there, so the temp catalog comes and goes as it does for
// the program. The frames are rendered with the program's own renderFrame.
class ToolFace {
 public:
  // Reports on `err` (naming `command`) and gives null when the package cannot be loaded.
  // `clock` sizes picTime; without one picTime takes the face's own size.
  static std::unique_ptr<ToolFace> load(const std::filesystem::path& package,
                                        std::optional<Size> clock, std::string_view command,
                                        std::ostream& err);
  ~ToolFace();

  // One tick of the render timer at the given time, on a taskbar of the colour `backdrop` (none:
  // the button face): the ground of the face and around it, and the kind that picks the set.
  void tick(const LocalTime& time, bool animation, Pixel buttonFace,
            std::optional<Pixel> backdrop = std::nullopt);

  const Bitmap& face() const { return surfaces_.picTempTime; }
  // The skin as the load left it (the state moves on with each tick).
  const SkinState& state() const { return state_; }
  const LoadedSkin& skin() const { return skin_; }
  const Bitmap& clock() const { return surfaces_.picTime; }
  Size compositionSize() const { return skin_.compositionSize; }

 private:
  ToolFace() = default;

  std::filesystem::path app_;
  SkinState state_;
  LoadedSkin skin_;
  OverlaySurfaces surfaces_;
  SplitMixRandom random_;
  std::optional<TaskbarTone> tone_;
};

}  // namespace sv::qxskin
