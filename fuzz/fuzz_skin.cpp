// Fuzzes a whole skin: the input is a package, installed in a scratch application folder and
// loaded the program's way (unpacking into the temp catalog, set.txt, every picture, the sets
// for dark and light taskbars), then shown for 24 frames of the render timer, across a change of
// minute, on a light taskbar and on a dark one, each from its set. Whatever the bytes, the load
// ends, the temp catalog is gone afterwards, nothing else appears in the application folder, a
// set holds a picture only where the first set holds one of the same size, and every frame
// stays inside its surfaces (the sanitizers check each access). The same bytes loaded from
// memory, as the chooser loads its faces, give the same skin.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>
#include <variant>

#include "core/byte_io.h"
#include "core/clock.h"
#include "core/text_codec.h"
#include "overlay/render_frame.h"
#include "skin/load_skin.h"
#include "skin/skin_members.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
  if (!condition) std::abort();
}

// A load host that takes a foreign stamp in its stride; the package always exists, so it is never
// told that it is missing or that the process ends.
class QuietHost final : public sv::LoadEventHost {
 public:
  void report(const sv::LoadEvent& event) override {
    check(std::holds_alternative<sv::VersionMismatch>(event));
    ++versionEvents;
  }
  int versionEvents = 0;
};

const fs::path& appFolder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("sv-fuzz-skin-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p / "skins", ec);
    // Removed again when the fuzzer exits normally; the copy outlives the static's destructor.
    static const fs::path* const forCleanup = new fs::path(p);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*forCleanup, ignored);
    });
    return p;
  }();
  return folder;
}

// The application folder holds the skins folder with the package in it, and nothing more.
void checkOnlyThePackageIsLeft(const fs::path& app) {
  std::error_code ec;
  int entries = 0;
  for (const auto& e : fs::recursive_directory_iterator(app, ec)) {
    ++entries;
    const fs::path rel = e.path().lexically_relative(app);
    check(rel == "skins" || rel == fs::path("skins") / "fuzz.qxs");
  }
  check(!ec && entries == 2);
}

// Two sets of pictures: the same arrays, holder for holder the same pictures.
bool sameImages(const sv::SkinImages& a, const sv::SkinImages& b) {
  bool same = a.upAniPic.size() == b.upAniPic.size() && a.upAniMask.size() == b.upAniMask.size() &&
              a.downAniPic.size() == b.downAniPic.size() &&
              a.downAniMask.size() == b.downAniMask.size() &&
              a.hAniPic.size() == b.hAniPic.size() && a.hAniMask.size() == b.hAniMask.size() &&
              a.mAniPic.size() == b.mAniPic.size() && a.mAniMask.size() == b.mAniMask.size() &&
              a.sAniPic.size() == b.sAniPic.size() && a.sAniMask.size() == b.sAniMask.size();
  sv::forEachHolderPair(
      a, b, [&same](const sv::ImageHolder& x, const sv::ImageHolder& y) { same = same && x == y; });
  return same;
}

// Two loads of one package: the same fields, spans, composition size and pictures, each kind's
// set among them.
bool sameSkin(const sv::SkinState& sa, const sv::LoadedSkin& a, const sv::SkinState& sb,
              const sv::LoadedSkin& b) {
  for (const sv::SkinFieldSpec& f : sv::kSkinFields) {
    if (f.record && (sa.settings.*f.record).text() != (sb.settings.*f.record).text()) return false;
  }
  const sv::ViewCounters &ca = sa.counters, &cb = sb.counters;
  if (ca.hourAniSpan != cb.hourAniSpan || ca.minuteAniSpan != cb.minuteAniSpan ||
      ca.secondAniSpan != cb.secondAniSpan || !(a.compositionSize == b.compositionSize)) {
    return false;
  }
  for (const sv::TaskbarTone tone : sv::kTaskbarTones) {
    if (a.hasSetFor(tone) != b.hasSetFor(tone) ||
        !sameImages(a.imagesFor(tone), b.imagesFor(tone))) {
      return false;
    }
  }
  return sameImages(a.images, b.images);
}

// A smaller image budget and picture cap than the program's keep each run fast; the code path is
// the same. The cap refuses a picture before it is decoded, which the budget alone cannot: an RLE
// picture of a few bytes would otherwise fill up to 64 MiB before being found over the budget.
// 4096 pixels is more than the largest picture of the bundled skins (88 x 40); every frame works
// over the background's size, so the cap also bounds the cost of the frames.
constexpr std::size_t kFuzzImageBudget = std::size_t{1} << 20;
constexpr std::size_t kFuzzMaxPicturePixels = std::size_t{1} << 12;
// 24 frames from second 59 of a minute: the digits change at frame 20, and the animations run
// through more than a second of their counters.
constexpr int kFrames = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& app = appFolder();
  const fs::path package = app / "skins" / "fuzz.qxs";
  {
    sv::OutputFile out = sv::OutputFile::create(package);
    check(out.isOpen());
    check(out.write(std::span<const std::uint8_t>(data, size)));
    check(out.close());
  }

  sv::SkinState state;
  sv::LoadedSkin skin;
  QuietHost host;
  const sv::LoadOutcome outcome = sv::loadSkin(
      sv::LoadEnvironment{app, sv::cp1251Codec(), kFuzzImageBudget, kFuzzMaxPicturePixels}, package,
      state, skin, host);
  check(outcome == sv::LoadOutcome::Loaded && host.versionEvents <= 1);
  checkOnlyThePackageIsLeft(app);

  // Each kind's set stands in picture by picture, at the first set's sizes.
  for (const sv::TaskbarTone tone : sv::kTaskbarTones) {
    sv::forEachHolderPair(skin.imagesFor(tone), skin.images,
                          [](const sv::ImageHolder& shown, const sv::ImageHolder& first) {
                            check(first ? shown && shown->size() == first->size() : !shown);
                          });
  }

  // From memory, with the same limits: the same record, spans and pictures.
  {
    const sv::MemberCatalog members =
        sv::MemberCatalog::fromBytes(std::span<const std::uint8_t>(data, size), sv::cp1251Codec());
    sv::SkinState memoryState;
    sv::LoadedSkin memorySkin;
    sv::loadSkinMembers(members, sv::ImageLimits{kFuzzImageBudget, kFuzzMaxPicturePixels},
                        memoryState, memorySkin);
    check(sameSkin(state, skin, memoryState, memorySkin));
    checkOnlyThePackageIsLeft(app);
  }

  // The tray clock is a little wider than a usual face, so presentation centres and clips.
  for (const sv::Pixel taskbar : {sv::Pixel{0x00F0F0F0}, sv::rgb(32, 32, 32)}) {
    sv::SkinState shown = state;
    sv::OverlaySurfaces surfaces;
    sv::prepareSurfaces(surfaces, skin.compositionSize, sv::Size{60, 20});
    sv::LocalTime t;
    t.hour = static_cast<int>(size % 24);
    t.minute = static_cast<int>(size % 60);
    t.second = 59;
    sv::FixedClock clock(t);
    sv::SplitMixRandom random;
    const sv::SkinImages& images = sv::imagesForTaskbar(skin, taskbar);
    for (int frame = 0; frame < kFrames; ++frame) {
      sv::renderFrame(sv::FrameInputs{shown, images, true, clock, random, taskbar}, surfaces);
      check(surfaces.picTime.width() == 60 && surfaces.picTime.height() == 20);
      t.millisecond += 50;
      if (t.millisecond == 1000) {
        t.millisecond = 0;
        if (++t.second == 60) {
          t.second = 0;
          t.minute = (t.minute + 1) % 60;
        }
      }
      clock.set(t);
    }
  }
  return 0;
}
