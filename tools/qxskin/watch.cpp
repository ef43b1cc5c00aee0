#include "watch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "check.h"
#include "commands.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"
#include "face.h"
#include "pack.h"
#include "skin/package.h"
#include "skin/taskbar_tone.h"

#ifdef _WIN32
#include "platform/win32/program_try.h"
#endif

namespace sv::qxskin {
namespace {

namespace fs = std::filesystem;

constexpr int kFaceWriteAttempts = 20;
constexpr std::chrono::milliseconds kFaceWriteRetry{25};

// The clock face shows the time of the save, in the system's time zone.
class LocalClock final : public Clock {
 public:
  LocalTime now() const override {
    const auto at = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &seconds);
#else
    localtime_r(&seconds, &tm);
#endif
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.weekday = tm.tm_wday + 1;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() %
        1000);
    return t;
  }
};

std::string clockText(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

bool endsWithBmp(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".bmp";
}

// Decodes every picture member as the skin load decodes the files of its temp catalog, and
// keeps a line for each that would not load. A later member of a name replaces the earlier, as
// in the temp catalog.
class PictureProbe final : public MemberSink {
 public:
  bool beginMember(std::string_view ansiName, std::int32_t) override {
    if (!endsWithBmp(ansiName)) return false;
    name_ = cp1251Codec().toUtf8(ansiName).value_or(std::string(ansiName));
    bytes_.clear();
    return true;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void endMember() override {
    std::erase_if(broken, [this](const auto& entry) { return entry.first == name_; });
    const auto decoded = decodeBmp(bytes_);
    if (!decoded) broken.emplace_back(name_, std::string(describe(decoded.error())));
  }

  std::vector<std::pair<std::string, std::string>> broken;  // name, why

 private:
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

// Ends the watch on Ctrl+C (SIGINT) between two looks at the folder; the handler that was
// there before comes back when the watch ends.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void onInterrupt(int) {
  gInterrupted = 1;
}

class InterruptCatch {
 public:
  InterruptCatch() : previous_(std::signal(SIGINT, onInterrupt)) { gInterrupted = 0; }
  ~InterruptCatch() { std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_); }
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;

  bool interrupted() const { return gInterrupted != 0; }

 private:
  void (*previous_)(int);
};

// How the package reaches the program on this system: on Windows the sellvantorium.exe beside
// qxskin.exe shows it with --try, when the program runs; elsewhere there is no program.
ShowPackage programOfThisSystem() {
#ifdef _WIN32
  return [](const fs::path& package, std::ostream& out, std::ostream& err) {
    const win::ProgramTry shown = win::tryInRunningProgram(package);
    switch (shown.outcome) {
      case win::ProgramTryOutcome::Shown:
        out << "  shown on the taskbar by " << quoted(shown.program) << " --try\n";
        break;
      case win::ProgramTryOutcome::NotRunning:
        out << "  not shown on the taskbar: Sellvantorium is not running\n";
        break;
      case win::ProgramTryOutcome::NoProgram:
        err << "qxskin watch: " << quoted(shown.program)
            << " is not there, so the face cannot be shown on the taskbar\n";
        break;
      case win::ProgramTryOutcome::NotReached:
        err << "qxskin watch: " << quoted(shown.program)
            << " --try did not reach the running program\n";
        break;
    }
  };
#else
  return nullptr;
#endif
}

bool watchTakesValue(std::string_view a) {
  return a == "--clock" || a == "--backdrop" || a == "-o" || a == "--output";
}

}  // namespace

std::optional<SourceState> readSourceState(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  SourceState state;
  // The folder's files, and those of a folder of a kind's set ("dark", "light", any case) in it,
  // named by their path below the folder.
  const auto take = [&state](const fs::path& from, const fs::path& under) {
    std::error_code listError;
    for (fs::directory_iterator it(from, listError), end; it != end; it.increment(listError)) {
      if (listError) return false;
      std::error_code entryError;
      if (!it->is_regular_file(entryError)) continue;
      SourceEntry entry;
      entry.name = under / it->path().filename();
      entry.size = it->file_size(entryError);
      entry.written = it->last_write_time(entryError);
      // A file that went between the listing and the look is a change the next look sees.
      if (entryError) continue;
      state.push_back(std::move(entry));
    }
    return !listError;
  };
  if (!take(folder, fs::path())) return std::nullopt;
  for (fs::directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (ec) return std::nullopt;
    std::error_code entryError;
    if (!it->is_directory(entryError)) continue;
    const std::string name = lowered(pathToUtf8(it->path().filename()));
    if (name != toneName(TaskbarTone::Dark) && name != toneName(TaskbarTone::Light)) continue;
    if (!take(it->path(), it->path().filename())) return std::nullopt;
  }
  std::sort(state.begin(), state.end(),
            [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
  return state;
}

SourceWatch::SourceWatch(WatchSettings settings, const Clock& clock, ShowPackage show,
                         std::ostream& out, std::ostream& err)
    : settings_(std::move(settings)), clock_(clock), show_(std::move(show)), out_(out), err_(err) {}

bool SourceWatch::rebuild() {
  ++rebuilds_;
  // The folder as it is before the pack: a write during the pack differs from it, and the next
  // look rebuilds again.
  built_ = readSourceState(settings_.source);
  seen_ = built_;
  out_ << clockText(clock_.now()) << " packing " << quoted(settings_.source) << "\n";
  // Packed beside the package the program was given, which stays the last good one until the
  // new one has passed.
  fs::path packed = settings_.package;
  packed += ".next";
  const std::string failure = packFolder(settings_.source, packed, cp1251Codec());
  bool taken = false;
  if (!failure.empty()) {
    err_ << "qxskin watch: " << failure << "; the last good face stays\n";
  } else {
    taken = takeFace(packed);
  }
  std::error_code ec;
  fs::remove(packed, ec);
  if (taken) ++facesTaken_;
  out_.flush();
  err_.flush();
  return taken;
}

bool SourceWatch::takeFace(const fs::path& packed) {
  // The folder checked as the package it packs to, with the lines of its PNGs' transparency.
  const CheckReport report = checkSourceFolder(settings_.source);
  for (const std::string& line : report.problems) out_ << "  check: " << line << "\n";
  if (report.status == CheckStatus::Clean) out_ << "  check: no problems found\n";
  if (report.status == CheckStatus::Unreadable) return false;

  PictureProbe probe;
  {
    InputFile in = InputFile::open(packed);
    ByteStream stream(in);
    scanPackage(stream, probe);
  }
  for (const auto& [name, why] : probe.broken) {
    err_ << "qxskin watch: " << name << " is no picture the program can load (" << why
         << "); the last good face stays\n";
  }
  if (!probe.broken.empty()) return false;

  const auto face = ToolFace::load(packed, settings_.clock, "qxskin watch", err_);
  if (!face) return false;
  face->tick(clock_.now(), true, FaceOptions{}.buttonFace, settings_.backdrop);
  const Bitmap& image = settings_.clock ? face->clock() : face->face();
  if (image.empty()) {
    err_ << "qxskin watch: the face has no pixels; the last good face stays\n";
    return false;
  }

  // The package the program shows next takes the place of the last one in one rename.
  std::error_code ec;
  fs::rename(packed, settings_.package, ec);
  if (ec) {
    err_ << "qxskin watch: " << quoted(settings_.package) << ": " << ec.message()
         << "; the last good face stays\n";
    return false;
  }
  if (!settings_.face.empty()) {
    const auto bytes = encodeImage(*imageFormatOf(settings_.face), image);
    ReplaceResult written{ReplaceStep::Write, {}};
    // A viewer reading the face just then holds it open, which on Windows stops the rename over
    // it: the write is tried again for a moment before the face counts as not written.
    for (int attempt = 0; bytes && attempt < kFaceWriteAttempts; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(kFaceWriteRetry);
      written = replaceFileWhole(settings_.face, ".part", [&bytes](OutputFile& file) {
        return file.write(bytes.value());
      });
      if (written.replaced() || written.failed != ReplaceStep::Rename) break;
    }
    if (!bytes) {
      err_ << "qxskin watch: " << quoted(settings_.face) << ": " << bytes.error() << "\n";
    } else if (!written.replaced()) {
      err_ << "qxskin watch: " << quoted(settings_.face) << ": cannot be written\n";
    } else {
      out_ << "  rendered the " << image.width() << " x " << image.height() << " "
           << (settings_.clock ? "clock" : "face") << " into " << quoted(settings_.face) << "\n";
    }
  }
  if (show_) show_(settings_.package, out_, err_);
  return true;
}

bool SourceWatch::poll(std::int64_t nowMs) {
  std::optional<SourceState> state = readSourceState(settings_.source);
  if (!state) {
    if (!unreadableSaid_) {
      err_ << "qxskin watch: " << quoted(settings_.source)
           << " cannot be read now; the watch goes on\n";
      err_.flush();
    }
    unreadableSaid_ = true;
    return false;
  }
  unreadableSaid_ = false;
  if (state != seen_) {
    seen_ = std::move(state);
    seenSinceMs_ = nowMs;
    return false;
  }
  if (seen_ == built_ || nowMs - seenSinceMs_ < kQuietMs) return false;
  rebuild();
  return true;
}

int watchCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& message) {
    err << "qxskin watch: " << message << " (see qxskin watch --help)\n";
    return 1;
  };
  std::string reason;
  const auto split = splitArgs(args, watchTakesValue, reason);
  if (!split) return fail(reason);
  FaceOptions options;
  for (const auto& [name, value] : split->options) {
    if (const auto problem = takeFaceOption(name, value, options)) return fail(*problem);
  }
  if (split->positional.size() != 1) return fail("expected one SRC folder");
  const fs::path source = pathFromUtf8(split->positional[0]);
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    err << "qxskin watch: " << quoted(source) << ": no such folder\n";
    return 1;
  }
  if (!options.output.empty()) {
    if (!imageFormatOf(options.output)) {
      return fail("the output " + quoted(options.output) + " " + kImageOutputRule);
    }
    // A picture written into the folder would be packed with it, and change it on every save.
    if (fs::equivalent(fs::absolute(options.output, ec).parent_path(), source, ec)) {
      return fail("the output " + quoted(options.output) + " must not be in " + quoted(source) +
                  ": it would be packed into the skin");
    }
  }

  // The package and the files of its making go into a folder of their own, which goes when the
  // watch ends; the source folder keeps only what its author put there.
  TempFolder work("qxskin-watch-");
  if (work.path().empty()) {
    err << "qxskin watch: cannot create a temporary folder for the package\n";
    return 1;
  }
  fs::path name = fs::absolute(source, ec).lexically_normal();
  if (name.filename().empty()) name = name.parent_path();
  std::string packageName = pathToUtf8(name.filename());
  if (packageName.empty() || packageName == "." || packageName == "..") packageName = "skin";

  WatchSettings settings;
  settings.source = source;
  settings.package = work.path() / pathFromUtf8(packageName + ".qxs");
  settings.face = options.output;
  settings.clock = options.clock;
  settings.backdrop = options.backdrop;
  const ShowPackage show = programOfThisSystem();
  const LocalClock clock;
  SourceWatch watch(settings, clock, show, out, err);

  const InterruptCatch interrupt;
  out << "watching " << quoted(source) << "; the package is " << quoted(settings.package) << "\n";
  if (!show) out << "  (this system has no Sellvantorium to show the face in)\n";
  out << "Ctrl+C ends the watch\n";
  watch.rebuild();
  const auto start = std::chrono::steady_clock::now();
  while (!interrupt.interrupted()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(SourceWatch::kPollMs));
    if (interrupt.interrupted()) break;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    watch.poll(now);
  }
  out << "stopped watching " << quoted(source) << "\n";
  return 0;
}

}  // namespace sv::qxskin
