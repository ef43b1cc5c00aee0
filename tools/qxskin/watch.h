// qxskin watch: a skin source folder packed, checked, rendered and shown again each time it
// changes, so that an author sees every save of their picture editor on the face at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/clock.h"

namespace sv::qxskin {

// What tells a change of a source folder: each regular file's name, size and time of the last
// write, in the order of the names; the files of a folder of a kind's set ("dark", "light") are
// named by their path below the source. Other sub-folders are not packed, so they are not looked
// into.
struct SourceEntry {
  std::filesystem::path name;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};

  friend bool operator==(const SourceEntry&, const SourceEntry&) = default;
};
using SourceState = std::vector<SourceEntry>;

// No value when the folder cannot be listed.
std::optional<SourceState> readSourceState(const std::filesystem::path& folder);

// Shows a package in the program on this system and says on the two streams what came of it.
using ShowPackage =
    std::function<void(const std::filesystem::path& package, std::ostream& out, std::ostream& err)>;

struct WatchSettings {
  std::filesystem::path source;
  std::filesystem::path package;  // written here, never inside `source`
  std::filesystem::path face;     // the picture of the face; empty: none is written
  std::optional<Size> clock;      // the face in a clock of this size, as render --clock draws it
  // The taskbar's colour, as render --backdrop takes it: the face's ground and the kind whose
  // set it shows; none: the button face.
  std::optional<Pixel> backdrop;
};

class SourceWatch {
 public:
  // The folder is looked at this often, and a change is taken once the folder has stayed as it
  // is for kQuietMs: an editor that writes a file in several steps, or several files at once,
  // gives one rebuild, at most about kPollMs + kQuietMs + kPollMs after its last write.
  static constexpr int kPollMs = 200;
  static constexpr int kQuietMs = 300;

  // `clock` gives the time the face is rendered at; `show` may be empty (no program to show the
  // package in).
  SourceWatch(WatchSettings settings, const Clock& clock, ShowPackage show, std::ostream& out,
              std::ostream& err);

  // Packs the folder as it is now, prints what check finds, and when every picture of the
  // package loads renders the face and shows the package. A picture that does not load, or a
  // folder that does not pack, prints why and leaves the last good face as it was. True when
  // the new face was taken.
  bool rebuild();

  // A look at the folder at `nowMs` (milliseconds of a steady clock); rebuilds once a change
  // has been still for kQuietMs. True when it rebuilt.
  bool poll(std::int64_t nowMs);

  int rebuilds() const { return rebuilds_; }
  int facesTaken() const { return facesTaken_; }

 private:
  // Everything but the look at the folder; `packed` is where the new package was written.
  bool takeFace(const std::filesystem::path& packed);

  WatchSettings settings_;
  const Clock& clock_;
  ShowPackage show_;
  std::ostream& out_;
  std::ostream& err_;
  std::optional<SourceState> built_;  // the folder as the last rebuild packed it
  std::optional<SourceState> seen_;   // the folder as the last look found it
  std::int64_t seenSinceMs_ = 0;
  bool unreadableSaid_ = false;
  int rebuilds_ = 0;
  int facesTaken_ = 0;
};

}  // namespace sv::qxskin
