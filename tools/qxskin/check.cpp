/*
 * Checks a skin, given as a package or as a source folder, and gathers in plain sentences what
 * would not show as meant. checkCommand picks the route; a folder is first packed in memory, and
 * both routes then meet in checkMembers, which scans the package into a MemorySink and runs a
 * Checker over it. The Checker reads set.txt first and then goes through the pictures in a fixed
 * order, because later checks use the surface size, the digits and the record of requested
 * pictures left by earlier ones. checkReadability then loads the package from disk and measures
 * the contrast of the digits. The steps append to one CheckReport, whose status becomes the exit
 * code.
 */
#include "check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <variant>

#include "commands.h"
#include "core/colour.h"
#include "face.h"
#include "overlay/legibility.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/paths.h"
#include "pack.h"
#include "skin/load_skin.h"
#include "skin/package.h"
#include "skin/skin_settings.h"
#include "skin/taskbar_tone.h"

namespace sv::qxskin {
namespace {


// The members as the temp catalog would hold them: a later member of a name replaces the earlier,
// and names are found regardless of case, as on Windows.
class MemorySink final : public MemberSink {
 public:
  // The key is the lower-case name, so "Back.bmp" followed by "back.bmp" lands in one entry. The
  // clear makes the later member win: without it the second picture's bytes would be added after
  // the first's. current_ may point into the map because inserting into a std::map does not move
  // its other elements.
  bool beginMember(std::string_view name, std::int32_t) override {
    current_ = &files_[lowered(name)];
    current_->clear();
    return true;
  }
  // May only be called between beginMember and endMember, as current_ is null outside them. A
  // member can arrive in several pieces, which are joined in the order they come.
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    current_->insert(current_->end(), bytes.begin(), bytes.end());
  }
  void endMember() override { current_ = nullptr; }
  void droppedMember(std::string_view name, std::int32_t) override { dropped.emplace_back(name); }

  // Null means there is no such member; a member with no bytes gives a pointer to an empty vector
  // instead. The pointer refers into files_, so it must not outlive the sink.
  const std::vector<std::uint8_t>* find(std::string_view name) const {
    const auto it = files_.find(lowered(name));
    return it == files_.end() ? nullptr : &it->second;
  }
  // The names of the members, in lower case.
  std::vector<std::string> names() const {
    // The map keeps its keys sorted, so checkSet reports in the same order whatever order the
    // members have in the package.
    std::vector<std::string> all;
    for (const auto& [name, bytes] : files_) all.push_back(name);
    return all;
  }

  // Names as the package spells them, in scan order and with repeats, unlike the lower-case keys
  // of files_.
  std::vector<std::string> dropped;

 private:
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::vector<std::uint8_t>* current_ = nullptr;
};

// Quotes a field's text for a report, with control bytes written as hex so that they can be seen:
// a tab, 0x09, has the halves 0 and 9 and becomes \x09. Bytes from 0x80 up pass through unchanged.
std::string shown(const FixedField& f) {
  std::string s = "\"";
  for (char c : f.text()) {
    // Where char is signed, a byte such as 0xE0 would be negative, pass the test for less than
    // 0x20 and give a negative index into kHex.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      s += "\\x";
      s += kHex[b >> 4];
      s += kHex[b & 15];
    } else {
      s += c;
    }
  }
  return s + "\"";
}

// Made for a single run over one package. It keeps references to the files and to the problem
// list, so both must outlive it.
class Checker {
 public:
  Checker(const MemorySink& files, std::vector<std::string>& problems)
      : files_(files), problems_(problems) {}

  void run() {
    const auto* setTxt = files_.find("set.txt");
    if (!setTxt) {
      // Without settings there is no telling which pictures the skin asks for, so no picture is
      // checked and this is the only line the run adds.
      report("set.txt is missing: every switch is off and no number field parses");
      return;
    }
    if (setTxt->size() < kSetTxtLength) {
      std::string first;
      for (const SkinFieldSpec& f : kSkinFields) {
        // Positions count from 1, hence the - 1: a field at position 10 with width 2 fills the
        // bytes at offsets 9 and 10 and needs a file of at least 11 bytes. The search stops at the
        // first field of the table that does not fit, and the message holds for "every field after
        // it" as long as the table is in order of position.
        if (static_cast<std::size_t>(f.position) - 1 + f.width > setTxt->size()) {
          first = std::string(f.name);
          break;
        }
      }
      // A short file does not end the run: the fields that do fit are still read and checked
      // below.
      report("set.txt has " + std::to_string(setTxt->size()) + " bytes, fewer than " +
             std::to_string(kSetTxtLength) + ": " + first +
             " and every field after it get nothing");
    }
    FieldPositions positions{};
    initFieldPositions(positions);
    resetSkinState(s_, counters_);
    // The mask modes come back as the return value, while the other settings go into s_; the
    // checks below need both.
    modes_ = readSkinSettingsFrom(*setTxt, positions, s_);

    // The order matters. checkBackground settles composition_, which image and checkPosition
    // measure against, and checkDigits relies on it.
    checkSwitches();
    checkBackground();
    checkDigits();
    checkColours();
    checkLoop("top looping animation", s_.upAniOn, s_.upAniDelay, s_.upAniLastFrame,
              modes_.upAniMaskMode, "upAniMaskMode", "upani");
    checkLoop("bottom looping animation", s_.downAniOn, s_.downAniDelay, s_.downAniLastFrame,
              modes_.downAniMaskMode, "downAniMaskMode", "dowani");
    // The last argument is the highest frame number when the animation is not scaled, one frame
    // for each value of the unit: 0 to 23 for hours, 0 to 59 for minutes and seconds.
    checkTimeAnimation("hour", s_.hourAniOn, s_.hourAniLayer, s_.hourAniScaled, s_.hourAniLastFrame,
                       modes_.hourAniMaskMode, "hourAni", "hani", 23);
    checkTimeAnimation("minute", s_.minuteAniOn, s_.minuteAniLayer, s_.minuteAniScaled,
                       s_.minuteAniLastFrame, modes_.minuteAniMaskMode, "minuteAni", "mani", 59);
    checkTimeAnimation("second", s_.secondAniOn, s_.secondAniLayer, s_.secondAniScaled,
                       s_.secondAniLastFrame, modes_.secondAniMaskMode, "secondAni", "sani", 59);
    // Must stay last: checkSet looks its pictures up in asked_, which is complete only when the
    // checks above have requested theirs. Run earlier, it would call pictures unused that the skin
    // does show.
    for (const TaskbarTone tone : kTaskbarTones) checkSet(tone);
  }

 private:
  void report(std::string line) { problems_.push_back(std::move(line)); }

  // A switch is on when it holds "1"; "0" and a blank are the ways to say off.
  void checkSwitch(std::string_view name, const FixedField& f) {
    if (f.hasValue() && !f.is("1") && !f.is("0") && !f.isBlank()) {
      report(std::string(name) + " is " + shown(f) + ", which means nothing: use \"1\" for on, " +
             "\"0\" for off (it is off now)");
    }
  }

  void checkSwitches() {
    checkSwitch("backOn", s_.backOn);
    checkSwitch("hoursOn", s_.hoursOn);
    checkSwitch("minutesOn", s_.minutesOn);
    checkSwitch("secondsOn", s_.secondsOn);
    checkSwitch("colorCycleOn", s_.colorCycleOn);
    checkSwitch("upAniOn", s_.upAniOn);
    checkSwitch("downAniOn", s_.downAniOn);
    checkSwitch("hourAniOn", s_.hourAniOn);
    checkSwitch("minuteAniOn", s_.minuteAniOn);
    checkSwitch("secondAniOn", s_.secondAniOn);
  }

  // A mask mode of a group that is loaded: "0", "1", "2", or blank for no masks.
  void checkMaskMode(std::string_view name, const FixedField& mode, std::string_view allowed) {
    if (!mode.hasValue() || mode.isBlank()) return;
    // The length is tested as well as the character, since "12" begins with an allowed one but is
    // no mode. `allowed` differs by group: the background passes "01", the others "012".
    if (mode.text().size() == 1 && allowed.find(mode.text()[0]) != std::string_view::npos) return;
    report(std::string(name) + " is " + shown(mode) + ", which means nothing: no mask is loaded");
  }

  // Requests one picture as the load would: notes it in asked_, then finds, decodes and measures
  // it. A missing or undecodable file is reported and gives nullopt; one that is too large is
  // reported too but still returned, so its size can be used.
  std::optional<Bitmap> image(const std::string& file, const std::string& role) {
    const auto* bytes = files_.find(file);
    // Entered before the file is looked for, so that checkSet can tell a picture the skin asks for
    // but lacks (an entry without a size) from one it never asks for (no entry). If a name is
    // requested twice, emplace keeps the first role.
    asked_.emplace(lowered(file), Asked{role, std::nullopt});
    if (!bytes) {
      report(role + ": " + file + " is missing");
      return std::nullopt;
    }
    auto decoded = decodeBmp(*bytes);
    if (!decoded) {
      report(role + ": " + file + " is no picture the program can load (" +
             std::string(describe(decoded.error())) + ")");
      return std::nullopt;
    }
    Bitmap b = std::move(decoded).value();
    asked_[lowered(file)].size = b.size();
    // Only the size counts here, not the place: a picture 300 wide on a surface 200 wide is
    // reported wherever it is drawn. checkPosition looks at the digits' coordinates.
    if (b.width() > composition_.width || b.height() > composition_.height) {
      report(role + ": " + file + " is " + std::to_string(b.width()) + " x " +
             std::to_string(b.height()) + ", larger than the " +
             std::to_string(composition_.width) + " x " + std::to_string(composition_.height) +
             " composition surface; the rest is cut off");
    }
    return b;
  }

  // The picture and the mask of image n of a group, as the loader takes them.
  std::optional<Bitmap> imageAndMask(std::string_view prefix, int n, const FixedField& mode,
                                     const std::string& role) {
    // For prefix "hani" and n = 3 the picture is hani3.bmp. Mode "1" adds a mask for each picture,
    // hani3m.bmp; mode "2" has one mask for the whole group, hani0m.bmp, requested with image 0
    // only so that it is not reported again for each frame. Digits have an empty prefix: 3.bmp,
    // 3m.bmp, 0m.bmp.
    const std::string base = std::string(prefix) + std::to_string(n);
    auto picture = image(base + ".bmp", role);
    if (mode.is("1")) image(base + "m.bmp", role + " mask");
    if (mode.is("2") && n == 0) image(std::string(prefix) + "0m.bmp", role + " mask");
    return picture;
  }

  void checkBackground() {
    // With the background off, back.bmp is not requested and composition_ keeps its starting size.
    if (!s_.backOn.is("1")) return;
    checkMaskMode("backMaskMode", modes_.backMaskMode, "01");
    if (modes_.backMaskMode.is("2")) {
      report("backMaskMode is \"2\", which the background does not take: no mask is loaded");
    }
    // The background decides the composition surface.
    const auto* bytes = files_.find("back.bmp");
    // Decoded here ahead of the call to image, which compares each picture with composition_:
    // otherwise a background larger than the starting size would be reported as cut off by itself.
    // If it is missing or does not decode, the starting size stays and image reports the reason.
    if (bytes) {
      if (auto b = decodeBmp(*bytes)) composition_ = b.value().size();
    }
    image("back.bmp", "background");
    if (modes_.backMaskMode.is("1")) image("backm.bmp", "background mask");
  }

  // One pair of digits on the clock: its settings, by reference into s_, next to the field names
  // the reports quote. `mode` is the leading-zero mode, not a mask mode.
  struct Unit {
    std::string_view name;
    const FixedField& on;
    const FixedField& mode;
    const FixedField& tensX;
    const FixedField& tensY;
    const FixedField& unitsX;
    const FixedField& unitsY;
    std::string_view tensXName, tensYName, unitsXName, unitsYName, modeName;
    int largestTens;
  };

  // Checks one digit place against each digit that can stand there. Both coordinates are tested
  // before giving up, so two bad ones give two reports.
  void checkPosition(const Unit& u, const FixedField& x, std::string_view xName,
                     const FixedField& y, std::string_view yName, int firstDigit, int lastDigit,
                     std::string_view which) {
    const auto px = x.number();
    const auto py = y.number();
    if (!px)
      report(std::string(xName) + " is " + shown(x) + ", no number: the " + std::string(u.name) +
             " " + std::string(which) + " digit is never drawn");
    if (!py)
      report(std::string(yName) + " is " + shown(y) + ", no number: the " + std::string(u.name) +
             " " + std::string(which) + " digit is never drawn");
    if (!px || !py) return;
    for (int d = firstDigit; d <= lastDigit; ++d) {
      const auto& digit = digits_[static_cast<std::size_t>(d)];
      // A digit that did not load has been reported by image and has no size to test.
      if (!digit) continue;
      // Touching the edge is allowed: on a surface 200 wide, a digit 60 wide fits at x = 140 (it
      // ends at 200) but not at 150 (210).
      if (*px < 0 || *py < 0 || *px + digit->width() > composition_.width ||
          *py + digit->height() > composition_.height) {
        report("the " + std::string(u.name) + " " + std::string(which) + " digit at (" +
               std::to_string(*px) + ", " + std::to_string(*py) + ") reaches outside the " +
               std::to_string(composition_.width) + " x " + std::to_string(composition_.height) +
               " composition surface (digit " + std::to_string(d) + " is " +
               std::to_string(digit->width()) + " x " + std::to_string(digit->height()) + ")");
        // One report for a place is enough; the larger digits would mostly repeat it.
        return;
      }
    }
  }

  void checkDigits() {
    checkMaskMode("digitMaskMode", modes_.digitMaskMode, "012");
    // The ten digits are requested whatever the hour, minute and second switches say, and must be
    // in digits_ before checkPosition runs.
    for (int d = 0; d <= 9; ++d) {
      digits_[static_cast<std::size_t>(d)] =
          imageAndMask("", d, modes_.digitMaskMode, "digit " + std::to_string(d));
    }
    const Unit units[] = {
        {"hours", s_.hoursOn, s_.hoursZeroMode, s_.hoursTensX, s_.hoursTensY, s_.hoursUnitsX,
         s_.hoursUnitsY, "hoursTensX", "hoursTensY", "hoursUnitsX", "hoursUnitsY", "hoursZeroMode",
         2},
        {"minutes", s_.minutesOn, s_.minutesZeroMode, s_.minutesTensX, s_.minutesTensY,
         s_.minutesUnitsX, s_.minutesUnitsY, "minutesTensX", "minutesTensY", "minutesUnitsX",
         "minutesUnitsY", "minutesZeroMode", 5},
        {"seconds", s_.secondsOn, s_.secondsZeroMode, s_.secondsTensX, s_.secondsTensY,
         s_.secondsUnitsX, s_.secondsUnitsY, "secondsTensX", "secondsTensY", "secondsUnitsX",
         "secondsUnitsY", "secondsZeroMode", 5},
    };
    for (const Unit& u : units) {
      if (!u.on.is("1")) continue;
      if (!u.mode.is("1") && !u.mode.is("2")) {
        report(std::string(u.modeName) + " is " + shown(u.mode) +
               ", which means nothing: values from 10 up are not drawn at all; use \"1\" (no " +
               "leading zero) or \"2\" (a leading zero)");
      }
      // The tens place is tested only with digits that can occur there: up to 2 for hours and up
      // to 5 for minutes and seconds. A 7 too wide for the tens place of the hours is therefore no
      // problem, while the units place is tested with 0 to 9.
      checkPosition(u, u.tensX, u.tensXName, u.tensY, u.tensYName, 0, u.largestTens, "tens");
      checkPosition(u, u.unitsX, u.unitsXName, u.unitsY, u.unitsYName, 0, 9, "units");
    }
  }

  void checkColours() {
    if (!s_.colorCycleOn.is("1")) return;
    struct Component {
      std::string_view name;
      const FixedField& mode;
      const FixedField& direction;
      const FixedField& step;
      const FixedField& limit;
    };
    const Component components[] = {
        {"red", s_.redMode, s_.redDirection, s_.redStep, s_.redLimit},
        {"green", s_.greenMode, s_.greenDirection, s_.greenStep, s_.greenLimit},
        {"blue", s_.blueMode, s_.blueDirection, s_.blueStep, s_.blueLimit},
    };
    for (const Component& c : components) {
      const std::string n(c.name);
      // Direction, step and limit matter to the ramp alone, so a random component or one that is
      // switched off is passed over whatever those fields hold.
      if (c.mode.is("2") || (c.mode.hasValue() && (c.mode.isBlank() || c.mode.is("0")))) continue;
      if (!c.mode.is("1")) {
        report(n + "Mode is " + shown(c.mode) + ", which means nothing: use \"1\" (ramp) or " +
               "\"2\" (random); the " + n + " component stays where it is");
        continue;
      }
      // The three fields of a ramp are tested independently, so one component can give up to three
      // reports.
      if (!c.direction.is("+") && !c.direction.is("-")) {
        report(n + "Direction is " + shown(c.direction) + ", which means nothing: use \"+\" or " +
               "\"-\"; the " + n + " ramp does not move");
      }
      if (!c.step.number()) {
        report(n + "Step is " + shown(c.step) + ", no number: the " + n + " ramp does not move");
      }
      if (!c.limit.number()) {
        report(n + "Limit is " + shown(c.limit) + ", no number: the " + n +
               " component is reset on every tick");
      }
    }
  }

  // Checks an animation that runs through its frames in a loop. A bad delay is reported and the
  // check goes on, but without a last frame there is no telling which files to request, so that
  // ends it.
  void checkLoop(std::string_view what, const FixedField& on, const FixedField& delay,
                 const FixedField& lastFrame, const FixedField& mode, std::string_view modeName,
                 std::string_view prefix) {
    if (!on.is("1")) return;
    const std::string w(what);
    if (!delay.number()) {
      report(w + ": the delay " + shown(delay) + " is no number; it moves on every tick");
    }
    const auto last = lastFrame.number();
    if (!last) {
      report(w + ": the last frame " + shown(lastFrame) + " is no number; no frame is loaded");
      return;
    }
    if (*last < 0) report(w + ": the last frame is " + std::to_string(*last) + "; no frame loads");
    checkMaskMode(modeName, mode, "012");
    // The last frame is included: 4 requests five pictures, numbered 0 to 4. A negative number
    // requests none.
    for (int n = 0; n <= *last; ++n) {
      imageAndMask(prefix, n, mode, w + " frame " + std::to_string(n));
    }
  }

  // Checks an animation that follows the hour, minute or second. A meaningless layer is reported,
  // yet the frames are still requested, which also keeps their set pictures from being called
  // unused.
  void checkTimeAnimation(std::string_view unit, const FixedField& on, const FixedField& layer,
                          const FixedField& scaled, const FixedField& lastFrame,
                          const FixedField& mode, std::string_view fieldPrefix,
                          std::string_view filePrefix, int largest) {
    if (!on.is("1")) return;
    const std::string w = std::string(unit) + " animation";
    const std::string f(fieldPrefix);
    if (!layer.is("1") && !layer.is("2")) {
      report(f + "Layer is " + shown(layer) + ", which means nothing: the " + w +
             " is never drawn; use \"1\" (under the digits) or \"2\" (over them)");
    }
    // The last-frame field counts only when the animation is scaled; otherwise it is not looked
    // at, even if it holds no number. Unscaled hours request frames 0 to 23; scaled with a last
    // frame of 11, they request 0 to 11.
    int last = largest;
    if (scaled.is("1")) {
      const auto n = lastFrame.number();
      if (!n) {
        report(f + "LastFrame is " + shown(lastFrame) + ", no number: the scaled " + w +
               " loads no frame");
        return;
      }
      if (*n == 0) {
        report(f + "LastFrame is 0: the scaled " + w + " asks for frames that do not exist");
      }
      last = *n;
    }
    checkMaskMode(f + "MaskMode", mode, "012");
    for (int n = 0; n <= last; ++n) {
      imageAndMask(filePrefix, n, mode, w + " frame " + std::to_string(n));
    }
  }

  // A kind's set: each of its members stands in for the first-set picture of its name, which the
  // skin must ask for and have, of the same size; the set may lack any picture.
  void checkSet(TaskbarTone tone) {
    const std::string prefix(toneMemberPrefix(tone));
    const std::string set = "the set for " + std::string(toneName(tone)) + " taskbars";
    for (const std::string& name : files_.names()) {
      // The names from the sink are in lower case, so the prefix has to be in lower case to match.
      if (!name.starts_with(prefix)) continue;
      // What is left after the prefix is the first-set name, in the same lower case as the keys of
      // asked_.
      const std::string partner = name.substr(prefix.size());
      const auto asked = asked_.find(partner);
      if (asked == asked_.end()) {
        report(set + ": " + name + " is never used: the skin shows no picture " + partner);
        continue;
      }
      const std::string& role = asked->second.role;
      // The name came from names(), so find does not return null here.
      auto decoded = decodeBmp(*files_.find(name));
      if (!decoded) {
        report(set + ": " + role + ": " + name + " is no picture the program can load (" +
               std::string(describe(decoded.error())) + "); " + partner + " shows there");
        continue;
      }
      const Size size = decoded.value().size();
      // The entry has no size when image found the first-set file missing or could not decode it.
      if (!asked->second.size) {
        report(set + ": " + role + ": " + name + " is not used: the first set has no " +
               partner + " that it could stand in for");
      } else if (size != *asked->second.size) {
        report(set + ": " + role + ": " + name + " is " + std::to_string(size.width) + " x " +
               std::to_string(size.height) + ", but " + partner + " is " +
               std::to_string(asked->second.size->width) + " x " +
               std::to_string(asked->second.size->height) + ": it is not used, " + partner +
               " shows there");
      }
    }
  }

  const MemorySink& files_;
  std::vector<std::string>& problems_;
  // The pictures the load asks for, by lower-case name: what they are for, and their size when
  // they load.
  struct Asked {
    std::string role;
    std::optional<Size> size;
  };
  // Filled by image and read by checkSet.
  std::map<std::string, Asked> asked_;
  SkinSettings s_;
  ViewCounters counters_;
  MaskModes modes_;
  // Holds unless checkBackground finds a background that is on and decodes.
  Size composition_ = kEmptyBackgroundSize;
  std::array<std::optional<Bitmap>, 10> digits_;
};

// What the program's load would tell of the package's version stamp.
class VersionEvent final : public LoadEventHost {
 public:
  // Keeps a version mismatch and lets other events pass; if `mismatch` stays empty, none was
  // reported.
  void report(const LoadEvent& event) override {
    if (const auto* v = std::get_if<VersionMismatch>(&event)) mismatch = *v;
  }
  std::optional<VersionMismatch> mismatch;
};

// Reads a package's members the way the program does and adds what would not work as meant.
// `foreignStamp` is the stamp of a package that does not have the accepted one.
void checkMembers(ByteStream& stream, const std::optional<std::string>& foreignStamp,
                  CheckReport& report) {
  if (foreignStamp) {
    report.problems.push_back("the version stamp is \"" + *foreignStamp + "\", not \"" +
                              std::string(kAcceptedStamp) + "\"");
  }
  MemorySink files;
  const ScanStats stats = scanPackage(stream, files);
  // The members gathered before the cut are still checked below, so further reports may follow
  // from the same cause.
  if (stats.endedInsideItem) {
    report.problems.push_back("the package ends inside a tag or a member: it is cut short");
  }
  for (const std::string& name : files.dropped) {
    report.problems.push_back("member \"" + name +
                              "\" is never extracted: its name is no plain file name");
  }
  Checker(files, report.problems).run();
  // Covers what has been found so far; the callers work the status out again after
  // checkReadability.
  report.status = report.problems.empty() ? CheckStatus::Clean : CheckStatus::Problems;
}

// The taskbars the contrast of the digits is checked on, one of each kind.
struct CheckedTaskbar {
  TaskbarTone tone;
  Pixel colour;
  const char* colourText;
};
// colourText repeats the numbers of rgb for the reports, so the two must be changed together.
constexpr CheckedTaskbar kCheckedTaskbars[] = {
    {TaskbarTone::Dark, rgb(32, 32, 32), "(32, 32, 32)"},
    {TaskbarTone::Light, rgb(243, 243, 243), "(243, 243, 243)"},
};

// Two decimals, so 3.14159 gives "3.14:1". The rounding affects the text alone; checkReadability
// compares the unrounded ratio.
std::string ratioText(double ratio) {
  std::ostringstream text;
  text.precision(2);
  text << std::fixed << ratio << ":1";
  return text.str();
}

// For each kind of taskbar the skin has no set for: whether the digits of its first set, which
// shows there, stand out from what is around them by the contrast text needs, with animation on
// and off.
void checkReadability(const std::filesystem::path& package, CheckReport& report) {
  std::ostringstream ignored;  // a package that does not load has said so already
  const std::unique_ptr<ToolFace> face = ToolFace::load(package, std::nullopt, "check", ignored);
  if (!face) return;
  LocalTime first, second;
  // Between them 09:05:07 and 18:42:36 show each digit from 0 to 9 at least once, so a single
  // faint digit cannot be missed for want of a time that shows it.
  first.hour = 9, first.minute = 5, first.second = 7;
  second.hour = 18, second.minute = 42, second.second = 36;
  const LocalTime times[] = {first, second};
  for (const CheckedTaskbar& bar : kCheckedTaskbars) {
    if (face->skin().hasSetFor(bar.tone)) continue;
    for (const bool animation : {true, false}) {
      const auto ratio = leastDigitContrast(face->state(), face->skin().images,
                                            face->compositionSize(), bar.colour, animation, times);
      // No ratio means there was nothing to compare, which is no problem here; a ratio exactly at
      // the limit passes.
      if (!ratio || *ratio >= kReadableContrast) continue;
      const std::string kind(toneName(bar.tone));
      report.problems.push_back(
          "on " + kind + " taskbars " + bar.colourText + ", with animation " +
          (animation ? "on" : "off") + ", the digits stand out from what is around them by " +
          ratioText(*ratio) + ", less than " + ratioText(kReadableContrast) +
          ", and the skin has no set for " + kind + " taskbars (its pictures go in a folder \"" +
          kind + "\" of the source)");
    }
  }
}

}  // namespace

CheckReport checkPackage(const std::filesystem::path& package) {
  CheckReport report;
  InputFile in = InputFile::open(package);
  if (!in.isOpen()) {
    report.status = CheckStatus::Unreadable;
    report.problems.push_back(
        "\"" + pathToUtf8(package) + "\": " +
        (in.status() == OpenStatus::NotFound ? "no such file" : "cannot be opened for reading"));
    return report;
  }
  VersionEvent version;
  // Opens nothing for the scan below: it takes the path, and only a mismatch it reports is kept,
  // to be passed on as the foreign stamp.
  checkSkinVersion(package, version);
  ByteStream stream(in);
  checkMembers(
      stream, version.mismatch ? std::optional<std::string>(version.mismatch->stamp) : std::nullopt,
      report);
  checkReadability(package, report);
  // Needed again because checkReadability can add problems after checkMembers has set the status:
  // a skin whose only problem is contrast would otherwise count as clean.
  report.status = report.problems.empty() ? CheckStatus::Clean : CheckStatus::Problems;
  return report;
}

CheckReport checkSourceFolder(const std::filesystem::path& folder) {
  CheckReport report;
  // A folder that cannot be packed has no members to check, so the packing error is the whole
  // report.
  auto packed = packFolderInMemory(folder, cp1251Codec());
  if (!packed) {
    report.status = CheckStatus::Unreadable;
    report.problems.push_back(packed.error());
    return report;
  }
  // These lines count as problems like the others, so a folder with such pixels is not clean even
  // if nothing else is found. With 12 pixels made solid and 5 made transparent, the report speaks
  // of 17.
  for (const AlphaCut& cut : packed.value().cuts) {
    report.problems.push_back(
        "\"" + cut.file + "\" has " + std::to_string(cut.madeSolid + cut.madeTransparent) +
        " partly transparent pixels, which the mask cannot show: " + std::to_string(cut.madeSolid) +
        " become solid (alpha 128 or more), " + std::to_string(cut.madeTransparent) +
        " transparent");
  }
  // Refers into `packed`, which has to live until the bytes are written out below.
  const std::vector<std::uint8_t>& bytes = packed.value().package;
  // qxskin writes the accepted stamp.
  ByteStream stream(bytes);
  checkMembers(stream, std::nullopt, report);
  // The package it packs to, loaded as the program loads it.
  const TempFolder temp("qxskin-check-");
  const std::filesystem::path package = temp.path() / "checked.qxs";
  // ToolFace loads from a path, so the package has to be on disk for the contrast check. If the
  // temporary folder or the file cannot be made, that check is left out and the rest of the report
  // stands.
  if (!temp.path().empty() && writeBytes(package, bytes)) checkReadability(package, report);
  report.status = report.problems.empty() ? CheckStatus::Clean : CheckStatus::Problems;
  return report;
}

}  // namespace sv::qxskin

namespace sv::qxskin {

// Returns 0 for no problems, 1 for problems, and 2 for wrong arguments or input that cannot be
// read. Problems go to `out` as the command's result; the messages for code 2 go to `err`.
int checkCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "qxskin check: expected one PACKAGE or DIR (see qxskin check --help)\n";
    return 2;
  }
  // A source folder is checked as the package it packs to, with what its PNG files lose.
  const std::filesystem::path path = pathFromUtf8(args[0]);
  // With an error code is_directory does not throw: a path that does not exist gives false and
  // goes on to checkPackage, which reports that there is no such file.
  std::error_code ec;
  const CheckReport report =
      std::filesystem::is_directory(path, ec) ? checkSourceFolder(path) : checkPackage(path);
  if (report.status == CheckStatus::Unreadable) {
    for (const std::string& line : report.problems) err << "qxskin check: " << line << "\n";
    return 2;
  }
  for (const std::string& line : report.problems) out << line << "\n";
  if (report.status == CheckStatus::Clean) {
    out << quoted(pathFromUtf8(args[0])) << ": no problems found\n";
    return 0;
  }
  return 1;
}

}  // namespace sv::qxskin
