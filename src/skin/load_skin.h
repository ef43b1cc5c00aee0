// The skin load: a package becomes the current skin, every image in memory, the temp catalog
// gone again.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/bmp.h"
#include "core/text_codec.h"
#include "skin/image_holder.h"
#include "skin/package.h"
#include "skin/skin_members.h"
#include "skin/skin_settings.h"
#include "skin/taskbar_tone.h"

namespace sv {

// The size the empty background holder measures (600 x 285 twips at 96 dots per inch).
inline constexpr Size kEmptyBackgroundSize{40, 19};

// The image holders of the overlay window. Every creation of the window starts with these empty;
// each animation array holds element 0 until a load adds frames.
struct SkinImages {
  ImageHolder backPic, backMask;
  std::array<ImageHolder, 10> minNumberPic, minNumberMask;
  std::vector<ImageHolder> upAniPic = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> upAniMask = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> downAniPic = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> downAniMask = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> hAniPic = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> hAniMask = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> mAniPic = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> mAniMask = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> sAniPic = std::vector<ImageHolder>(1);
  std::vector<ImageHolder> sAniMask = std::vector<ImageHolder>(1);

  Size backPicSize() const { return backPic ? backPic->size() : kEmptyBackgroundSize; }
};

// The skin state that outlives one overlay window: the record, the counters and spans, the
// position table and the folding slots (seconds, minutes, hours).
struct SkinState {
  SkinSettings settings;
  ViewCounters counters;
  FieldPositions fieldPositions{};
  std::array<std::int16_t, 3> scaledAniSlot{};
};

// Calls f(a's holder, b's holder) for every holder of two sets loaded by one set.txt, in the
// order of the load: the background, the digits, the top and bottom loops, the hour, minute and
// second animations, each picture before its mask. Arrays of different lengths are walked as far
// as both go.
template <class A, class B, class F>
void forEachHolderPair(A& a, B& b, F&& f) {
  f(a.backPic, b.backPic);
  f(a.backMask, b.backMask);
  for (std::size_t d = 0; d < a.minNumberPic.size(); ++d) {
    f(a.minNumberPic[d], b.minNumberPic[d]);
    f(a.minNumberMask[d], b.minNumberMask[d]);
  }
  const auto group = [&f](auto& pa, auto& ma, auto& pb, auto& mb) {
    for (std::size_t n = 0; n < std::min(pa.size(), pb.size()); ++n) f(pa[n], pb[n]);
    for (std::size_t n = 0; n < std::min(ma.size(), mb.size()); ++n) f(ma[n], mb[n]);
  };
  group(a.upAniPic, a.upAniMask, b.upAniPic, b.upAniMask);
  group(a.downAniPic, a.downAniMask, b.downAniPic, b.downAniMask);
  group(a.hAniPic, a.hAniMask, b.hAniPic, b.hAniMask);
  group(a.mAniPic, a.mAniMask, b.mAniPic, b.mAniMask);
  group(a.sAniPic, a.sAniMask, b.sAniPic, b.sAniMask);
}

// What the overlay window holds of a loaded skin.
struct LoadedSkin {
  // The first set: the pictures every reader of the format loads.
  SkinImages images;
  Size compositionSize = kEmptyBackgroundSize;  // the size of the composition surface
  // For each kind of taskbar (toneIndex) that the package has a set of its own for: the whole set
  // a face on such a taskbar shows, that set's own pictures where they could be used and the
  // first set's everywhere else (shared with `images`, not copied). None where the package has
  // no such set, or none of its pictures could be used.
  std::array<std::optional<SkinImages>, 2> toneImages;

  bool hasSetFor(TaskbarTone tone) const { return toneImages[toneIndex(tone)].has_value(); }
  // The pictures a face on a taskbar of that kind shows.
  const SkinImages& imagesFor(TaskbarTone tone) const {
    const auto& set = toneImages[toneIndex(tone)];
    return set ? *set : images;
  }
};

// The pictures a face of `skin` shows on a taskbar of `colour` that has no kind yet (a skin
// shown on the primary taskbar's colour, as a chooser would show it).
const SkinImages& imagesForTaskbar(const LoadedSkin& skin, Pixel colour);

// All decoded pictures of one load together may take at most this many bytes; a picture past it
// fails to load like a file that is no picture. No real skin comes near it; a package of small
// compressed bitmaps that decode huge would otherwise exhaust memory.
inline constexpr std::size_t kSkinImageBudgetBytes = std::size_t{256} << 20;

struct LoadEnvironment {
  std::filesystem::path appFolder;
  const AnsiCodec& codec;
  std::size_t imageBudgetBytes = kSkinImageBudgetBytes;
  // A picture of more pixels fails to load like a broken file, before it is decoded. The
  // program takes what the decoder takes; the whole-skin fuzz target sets it small, so that no
  // input spends its run filling a huge picture.
  std::size_t maxPicturePixels = kMaxBmpPixels;
  // What a package that is not there means (a tried package that went meanwhile: Missing).
  WhenMissing whenMissing = WhenMissing::EndTheProgram;
};

enum class LoadOutcome { Loaded, ProcessEnded, Missing };

// The span of a scaled time-indexed animation: M divided by the last-frame field, rounded ties to
// even. No value when the field gives no number, is 0, or the result does not fit 16 bits.
std::optional<std::int16_t> spanRule(int largestValue, const FixedField& lastFrame);

struct ImageLimits {
  std::size_t budgetBytes = kSkinImageBudgetBytes;
  std::size_t maxPicturePixels = kMaxBmpPixels;
};

// What a load from members tells besides the skin.
struct MembersLoad {
  bool settingsFound = false;  // "set.txt" was there
  bool budgetSpent = false;    // a picture was left out because the budget could not take it
};

// Steps 2 to 11 of a load (reset, field positions, the settings, every picture the settings call
// for, the spans) over the members of a package already unpacked: the temp catalog, or a
// package held in memory. `skin` must be fresh.
MembersLoad loadSkinMembers(const SkinMembers& members, const ImageLimits& limits, SkinState& state,
                            LoadedSkin& skin);

// Loads a skin package into `skin` (which must be fresh: empty holders) and the process-wide
// `state`, telling `host` what happened on the way. Loaded: every image is in memory, the first
// set and each kind's own set (skin/taskbar_tone.h), and the temp catalog is gone; what the
// window side does then is its own. ProcessEnded: the load stopped at the ProcessEnd event. A
// picture of a kind's set that is missing, damaged or of another size than its first-set
// picture leaves the first set's in its place, and nothing is reported.
LoadOutcome loadSkin(const LoadEnvironment& env, const std::filesystem::path& packagePath,
                     SkinState& state, LoadedSkin& skin, LoadEventHost& host);

}  // namespace sv
