// A simulated day of the whole program over the in-memory toolkit, with the bundled skins: a skin
// switch from the popup menu every hour, and at every tick of 50 ms what the window shows checked
// against a fresh render of the skin ticking every 50 ms beside it; the program itself wakes only
// for the ticks at which its face can change, and where it composed, its state must be what the
// ticking render's is. The heap and the resident set are watched for growth.
//
// The executable counts the bytes that are live with the heap meter (support/heap_meter.h), which
// replaces the global operator new and delete, so it is a test target of its own. It reads /proc
// and glibc's heap figures, so it runs on Linux.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/frm_view.h"
#include "core/clock.h"
#include "overlay/render_frame.h"
#include "platform/headless/headless_toolkit.h"
#include "skin/load_skin.h"
#include "support/bmp_builder.h"
#include "support/heap_meter.h"
#include "support/recording_host.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::TempDir;

// --- The length of the run -----------------------------------------------------------------------
// The day is cut into 24 periods, one skin each, with a switch between two periods. Natively a
// period is one simulated hour: 24 x 72,000 ticks of 50 ms make the whole day, and every hour,
// minute and second of it is drawn. Under the sanitizers (SV_LONG_RUN_SHORT, set by the build when
// SV_SANITIZE is on) a tick costs far more, so a period is 5 simulated minutes: the same 24 periods
// and 23 switches, the same rounds of skins to compare the heap over, in two simulated hours
// (144,000 ticks).
#if defined(SV_LONG_RUN_SHORT)
constexpr long kTicksPerPeriod = 6'000;
#else
constexpr long kTicksPerPeriod = 72'000;
#endif
constexpr int kPeriods = 24;
constexpr long kTicks = kTicksPerPeriod * kPeriods;
constexpr int kTickMs = 50;
constexpr long long kMsPerDay = 86'400'000;

// The resident set at the end of a period after the first round of skins may lie this much above
// the highest it reached at the end of a period of the first round. The first round is where it
// grows for good: the first period shows the first skin alone, and the larger skins that follow
// raise the heap's high-water mark (the largest holds some 2.3 MB of images, of which the live
// window and the fresh render each hold a copy).
// Once every skin has been loaded, nothing lasting is allocated; what is left is the allocator's
// slack and the trimming of the heap's top, which move it by a few hundred KiB from skin to skin.
// A leak of one frame a tick (4,800 bytes) would pass the bound within 11 seconds, one of a
// skin's images per switch within a round or two; the exact heap check catches smaller ones.
constexpr long long kRssGrowthBoundBytes = 1ll << 20;

// The toolkit starts the program at its time 0; the render timer's first tick comes 50 ms later.
// That tick is 00:00:00.000 of 1 January 2003, so the start itself is the last 50 ms of the day
// before.
constexpr long long kFirstFrameAtMs = kTickMs;

LocalTime timeAt(long long toolkitMs) {
  long long ms = toolkitMs - kFirstFrameAtMs + kMsPerDay;  // since 31 December 2002, 00:00
  const long long day = ms / kMsPerDay;
  ms %= kMsPerDay;
  LocalTime t;
  if (day == 0) {
    t.year = 2002, t.month = 12, t.day = 31;
  } else {
    t.year = 2003, t.month = 1, t.day = static_cast<int>(day);
  }
  t.weekday = weekdayOf(t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3'600'000);
  t.minute = static_cast<int>(ms / 60'000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

// The local time follows the toolkit's simulated clock.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(const HeadlessToolkit& tk) : tk_(tk) {}
  LocalTime now() const override { return timeAt(tk_.nowMs()); }

 private:
  const HeadlessToolkit& tk_;
};

std::string timeText(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                t.millisecond);
  return text;
}

// The resident set in bytes, read without touching the heap.
long long residentBytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return -1;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  long long size = 0, resident = 0;
  if (std::sscanf(text, "%lld %lld", &size, &resident) != 2) return -1;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// --- The image holders of a skin, in one fixed order ---------------------------------------------

template <class Images, class F>
void forEachHolder(Images& images, F&& visit) {
  visit(images.backPic);
  visit(images.backMask);
  for (auto& h : images.minNumberPic) visit(h);
  for (auto& h : images.minNumberMask) visit(h);
  for (auto* array : {&images.upAniPic, &images.upAniMask, &images.downAniPic, &images.downAniMask,
                      &images.hAniPic, &images.hAniMask, &images.mAniPic, &images.mAniMask,
                      &images.sAniPic, &images.sAniMask}) {
    for (auto& h : *array) visit(h);
  }
}

std::string firstDifference(const Bitmap& live, const Bitmap& fresh) {
  if (live.size() != fresh.size()) {
    return "size " + std::to_string(live.width()) + " x " + std::to_string(live.height()) +
           ", fresh " + std::to_string(fresh.width()) + " x " + std::to_string(fresh.height());
  }
  const auto a = live.pixels(), b = fresh.pixels();
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  if (at.first == a.end()) return {};
  const auto i = static_cast<int>(at.first - a.begin());
  char text[96];
  std::snprintf(text, sizeof text, "pixel (%d, %d): live 0x%08X, fresh 0x%08X", i % live.width(),
                i / live.width(), *at.first, *at.second);
  return text;
}

// --- The fresh render ----------------------------------------------------------------------------
// The skin of the live window loaded anew, through loadSkin, in an application folder of its own,
// so it shares no image and no file with the live window, and rendered at every tick of 50 ms as
// the face is defined, whatever the live program does. Every tick it renders on surfaces that are
// prepared anew, from the state its own last frame left: the counters and colour values, the
// folding slots, the ground colour of picTempTime and the images the two scratch surfaces hold (a
// sprite whose holder is missing composites those again). picTempTime and picTime carry nothing
// from one frame to the next: both are cleared all over before they are drawn on.
class FreshRender {
 public:
  FreshRender(std::filesystem::path appFolder, Size clock, Pixel buttonFace)
      : appFolder_(std::move(appFolder)), clock_(clock), buttonFace_(buttonFace) {}

  // Loads `package` anew and checks that it gives what the live window holds: the same record,
  // counters and images. Empty on success, else what differs.
  std::string reload(const std::filesystem::path& package, const FrmView& view,
                     const SkinState& live) {
    // Fresh objects for every skin: nothing of the last skin's load or surfaces stays.
    state_ = std::make_unique<SkinState>();
    skin_ = std::make_unique<LoadedSkin>();
    surfaces_ = std::make_unique<OverlaySurfaces>();
    test::RecordingLoadHost host;
    if (loadSkin(LoadEnvironment{appFolder_, cp1251Codec()}, package, *state_, *skin_, host) !=
            LoadOutcome::Loaded ||
        !host.events.empty()) {
      return "the fresh load of " + package.filename().string() + " failed";
    }
    for (const SkinFieldSpec& f : kSkinFields) {
      if (!f.record) continue;
      const FixedField& a = live.settings.*f.record;
      const FixedField& b = state_->settings.*f.record;
      if (a.hasValue() != b.hasValue() || a.text() != b.text()) {
        return "field " + std::string(f.name) + " is \"" + std::string(a.text()) + "\" live, \"" +
               std::string(b.text()) + "\" fresh";
      }
    }
    if (!(live.counters == state_->counters)) return "the counters after the load differ";
    // The folding slots are the window's, and no load resets them: they go on from the last skin.
    state_->scaledAniSlot = live.scaledAniSlot;
    if (view.skin().compositionSize != skin_->compositionSize) {
      return "the composition surface's size differs";
    }

    // The holders side by side; the live ones indexed by the address of their image, to find the
    // holder a scratch surface refers to.
    // New vectors, not cleared ones: a cleared vector keeps the capacity of the largest skin seen
    // so far, which the heap check would see as growth.
    liveImages_ = std::vector<std::pair<const Bitmap*, std::size_t>>();
    freshHolders_ = std::vector<const ImageHolder*>();
    std::vector<const ImageHolder*> liveHolders;
    forEachHolder(view.skin().images, [&](const ImageHolder& h) { liveHolders.push_back(&h); });
    forEachHolder(skin_->images, [&](const ImageHolder& h) { freshHolders_.push_back(&h); });
    if (liveHolders.size() != freshHolders_.size()) return "the image arrays differ in length";
    for (std::size_t k = 0; k < liveHolders.size(); ++k) {
      const ImageHolder& a = *liveHolders[k];
      const ImageHolder& b = *freshHolders_[k];
      if (a.has_value() != b.has_value() || (a && *a != *b)) {
        return "image holder " + std::to_string(k) + " differs";
      }
      if (a) liveImages_.emplace_back(&*a, k);
    }
    std::sort(liveImages_.begin(), liveImages_.end());
    return {};
  }

  // The frame of the tick at time `t`, rendered afresh from the state its own last frame left.
  const Bitmap& render(const LocalTime& t) {
    // Prepared anew each tick, as a new window is: the ground colour unset, the scratch surfaces
    // empty, both bitmaps filled. The storage of the bitmaps is kept (prepareSurfaces keeps it when
    // the size fits), which saves two allocations a tick and carries no pixel over.
    OverlaySurfaces& out = *surfaces_;
    const std::optional<Pixel> ground = out.tempTimeBackColour;
    const std::optional<std::size_t> mask = indexOf(out.picMask), pic = indexOf(out.picPic);
    prepareSurfaces(out, skin_->compositionSize, clock_);
    out.tempTimeBackColour = ground;
    if (mask) out.picMask.assign(*freshHolders_[*mask]);
    if (pic) out.picPic.assign(*freshHolders_[*pic]);

    const FixedClock clock(t);
    SplitMixRandom random;
    renderFrame(FrameInputs{*state_, skin_->images, true, clock, random, buttonFace_}, out);
    return out.picTime;
  }

  // After the tick: the live frame must have left the state the fresh render left.
  std::string compareAfter(const FrmView& view, const SkinState& live) const {
    if (!(live.counters == state_->counters)) return "the counters differ after the frame";
    if (live.scaledAniSlot != state_->scaledAniSlot) return "the folding slots differ";
    if (view.surfaces().tempTimeBackColour != surfaces_->tempTimeBackColour) {
      return "the ground colour of picTempTime differs";
    }
    std::optional<std::size_t> mask, pic;
    std::string error = holderOf(view.surfaces().picMask, mask);
    if (error.empty()) error = holderOf(view.surfaces().picPic, pic);
    if (!error.empty()) return error;
    if (mask != indexOf(surfaces_->picMask) || pic != indexOf(surfaces_->picPic)) {
      return "the scratch surfaces hold other images";
    }
    return {};
  }

 private:
  // The live holder a scratch surface refers to, by its place in the fixed order.
  std::string holderOf(const ScratchSurface& surface, std::optional<std::size_t>& holder) const {
    holder.reset();
    if (!surface.image()) return {};
    const auto it = std::lower_bound(liveImages_.begin(), liveImages_.end(), surface.image(),
                                     [](const std::pair<const Bitmap*, std::size_t>& e,
                                        const Bitmap* p) { return e.first < p; });
    if (it == liveImages_.end() || it->first != surface.image()) {
      return "a scratch surface refers to an image the window does not hold";
    }
    holder = it->second;
    return {};
  }

  std::optional<std::size_t> indexOf(const ScratchSurface& surface) const {
    if (!surface.image()) return std::nullopt;
    for (std::size_t k = 0; k < freshHolders_.size(); ++k) {
      if (*freshHolders_[k] && &**freshHolders_[k] == surface.image()) return k;
    }
    return freshHolders_.size();  // matches no live holder
  }

  std::filesystem::path appFolder_;
  Size clock_;
  Pixel buttonFace_;
  std::unique_ptr<SkinState> state_;
  std::unique_ptr<LoadedSkin> skin_;
  std::unique_ptr<OverlaySurfaces> surfaces_;
  std::vector<std::pair<const Bitmap*, std::size_t>> liveImages_;
  std::vector<const ImageHolder*> freshHolders_;
};

// --- The run -------------------------------------------------------------------------------------

struct PeriodSample {
  std::size_t heapBytes = 0;  // live bytes through operator new
  // glibc's bytes in use (mallinfo2), shown but not compared: it counts the chunks its
  // per-thread cache keeps for reuse as in use, and that cache fills up over the first dozen
  // rounds before the figure levels off.
  std::size_t mallocBytes = 0;
  std::size_t allocations = 0;  // operator new calls so far
  long long rss = 0;
};

std::vector<std::string> bundledSkins(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".qxs") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A skin of the test's own that joins the bundled ones in the round. Every sprite of the bundled
// skins has its holder, so with them alone the images the scratch surfaces carry from one frame to
// the next never show. Here the first sprite of every frame is the second animation's frame n for
// the second n, and only frame 0 exists: from second 1 on the frame composites again, at (0, 0),
// what the last sprite of the frame before left in picMask and picPic, a frame of the top loop,
// which changes every other tick. Nothing opaque covers that corner, so the carried images show in
// the face. The rest keeps the other state busy: a random and two ramping colour components, the
// top loop's tick counter, and folded hour and minute animations, which write the folding slots.
// The name sorts after the first bundled skin, which a first start picks.
constexpr std::string_view kCarrySkinName = "carryover.qxs";

std::string carryOverSkin() {
  test::SetTxtBuilder set;
  set.set("backOn", "0").set("downAniOn", "0");
  set.set("hoursOn", "1").set("minutesOn", "1").set("secondsOn", "1");
  set.set("hoursZeroMode", "1").set("minutesZeroMode", "2").set("secondsZeroMode", "2");
  set.set("hoursTensX", " 1")
      .set("hoursTensY", "11")
      .set("hoursUnitsX", " 6")
      .set("hoursUnitsY", "11");
  set.set("minutesTensX", "14").set("minutesTensY", "11");
  set.set("minutesUnitsX", "19").set("minutesUnitsY", "11");
  set.set("secondsTensX", "27").set("secondsTensY", "11");
  set.set("secondsUnitsX", "32").set("secondsUnitsY", "11");
  set.set("digitMaskMode", "1");
  set.set("colorCycleOn", "1");
  set.set("redMode", "2").set("redDirection", "+").set("redStep", "  0").set("redLimit", "  0");
  set.set("greenMode", "1").set("greenDirection", "+").set("greenStep", "  7");
  set.set("greenLimit", "250");
  set.set("blueMode", "1").set("blueDirection", "-").set("blueStep", "  3").set("blueLimit", " 10");
  set.set("upAniOn", "1").set("upAniMaskMode", "1").set("upAniDelay", "   2");
  set.set("upAniLastFrame", "   2");
  set.set("hourAniOn", "1").set("hourAniMaskMode", "0").set("hourAniLayer", "2");
  set.set("hourAniScaled", "1").set("hourAniLastFrame", "  11");
  set.set("minuteAniOn", "1").set("minuteAniMaskMode", "0").set("minuteAniLayer", "2");
  set.set("minuteAniScaled", "1").set("minuteAniLastFrame", "  29");
  set.set("secondAniOn", "1").set("secondAniMaskMode", "0").set("secondAniLayer", "1");
  set.set("secondAniScaled", "1").set("secondAniLastFrame", "   0");

  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("set.txt", set.bytes());
  const auto colour = [](int k) {
    return rgb(static_cast<std::uint8_t>(37 * k + 90), static_cast<std::uint8_t>(200 - 23 * k),
               static_cast<std::uint8_t>(61 * k + 15));
  };
  for (int d = 0; d <= 9; ++d) {
    files.emplace_back(std::to_string(d) + ".bmp", test::solidBmp(4, 7, colour(d)));
    files.emplace_back(std::to_string(d) + "m.bmp", test::solidBmp(4, 7, kBlack));
  }
  for (int k = 0; k <= 2; ++k) {
    // Mask and picture neither opaque nor clear: the result depends on what lies beneath.
    files.emplace_back("upani" + std::to_string(k) + ".bmp", test::solidBmp(12, 6, colour(k + 3)));
    files.emplace_back("upani" + std::to_string(k) + "m.bmp",
                       test::solidBmp(12, 6, colour(k + 7) & 0x00A5A5A5));
  }
  files.emplace_back("sani0.bmp", test::solidBmp(40, 19, colour(5)));
  for (int k = 0; k <= 11; ++k) {
    files.emplace_back("hani" + std::to_string(k) + ".bmp", test::solidBmp(6, 3, colour(k)));
  }
  for (int k = 0; k <= 29; ++k) {
    files.emplace_back("mani" + std::to_string(k) + ".bmp", test::solidBmp(9, 4, colour(k)));
  }

  test::PackageBuilder package;
  package.count(static_cast<int>(files.size()));
  for (const auto& [name, bytes] : files) package.crlf().member(name, bytes);
  return package.bytes();
}

TEST(LongRunTest, ADayOfFramesEachEqualToAFreshRenderWithFlatMemory) {
  const std::filesystem::path bundled = SV_BUNDLED_SKINS_DIR;
  std::vector<std::string> skins = bundledSkins(bundled);
  ASSERT_GE(skins.size(), 2u) << "the build makes the bundled skins in " << bundled;
  ASSERT_LT(skins.front(), kCarrySkinName);
  skins.emplace_back(kCarrySkinName);
  std::sort(skins.begin(), skins.end());
  const int skinCount = static_cast<int>(skins.size());
  // Every skin comes back at least twice after the first period, so each one's heap is compared
  // from one round to the next.
  ASSERT_GE(kPeriods, 1 + 2 * skinCount);

  TempDir app, scratch;
  for (const TempDir* folder : {&app, &scratch}) {
    std::filesystem::create_directory(*folder / "skins");
    for (const std::string& name : skins) {
      if (name == kCarrySkinName) {
        test::writeFile(*folder / "skins" / name, carryOverSkin());
      } else {
        std::filesystem::copy_file(bundled / name, *folder / "skins" / name);
      }
    }
  }

  HeadlessToolkit tk;
  const ScreenRect rect = *tk.options().trayClock;
  const Size clockSize{rect.right - rect.left, rect.bottom - rect.top};
  SimulatedClock clock(tk);
  SplitMixRandom random;
  Application application(AppEnvironment{tk, app.path(), clock, random});
  FreshRender fresh(scratch.path(), clockSize, tk.options().buttonFace);

  // The user's choice: the skin item after the ticked one, round the list.
  int current = 0;  // a first start picks the first skin of the list
  std::string menuError;
  tk.onPopupMenu = [&](const PopupMenu& menu) -> std::optional<MenuChoice> {
    const auto& items = menu.skinItems;
    const auto ticked = std::find_if(items.begin(), items.end(), [](auto& i) { return i.checked; });
    if (items.size() != skins.size() || ticked == items.end() ||
        ticked->caption != skins[static_cast<std::size_t>(current)] ||
        std::count_if(items.begin(), items.end(), [](auto& i) { return i.checked; }) != 1) {
      menuError = "the menu does not tick the current skin alone";
      return std::nullopt;
    }
    return MenuChoice{MenuItem::SkinName,
                      static_cast<int>((ticked - items.begin() + 1) % skinCount)};
  };

  ASSERT_TRUE(application.start());
  ASSERT_EQ(application.settings.skinFileName, skins[0]);
  ASSERT_TRUE(application.settings.animationEnabled);
  ASSERT_NE(application.frmView(), nullptr);
  ASSERT_EQ(
      fresh.reload(scratch / "skins" / skins[0], *application.frmView(), application.skinState),
      "");
  // The first skin is loaded and shown, no tick has run yet.
  const long long rssAtStart = residentBytes();

  std::array<PeriodSample, kPeriods> samples{};
  // operator new calls when the period's skin is in place, to tell the allocations of a tick from
  // those of a switch.
  std::array<std::size_t, kPeriods> allocationsAtPeriodStart{};
  allocationsAtPeriodStart[0] = test::heap::allocations();
  const auto sample = [&](int period) {
    tk.forgetRecords();
    const struct mallinfo2 m = mallinfo2();
    samples[static_cast<std::size_t>(period)] = {test::heap::liveBytes(), m.uordblks + m.hblkhd,
                                                 test::heap::allocations(), residentBytes()};
  };

  long framesCompared = 0, ticksWithoutFrame = 0, switches = 0;
  long long framesComposedInAll = 0;
  std::bitset<86'400> secondsDrawn;
  for (long tick = 1; tick <= kTicks; ++tick) {
    const bool switchNow = tick > 1 && (tick - 1) % kTicksPerPeriod == 0;
    if (switchNow) {
      sample(static_cast<int>((tick - 1) / kTicksPerPeriod) - 1);
      ASSERT_NE(tk.overlay(), nullptr);
      tk.overlay()->rightClick();
      ASSERT_EQ(menuError, "") << "at tick " << tick;
      current = (current + 1) % skinCount;
      ++switches;
      // The restart cycle has begun: no overlay, the splash up, the new choice in the file.
      ASSERT_EQ(tk.overlay(), nullptr) << "at tick " << tick;
      ASSERT_TRUE(tk.splash()->visible()) << "at tick " << tick;
      ASSERT_NE(test::readFile(app / "qx.ini")
                    .find("[skin]\r\n" + skins[static_cast<std::size_t>(current)] +
                          "\r\n[animation]\r\ntrue\r\n"),
                std::string::npos)
          << "at tick " << tick;
    }

    const int overlaysBefore = tk.overlaysCreated();
    const auto framesComposed = [&application] {
      return application.frmView() ? application.frmView()->frameCounts().composed : 0;
    };
    const auto framesBefore = framesComposed();
    tk.advance(kTickMs);
    ASSERT_FALSE(tk.processEnded()) << "at tick " << tick;
    const HeadlessOverlay* overlay = tk.overlay();
    ASSERT_NE(overlay, nullptr) << "at tick " << tick;
    ASSERT_EQ(tk.nowMs(), tick * kTickMs);

    if (tk.overlaysCreated() != overlaysBefore) {
      // The splash's tick: the new overlay is loaded and shown, but its timer has not ticked yet.
      ASSERT_TRUE(switchNow) << "an overlay came up without a switch at tick " << tick;
      ASSERT_EQ(tk.overlaysCreated(), overlaysBefore + 1);
      ASSERT_EQ(overlay->framesPresented(), 0) << "at tick " << tick;
      ASSERT_EQ(framesComposed(), 0) << "at tick " << tick;
      ASSERT_TRUE(overlay->visible()) << "at tick " << tick;
      ASSERT_FALSE(tk.splash()->visible()) << "at tick " << tick;
      const std::string& name = skins[static_cast<std::size_t>(current)];
      ASSERT_EQ(application.settings.skinFileName, name);
      ASSERT_TRUE(application.settings.animationEnabled);
      ASSERT_EQ(
          fresh.reload(scratch / "skins" / name, *application.frmView(), application.skinState), "")
          << "at tick " << tick;
      ++ticksWithoutFrame;
      allocationsAtPeriodStart[static_cast<std::size_t>((tick - 1) / kTicksPerPeriod)] =
          test::heap::allocations();
      continue;
    }
    ASSERT_FALSE(switchNow) << "no new overlay one tick after the switch at tick " << tick;
    const auto composedNow = framesComposed() - framesBefore;
    ASSERT_LE(composedNow, 1) << "at most one frame a tick, at tick " << tick;
    framesComposedInAll += composedNow;
    // Only frames that differ from the one shown go to the window, and what it shows is always
    // the frame of this tick, whether the program woke for it or slept through it.

    const LocalTime t = timeAt(tk.nowMs());
    const std::string difference = firstDifference(overlay->lastFrame(), fresh.render(t));
    if (!difference.empty()) {
      FAIL() << "the frame of tick " << tick << " (" << timeText(t) << ", skin "
             << skins[static_cast<std::size_t>(current)]
             << ") differs from a fresh render: " << difference
             << (composedNow ? "" : " (the program slept through the tick)");
    }
    if (composedNow) {
      const std::string stateError =
          fresh.compareAfter(*application.frmView(), application.skinState);
      ASSERT_EQ(stateError, "") << "after tick " << tick << " (" << timeText(t) << ")";
    }
    ++framesCompared;
    secondsDrawn.set(static_cast<std::size_t>(t.hour * 3600 + t.minute * 60 + t.second));
  }
  sample(kPeriods - 1);

  // Every tick either presented a frame that was compared, or was the one tick of a restart in
  // which the splash stands and no overlay's timer runs.
  EXPECT_EQ(switches, kPeriods - 1);
  EXPECT_EQ(ticksWithoutFrame, switches);
  EXPECT_EQ(framesCompared, kTicks - switches);
  EXPECT_EQ(static_cast<long>(secondsDrawn.count()), kTicks * kTickMs / 1000)
      << "every second of the span was drawn";
  EXPECT_EQ(timeAt(tk.nowMs()).hour, static_cast<int>(kTicks * kTickMs / 3'600'000 - 1) % 24);

  // The heap at the end of each period, against the end of the same skin's period one round
  // before. The first period is left out: it follows the start, not a restart, so no closed
  // overlay waits yet to be replaced. From then on a round does exactly what the round before it
  // did, and nothing may be left over: the figure counts the bytes asked for, exactly, so the
  // tolerance is zero bytes.
  for (int p = 1; p + skinCount < kPeriods; ++p) {
    const PeriodSample& a = samples[static_cast<std::size_t>(p)];
    const PeriodSample& b = samples[static_cast<std::size_t>(p + skinCount)];
    EXPECT_EQ(b.heapBytes, a.heapBytes)
        << "live heap bytes at the end of period " << p + skinCount << " against period " << p
        << " (" << skins[static_cast<std::size_t>(p % skinCount)] << ")";
  }

  const PeriodSample& start = samples.front();
  long long firstRoundPeak = 0;
  for (int p = 0; p < skinCount; ++p) {
    firstRoundPeak = std::max(firstRoundPeak, samples[static_cast<std::size_t>(p)].rss);
  }
  const PeriodSample& end = samples.back();
  double fewestPerTick = 1e9, mostPerTick = 0;
  for (int p = 0; p < kPeriods; ++p) {
    // Each period's frames: all its ticks but the first after a switch, the splash's.
    const double frames = static_cast<double>(kTicksPerPeriod - (p > 0 ? 1 : 0));
    const double perTick =
        static_cast<double>(samples[static_cast<std::size_t>(p)].allocations -
                            allocationsAtPeriodStart[static_cast<std::size_t>(p)]) /
        frames;
    fewestPerTick = std::min(fewestPerTick, perTick);
    mostPerTick = std::max(mostPerTick, perTick);
  }
  std::cout << "[ long run ] " << kTicks << " ticks, " << framesCompared
            << " frames compared with a fresh render, " << switches << " skin switches over "
            << skinCount << " skins; the program composed " << framesComposedInAll
            << " frames and slept through the other ticks\n"
            << "[ long run ] resident set at the start " << rssAtStart
            << " bytes, after the first period " << start.rss
            << " bytes, highest in the first round " << firstRoundPeak << " bytes, at the end "
            << end.rss << " bytes\n"
            << "[ long run ] live heap after the first period " << start.heapBytes
            << " bytes, at the end " << end.heapBytes << " bytes; malloc in use "
            << start.mallocBytes << " and " << end.mallocBytes << " bytes\n"
            << "[ long run ] operator new calls per tick within a period: " << fewestPerTick
            << " to " << mostPerTick << "\n";
  for (int p = 0; p < kPeriods; ++p) {
    const PeriodSample& s = samples[static_cast<std::size_t>(p)];
    std::cout << "[ long run ] period " << p << " "
              << skins[static_cast<std::size_t>(p % skinCount)] << ": heap " << s.heapBytes
              << ", malloc " << s.mallocBytes << ", rss " << s.rss << "\n";
  }
  ::testing::Test::RecordProperty("frames_compared", std::to_string(framesCompared));
  ::testing::Test::RecordProperty("rss_start_bytes", std::to_string(rssAtStart));
  ::testing::Test::RecordProperty("rss_first_period_bytes", std::to_string(start.rss));
  ::testing::Test::RecordProperty("rss_end_bytes", std::to_string(end.rss));
  ::testing::Test::RecordProperty("heap_start_bytes", std::to_string(start.heapBytes));
  ::testing::Test::RecordProperty("heap_end_bytes", std::to_string(end.heapBytes));

  ASSERT_GT(rssAtStart, 0) << "the resident set could not be read";
  // Once a period's skin is in place, the ticks allocate nothing: the frame never does, and the
  // tooltip is made only when the date changes (once, on the new window's first tick). A single
  // allocation a tick would show tens of thousands here.
  for (int p = 0; p < kPeriods; ++p) {
    EXPECT_LE(samples[static_cast<std::size_t>(p)].allocations -
                  allocationsAtPeriodStart[static_cast<std::size_t>(p)],
              16u)
        << "operator new calls in period " << p;
  }
#if !defined(SV_LONG_RUN_SHORT)
  // Under AddressSanitizer freed blocks wait in its quarantine (up to 256 MiB) before they are
  // reused, so the resident set there follows the quarantine, not the program; the exact heap
  // check above holds all the same.
  for (int p = skinCount; p < kPeriods; ++p) {
    EXPECT_LT(samples[static_cast<std::size_t>(p)].rss - firstRoundPeak, kRssGrowthBoundBytes)
        << "resident set at the end of period " << p << " against the first round's highest";
  }
#endif
}

}  // namespace
}  // namespace sv
