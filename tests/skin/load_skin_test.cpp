#include "skin/load_skin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/file_faults.h"
#include "core/paths.h"
#include "support/bmp_builder.h"
#include "support/recording_host.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::PackageBuilder;
using test::RecordingLoadHost;
using test::SetTxtBuilder;
using test::solidBmp;
using test::TempDir;
using test::writeFile;

// Colours that tell the files apart after loading: file i is a 1 x 1 bitmap of colour i + 1,
// except where a test gives a size.
class LoadSkinTest : public ::testing::Test {
 protected:
  // load() writes its package into this folder. Creating a folder that already exists is no error,
  // so a test may call SetUp again inside a loop.
  void SetUp() override { std::filesystem::create_directory(app / "skins"); }

  // Adds a member holding a 1 x 1 picture of its own colour.
  void picture(const std::string& name, int width = 1, int height = 1) {
    // Adding a name again replaces its content but keeps its colour, so a test may repeat the call
    // in a loop with the same expectations.
    members[name] = solidBmp(width, height, colourOf(name));
  }
  // The count is taken before the insertion, so the first name gets 1, the second 2, and none gets
  // 0, which held() returns for an empty holder. A name seen before keeps its number. Asking for a
  // name that has no picture gives it a new number, so a mistyped expectation matches no loaded
  // file.
  Pixel colourOf(const std::string& name) {
    auto [it, inserted] = colours.try_emplace(name, static_cast<Pixel>(colours.size() + 1));
    return it->second;
  }

  LoadOutcome load() {
    // The count includes set.txt, which is not in members: with back.bmp and backm.bmp it is 3.
    PackageBuilder package;
    package.count(static_cast<int>(members.size() + 1)).crlf();
    package.member("set.txt", setTxt.bytes()).crlf();
    // The map hands the pictures over in name order, not frame order: upani10.bmp goes in before
    // upani2.bmp. What a test expects must not depend on frames lying in sequence in the package.
    for (const auto& [name, content] : members) package.member(name, content).crlf();
    const auto path = app / "skins" / "test.qxs";
    writeFile(path, package.bytes());
    return loadSkin(LoadEnvironment{app.path(), cp1251Codec(), budget, maxPixels}, path, state,
                    skin, host);
  }

  // The colour a holder holds, 0 when it is empty.
  static Pixel held(const ImageHolder& h) { return h ? h->at(0, 0) : 0; }

  TempDir app;
  SetTxtBuilder setTxt;
  std::map<std::string, std::string> members;
  std::map<std::string, Pixel> colours;
  // The limits start at the loader's own constants. A test that needs a tighter one sets it before
  // calling load().
  std::size_t budget = kSkinImageBudgetBytes;
  std::size_t maxPixels = kMaxBmpPixels;
  SkinState state;
  LoadedSkin skin;
  RecordingLoadHost host;
};

TEST_F(LoadSkinTest, BackgroundSetsTheCompositionSize) {
  setTxt.set("backOn", "1").set("backMaskMode", "1");
  picture("back.bmp", 120, 20);
  picture("backm.bmp", 120, 20);
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  EXPECT_EQ(skin.compositionSize, (Size{120, 20}));
  EXPECT_EQ(held(skin.images.backPic), colourOf("back.bmp"));
  EXPECT_EQ(held(skin.images.backMask), colourOf("backm.bmp"));
}

// The switch and the file are both needed. The first two cases have the file but a blank or 0
// switch, the third has the switch on but no file; each must leave backPic empty and fall back to
// 40 x 19.
TEST_F(LoadSkinTest, WithoutABackgroundTheSurfaceIs40By19) {
  struct Case {
    const char* backOn;
    bool withFile;
  };
  for (const Case c : {Case{" ", true}, Case{"0", true}, Case{"1", false}}) {
    SetUp();
    setTxt.set("backOn", c.backOn);
    // Without this the third case would still pack the back.bmp that the earlier cases added.
    members.clear();
    if (c.withFile) picture("back.bmp", 120, 20);
    LoadedSkin fresh;
    skin = std::move(fresh);
    load();
    EXPECT_EQ(skin.compositionSize, (Size{40, 19})) << "backOn \"" << c.backOn << "\"";
    EXPECT_FALSE(skin.images.backPic.has_value());
  }
}

// Mode 0 makes the picture its own mask and mode 1 takes backm.bmp. Mode 2 gives no mask, even
// though back0m.bmp is in the package to show that no shared mask is looked up here, unlike for
// digits and looping frames.
TEST_F(LoadSkinTest, BackgroundMaskModes) {
  struct Case {
    const char* mode;
    const char* maskFrom;  // null: no mask
  };
  const Case cases[] = {
      {"0", "back.bmp"}, {"1", "backm.bmp"}, {"2", nullptr}, {" ", nullptr}, {"3", nullptr}};
  for (const Case& c : cases) {
    // Each case has its own folder and LoadedSkin, so a mask from one mode cannot pass for the
    // next one's. The package is built without count(), and its members are still expected to
    // load.
    TempDir fresh;
    std::filesystem::create_directory(fresh / "skins");
    setTxt.set("backOn", "1").set("backMaskMode", c.mode);
    picture("back.bmp");
    picture("backm.bmp");
    picture("back0m.bmp");
    PackageBuilder package;
    package.member("set.txt", setTxt.bytes());
    for (const auto& [name, content] : members) package.member(name, content);
    writeFile(fresh / "skins" / "p.qxs", package.bytes());
    LoadedSkin loaded;
    loadSkin({fresh.path(), cp1251Codec()}, fresh / "skins" / "p.qxs", state, loaded, host);
    EXPECT_EQ(held(loaded.images.backMask), c.maskFrom ? colourOf(c.maskFrom) : 0)
        << "mode \"" << c.mode << "\"";
  }
}

// For digit 7, mode 0 gives 7.bmp as its own mask, mode 1 gives 7m.bmp and mode 2 gives 0m.bmp,
// the one mask for all ten digits. A blank mode gives none, while the pictures load in every mode.
TEST_F(LoadSkinTest, DigitMaskModes) {
  for (int d = 0; d <= 9; ++d) {
    picture(std::to_string(d) + ".bmp");
    picture(std::to_string(d) + "m.bmp");
  }
  struct Case {
    const char* mode;
    std::function<std::string(int)> maskOf;  // empty: no mask
  };
  const Case cases[] = {
      {"0", [](int d) { return std::to_string(d) + ".bmp"; }},
      {"1", [](int d) { return std::to_string(d) + "m.bmp"; }},
      {"2", [](int) { return std::string("0m.bmp"); }},
      {" ", nullptr},
  };
  for (const Case& c : cases) {
    setTxt.set("digitMaskMode", c.mode);
    // The blank mode comes last and expects empty masks, so the masks of the mode before it must
    // not linger.
    skin = LoadedSkin{};
    load();
    for (int d = 0; d <= 9; ++d) {
      const auto i = static_cast<std::size_t>(d);
      EXPECT_EQ(held(skin.images.minNumberPic[i]), colourOf(std::to_string(d) + ".bmp"));
      EXPECT_EQ(held(skin.images.minNumberMask[i]), c.maskOf ? colourOf(c.maskOf(d)) : 0)
          << "mode \"" << c.mode << "\" digit " << d;
    }
  }
}

// A last frame of n makes n + 1 elements: "3   " gives four and "   0" gives one, with blanks
// allowed on either side of the number. The settings say downAni, but the files of those frames
// are named dowani.
TEST_F(LoadSkinTest, LoopingFramesGrowBothArraysEvenForMissingFiles) {
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "3   ").set("upAniMaskMode", "2");
  setTxt.set("downAniOn", "1").set("downAniLastFrame", "   0").set("downAniMaskMode", "1");
  for (int n : {0, 1, 3}) picture("upani" + std::to_string(n) + ".bmp");
  picture("upani0m.bmp");
  picture("dowani0.bmp");
  picture("dowani0m.bmp");
  picture("dowani1.bmp");  // beyond the last frame: never loaded
  load();

  const SkinImages& img = skin.images;
  ASSERT_EQ(img.upAniPic.size(), 4u);
  ASSERT_EQ(img.upAniMask.size(), 4u);
  EXPECT_EQ(held(img.upAniPic[1]), colourOf("upani1.bmp"));
  EXPECT_FALSE(img.upAniPic[2].has_value()) << "upani2.bmp is missing: the element is empty";
  // Mode 2 puts the one mask into every element, including element 2, whose picture is absent.
  for (const auto& mask : img.upAniMask) EXPECT_EQ(held(mask), colourOf("upani0m.bmp"));
  ASSERT_EQ(img.downAniPic.size(), 1u);
  EXPECT_EQ(held(img.downAniMask[0]), colourOf("dowani0m.bmp"));
}

// Of 10,000 declared frames only those in the package are loaded, pictures and masks alike, at
// their places; a name with a leading zero is no frame's.
TEST_F(LoadSkinTest, AFewFramesOfMany) {
  // Pictures and masks are found independently: frame 7 has only a mask and frame 9999 only a
  // picture. upani10000.bmp is one past the last frame, so it must not be loaded.
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "9999").set("upAniMaskMode", "1");
  for (const char* name : {"upani10.bmp", "upani9999.bmp", "upani7m.bmp", "upani10m.bmp",
                           "upani010.bmp", "upani10000.bmp"}) {
    picture(name);
  }
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  const SkinImages& img = skin.images;
  ASSERT_EQ(img.upAniPic.size(), 10000u);
  ASSERT_EQ(img.upAniMask.size(), 10000u);
  std::vector<std::size_t> pics;
  std::vector<std::size_t> masks;
  // The masks are indexed by the length of the picture array; the two size assertions above keep
  // that within range.
  for (std::size_t n = 0; n < img.upAniPic.size(); ++n) {
    if (img.upAniPic[n]) pics.push_back(n);
    if (img.upAniMask[n]) masks.push_back(n);
  }
  EXPECT_EQ(pics, (std::vector<std::size_t>{10, 9999}));
  EXPECT_EQ(masks, (std::vector<std::size_t>{7, 10}));
  EXPECT_EQ(held(img.upAniPic[10]), colourOf("upani10.bmp"));
  EXPECT_EQ(held(img.upAniMask[7]), colourOf("upani7m.bmp"));
}

// A blank, negative or non-numeric field leaves one empty element although upani0.bmp is in the
// package. This differs from a field of 0, which also makes one element but loads frame 0 into it.
TEST_F(LoadSkinTest, LastFrameFieldsThatGiveNoFrames) {
  for (const char* last : {"    ", "-5  ", "abc "}) {
    setTxt.set("upAniOn", "1").set("upAniLastFrame", last);
    picture("upani0.bmp");
    skin = LoadedSkin{};
    load();
    EXPECT_EQ(skin.images.upAniPic.size(), 1u) << last;
    EXPECT_FALSE(skin.images.upAniPic[0].has_value()) << "\"" << last << "\" loads no frame";
  }
}

// Unscaled, whether by 0 or by a blank, there is a frame for each value of the unit: 24 hours or
// 60 seconds. The last frame of 5 is then ignored, so hani23.bmp still loads, and the hour span
// stays 0.
TEST_F(LoadSkinTest, TimeAnimationsUnscaledLoadEveryValue) {
  setTxt.set("hourAniOn", "1").set("hourAniScaled", "0").set("hourAniLastFrame", "   5");
  setTxt.set("secondAniOn", "1").set("secondAniScaled", " ").set("secondAniMaskMode", "0");
  picture("hani23.bmp");
  picture("sani59.bmp");
  load();
  EXPECT_EQ(skin.images.hAniPic.size(), 24u);
  EXPECT_EQ(held(skin.images.hAniPic[23]), colourOf("hani23.bmp"));
  EXPECT_EQ(skin.images.sAniPic.size(), 60u);
  EXPECT_EQ(held(skin.images.sAniMask[59]), colourOf("sani59.bmp"));
  EXPECT_EQ(state.counters.hourAniSpan, 0);
  EXPECT_EQ(skin.images.mAniPic.size(), 1u) << "the minute animation is off";
}

// Scaled, the last frame counts again: 2 gives three elements. The span is 59 / 2 = 29.5, rounded
// to 30.
TEST_F(LoadSkinTest, ScaledMinuteAnimation) {
  setTxt.set("minuteAniOn", "1").set("minuteAniScaled", "1").set("minuteAniLastFrame", "2   ");
  load();
  EXPECT_EQ(skin.images.mAniPic.size(), 3u);
  EXPECT_EQ(state.counters.minuteAniSpan, 30);
}

// The expected spans are m divided by the field's number, rounded to the nearest whole, with
// halves going to the even neighbour: 23 / 2 = 11.5 gives 12, 23 / 46 = 0.5 gives 0, and 23 / -5 =
// -4.6 gives -5. A zero, blank or non-numeric field has no span, and neither has a result outside
// 16 bits.
TEST(SpanRule, WorkedSpans) {
  struct Case {
    int m;
    const char* last;
    std::optional<std::int16_t> span;
  };
  const Case cases[] = {
      {23, "11  ", 2},
      {23, "2   ", 12},
      {23, "46  ", 0},
      {59, "29  ", 2},
      {59, "2   ", 30},
      {59, "9   ", 7},
      {59, "59  ", 1},
      {23, "-5  ", -5},
      {23, "2.5 ", 9},
      {23, "0   ", std::nullopt},
      {23, "    ", std::nullopt},
      {23, "x   ", std::nullopt},
      {59, ".001", std::nullopt},  // 59000 does not fit 16 bits
  };
  for (const Case& c : cases) {
    FixedField last(4);
    last.assign(c.last);
    EXPECT_EQ(spanRule(c.m, last), c.span) << c.m << " / \"" << c.last << "\"";
  }
}

TEST_F(LoadSkinTest, FramesAreLoadedWhateverTheAnimationSwitch) {
  // The loader has no notion of the switch; a skin with every animation on loads every frame.
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "1   ");
  setTxt.set("hourAniOn", "1").set("hourAniScaled", "1").set("hourAniLastFrame", "11  ");
  picture("upani1.bmp");
  picture("hani11.bmp");
  load();
  EXPECT_EQ(held(skin.images.upAniPic[1]), colourOf("upani1.bmp"));
  EXPECT_EQ(held(skin.images.hAniPic[11]), colourOf("hani11.bmp"));
  EXPECT_EQ(state.counters.hourAniSpan, 2);
}

TEST_F(LoadSkinTest, TheLoadEndsWithTheCatalogGoneAndTellsNothing) {
  // The counters start at nonzero values, so one that the load failed to reset would show in the
  // last comparison.
  state.counters = ViewCounters{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  setTxt.set("backOn", "1");
  picture("back.bmp");
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  EXPECT_FALSE(std::filesystem::exists(app / "skins" / "tempcatal"));
  EXPECT_TRUE(host.events.empty()) << "a package of the accepted version that exists";
  EXPECT_EQ(state.counters, ViewCounters{});
}

TEST_F(LoadSkinTest, AMissingPackageStopsTheLoad) {
  // Nothing is written at this path. The host must hear of the absent package first and of the
  // process end second.
  const auto path = appPath(app.path(), "\\skins\\none.qxs");
  EXPECT_EQ(loadSkin({app.path(), cp1251Codec()}, path, state, skin, host),
            LoadOutcome::ProcessEnded);
  EXPECT_EQ(host.events, (std::vector<LoadEvent>{PackageMissing{path}, ProcessEnd{}}));
}

// The kind of warning follows the flag "!", not the order of the stamps: 03000001 is numerically
// below the accepted 03000002 and is still reported as more capable.
TEST_F(LoadSkinTest, AForeignStampIsToldAndTheLoadGoesOn) {
  setTxt.set("backOn", "1");
  const auto path = app / "skins" / "old.qxs";
  writeFile(path, PackageBuilder("03000001", '!')
                      .member("set.txt", setTxt.bytes())
                      .member("back.bmp", solidBmp(1, 1, 0x123456))
                      .bytes());
  EXPECT_EQ(loadSkin({app.path(), cp1251Codec()}, path, state, skin, host), LoadOutcome::Loaded);
  EXPECT_EQ(host.events, (std::vector<LoadEvent>{VersionMismatch{
                             "03000001", std::uint8_t{'!'}, VersionWarning::MoreCapableVersion}}));
  EXPECT_EQ(held(skin.images.backPic), 0x123456u);
}

TEST_F(LoadSkinTest, PicturesPastTheImageBudgetStayEmpty) {
  // Each 16 x 16 frame takes 1 KiB; the budget has room for three.
  budget = 3 * 1024;
  // No mask mode is set, so masks take no share and the room for three goes to pictures alone. The
  // array still gets its five elements, which makes index 4 valid below.
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "4   ");
  for (int n = 0; n <= 4; ++n) picture("upani" + std::to_string(n) + ".bmp", 16, 16);
  load();
  int loaded = 0;
  for (const auto& h : skin.images.upAniPic) loaded += h.has_value();
  EXPECT_EQ(loaded, 3);
  EXPECT_FALSE(skin.images.upAniPic[4].has_value());
}

// Once the budget is spent the frames that are left are not even read: 200 frames of one mask
// mode would otherwise each read and decode a picture only to drop it.
TEST_F(LoadSkinTest, OnceTheBudgetIsSpentNoFurtherPictureIsRead) {
  // Frame 0 and its mask (the same file, mode 0) and frame 1 take the whole budget.
  budget = 3 * 1024;
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "199 ").set("upAniMaskMode", "0");
  for (int n = 0; n <= 199; ++n) picture("upani" + std::to_string(n) + ".bmp", 16, 16);
  // The file-fault hook serves only as an observer here. The set keeps each name once, so it shows
  // which frames were read but not how often; other files read during the load are filtered out.
  struct ReadLog final : FileFaults {
    void afterRead(const std::filesystem::path& path) override {
      if (path.filename().string().starts_with("upani")) read.insert(path.filename().string());
    }
    std::set<std::string> read;
  } reads;
  {
    // The hook is in force only inside this block, and reads is declared outside it so that the
    // log outlives the hook and can be checked afterwards.
    ScopedFileFaults inForce(reads);
    ASSERT_EQ(load(), LoadOutcome::Loaded);
  }
  EXPECT_EQ(reads.read, (std::set<std::string>{"upani0.bmp", "upani1.bmp"}));
  EXPECT_TRUE(skin.images.upAniPic[0].has_value());
  EXPECT_TRUE(skin.images.upAniMask[0].has_value());
  EXPECT_TRUE(skin.images.upAniPic[1].has_value());
  EXPECT_FALSE(skin.images.upAniMask[1].has_value());
  EXPECT_FALSE(skin.images.upAniPic[199].has_value());
}

TEST_F(LoadSkinTest, PicturesOverThePixelCapStayEmptyAndCostNoBudget) {
  // A cap of 16 x 16 pixels and a budget of three such pictures (1 KiB each), loaded in the order
  // upani0, upani1, upani1m, upani2, upani2m. The 17 x 16 frame is refused before it is decoded,
  // so the budget still has room for the three pictures at the cap.
  maxPixels = 16 * 16;
  budget = 3 * 1024;
  setTxt.set("upAniOn", "1").set("upAniLastFrame", "2   ").set("upAniMaskMode", "1");
  picture("upani0.bmp", 16, 16);
  picture("upani1.bmp", 17, 16);
  // The cap is on the product of the sides, not on either side: 1 x 256 is exactly 256 pixels,
  // while 17 x 16 is 272.
  picture("upani1m.bmp", 1, 256);
  picture("upani2.bmp", 16, 16);
  picture("upani2m.bmp", 1, 257);
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  const auto& pics = skin.images.upAniPic;
  ASSERT_EQ(pics.size(), 3u);
  EXPECT_EQ(held(pics[0]), colourOf("upani0.bmp"));
  EXPECT_FALSE(pics[1].has_value());
  EXPECT_EQ(held(pics[2]), colourOf("upani2.bmp"));
  // The masks go through the same cap: 1 x 256 is at it, 1 x 257 over it.
  EXPECT_TRUE(skin.images.upAniMask[1].has_value());
  EXPECT_FALSE(skin.images.upAniMask[2].has_value());
}

// One file has the BM signature but no valid header after it, the other is empty. Neither stops
// the load, and since the background did not decode, the size falls back as if there were none.
TEST_F(LoadSkinTest, BrokenPicturesLeaveTheirHoldersEmpty) {
  setTxt.set("backOn", "1").set("backMaskMode", "1");
  members["back.bmp"] = "BM this is no picture";
  members["backm.bmp"] = "";
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  EXPECT_FALSE(skin.images.backPic.has_value());
  EXPECT_FALSE(skin.images.backMask.has_value());
  EXPECT_EQ(skin.compositionSize, (Size{40, 19}));
}

// --- A set of pictures for one kind of taskbar -------------------------------------------------

// A first set of a background and ten digits with their masks, and a dark set that draws only
// some of them again: each of its pictures stands in for the first-set picture of its name, on
// a dark taskbar, and every other comes from the first set, shared, not copied.
TEST_F(LoadSkinTest, ADarkSetStandsInPictureByPictureAndTheFirstSetGivesTheRest) {
  setTxt.set("backOn", "1").set("backMaskMode", "1").set("digitMaskMode", "1");
  picture("back.bmp", 4, 2);
  picture("backm.bmp", 4, 2);
  for (int d = 0; d <= 9; ++d) {
    picture(std::to_string(d) + ".bmp", 2, 3);
    picture(std::to_string(d) + "m.bmp", 2, 3);
  }
  picture("dark.back.bmp", 4, 2);
  picture("dark.1.bmp", 2, 3);
  picture("dark.2m.bmp", 2, 3);  // a mask alone: the picture stays the first set's
  members["dark.3.bmp"] = "BM damaged";
  picture("dark.4.bmp", 3, 3);   // of another size than 4.bmp
  picture("dark.backm.bmp", 5, 2);
  ASSERT_EQ(load(), LoadOutcome::Loaded);

  ASSERT_TRUE(skin.hasSetFor(TaskbarTone::Dark));
  EXPECT_FALSE(skin.hasSetFor(TaskbarTone::Light));
  EXPECT_EQ(&skin.imagesFor(TaskbarTone::Light), &skin.images) << "light taskbars: the first set";
  const SkinImages& first = skin.images;
  const SkinImages& dark = skin.imagesFor(TaskbarTone::Dark);
  EXPECT_EQ(held(first.backPic), colourOf("back.bmp")) << "the first set stays as it was";
  EXPECT_EQ(held(first.minNumberPic[1]), colourOf("1.bmp"));
  EXPECT_EQ(held(dark.backPic), colourOf("dark.back.bmp"));
  EXPECT_EQ(held(dark.backMask), colourOf("backm.bmp")) << "dark.backm.bmp is of another size";
  EXPECT_EQ(held(dark.minNumberPic[1]), colourOf("dark.1.bmp"));
  EXPECT_EQ(held(dark.minNumberMask[1]), colourOf("1m.bmp"));
  EXPECT_EQ(held(dark.minNumberPic[2]), colourOf("2.bmp"));
  EXPECT_EQ(held(dark.minNumberMask[2]), colourOf("dark.2m.bmp"));
  EXPECT_EQ(held(dark.minNumberPic[3]), colourOf("3.bmp")) << "dark.3.bmp is damaged";
  EXPECT_EQ(held(dark.minNumberPic[4]), colourOf("4.bmp")) << "dark.4.bmp is of another size";
  for (int d = 5; d <= 9; ++d) {
    const auto i = static_cast<std::size_t>(d);
    EXPECT_TRUE(dark.minNumberPic[i].sharesPictureWith(first.minNumberPic[i])) << d;
    EXPECT_TRUE(dark.minNumberMask[i].sharesPictureWith(first.minNumberMask[i])) << d;
  }
  EXPECT_EQ(skin.compositionSize, (Size{4, 2}));
}

// The set's masks follow the group's mask mode as the first set's do, named behind the prefix;
// a light set is read as a dark one is; the frames of the animations too.
TEST_F(LoadSkinTest, ALightSetsMasksFollowTheGroupsMaskMode) {
  setTxt.set("digitMaskMode", "2").set("upAniOn", "1").set("upAniLastFrame", "2   ");
  setTxt.set("upAniMaskMode", "0");
  for (int d = 0; d <= 9; ++d) picture(std::to_string(d) + ".bmp");
  picture("0m.bmp");
  for (int n = 0; n <= 2; ++n) picture("upani" + std::to_string(n) + ".bmp");
  picture("light.0m.bmp");
  picture("light.upani1.bmp");
  picture("light.upani7.bmp");  // beyond the last frame: never loaded
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  ASSERT_TRUE(skin.hasSetFor(TaskbarTone::Light));
  EXPECT_FALSE(skin.hasSetFor(TaskbarTone::Dark));
  const SkinImages& light = skin.imagesFor(TaskbarTone::Light);
  for (std::size_t d = 0; d <= 9; ++d) {
    EXPECT_EQ(held(light.minNumberMask[d]), colourOf("light.0m.bmp")) << d;
    EXPECT_EQ(held(light.minNumberPic[d]), colourOf(std::to_string(d) + ".bmp")) << d;
  }
  ASSERT_EQ(light.upAniPic.size(), 3u);
  EXPECT_EQ(held(light.upAniPic[1]), colourOf("light.upani1.bmp"));
  EXPECT_EQ(held(light.upAniMask[1]), colourOf("light.upani1.bmp")) << "mode 0: its own mask";
  EXPECT_EQ(held(light.upAniPic[2]), colourOf("upani2.bmp"));
}

// A picture of a kind's set stands in only where the first set has one: it never adds what the
// first set lacks, and a package of such pictures alone has no set at all.
TEST_F(LoadSkinTest, ASetPictureWithoutItsFirstSetPictureIsNotUsed) {
  setTxt.set("backOn", "1").set("backMaskMode", "1");
  picture("dark.back.bmp", 4, 2);
  picture("dark.backm.bmp", 4, 2);
  for (int d = 0; d <= 9; ++d) picture("dark." + std::to_string(d) + ".bmp");
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  EXPECT_FALSE(skin.hasSetFor(TaskbarTone::Dark));
  EXPECT_FALSE(skin.images.backPic.has_value());
  EXPECT_EQ(skin.compositionSize, (Size{40, 19}));
  EXPECT_EQ(&imagesForTaskbar(skin, rgb(32, 32, 32)), &skin.images);
}

// What a reader that knows nothing of the sets loads: the first set of a package with a dark and
// a light set is, holder for holder, the first set of the same package without them.
TEST_F(LoadSkinTest, TheFirstSetIsWhatThePackageWithoutItsSetsLoads) {
  setTxt.set("backOn", "1").set("backMaskMode", "0").set("digitMaskMode", "1");
  setTxt.set("hourAniOn", "1").set("hourAniScaled", "1").set("hourAniLastFrame", "  11");
  picture("back.bmp", 3, 2);
  for (int d = 0; d <= 9; ++d) {
    picture(std::to_string(d) + ".bmp");
    picture(std::to_string(d) + "m.bmp");
  }
  for (int n = 0; n <= 11; ++n) picture("hani" + std::to_string(n) + ".bmp");
  const std::map<std::string, std::string> firstOnly = members;
  for (const auto& [name, bytes] : firstOnly) {
    picture("dark." + name, name == "back.bmp" ? 3 : 1, name == "back.bmp" ? 2 : 1);
    picture("light." + name, name == "back.bmp" ? 3 : 1, name == "back.bmp" ? 2 : 1);
  }
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  ASSERT_TRUE(skin.hasSetFor(TaskbarTone::Dark));
  ASSERT_TRUE(skin.hasSetFor(TaskbarTone::Light));
  const LoadedSkin withSets = std::move(skin);
  const ViewCounters countersWithSets = state.counters;

  members = firstOnly;
  skin = LoadedSkin{};
  ASSERT_EQ(load(), LoadOutcome::Loaded);
  EXPECT_FALSE(skin.hasSetFor(TaskbarTone::Dark));
  EXPECT_EQ(withSets.compositionSize, skin.compositionSize);
  EXPECT_EQ(countersWithSets, state.counters);
  int holders = 0;
  forEachHolderPair(withSets.images, skin.images, [&holders](const ImageHolder& a,
                                                             const ImageHolder& b) {
    EXPECT_TRUE(a == b) << "holder " << holders;
    ++holders;
  });
  EXPECT_EQ(holders, 2 + 20 + 2 + 2 + 24 + 2 + 2);
  // Every picture of both sets stood in.
  forEachHolderPair(withSets.imagesFor(TaskbarTone::Dark), withSets.images,
                    [](const ImageHolder& dark, const ImageHolder& first) {
                      if (first) {
                        EXPECT_FALSE(dark.sharesPictureWith(first));
                      }
                    });
}

}  // namespace
}  // namespace sv
