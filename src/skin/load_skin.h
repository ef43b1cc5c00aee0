// The skin load: a package becomes the current skin, every image in memory, the temp catalog
// gone again.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/bmp.h"
#include "core/text_codec.h"
#include "skin/package.h"
#include "skin/skin_members.h"
#include "skin/skin_settings.h"

namespace sv {

// An invisible holder of one picture, or of none.
using ImageHolder = std::optional<Bitmap>;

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

// What the overlay window holds of a loaded skin.
struct LoadedSkin {
  SkinImages images;
  Size compositionSize = kEmptyBackgroundSize;  // the size of the composition surface
};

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
MembersLoad loadSkinMembers(const SkinMembers& members, const ImageLimits& limits,
                            SkinState& state, LoadedSkin& skin);

// Loads a skin package into `skin` (which must be fresh: empty holders) and the process-wide
// `state`, telling `host` what happened on the way. Loaded: every image is in memory and the
// temp catalog is gone; what the window side does then is its own. ProcessEnded: the load stopped
// at the ProcessEnd event.
LoadOutcome loadSkin(const LoadEnvironment& env, const std::filesystem::path& packagePath,
                     SkinState& state, LoadedSkin& skin, LoadEventHost& host);

}  // namespace sv
