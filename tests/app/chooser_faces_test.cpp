// The faces beside the names of the chooser, over the in-memory toolkit: each as the primary
// taskbar would show it, made as rows come into view, within their budget, and gone when the
// chooser closes.
#include "app/chooser_faces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/dialog_layout.h"
#include "app/frm_setup.h"
#include "app/frm_view.h"
#include "forge.h"
#include "pack.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/bmp_builder.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::writeFile;
using Kind = ChooserFace::Kind;
using RowState = ChooserFaces::RowState;

constexpr Pixel kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kTeal = 0x00808000;

std::string plainSkin(Pixel colour, Size size) {
  test::PlainSkin skin;
  skin.colour = colour;
  skin.size = size;
  return test::plainSkinPackage(skin);
}

// A 20 x 10 face whose top loop shows frame 0 (red) and frame 1 (green) in turn, a tick each,
// over a blue background.
std::string blinkingSkin() {
  test::SetTxtBuilder s = test::plainSetTxt();
  s.set("upAniOn", "1").set("upAniMaskMode", "1").set("upAniLastFrame", "   1");
  s.set("upAniDelay", "   0");
  test::PackageBuilder p;
  p.member("set.txt", s.bytes());
  p.member("back.bmp", test::solidBmp(20, 10, kBlue))
      .member("backm.bmp", test::solidBmp(20, 10, 0));
  p.member("upani0.bmp", test::solidBmp(20, 10, kRed))
      .member("upani0m.bmp", test::solidBmp(20, 10, 0));
  p.member("upani1.bmp", test::solidBmp(20, 10, kGreen));
  p.member("upani1m.bmp", test::solidBmp(20, 10, 0));
  return p.bytes();
}

class ChooserFacesTest : public ::testing::Test, public test::AppScene {
 protected:
  void SetUp() override { std::filesystem::create_directory(app / "skins"); }

  void addSkin(const std::string& name, const std::string& bytes) {
    writeFile(app / "skins" / name, bytes);
  }
  void choose(const std::string& skin) {
    writeFile(app / "qx.ini", "[skin]\r\n" + skin + "\r\n[animation]\r\ntrue\r\n[end]\r\n");
  }
  // The taskbar of the in-memory shell at `dpi`, with its clock `clock` pixels large.
  void taskbarAt(int dpi, Size clockSize) {
    const ScreenRect r{1000 - clockSize.width, 740, 1000, 740 + clockSize.height};
    WindowTreeDocument tree = classicShellTree(r);
    for (WindowRecord& w : tree.windows) w.dpi = dpi;
    tk.shell().setTree(tree);
  }
  void openChooser() {
    tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::Setup}; };
    tk.overlay()->rightClick();
    ASSERT_NE(tk.chooser(), nullptr);
  }
  HeadlessChooser& chooser() { return *tk.chooser(); }
  const ChooserFaces& faces() { return *application->frmSetup()->faces(); }
  // The picture row `i` shows, empty when it shows none.
  Bitmap rowPicture(int i) {
    const ChooserFace f = chooser().face(i);
    return f.kind == Kind::Picture ? *f.picture : Bitmap();
  }
};

// The face the primary taskbar shows for each skin, chosen in turn, against the rows of the
// chooser: the same picture, pixel for pixel, at the whole factor of the taskbar's DPI.
TEST_F(ChooserFacesTest, EachRowShowsTheFaceThePrimaryTaskbarShowsForItsSkin) {
  struct Scale {
    int dpi;
    Size clock;
  };
  for (const Scale& scale : {Scale{96, {60, 20}}, Scale{192, {120, 40}}}) {
    SCOPED_TRACE(scale.dpi);
    // Smaller than the clock, its size (2x fits at 192 DPI), and larger (cut at 1x, never 2x).
    const std::vector<std::pair<std::string, std::string>> skins = {
        {"large.qxs", plainSkin(kRed, {80, 30})},
        {"plain.qxs", plainSkin(kTeal, {60, 20})},
        {"small.qxs", plainSkin(kGreen, {30, 10})}};
    std::vector<Bitmap> shown;
    for (const auto& [name, bytes] : skins) addSkin(name, bytes);
    for (const auto& [name, bytes] : skins) {
      choose(name);
      tk.shell().setTree(classicShellTree(std::nullopt));
      taskbarAt(scale.dpi, scale.clock);
      application.reset();
      ASSERT_TRUE(start());
      tk.advance(100);
      shown.push_back(tk.overlay()->lastFrame());
      ASSERT_EQ(shown.back().size(), scale.clock);
    }
    openChooser();
    EXPECT_EQ(chooser().faceSource()->faceSize(), scale.clock);
    chooser().scrollTo(0, 2);
    tk.advance(50);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(skins[static_cast<std::size_t>(i)].first);
      EXPECT_EQ(rowPicture(i), shown[static_cast<std::size_t>(i)]);
    }
    // The small face is the only one shown twice as large at 192 DPI.
    const Bitmap& small = shown[2];
    const int w = scale.dpi == 192 ? 60 : 30;
    EXPECT_EQ(small.at(centringOffset(small.width(), w), small.height() / 2), kGreen);
    EXPECT_NE(small.at(centringOffset(small.width(), w) - 1, small.height() / 2), kGreen);
    chooser().clickCancel();
    application.reset();
    for (const auto& [name, bytes] : skins) std::filesystem::remove(app / "skins" / name);
  }
}

// The bundled skins, with animation off (the clock's own face has run many ticks of its counters):
// each row is the face the clock showed while that skin was the one chosen.
TEST_F(ChooserFacesTest, TheBundledSkinsShowAsOnTheClock) {
  std::vector<std::string> names;
  for (const forge::SkinRecipe& recipe : forge::skinRecipes()) {
    const std::string name = std::string(recipe.name) + ".qxs";
    const auto source = app / ("source-" + std::string(recipe.name));
    ASSERT_EQ(forge::writeSkinSource(recipe.make(), source), "");
    ASSERT_EQ(qxskin::packFolder(source, app / "skins" / name, cp1251Codec()), "");
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<Bitmap> shown;
  for (const std::string& name : names) {
    writeFile(app / "qx.ini", "[skin]\r\n" + name + "\r\n[animation]\r\nfalse\r\n[end]\r\n");
    application.reset();
    ASSERT_TRUE(start());
    tk.advance(100);
    shown.push_back(tk.overlay()->lastFrame());
  }
  openChooser();
  EXPECT_FALSE(chooser().checked());
  chooser().scrollTo(0, static_cast<int>(names.size()) - 1);
  tk.advance(100);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(rowPicture(static_cast<int>(i)), shown[i]) << names[i];
  }
}

// On a dark taskbar a row shows the skin's set for dark taskbars, on the taskbar's colour where
// the skin leaves a hole, as the clock shows it there.
TEST_F(ChooserFacesTest, OnADarkTaskbarARowShowsTheSkinsSetForDarkTaskbars) {
  constexpr Pixel kTaskbar = 0x00281F1F, kDarkSet = 0x00303060;
  test::HoledSkin holed;
  holed.colour = kGreen;
  holed.dark = kDarkSet;
  addSkin("holed.qxs", test::holedSkinPackage(holed));
  addSkin("plain.qxs", plainSkin(kRed, {60, 20}));
  choose("holed.qxs");
  tk.shell().setScreen([](int, int) { return kTaskbar; });
  ASSERT_TRUE(start());
  tk.advance(6000);  // the faces have looked at their taskbar's colour
  const Bitmap shown = tk.overlay()->lastFrame();
  ASSERT_EQ(shown.at(30, 10), kDarkSet) << "the clock shows the set for dark taskbars";
  ASSERT_EQ(shown.at(1, 1), kTaskbar) << "and the taskbar in the hole";
  openChooser();
  chooser().scrollTo(0, 1);
  tk.advance(50);
  EXPECT_EQ(rowPicture(0), shown);
  EXPECT_EQ(rowPicture(1).at(30, 10), kRed) << "a skin without such a set shows its own";
}

TEST_F(ChooserFacesTest, APackageThatCannotBeLoadedShowsItsMarkAndNoMessage) {
  addSkin("a.qxs", plainSkin(kRed, {60, 20}));
  addSkin("b.qxs", "this is no skin package");
  test::PackageBuilder noSettings;
  noSettings.member("back.bmp", test::solidBmp(60, 20, kBlue));
  addSkin("c.qxs", noSettings.bytes());
  addSkin("d.qxs", plainSkin(kGreen, {60, 20}));
  // Skins the clock loads, too large to be shown here: a package of more than a face may keep,
  // and one whose pictures decode to more than a face may hold.
  test::PackageBuilder heavy;
  heavy.member("set.txt", test::plainSetTxt().bytes());
  heavy.member("back.bmp", std::string(kChooserPackageBytes + 1, 'x'));
  addSkin("e.qxs", heavy.bytes());
  addSkin("f.qxs", plainSkin(kBlue, {1100, 1000}));
  choose("a.qxs");
  ASSERT_TRUE(start());
  tk.advance(100);
  openChooser();
  // Nothing is made before its row is seen.
  EXPECT_EQ(chooser().face(0).kind, Kind::Pending);
  EXPECT_EQ(chooser().face(0).ground, tk.buttonFaceColour());
  chooser().scrollTo(0, 5);
  tk.advance(50);
  EXPECT_EQ(chooser().face(0).kind, Kind::Picture);
  EXPECT_EQ(chooser().face(1).kind, Kind::Unloadable);
  EXPECT_EQ(chooser().face(2).kind, Kind::Unloadable);
  EXPECT_EQ(chooser().face(3).kind, Kind::Picture);
  EXPECT_EQ(chooser().face(4).kind, Kind::TooLarge);
  EXPECT_EQ(chooser().face(5).kind, Kind::TooLarge);
  EXPECT_EQ(rowPicture(3).at(30, 10), kGreen);
  for (int i = 0; i < 6; ++i)
    EXPECT_GE(chooser().facesChanged(i), 1) << "row " << i << " drawn again";
  EXPECT_LE(faces().bytes(), kChooserFacesBudgetBytes);
  EXPECT_TRUE(tk.messages().empty()) << "the messages belong to the clock's own load";
  EXPECT_FALSE(std::filesystem::exists(app / "skins" / "tempcatal"));
  // The list is still the names, and choosing the damaged one is the clock's business.
  EXPECT_EQ(chooser().items(),
            (std::vector<std::string>{"a.qxs", "b.qxs", "c.qxs", "d.qxs", "e.qxs", "f.qxs"}));
}

TEST_F(ChooserFacesTest, FacesAnimateOrStandStillAsTheCheckBoxSays) {
  addSkin("blink.qxs", blinkingSkin());
  choose("blink.qxs");
  ASSERT_TRUE(start());
  tk.advance(100);
  openChooser();
  chooser().scrollTo(0, 0);
  tk.advance(1);
  std::vector<Pixel> seen;
  for (int t = 0; t < 6; ++t) {
    const Bitmap b = rowPicture(0);
    ASSERT_FALSE(b.empty());
    seen.push_back(b.at(30, 10));
    tk.advance(50);
  }
  EXPECT_NE(std::count(seen.begin(), seen.end(), kRed), 0);
  EXPECT_NE(std::count(seen.begin(), seen.end(), kGreen), 0);

  // Unticked: the background alone, as the clock shows it without animation, and no change.
  ASSERT_TRUE(chooser().clickCheck());
  tk.advance(1);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(rowPicture(0).at(30, 10), kBlue) << t;
    tk.advance(50);
  }
  EXPECT_FALSE(faces().conditions().animation);
}

TEST_F(ChooserFacesTest, OnlyRowsInViewAreMadeWithinTheBudgetAndAllGoesWhenItCloses) {
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "s%03d.qxs", i);
    addSkin(name, plainSkin(static_cast<Pixel>(0x010203 * (i + 1)), {60, 20}));
  }
  choose("s000.qxs");
  ASSERT_TRUE(start());
  tk.advance(100);
  openChooser();
  EXPECT_EQ(faces().rowCount(), 100u);
  chooser().scrollTo(0, 9);
  tk.advance(1);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(chooser().face(i).kind, i < 10 ? Kind::Picture : Kind::Pending) << i;
  }
  // Page by page to the end: what is out of view stops being live, and all stays in the budget.
  for (int first = 10; first < 100; first += 10) {
    chooser().scrollTo(first, first + 9);
    tk.advance(1);
    EXPECT_EQ(chooser().face(first + 9).kind, Kind::Picture) << first;
    EXPECT_LE(faces().liveCount(), 10u);
    EXPECT_LE(faces().bytes(), kChooserFacesBudgetBytes);
  }
  EXPECT_EQ(faces().state(0), RowState::Still) << "a row that went out of view keeps its picture";
  EXPECT_EQ(rowPicture(5).at(30, 10), static_cast<Pixel>(0x010203 * 6));

  FrmSetup* setup = application->frmSetup();
  chooser().clickCancel();
  EXPECT_EQ(setup->faces(), nullptr) << "no face is held while the chooser is shut";
  EXPECT_EQ(application->frmSetup(), nullptr);
}

TEST_F(ChooserFacesTest, PastTheBudgetFacesOutOfViewGoFirstThenFacesInViewStandStill) {
  for (int i = 0; i < 6; ++i) {
    addSkin("s" + std::to_string(i) + ".qxs", plainSkin(kRed + static_cast<Pixel>(i), {60, 20}));
  }
  // A live plain face holds its background, its mask, its composition and its clock picture:
  // four pictures of 60 x 20; a still one the clock picture alone.
  const std::size_t live = 4 * 60 * 20 * 4, still = 60 * 20 * 4;
  ChooserFaces::Environment env{app / "skins", cp1251Codec(), clock, 2 * live + still};
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) names.push_back("s" + std::to_string(i) + ".qxs");
  ChooserFaces f(env, names, FaceConditions{{60, 20}, 96, 0, TaskbarTone::Light, true});
  f.setRowsInView(0, 1);
  while (f.makeNext(0)) {
  }
  EXPECT_EQ(f.liveCount(), 2u);
  EXPECT_EQ(f.bytes(), 2 * live);
  f.setRowsInView(2, 3);
  while (f.makeNext(50)) {
  }
  // Rows 0 and 1 kept their pictures as long as the budget let them: one went for row 3.
  EXPECT_EQ(f.state(2), RowState::Live);
  EXPECT_EQ(f.state(3), RowState::Live);
  EXPECT_EQ(f.state(0), RowState::NotMade);
  EXPECT_EQ(f.state(1), RowState::Still);
  EXPECT_LE(f.bytes(), env.budgetBytes);
  // Three rows in view where two fit live: the third keeps its picture only.
  f.setRowsInView(3, 5);
  while (f.makeNext(100)) {
  }
  EXPECT_LE(f.bytes(), env.budgetBytes);
  EXPECT_EQ(f.liveCount(), 2u);
  for (int i = 3; i <= 5; ++i) EXPECT_EQ(f.face(i).kind, Kind::Picture) << i;
  EXPECT_FALSE(f.wantsMaking()) << "no row waits for what the budget cannot give";
}

// The chooser at any size: the list takes the room, the check box keeps to the left end of the
// row below it and the buttons to its right end, each at the design's distance from the edges.
TEST(ChooserSize, TheListTakesTheRoomAndTheRowKeepsToTheEdges) {
  ChooserNeeds needs;
  needs.dpi = 96;
  const ChooserLayout design = layOutChooser(needs);
  EXPECT_EQ(fitChooser(design, design.client).list, design.list);

  const ChooserLayout big =
      fitChooser(design, {design.client.width + 120, design.client.height + 80});
  EXPECT_EQ(big.list, (PixelRect{design.list.left, design.list.top, design.list.width + 120,
                                 design.list.height + 80}));
  EXPECT_EQ(big.check, (PixelRect{design.check.left, design.check.top + 80, design.check.width,
                                  design.check.height}));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(big.frames[i].left, design.frames[i].left + 120) << i;
    EXPECT_EQ(big.client.width - big.frames[i].right(),
              design.client.width - design.frames[i].right());
    EXPECT_EQ(big.client.height - big.frames[i].bottom(),
              design.client.height - design.frames[i].bottom());
  }
  EXPECT_EQ(big.buttonInFrame, design.buttonInFrame);

  // Never smaller than the row needs and a list of no height: the row stays whole.
  const ChooserLayout small = fitChooser(design, {10, 10});
  EXPECT_EQ(small.client, leastChooserClient(design, 0));
  EXPECT_EQ(small.client.width, design.client.width);
  EXPECT_EQ(small.list.height, 0);
  EXPECT_EQ(leastChooserClient(design, 40).height, design.client.height - design.list.height + 40);

  // It opens as large as its list needs, the design at the least, within the most.
  const PixelSize roomy{4000, 3000};
  EXPECT_EQ(openingChooserClient(design, {10, 10}, roomy, 40), design.client);
  EXPECT_EQ(
      openingChooserClient(design, {design.list.width + 50, design.list.height + 30}, roomy, 40),
      (PixelSize{design.client.width + 50, design.client.height + 30}));
  EXPECT_EQ(openingChooserClient(design, {5000, 5000}, {700, 500}, 40), (PixelSize{700, 500}));
  // A monitor too small for even the least still gets the least.
  EXPECT_EQ(openingChooserClient(design, {5000, 5000}, {100, 50}, 40),
            leastChooserClient(design, 40));
}

TEST(ChooserFaceScale, AFaceTallerThanARowIsShownSmallerByAWholeFactor) {
  struct Case {
    int face, row, divisor;
  };
  for (const Case& c : {Case{20, 40, 1}, Case{40, 40, 1}, Case{41, 40, 2}, Case{80, 40, 2},
                        Case{81, 40, 3}, Case{200, 48, 5}, Case{30, 0, 1}}) {
    EXPECT_EQ(faceDivisor(c.face, c.row), c.divisor) << c.face << " in " << c.row;
  }
  // Each pixel shown is one of the picture's: the middle of its block.
  Bitmap picture(5, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) picture.set(x, y, static_cast<Pixel>(10 * y + x));
  }
  Bitmap out;
  shrinkWhole(picture, 2, out);
  ASSERT_EQ(out.size(), (Size{3, 2}));
  const Pixel expected[2][3] = {{11, 13, 14}, {31, 33, 34}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.at(x, y), expected[y][x]) << x << "," << y;
  }
  shrinkWhole(picture, 1, out);
  EXPECT_EQ(out, picture);
}

}  // namespace
}  // namespace sv
