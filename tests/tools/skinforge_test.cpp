// The project's skins as skinforge writes them: complete, loadable, and exactly what the recipe
// draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/paths.h"
#include "forge.h"
#include "pack.h"
#include "skin/load_skin.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::TempDir;

// Every element of both arrays, as many as `count`, holds a picture.
::testing::AssertionResult allLoaded(const std::vector<ImageHolder>& pics,
                                     const std::vector<ImageHolder>& masks, std::size_t count) {
  if (pics.size() != count || masks.size() != count) {
    return ::testing::AssertionFailure() << pics.size() << " and " << masks.size() << " frames";
  }
  for (std::size_t n = 0; n < count; ++n) {
    if (!pics[n] || !masks[n]) return ::testing::AssertionFailure() << "frame " << n << " empty";
  }
  return ::testing::AssertionSuccess();
}

TEST(SkinforgeTest, EveryRecipeLoadsWithEveryPictureItsSettingsCallFor) {
  for (const forge::SkinRecipe& recipe : forge::skinRecipes()) {
    SCOPED_TRACE(std::string(recipe.name));
    TempDir dir;
    ASSERT_EQ(forge::writeSkinSource(recipe.make(), dir / "src"), "");
    std::filesystem::create_directories(dir / "app" / "skins");
    const auto package = dir / "app" / "skins" / (std::string(recipe.name) + ".qxs");
    ASSERT_EQ(qxskin::packFolder(dir / "src", package, cp1251Codec()), "");

    SkinState state;
    LoadedSkin skin;
    test::RecordingLoadHost host;
    ASSERT_EQ(loadSkin(LoadEnvironment{dir / "app", cp1251Codec()}, package, state, skin, host),
              LoadOutcome::Loaded);
    EXPECT_TRUE(host.messages.empty());
    const SkinSettings& s = state.settings;
    const SkinImages& img = skin.images;
    if (s.backOn.is("1")) {
      EXPECT_TRUE(img.backPic && img.backMask);
      EXPECT_EQ(skin.compositionSize, img.backPic->size());
    }
    for (std::size_t d = 0; d < 10; ++d) {
      EXPECT_TRUE(img.minNumberPic[d] && img.minNumberMask[d]) << "digit " << d;
    }
    const auto frames = [](const FixedField& last) {
      return static_cast<std::size_t>(last.number().value_or(-1) + 1);
    };
    if (s.upAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.upAniPic, img.upAniMask, frames(s.upAniLastFrame)));
    }
    if (s.downAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.downAniPic, img.downAniMask, frames(s.downAniLastFrame)));
    }
    const auto timeFrames = [&](const FixedField& scaled, const FixedField& last, int largest) {
      return scaled.is("1") ? frames(last) : static_cast<std::size_t>(largest + 1);
    };
    if (s.hourAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.hAniPic, img.hAniMask,
                            timeFrames(s.hourAniScaled, s.hourAniLastFrame, 23)));
    }
    if (s.minuteAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.mAniPic, img.mAniMask,
                            timeFrames(s.minuteAniScaled, s.minuteAniLastFrame, 59)));
    }
    if (s.secondAniOn.is("1")) {
      EXPECT_TRUE(allLoaded(img.sAniPic, img.sAniMask,
                            timeFrames(s.secondAniScaled, s.secondAniLastFrame, 59)));
    }
  }
}

TEST(SkinforgeTest, TheExampleHasEveryKindOfLayer) {
  const forge::SkinSource example = forge::findRecipe("example")->make();
  const SkinSettings& s = example.settings.settings();
  EXPECT_TRUE(s.backOn.is("1"));
  EXPECT_TRUE(s.upAniOn.is("1") && s.downAniOn.is("1"));
  EXPECT_TRUE(s.hourAniOn.is("1") && s.minuteAniOn.is("1") && s.secondAniOn.is("1"));
  EXPECT_TRUE(s.minuteAniScaled.is("1")) << "one folded animation";
  EXPECT_FALSE(s.hourAniScaled.is("1")) << "one unfolded animation";
  EXPECT_TRUE(s.minuteAniLayer.is("2") && s.hourAniLayer.is("1")) << "both time layers used";
}

TEST(SkinforgeTest, TheFolderHoldsExactlyTheSkin) {
  TempDir dir;
  const auto folder = dir / "src";
  std::filesystem::create_directory(folder);
  test::writeFile(folder / "stale.bmp", "left by an earlier recipe");
  forge::SkinSource skin;
  skin.set("backOn", "1");
  skin.add("back.bmp", Bitmap(2, 2, kWhite));
  ASSERT_EQ(forge::writeSkinSource(skin, folder), "");
  EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"back.bmp", "set.txt"}));
  EXPECT_EQ(test::readFile(folder / "set.txt"), skin.settings.text());
}

TEST(SkinforgeTest, ARecipeThatSetsAFieldWronglyIsNotWritten) {
  TempDir dir;
  forge::SkinSource skin;
  skin.set("backOnn", "1");
  skin.setNumber("upAniDelay", 12345);
  const std::string failure = forge::writeSkinSource(skin, dir / "src");
  EXPECT_NE(failure.find("backOnn"), std::string::npos) << failure;
  EXPECT_EQ(skin.problems.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "src"));
}

}  // namespace
}  // namespace sv
