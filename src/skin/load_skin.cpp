#include "skin/load_skin.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"

namespace sv {
namespace {

// Loads pictures from the members of the package into holders, within the image budget of one
// load.
class ImageLoader {
 public:
  ImageLoader(const SkinMembers& members, std::size_t budget, BmpLimits limits)
      : members_(members), budgetLeft_(budget), limits_(limits) {}

  // The numbers n from 0 to last of the pictures prefix + n + suffix the members may hold.
  std::vector<int> numbersMayHold(std::string_view prefix, std::string_view suffix,
                                  int last) const {
    return members_.numbersMayHold(prefix, suffix, last);
  }
  bool mayHold(std::string_view fileName) const { return members_.mayHold(fileName); }
  bool mayHoldStartingWith(std::string_view prefix) const {
    return members_.mayHoldStartingWith(prefix);
  }
  // Whether a picture was refused because the budget could not take it.
  bool budgetSpent() const { return budgetSpent_; }

  // A failed load leaves the holder as it was.
  void load(std::string_view fileName, ImageHolder& holder) {
    // A picture that cannot fit what is left of the budget is refused by its header, before it
    // is decoded, and once the budget is spent no file is read: a skin whose thousands of frames
    // all name one large mask would otherwise decode it thousands of times for nothing.
    BmpLimits limits = limits_;
    limits.maxPixels = std::min(limits.maxPixels, budgetLeft_ / sizeof(Pixel));
    if (limits.maxPixels == 0) {
      budgetSpent_ = budgetSpent_ || members_.mayHold(fileName);
      return;
    }
    // The two names asked last remember the holder that took their picture: a frame and its
    // mask may be one file, and a mask mode names one mask for every frame of a group. The
    // holder then shares that picture; it still costs the budget as a second read would (the
    // budget bounds the load whatever it shares), and the budget only shrinks, so what was
    // refused then is refused now.
    for (Recent& r : recent_) {
      if (r.used == 0 || r.name != fileName) continue;
      r.used = ++uses_;
      if (!r.holder) return;
      const Bitmap& picture = **r.holder;
      const std::size_t pixels =
          static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
      const std::size_t cost = picture.pixels().size_bytes();
      if (pixels > limits.maxPixels || cost > budgetLeft_) {
        budgetSpent_ = true;
        return;
      }
      budgetLeft_ -= cost;
      holder = *r.holder;
      return;
    }
    Recent& r = recent_[0].used <= recent_[1].used ? recent_[0] : recent_[1];
    r.name = fileName;
    r.holder = nullptr;
    r.used = ++uses_;
    auto decoded = read(fileName, limits);
    if (!decoded) return;
    const std::size_t cost = decoded->pixels().size_bytes();
    if (cost > budgetLeft_) {
      budgetSpent_ = true;
      return;
    }
    budgetLeft_ -= cost;
    holder = std::move(decoded);
    r.holder = &holder;
  }

  // Holders the recent names point at may move (a group's arrays grow): forget them first.
  void forgetRecent() { recent_ = {}; }

 private:
  std::optional<Bitmap> read(std::string_view fileName, BmpLimits limits) {
    // Most of the frames a skin's groups may have are not in its package.
    if (!members_.mayHold(fileName)) return std::nullopt;
    const auto bytes = members_.read(fileName, kMaxBmpFileBytes, storage_);
    if (!bytes) return std::nullopt;
    auto decoded = decodeBmp(*bytes, limits);
    if (!decoded) {
      // A picture too large for what is left of the budget is refused by its header.
      if (decoded.error() == BmpError::TooLarge && limits.maxPixels < limits_.maxPixels) {
        budgetSpent_ = true;
      }
      return std::nullopt;
    }
    return std::move(decoded).value();
  }

  // A bitmap file of the largest picture the decoder takes, with room for headers and palette.
  static constexpr std::size_t kMaxBmpFileBytes = kMaxBmpPixelBytes + (std::size_t{1} << 16);

  const SkinMembers& members_;
  std::vector<std::uint8_t> storage_;
  std::size_t budgetLeft_;
  BmpLimits limits_;
  struct Recent {
    std::string name;
    const ImageHolder* holder = nullptr;  // holds the picture read for `name`; null: none
    std::uint64_t used = 0;
  };
  std::array<Recent, 2> recent_;
  std::uint64_t uses_ = 0;
  bool budgetSpent_ = false;
};

std::string frameFile(std::string_view prefix, int n, std::string_view suffix) {
  std::string name(prefix);
  name.append(std::to_string(n)).append(suffix);
  return name;
}

// The mask of image n of a group, by the group's mask mode.
void loadMask(ImageLoader& loader, const FixedField& mode, std::string_view prefix, int n,
              ImageHolder& mask) {
  if (mode.is("0")) loader.load(frameFile(prefix, n, ".bmp"), mask);
  if (mode.is("1")) loader.load(frameFile(prefix, n, "m.bmp"), mask);
  if (mode.is("2")) loader.load(frameFile(prefix, 0, "m.bmp"), mask);
}

// Frames 0 to last of an animation group, in both arrays.
void loadFrames(ImageLoader& loader, std::optional<std::int16_t> last, const FixedField& mode,
                std::string_view prefix, std::vector<ImageHolder>& pics,
                std::vector<ImageHolder>& masks) {
  if (!last) return;
  loader.forgetRecent();
  if (*last >= 1) {
    // As growing both arrays one element at a time from two would: elements 0 and 1 stay, the
    // rest are new and empty.
    const auto size = static_cast<std::size_t>(*last) + 1;
    pics.resize(std::min<std::size_t>(pics.size(), 2));
    pics.resize(size);
    masks.resize(std::min<std::size_t>(masks.size(), 2));
    masks.resize(size);
  }
  // Only the frames whose picture or mask the catalog may hold: for any other both loads would
  // find nothing, and a group may declare 32,768 frames.
  std::vector<int> frames = loader.numbersMayHold(prefix, ".bmp", *last);
  if (mode.is("1")) {
    const std::vector<int> withMask = loader.numbersMayHold(prefix, "m.bmp", *last);
    std::vector<int> both;
    std::set_union(frames.begin(), frames.end(), withMask.begin(), withMask.end(),
                   std::back_inserter(both));
    frames = std::move(both);
  }
  if (mode.is("2") && loader.mayHold(frameFile(prefix, 0, "m.bmp"))) {
    frames.clear();
    for (int n = 0; n <= *last; ++n) frames.push_back(n);
  }
  for (int n : frames) {
    const auto i = static_cast<std::size_t>(n);
    loader.load(frameFile(prefix, n, ".bmp"), pics[i]);
    loadMask(loader, mode, prefix, n, masks[i]);
  }
}

struct TimeAnimation {
  const FixedField& on;
  const FixedField& scaled;
  const FixedField& lastFrame;
  const FixedField& maskMode;
  std::string_view prefix;
  int largestValue;
  std::vector<ImageHolder>& pics;
  std::vector<ImageHolder>& masks;
};

void loadTimeAnimation(ImageLoader& loader, const TimeAnimation& a) {
  if (!a.on.is("1")) return;
  if (a.scaled.is("1")) {
    loadFrames(loader, a.lastFrame.number(), a.maskMode, a.prefix, a.pics, a.masks);
  } else {
    loadFrames(loader, static_cast<std::int16_t>(a.largestValue), a.maskMode, a.prefix, a.pics,
               a.masks);
  }
}

// Steps 5 to 11 without the spans: every picture the settings call for, named behind `set` (""
// for the first set, a kind's prefix for its own set), into `img`.
void loadImageSet(ImageLoader& loader, const SkinSettings& s, const MaskModes& modes,
                  std::string_view set, SkinImages& img) {
  const auto named = [set](std::string_view name) { return std::string(set).append(name); };
  loader.forgetRecent();

  // 5. The background; the background group takes mask modes "0" and "1" only.
  if (s.backOn.is("1")) {
    loader.load(named("back.bmp"), img.backPic);
    if (modes.backMaskMode.is("0")) loader.load(named("back.bmp"), img.backMask);
    if (modes.backMaskMode.is("1")) loader.load(named("backm.bmp"), img.backMask);
  }

  // 6. Digits.
  for (int d = 0; d <= 9; ++d) {
    const auto i = static_cast<std::size_t>(d);
    loader.load(frameFile(set, d, ".bmp"), img.minNumberPic[i]);
    loadMask(loader, modes.digitMaskMode, set, d, img.minNumberMask[i]);
  }

  // 7 and 8. The looping animations.
  if (s.upAniOn.is("1")) {
    loadFrames(loader, s.upAniLastFrame.number(), modes.upAniMaskMode, named("upani"), img.upAniPic,
               img.upAniMask);
  }
  if (s.downAniOn.is("1")) {
    loadFrames(loader, s.downAniLastFrame.number(), modes.downAniMaskMode, named("dowani"),
               img.downAniPic, img.downAniMask);
  }

  // 9 to 11. The time-indexed animations.
  const std::string hani = named("hani"), mani = named("mani"), sani = named("sani");
  loadTimeAnimation(loader, {s.hourAniOn, s.hourAniScaled, s.hourAniLastFrame,
                             modes.hourAniMaskMode, hani, 23, img.hAniPic, img.hAniMask});
  loadTimeAnimation(loader, {s.minuteAniOn, s.minuteAniScaled, s.minuteAniLastFrame,
                             modes.minuteAniMaskMode, mani, 59, img.mAniPic, img.mAniMask});
  loadTimeAnimation(loader, {s.secondAniOn, s.secondAniScaled, s.secondAniLastFrame,
                             modes.secondAniMaskMode, sani, 59, img.sAniPic, img.sAniMask});
}

// The span of a time-indexed animation that is on and scaled; the others keep the reset's 0.
void setSpan(const FixedField& on, const FixedField& scaled, const FixedField& lastFrame,
             int largestValue, std::int16_t& span) {
  if (!on.is("1") || !scaled.is("1")) return;
  if (const auto value = spanRule(largestValue, lastFrame)) span = *value;
}

// The set a face on a taskbar of one kind shows: `first` with every picture of `own` that can
// stand in for its first-set picture (that one is there, and of the same size). None when not
// one of them can.
std::optional<SkinImages> toneSet(const SkinImages& first, const SkinImages& own) {
  SkinImages set = first;
  bool any = false;
  forEachHolderPair(set, own, [&any](ImageHolder& shown, const ImageHolder& drawn) {
    if (!drawn || !shown || drawn->size() != shown->size()) return;
    shown = drawn;
    any = true;
  });
  if (!any) return std::nullopt;
  return set;
}

}  // namespace

std::optional<std::int16_t> spanRule(int largestValue, const FixedField& lastFrame) {
  const auto x = parseDecimal(lastFrame.text());
  if (!x || *x == 0) return std::nullopt;
  return roundToInt16(static_cast<double>(largestValue) / *x);
}

MembersLoad loadSkinMembers(const SkinMembers& members, const ImageLimits& limits, SkinState& state,
                            LoadedSkin& skin) {
  // 2 to 4: reset, positions, read. Only the first kSetTxtLength bytes of set.txt hold fields.
  SkinSettings& s = state.settings;
  resetSkinState(s, state.counters);
  initFieldPositions(state.fieldPositions);
  std::vector<std::uint8_t> storage;
  const auto setTxt = members.readPrefix("set.txt", kSetTxtLength, storage);
  const MaskModes modes = readSkinSettingsFrom(setTxt ? *setTxt : std::span<const std::uint8_t>(),
                                               state.fieldPositions, s);

  ImageLoader loader(members, limits.budgetBytes, BmpLimits{limits.maxPicturePixels});

  // 5 to 11. The first set. The composition surface takes the background holder's size after the
  // background step, 40 x 19 when it holds nothing (backOn not "1" included).
  loadImageSet(loader, s, modes, "", skin.images);
  skin.compositionSize = skin.images.backPicSize();
  ViewCounters& c = state.counters;
  setSpan(s.hourAniOn, s.hourAniScaled, s.hourAniLastFrame, 23, c.hourAniSpan);
  setSpan(s.minuteAniOn, s.minuteAniScaled, s.minuteAniLastFrame, 59, c.minuteAniSpan);
  setSpan(s.secondAniOn, s.secondAniScaled, s.secondAniLastFrame, 59, c.secondAniSpan);

  // Each kind's own set, after the first so that it can never take the first set's budget; a
  // package without a member of the set asks for none of its pictures.
  for (const TaskbarTone tone : kTaskbarTones) {
    if (!loader.mayHoldStartingWith(toneMemberPrefix(tone))) continue;
    SkinImages own;
    loadImageSet(loader, s, modes, toneMemberPrefix(tone), own);
    skin.toneImages[toneIndex(tone)] = toneSet(skin.images, own);
  }
  loader.forgetRecent();
  return MembersLoad{setTxt.has_value(), loader.budgetSpent()};
}

const SkinImages& imagesForTaskbar(const LoadedSkin& skin, Pixel colour) {
  return skin.imagesFor(taskbarTone(colour));
}

LoadOutcome loadSkin(const LoadEnvironment& env, const std::filesystem::path& packagePath,
                     SkinState& state, LoadedSkin& skin, LoadEventHost& host) {
  // 1. Extract.
  switch (unpackSkinPackage(env.appFolder, packagePath, env.codec, host, env.whenMissing)) {
    case UnpackOutcome::ProcessEnded:
      return LoadOutcome::ProcessEnded;
    case UnpackOutcome::Missing:
      return LoadOutcome::Missing;
    case UnpackOutcome::Unpacked:
      break;
  }
  // 2 to 11, from the temp catalog.
  loadSkinMembers(CatalogMembers(env.appFolder),
                  ImageLimits{env.imageBudgetBytes, env.maxPicturePixels}, state, skin);

  // 12. Nothing of the load is open any more: every file was closed where it was read.
  // 13. The temp catalog goes.
  const std::filesystem::path tempCatalog = appPath(env.appFolder, kTempCatalog);
  deleteFilesIn(tempCatalog);
  removeFolder(tempCatalog);
  return LoadOutcome::Loaded;
}

}  // namespace sv
