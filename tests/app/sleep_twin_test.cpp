// The sleeping render timer beside one that ticks every 50 ms, as the face is defined: random skin
// packages, each run by two programs over the in-memory toolkit on clocks that agree, through a
// midnight, a clock set forward and back, a change to daylight saving time and a sleep of the
// machine. At every tick of 50 ms the sleeping program shows what the ticking one shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_view.h"
#include "platform/headless/headless_toolkit.h"
#include "skin/skin_settings.h"
#include "support/bmp_builder.h"
#include "support/running_clock.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

#if defined(SV_TWIN_SHORT)
constexpr std::uint32_t kSkins = 40;
#else
constexpr std::uint32_t kSkins = 200;
#endif
constexpr int kTickMs = 50;

// A skin of random fields and small random pictures, mostly with things switched on.
class RandomPackage {
 public:
  explicit RandomPackage(std::uint32_t seed) : gen_(seed) {}

  std::string make() {
    test::SetTxtBuilder set;
    for (const SkinFieldSpec& f : kSkinFields) set.set(f.name, value(f.name, f.width));
    files_.clear();
    files_.emplace_back("set.txt", set.bytes());
    picture("back", pick(8, 40), pick(6, 24));
    for (int d = 0; d <= 9; ++d) picture(std::to_string(d), pick(2, 8), pick(3, 10));
    for (const char* loop : {"upani", "dowani"}) {
      const int frames = pick(0, 5);
      for (int n = 0; n <= frames; ++n) picture(loop + std::to_string(n), pick(4, 30), pick(4, 20));
    }
    for (const char* unit : {"hani", "mani", "sani"}) {
      const int frames = pick(0, 1) ? 59 : pick(0, 12);
      for (int n = 0; n <= frames; ++n) picture(unit + std::to_string(n), pick(2, 20), pick(2, 12));
    }
    test::PackageBuilder package;
    package.count(static_cast<int>(files_.size()));
    for (const auto& [name, bytes] : files_) package.crlf().member(name, bytes);
    return package.bytes();
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

  // A picture and its mask: random colours, the mask black, white or anything in between.
  void picture(const std::string& stem, int w, int h) {
    Bitmap pic(w, h), mask(w, h);
    for (Pixel& p : pic.pixels()) p = static_cast<Pixel>(gen_()) & 0x00FFFFFF;
    for (Pixel& p : mask.pixels()) {
      const int k = pick(0, 3);
      p = k == 0 ? kWhite : k == 1 ? static_cast<Pixel>(gen_()) & 0x00FFFFFF : kBlack;
    }
    files_.emplace_back(stem + ".bmp", test::bmpFile(test::bmp24(pic)));
    files_.emplace_back(stem + "m.bmp", test::bmpFile(test::bmp24(mask)));
  }

  std::string value(std::string_view name, std::uint8_t width) {
    const auto ends = [&](std::string_view s) {
      return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
    };
    std::string v;
    if (width == 1) {
      if (name == "colorCycleOn") return pick(0, 3) == 0 ? "1" : "0";
      if (ends("On")) return pick(0, 3) == 0 ? "0" : "1";
      if (ends("Layer")) return std::string(1, "120"[pick(0, 2)]);
      if (ends("Direction")) return pick(0, 1) ? "+" : "-";
      if (ends("Mode")) return std::string(1, "0121 "[pick(0, 4)]);
      return std::string(1, "0112"[pick(0, 3)]);
    }
    if (ends("Delay")) {
      v = std::to_string(pick(-1, 12));
    } else if (ends("LastFrame")) {
      v = pick(0, 9) == 0 ? std::string(width, ' ') : std::to_string(pick(-1, 14));
    } else if (ends("X") || ends("Y")) {
      v = std::to_string(pick(-3, 40));
    } else {
      v = std::to_string(pick(0, 255));  // a colour's step or limit
    }
    if (v.size() > width) v.resize(width);
    v.insert(0, width - v.size(), ' ');
    return v;
  }

  std::mt19937 gen_;
  std::vector<std::pair<std::string, std::string>> files_;
};

// The local clock of both programs: it runs with the simulated time, can be set by hand, and
// changes to daylight saving time (an hour on) at a set moment of the simulated time, as a
// system's clock does at a boundary of the hour, without a word.
class TwinClock final : public Clock {
 public:
  TwinClock(const HeadlessToolkit& tk, const LocalTime& start) : clock_(tk, start), tk_(tk) {}
  LocalTime now() const override {
    LocalTime t = clock_.now();
    if (dstFromMs_ >= 0 && tk_.nowMs() >= dstFromMs_)
      t = test::localTimeAt(test::localMs(t) + kHour);
    return t;
  }
  void shift(std::int64_t ms) { clock_.shift(ms); }
  void set(const LocalTime& t) { clock_.set(t); }
  // Daylight saving time begins when the clock reads `t`: from then on it reads an hour more.
  void summerTimeAt(const LocalTime& t) {
    dstFromMs_ = tk_.nowMs() + (test::localMs(t) - test::localMs(clock_.now()));
  }
  static constexpr std::int64_t kHour = 3'600'000;

 private:
  test::RunningClock clock_;
  const HeadlessToolkit& tk_;
  std::int64_t dstFromMs_ = -1;
};

struct Program {
  Program(const std::string& package, const LocalTime& start, RenderSchedule schedule)
      : clock(tk, start) {
    std::filesystem::create_directory(app / "skins");
    test::writeFile(app / "skins" / "r.qxs", package);
    test::writeFile(app / "qx.ini", "[skin]\r\nr.qxs\r\n[animation]\r\ntrue\r\n[end]\r\n");
    application =
        std::make_unique<Application>(AppEnvironment{tk, app.path(), clock, random, schedule});
  }
  const HeadlessOverlay* overlay() const { return tk.overlay(); }

  test::TempDir app;
  HeadlessToolkit tk;
  TwinClock clock;
  SplitMixRandom random;
  std::unique_ptr<Application> application;
};

TEST(SleepTwinTest, ASleepingProgramShowsAtEveryTickWhatOneTickingEvery50MsShows) {
  std::mt19937 gen(2026);
  long long ticksCompared = 0, composedSleeping = 0, composedTicking = 0;
  for (std::uint32_t seed = 1; seed <= kSkins; ++seed) {
    const std::string package = RandomPackage(seed).make();
    // 23:59:20 and a part of a second, so that the ticks fall anywhere in the second.
    LocalTime start{2003, 12, 31, 4, 23, 59, 20, 0};
    start.millisecond = std::uniform_int_distribution<int>(0, 999)(gen);
    Program sleeping(package, start, RenderSchedule::WhenChanged);
    Program ticking(package, start, RenderSchedule::EveryTick);
    const auto both = [&](auto&& f) {
      f(sleeping);
      f(ticking);
    };
    both([](Program& p) { ASSERT_TRUE(p.application->start()); });

    // The script, after midnight at 40 s: the clock set forward by hand, then back to ten seconds
    // before 02:00 of the night daylight saving time begins (each reported), the clock going to
    // 03:00 at 02:00 without a word, and the machine asleep for 25 minutes, resumed.
    const int ms = start.millisecond;
    struct Step {
      int atTick;
      std::function<void(Program&)> event;
    };
    const std::vector<Step> script = {
        {1200,
         [](Program& p) {
           p.clock.shift(((2 * 60 + 37) * 60 + 13) * 1000 + 400);
           p.tk.reportTimeChange();
         }},
        {1700,
         [ms](Program& p) {
           p.clock.set(LocalTime{2004, 3, 28, 1, 1, 59, 50, ms});
           p.clock.summerTimeAt(LocalTime{2004, 3, 28, 1, 2, 0, 0, 0});
           p.tk.reportTimeChange();
         }},
        {2400,
         [](Program& p) {
           p.tk.reportPresence(PresenceEvent::Suspending);
           p.tk.suspend(25 * 60 * 1000);
           p.tk.reportPresence(PresenceEvent::Resumed);
         }},
    };
    constexpr int kTicks = 3200;
    std::size_t next = 0;
    for (int tick = 1; tick <= kTicks; ++tick) {
      if (next < script.size() && script[next].atTick == tick) {
        both(script[next].event);
        ++next;
      }
      both([](Program& p) { p.tk.advance(kTickMs); });
      const HeadlessOverlay* a = sleeping.overlay();
      const HeadlessOverlay* b = ticking.overlay();
      ASSERT_TRUE(a && b) << "seed " << seed;
      ASSERT_TRUE(a->lastFrame() == b->lastFrame())
          << "seed " << seed << ", tick " << tick << " (" << ticking.clock.now().hour << ":"
          << ticking.clock.now().minute << ":" << ticking.clock.now().second << "."
          << ticking.clock.now().millisecond << ")";
      ASSERT_EQ(a->tooltip(), b->tooltip()) << "seed " << seed << ", tick " << tick;
      ASSERT_EQ(a->accessibleName(), b->accessibleName()) << "seed " << seed << ", tick " << tick;
      ++ticksCompared;
    }
    composedSleeping += sleeping.application->frmView()->frameCounts().composed;
    composedTicking += ticking.application->frmView()->frameCounts().composed;
  }
  std::printf(
      "[ twin     ] %lld ticks compared; the sleeping programs composed %lld frames, the "
      "ticking ones %lld\n",
      ticksCompared, composedSleeping, composedTicking);
  // If hardly a tick were slept through, the comparison would show nothing. (A quarter of the
  // skins cycle their colour, which changes the face every tick.)
  EXPECT_LT(composedSleeping * 4, composedTicking * 3);
}

}  // namespace
}  // namespace sv
