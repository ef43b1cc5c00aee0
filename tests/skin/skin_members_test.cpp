// A package loaded from its members in memory gives what the program's load through the temp
// catalog gives, for the shapes of package that make the two ways differ if either is wrong.
#include "skin/skin_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/paths.h"
#include "skin/load_skin.h"
#include "support/bmp_builder.h"
#include "support/recording_host.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::PackageBuilder;
using test::SetTxtBuilder;
using test::solidBmp;

// Every holder of a set of pictures, in one order, with what each holds.
std::vector<std::string> holders(const SkinImages& images) {
  std::vector<std::string> out;
  const auto add = [&out](const char* group, std::size_t i, const ImageHolder& h) {
    std::string line = std::string(group) + "[" + std::to_string(i) + "] ";
    if (!h) {
      out.push_back(line + "empty");
      return;
    }
    line += std::to_string(h->width()) + "x" + std::to_string(h->height());
    for (const Pixel p : h->pixels()) line += " " + std::to_string(p);
    out.push_back(line);
  };
  const SkinImages& i = images;
  add("backPic", 0, i.backPic);
  add("backMask", 0, i.backMask);
  for (std::size_t d = 0; d < 10; ++d) {
    add("digit", d, i.minNumberPic[d]);
    add("digitMask", d, i.minNumberMask[d]);
  }
  const auto group = [&add](const char* name, const std::vector<ImageHolder>& v) {
    for (std::size_t n = 0; n < v.size(); ++n) add(name, n, v[n]);
  };
  group("upAni", i.upAniPic);
  group("upAniMask", i.upAniMask);
  group("downAni", i.downAniPic);
  group("downAniMask", i.downAniMask);
  group("hAni", i.hAniPic);
  group("hAniMask", i.hAniMask);
  group("mAni", i.mAniPic);
  group("mAniMask", i.mAniMask);
  group("sAni", i.sAniPic);
  group("sAniMask", i.sAniMask);
  return out;
}

// The first set, each kind's set and the composition's size.
std::vector<std::string> holders(const LoadedSkin& skin) {
  std::vector<std::string> out = holders(skin.images);
  for (const TaskbarTone tone : kTaskbarTones) {
    out.push_back(std::string("set ") + std::string(toneName(tone)) +
                  (skin.hasSetFor(tone) ? "" : " none"));
    if (skin.hasSetFor(tone)) {
      const std::vector<std::string> set = holders(skin.imagesFor(tone));
      out.insert(out.end(), set.begin(), set.end());
    }
  }
  out.push_back("composition " + std::to_string(skin.compositionSize.width) + "x" +
                std::to_string(skin.compositionSize.height));
  return out;
}

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string fields(const SkinState& s) {
  std::string out;
  for (const SkinFieldSpec& f : kSkinFields) {
    if (f.record) out += std::string((s.settings.*f.record).text()) + "|";
  }
  const ViewCounters& c = s.counters;
  out += std::to_string(c.hourAniSpan) + " " + std::to_string(c.minuteAniSpan) + " " +
         std::to_string(c.secondAniSpan);
  return out;
}

// The package loaded both ways: through the temp catalog of an application folder, as the
// program loads it, and from its members in memory.
void expectSameLoad(const std::string& packageBytes, const char* what) {
  SCOPED_TRACE(what);
  test::TempDir app;
  std::filesystem::create_directory(app / "skins");
  const auto path = app / "skins" / "p.qxs";
  test::writeFile(path, packageBytes);
  test::RecordingLoadHost host;
  SkinState programState;
  LoadedSkin programSkin;
  ASSERT_EQ(
      loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, path, programState, programSkin, host),
      LoadOutcome::Loaded);

  MemberCatalog::Reading read = MemberCatalog::read(path, cp1251Codec(), 64u << 20);
  ASSERT_EQ(read.outcome, MemberCatalog::Outcome::Read);
  SkinState memoryState;
  LoadedSkin memorySkin;
  loadSkinMembers(read.catalog, ImageLimits{}, memoryState, memorySkin);
  EXPECT_EQ(holders(memorySkin), holders(programSkin));
  EXPECT_EQ(fields(memoryState), fields(programState));
  // The memory way writes nothing: the temp catalog is gone after the program's load and stays so.
  EXPECT_FALSE(std::filesystem::exists(appPath(app.path(), kTempCatalog)));
}

SetTxtBuilder animatedSetTxt() {
  SetTxtBuilder s;
  s.set("backOn", "1").set("backMaskMode", "1").set("digitMaskMode", "2");
  s.set("upAniOn", "1").set("upAniLastFrame", "   3").set("upAniMaskMode", "1");
  s.set("secondAniOn", "1").set("secondAniScaled", "1").set("secondAniLastFrame", "   9");
  s.set("secondAniMaskMode", "0");
  return s;
}

TEST(SkinMembers, APackageInMemoryLoadsAsThroughTheTempCatalog) {
  const std::string set = animatedSetTxt().bytes();
  const auto pic = [](int w, int h, Pixel c) { return solidBmp(w, h, c); };
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  {
    PackageBuilder p;
    p.count(9).crlf().member("set.txt", set).crlf();
    p.member("back.bmp", pic(30, 12, 0x112233)).member("backm.bmp", pic(30, 12, 0));
    for (int d = 0; d < 10; ++d) p.member(std::to_string(d) + ".bmp", pic(5, 7, 0x010101 * d));
    p.member("0m.bmp", pic(5, 7, 0));
    for (int n = 0; n <= 3; ++n) {
      p.member("upani" + std::to_string(n) + ".bmp", pic(4, 4, 0x100000 * (n + 1)));
      p.member("upani" + std::to_string(n) + "m.bmp", pic(4, 4, 0));
    }
    for (int n = 0; n <= 9; ++n) p.member("sani" + std::to_string(n) + ".bmp", pic(3, 3, 0x20 + n));
    cases.push_back({"every kind of group", p.bytes()});
  }
  {
    // A later member of a name is what the file holds.
    PackageBuilder p;
    p.member("set.txt", set).member("back.bmp", pic(8, 8, 1)).member("back.bmp", pic(9, 9, 2));
    p.member("set.txt", set);
    cases.push_back({"names given twice", p.bytes()});
  }
  {
    // Names the loader never asks for, names no file can have, leading zeros, a frame past the
    // last, a damaged picture.
    PackageBuilder p;
    p.member("set.txt", set).member("back.bmp", pic(8, 4, 5)).member("readme.txt", "hello");
    p.member("..", pic(8, 4, 6)).member("a\\back.bmp", pic(8, 4, 7)).member("01.bmp", pic(2, 2, 8));
    p.member("upani07.bmp", pic(4, 4, 9)).member("upani4.bmp", pic(4, 4, 10));
    p.member("1.bmp", "BM not a bitmap").member("upani2.bmp", pic(4, 4, 11));
    cases.push_back({"odd names and a damaged picture", p.bytes()});
  }
  {
    // The package ends inside a picture: the member holds what there was.
    PackageBuilder p;
    p.member("set.txt", set);
    const std::string back = pic(16, 16, 0x445566);
    p.raw("<new_file=back.bmp|" + std::to_string(back.size()) + "|>" + back.substr(0, 200));
    cases.push_back({"a package that ends early", p.bytes()});
  }
  {
    // Names in another case: the same file where the file system ignores case, two where it
    // does not.
    PackageBuilder p;
    p.member("SET.TXT", set).member("Back.BMP", pic(8, 8, 12)).member("backm.bmp", pic(8, 8, 0));
    p.member("UPANI1.bmp", pic(4, 4, 13));
    cases.push_back({"names in another case", p.bytes()});
  }
  {
    PackageBuilder p;
    p.member("back.bmp", pic(8, 8, 14));
    cases.push_back({"no set.txt", p.bytes()});
  }
  {
    // A set for dark taskbars beside the first.
    test::HoledSkin holed;
    holed.dark = 0x00302010;
    cases.push_back({"a set for dark taskbars", test::holedSkinPackage(holed)});
  }
  cases.push_back({"nothing at all", ""});
  for (const Case& c : cases) expectSameLoad(c.bytes, c.what);
}

TEST(SkinMembers, TheCatalogKeepsWhatTheLoaderMayReadWithinItsLimit) {
  PackageBuilder p;
  p.member("set.txt", std::string(2000, 's')).member("notes.txt", std::string(5000, 'n'));
  p.member("back.bmp", std::string(300, 'b')).member("Фон.bmp", std::string(10, 'f'));
  test::TempDir dir;
  test::writeFile(dir / "p.qxs", p.bytes());

  MemberCatalog::Reading r = MemberCatalog::read(dir / "p.qxs", cp1251Codec(), 1u << 20);
  EXPECT_EQ(r.outcome, MemberCatalog::Outcome::Read);
  EXPECT_EQ(r.catalog.memberCount(), 3u);  // the text that is no set.txt is dropped
  EXPECT_EQ(r.catalog.bytes(), 2000u + 300u + 10u);
  EXPECT_TRUE(r.catalog.holdsSettings());
  std::vector<std::uint8_t> storage;
  // set.txt is read as far as its fields go.
  EXPECT_EQ(r.catalog.readPrefix("set.txt", kSetTxtLength, storage)->size(), kSetTxtLength);
  EXPECT_EQ(r.catalog.read("back.bmp", 300, storage)->size(), 300u);
  EXPECT_FALSE(r.catalog.read("back.bmp", 299, storage));
  EXPECT_FALSE(r.catalog.mayHold("notes.txt"));

  // Past the limit the outcome says so.
  EXPECT_EQ(MemberCatalog::read(dir / "p.qxs", cp1251Codec(), 2100).outcome,
            MemberCatalog::Outcome::TooLarge);
  // What is no package file.
  EXPECT_EQ(MemberCatalog::read(dir / "absent.qxs", cp1251Codec(), 1u << 20).outcome,
            MemberCatalog::Outcome::Missing);
  std::filesystem::create_directory(dir / "folder.qxs");
  EXPECT_EQ(MemberCatalog::read(dir / "folder.qxs", cp1251Codec(), 1u << 20).outcome,
            MemberCatalog::Outcome::Unreadable);
}

TEST(SkinMembers, NumbersAreTheFramesAsTheLoaderNamesThem) {
  PackageBuilder p;
  for (const char* name : {"upani0.bmp", "upani3.bmp", "upani03.bmp", "upani12.bmp", "UPANI5.BMP",
                           "upani-1.bmp", "upani.bmp", "upani2m.bmp"}) {
    p.member(name, "x");
  }
  const MemberCatalog ignoring =
      MemberCatalog::fromBytes(bytesOf(p.bytes()), cp1251Codec(), NameMatch::IgnoreCase);
  EXPECT_EQ(ignoring.numbersMayHold("upani", ".bmp", 10), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(ignoring.numbersMayHold("upani", "m.bmp", 10), (std::vector<int>{2}));
  const MemberCatalog exact =
      MemberCatalog::fromBytes(bytesOf(p.bytes()), cp1251Codec(), NameMatch::Exact);
  EXPECT_EQ(exact.numbersMayHold("upani", ".bmp", 20), (std::vector<int>{0, 3, 12}));
  EXPECT_FALSE(exact.mayHold("upani5.bmp"));
  EXPECT_TRUE(ignoring.mayHold("upani5.bmp"));
}

TEST(SkinMembers, APictureLeftOutForTheBudgetIsSaid) {
  SetTxtBuilder s;
  s.set("backOn", "1").set("backMaskMode", "0");
  PackageBuilder p;
  p.member("set.txt", s.bytes()).member("back.bmp", solidBmp(20, 10, 3));
  const MemberCatalog c = MemberCatalog::fromBytes(bytesOf(p.bytes()), cp1251Codec());
  {
    SkinState state;
    LoadedSkin skin;
    // 20 x 10 x 4 bytes, twice (the picture is its own mask).
    const MembersLoad load = loadSkinMembers(c, ImageLimits{1600, kMaxBmpPixels}, state, skin);
    EXPECT_TRUE(load.settingsFound);
    EXPECT_FALSE(load.budgetSpent);
    EXPECT_TRUE(skin.images.backMask.has_value());
  }
  SkinState state;
  LoadedSkin skin;
  const MembersLoad load = loadSkinMembers(c, ImageLimits{1000, kMaxBmpPixels}, state, skin);
  EXPECT_TRUE(load.budgetSpent);
  EXPECT_TRUE(skin.images.backPic.has_value());
  EXPECT_FALSE(skin.images.backMask.has_value());
}

}  // namespace
}  // namespace sv
