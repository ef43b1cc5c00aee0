// qxskin pack with PNG sources: every kind of PNG becomes a 24-bit picture and, where the group's
// mask mode takes masks from files, the mask made from its transparency; the package loads
// through the program's own loadSkin and draws exactly the PNG's solid pixels over the ground.
// The same tests run in the Windows build, where the PNG files go through WIC under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/paths.h"
#include "overlay/render_frame.h"
#include "pack.h"
#include "run_qxskin.h"
#include "skin/load_skin.h"
#include "skin/package.h"
#include "support/png_builder.h"
#include "support/recording_host.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::encodePng;
using test::expectedRgba;
using test::PngColour;
using test::PngFixture;
using test::qxskin;
using test::readFile;
using test::str;
using test::TempDir;
using test::writeFile;

// The colour of the composition surface under the face: the system's button face.
constexpr Pixel kGround = 0x00336699;

// The members of a package as the scan extracts them.
class Members final : public MemberSink {
 public:
  // Accepts whatever name it is given and ignores the size argument. A name that comes twice
  // starts again from empty, so the last member of that name is the one kept.
  bool beginMember(std::string_view name, std::int32_t) override {
    // Growing a std::map does not move its elements, so this pointer stays good while later
    // members are added.
    current_ = &files[std::string(name)];
    current_->clear();
    return true;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    // A member may come in several pieces. Each is added at the end, after beginMember has chosen
    // the target; without that call current_ is null or still points at the member before.
    current_->insert(current_->end(), bytes.begin(), bytes.end());
  }
  void endMember() override {}

  // Sorted by the bytes of the name, so digits come before capitals and capitals before small
  // letters. The lists of names the tests expect are in this order.
  std::map<std::string, std::vector<std::uint8_t>> files;

 private:
  std::vector<std::uint8_t>* current_ = nullptr;
};

Members membersOf(const std::filesystem::path& package) {
  // The stream reads from this file object, so the file is declared first and outlives it.
  InputFile in = InputFile::open(package);
  ByteStream stream(in);
  Members members;
  scanPackage(stream, members);
  return members;
}

Bitmap bmpMember(const Members& m, const std::string& name) {
  const auto it = m.files.find(name);
  if (it == m.files.end()) {
    // An ASSERT cannot stand in a function that returns a value. The failure is recorded and an
    // empty picture goes back, which the caller then finds to be of the wrong size.
    ADD_FAILURE() << "no member " << name;
    return {};
  }
  auto decoded = decodeBmp(it->second);
  EXPECT_TRUE(decoded.ok()) << name;
  return decoded.ok() ? decoded.value() : Bitmap();
}

// The face the program composes from the package: loaded by loadSkin, one frame drawn.
Bitmap programFace(const std::filesystem::path& package) {
  TempDir app;
  std::filesystem::create_directory(app / "skins");
  std::filesystem::copy_file(package, app / "skins" / "png.qxs");
  SkinState state;
  LoadedSkin skin;
  test::RecordingLoadHost host;
  EXPECT_EQ(loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, app / "skins" / "png.qxs", state,
                     skin, host),
            LoadOutcome::Loaded);
  OverlaySurfaces surfaces;
  prepareSurfaces(surfaces, skin.compositionSize, skin.compositionSize);
  const FixedClock clock(LocalTime{2003, 1, 1, 3, 9, 5, 7, 0});
  SplitMixRandom random;
  renderFrame(FrameInputs{state, skin.images, false, clock, random, kGround}, surfaces);
  return surfaces.picTempTime;
}

// What the face shows of a background PNG: its solid pixels (alpha 128 and up) over the ground.
Bitmap solidOverGround(const PngFixture& fixture) {
  // Rows from the top, four bytes to a pixel: red, green, blue, alpha.
  const std::vector<std::uint8_t> rgba = expectedRgba(fixture);
  Bitmap face(fixture.width, fixture.height);
  for (int y = 0; y < fixture.height; ++y) {
    for (int x = 0; x < fixture.width; ++x) {
      // In a picture 5 pixels wide, pixel (1, 1) starts at byte (1 * 5 + 1) * 4 = 24, and its
      // alpha is byte 27.
      const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * fixture.width + x) * 4;
      face.set(x, y, p[3] >= 128 ? rgb(p[0], p[1], p[2]) : kGround);
    }
  }
  return face;
}

// The first pixel where two pictures differ, or "" when they are the same.
std::string firstDifference(const Bitmap& got, const Bitmap& want) {
  // Sizes are compared first, because the loops below read both pictures by the coordinates of the
  // first one.
  if (got.size() != want.size()) {
    return std::to_string(got.width()) + " x " + std::to_string(got.height()) + ", not " +
           std::to_string(want.width()) + " x " + std::to_string(want.height());
  }
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      if (got.at(x, y) != want.at(x, y)) {
        char text[96];
        // A pixel has red in its lowest byte, so pure red is printed as 0x0000FF and pure blue as
        // 0xFF0000.
        std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%06X, not 0x%06X", x, y,
                      static_cast<unsigned>(got.at(x, y)), static_cast<unsigned>(want.at(x, y)));
        return text;
      }
    }
  }
  return "";
}

void writePng(const std::filesystem::path& path, const PngFixture& fixture) {
  writeFile(path, encodePng(fixture));
}

// Follows each kind of PNG through the pack twice: first the members are decoded and compared by
// themselves, then the face drawn from the whole package. A wrong member thus shows apart from a
// wrong drawing.
TEST(PngSources, EveryKindPacksToAPictureAndMaskThatDrawItsSolidPixels) {
  for (const test::NamedPng& kind : test::everyKindOfPng()) {
    SCOPED_TRACE(kind.name);
    // A new folder for each kind, so that no member or package of the kind before can be found in
    // place of this one.
    TempDir dir;
    const auto src = dir / "src";
    std::filesystem::create_directory(src);
    writeFile(src / "set.txt", test::plainSetTxt().bytes());  // backOn 1, backMaskMode 1
    writePng(src / "back.png", kind.fixture);
    const auto package = dir / "png.qxs";
    // packFolder returns the text of the error, empty on success. With no package there is nothing
    // further to check, hence ASSERT.
    ASSERT_EQ(qxskin::packFolder(src, package, cp1251Codec()), "");

    const Members members = membersOf(package);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : members.files) names.push_back(name);
    // Exactly these three: the PNG itself is not a member, and the mask has the picture's name
    // with an m added.
    EXPECT_EQ(names, (std::vector<std::string>{"back.bmp", "backm.bmp", "set.txt"}));
    // 24-bit pictures, as the program has always read them.
    EXPECT_EQ(members.files.at("back.bmp").at(28), 24);
    // Byte 28 of a BMP is the low byte of its bits per pixel: 14 bytes of file header, then offset
    // 14 in the info header.
    EXPECT_EQ(members.files.at("backm.bmp").at(28), 24);

    // The picture white where transparent, the mask black where solid.
    const std::vector<std::uint8_t> rgba = expectedRgba(kind.fixture);
    const Bitmap picture = bmpMember(members, "back.bmp");
    const Bitmap mask = bmpMember(members, "backm.bmp");
    Bitmap wantPicture(kind.fixture.width, kind.fixture.height),
        wantMask(kind.fixture.width, kind.fixture.height);
    for (int y = 0; y < kind.fixture.height; ++y) {
      for (int x = 0; x < kind.fixture.width; ++x) {
        const std::uint8_t* p =
            rgba.data() + (static_cast<std::size_t>(y) * kind.fixture.width + x) * 4;
        // The same threshold as in solidOverGround. Alpha 127 is transparent and 128 is solid,
        // with nothing between, since the mask has only black and white here.
        const bool solid = p[3] >= 128;
        wantPicture.set(x, y, solid ? rgb(p[0], p[1], p[2]) : kWhite);
        wantMask.set(x, y, solid ? kBlack : kWhite);
      }
    }
    EXPECT_EQ(firstDifference(picture, wantPicture), "") << "back.bmp";
    EXPECT_EQ(firstDifference(mask, wantMask), "") << "backm.bmp";

    // Wherever the mask is white the ground must show, and wherever it is black the PNG's own
    // colour.
    EXPECT_EQ(firstDifference(programFace(package), solidOverGround(kind.fixture)), "")
        << "the face";
  }
}

// An RGBA picture with each kind of pixel: opaque red, transparent, a partly transparent green
// either side of the threshold, and an opaque blue.
PngFixture mixedPicture() {
  // The tests below count on these exact alphas. Changing one changes the expected rows, the
  // expected masks and the numbers in the line that check prints.
  PngFixture fixture;
  fixture.width = 5;
  fixture.height = 2;
  // The alphas are 255, 0, 127, 128, 255 in the first row and 255, 1, 254, 64, 200 in the second.
  // The pixels of colour 9, 9, 9 are transparent, so a 9 left in the packed picture would show
  // that hidden colour was kept instead of white.
  fixture.samples = {255, 0, 0, 255, 9, 9, 9, 0, 0, 255, 0, 127, 0,  255, 0,  128, 0, 0, 255, 255,
                     0,   0, 0, 255, 9, 9, 9, 1, 0, 0,   0, 254, 80, 80,  80, 64,  1, 2, 3,   200};
  return fixture;
}

// Packs one picture under each mode and checks three things in turn: which members there are, the
// pixels of the picture, and, for modes 0 and 1, the face.
TEST(PngSources, TheMaskModeDecidesWhichMasksAreMade) {
  struct Case {
    const char* what;
    const char* backMaskMode;  // or null for a folder without set.txt
    bool ownMask;              // the folder has backm.bmp of its own (all black)
    std::vector<std::string> members;
  };
  // Only mode 1 adds backm.bmp. For the other modes the list has no mask, and without set.txt the
  // picture stands alone.
  const Case cases[] = {
      {"mode 1: the mask is made", "1", false, {"back.bmp", "backm.bmp", "set.txt"}},
      {"mode 1 with a mask of its own: that one is packed",
       "1",
       true,
       {"back.bmp", "backm.bmp", "set.txt"}},
      {"mode 0: the picture is its own mask", "0", false, {"back.bmp", "set.txt"}},
      {"mode 2, which the background does not take", "2", false, {"back.bmp", "set.txt"}},
      {"a blank mode", " ", false, {"back.bmp", "set.txt"}},
      {"no set.txt", nullptr, false, {"back.bmp"}},
  };
  const PngFixture fixture = mixedPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto src = dir / "src";
    std::filesystem::create_directory(src);
    if (c.backMaskMode) {
      writeFile(src / "set.txt", test::plainSetTxt().set("backMaskMode", c.backMaskMode).bytes());
    }
    // Solid everywhere, unlike the mask that would be made from the fixture, which is white in
    // four places. The two cannot be taken for each other.
    const Bitmap ownMask(fixture.width, fixture.height, kBlack);
    if (c.ownMask) writeFile(src / "backm.bmp", encodeBmp24(ownMask));
    writePng(src / "back.png", fixture);
    const auto package = dir / "png.qxs";
    ASSERT_EQ(qxskin::packFolder(src, package, cp1251Codec()), "");
    const Members members = membersOf(package);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : members.files) names.push_back(name);
    EXPECT_EQ(names, c.members);

    // Whatever the mode, the picture is white where the PNG is transparent.
    const Bitmap picture = bmpMember(members, "back.bmp");
    // Alpha 127 in the third place gives white and 128 in the fourth keeps its green, so this row
    // holds both sides of the threshold.
    const std::vector<Pixel> row0 = {0x0000FF, kWhite, kWhite, 0x00FF00, 0xFF0000};
    // The last pixel is red 1, green 2, blue 3, stored as 0x030201. Its alpha of 200 leaves no
    // trace in the colour: it is not blended with anything.
    const std::vector<Pixel> row1 = {0x000000, kWhite, 0x000000, kWhite, 0x030201};
    EXPECT_EQ(std::vector<Pixel>(picture.row(0).begin(), picture.row(0).end()), row0);
    EXPECT_EQ(std::vector<Pixel>(picture.row(1).begin(), picture.row(1).end()), row1);
    if (c.ownMask) {
      // The folder's own mask goes in pixel for pixel and is not replaced by one made from the
      // transparency.
      EXPECT_EQ(bmpMember(members, "backm.bmp"), ownMask);
    }

    // The face: with a mask the solid pixels over the ground; with the picture as its own mask
    // the ground ANDed with the picture, which its white leaves as it was.
    if (!c.backMaskMode || std::string_view(c.backMaskMode) == " " ||
        std::string_view(c.backMaskMode) == "2") {
      continue;  // no mask: the renderer's empty-holder case, not a PNG matter
    }
    // Modes 0 and 1 are left here, so backMaskMode is not null and may be made into a string_view
    // below.
    const Bitmap face = programFace(package);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 5; ++x) {
        const Pixel p = picture.at(x, y);
        // White can stand for transparent because no solid pixel of mixedPicture is white.
        Pixel want = p == kWhite ? kGround : p;
        // For red, 0x336699 & 0x0000FF is 0x000099; for green, 0x336699 & 0x00FF00 is 0x006600.
        // The lines from here on overrule the one above, so their order matters.
        if (std::string_view(c.backMaskMode) == "0") want = kGround & p;
        if (c.ownMask) want = p;  // a black mask copies the picture, white included
        EXPECT_EQ(face.at(x, y), want) << x << ", " << y;
      }
    }
  }
}

// Three groups in one folder: digits sharing a mask that must be made, upani sharing one that is
// there already, and sani with a mask for its one picture, given as a PNG.
TEST(PngSources, AGroupThatSharesOneMaskTakesItFromPictureZero) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directory(src);
  writeFile(src / "set.txt", test::plainSetTxt()
                                 .set("digitMaskMode", "2")
                                 .set("upAniMaskMode", "2")
                                 .set("secondAniMaskMode", "1")
                                 .bytes());
  const PngFixture zero = mixedPicture();
  PngFixture one = zero;
  // Samples 3, 7, 11 and so on are the alphas. A mask made from this picture would be black
  // throughout, so 0m.bmp shows which of the two pictures it came from.
  for (std::size_t i = 3; i < one.samples.size(); i += 4) one.samples[i] = 255;  // opaque
  writePng(src / "0.png", zero);
  writePng(src / "1.png", one);
  writePng(src / "UpAni0.png", one);  // found regardless of case
  // The picture is spelled UpAni0 and its mask upani0m. They must still be paired, or a second
  // mask named after the picture would join the list.
  writeFile(src / "upani0m.bmp", encodeBmp24(Bitmap(5, 2, kBlack)));
  writePng(src / "upani1.png", zero);
  writePng(src / "sani7.png", zero);
  writePng(src / "sani7m.png", one);  // a mask of its own, drawn as a PNG too
  const auto package = dir / "png.qxs";
  ASSERT_EQ(qxskin::packFolder(src, package, cp1251Codec()), "");
  const Members members = membersOf(package);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : members.files) names.push_back(name);
  // There is no 1m.bmp and no upani1m.bmp: pictures after number zero get no mask in mode 2.
  EXPECT_EQ(names,
            (std::vector<std::string>{"0.bmp", "0m.bmp", "1.bmp", "UpAni0.bmp", "sani7.bmp",
                                      "sani7m.bmp", "set.txt", "upani0m.bmp", "upani1.bmp"}));
  // Black at alphas 255, 128, 255 and white at 0 and 127, which are the alphas of 0.png and not of
  // 1.png.
  const Bitmap mask = bmpMember(members, "0m.bmp");
  EXPECT_EQ(std::vector<Pixel>(mask.row(0).begin(), mask.row(0).end()),
            (std::vector<Pixel>{kBlack, kWhite, kWhite, kBlack, kBlack}));
  EXPECT_EQ(std::vector<Pixel>(mask.row(1).begin(), mask.row(1).end()),
            (std::vector<Pixel>{kBlack, kWhite, kBlack, kWhite, kBlack}));
  // Both members come from the same fixture. Had the mask PNG been turned into a mask again, it
  // would be black throughout, since its alphas are 255.
  EXPECT_EQ(bmpMember(members, "sani7m.bmp"), bmpMember(members, "1.bmp"))
      << "an opaque PNG mask is packed as the picture it is";
}

// The files of a folder "dark" or "light" of the source are that kind's set: each the member of
// its name behind the kind's prefix, a PNG made into its picture and, by the same mask modes,
// its mask; a set need not draw every picture, and the package loads with the set in place.
TEST(PngSources, TheFoldersOfTheSetsPackBehindTheirPrefixes) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directories(src / "Dark");  // found regardless of case
  std::filesystem::create_directories(src / "light");
  std::filesystem::create_directories(src / "other");  // not a set: left out
  writeFile(src / "set.txt", test::plainSetTxt().set("digitMaskMode", "2").bytes());
  const PngFixture fixture = mixedPicture();
  writePng(src / "back.png", fixture);
  writePng(src / "0.png", fixture);
  writePng(src / "Dark" / "back.png", fixture);
  writePng(src / "Dark" / "0.png", fixture);
  writePng(src / "Dark" / "1.png", fixture);
  writeFile(src / "light" / "7.bmp", encodeBmp24(Bitmap(5, 2, kBlack)));
  writeFile(src / "other" / "9.bmp", encodeBmp24(Bitmap(5, 2, kBlack)));
  const auto package = dir / "png.qxs";
  ASSERT_EQ(qxskin::packFolder(src, package, cp1251Codec()), "");
  const Members members = membersOf(package);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : members.files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"0.bmp", "0m.bmp", "back.bmp", "backm.bmp",
                                             "dark.0.bmp", "dark.0m.bmp", "dark.1.bmp",
                                             "dark.back.bmp", "dark.backm.bmp", "light.7.bmp",
                                             "set.txt"}));
  EXPECT_EQ(bmpMember(members, "dark.0m.bmp"), bmpMember(members, "0m.bmp"));
  EXPECT_EQ(bmpMember(members, "dark.back.bmp"), bmpMember(members, "back.bmp"));
}

// A set's files stop the pack as the first set's do, and so do two folders for one kind and a
// set's file that would be a member of the first set's name.
TEST(PngSources, ASetsBadSourceStopsThePack) {
  PngFixture small;
  small.width = 6;
  small.height = 4;
  small.samples.assign(6 * 4 * 4, 200);
  const std::vector<std::uint8_t> good = encodePng(small);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"a damaged PNG in the set",
       {{"dark/back.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 50)}},
       {"back.png\" is a damaged PNG file"}},
      {"a set's picture of another size than its shared mask",
       {{"dark/0.png", good}, {"dark/3.bmp", encodeBmp24(Bitmap(7, 4))}},
       {"3.bmp\" is 7 x 4, but all pictures of the digits in the set for dark taskbars are drawn "
        "with one mask"}},
      {"two folders for one set",
       {{"dark/0.bmp", encodeBmp24(Bitmap(6, 4))}, {"DARK/0.bmp", encodeBmp24(Bitmap(6, 4))}},
       {"would both be the set for dark taskbars"}},
      {"a set's file and a file of the folder of one member name",
       {{"light/2.png", good}, {"light.2.bmp", encodeBmp24(Bitmap(6, 4))}},
       {"would both be the member light.2.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto src = dir / "src";
    std::filesystem::create_directory(src);
    writeFile(src / "set.txt", test::plainSetTxt().set("digitMaskMode", "2").bytes());
    for (const auto& [name, content] : c.files) {
      std::filesystem::create_directories((src / name).parent_path());
      writeFile(src / name, content);
    }
#ifdef _WIN32
    if (std::string(c.what) == "two folders for one set") continue;  // one folder on Windows
#endif
    const auto o = qxskin({"pack", str(src), "-o", str(dir / "png.qxs")});
    EXPECT_EQ(o.status, 1);
    for (const std::string& m : c.mentions) EXPECT_NE(o.err.find(m), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "png.qxs"));
  }
}

// Each case is run through the pack command, which must leave the old package as it was, and then
// through checkSourceFolder, which must give the same reason.
TEST(PngSources, ABadSourceStopsThePackAndNothingIsWritten) {
  PngFixture small;
  small.width = 6;
  small.height = 4;
  // 6 x 4 pixels of four samples, 96 in all. Alpha 200 counts as solid.
  small.samples.assign(6 * 4 * 4, 200);
  const std::vector<std::uint8_t> good = encodePng(small);
  PngFixture wider = small;
  wider.width = 7;
  wider.samples.assign(7 * 4 * 4, 200);
  // Only the header is changed, so the file stays small while claiming 20 million pixels.
  const std::vector<std::uint8_t> huge = [&] {
    // IHDR claims 5000 x 4000 pixels (its checksum written again): more than a picture may be.
    std::vector<std::uint8_t> file = good;
    // PNG numbers have the high byte first: 0x1388 is 5000 and 0x0FA0 is 4000. The width is at
    // byte 16, after the signature of 8 bytes, a length of 4 and the chunk type of 4.
    const std::uint8_t size[8] = {0, 0, 0x13, 0x88, 0, 0, 0x0F, 0xA0};
    std::copy(std::begin(size), std::end(size), file.begin() + 16);
    // The checksum covers the chunk type and its 13 bytes of data, 17 bytes from byte 12, and is
    // stored right after them at byte 29. With the old one left in place, the file could be
    // refused as damaged and not for its size.
    const std::uint32_t crc = test::crc32Of(file.data() + 12, 17);
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return file;
  }();
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::string digitMaskMode;
    std::vector<std::string> mentions;
  };
  // The signature and IHDR take 33 bytes, so a cut at 50 leaves the header whole and falls in what
  // follows it.
  const std::vector<std::uint8_t> cutShort(good.begin(), good.begin() + 50);
  // IEND has no data: 4 bytes of length, 4 of type and 4 of checksum. The image data before it is
  // complete.
  const std::vector<std::uint8_t> noEnd(good.begin(), good.end() - 12);
  const std::vector<std::uint8_t> bmp = encodeBmp24(Bitmap(6, 4));
  // Each text in the last list must occur in the error. The first is used again for the check of
  // the folder, so it has to be one that both say.
  const Case cases[] = {
      {"a PNG cut short in its image data",
       {{"back.png", cutShort}},
       "1",
       {"back.png\" is a damaged PNG file", "cut short"}},
      {"a PNG cut short before IEND",
       {{"back.png", noEnd}},
       "1",
       {"back.png\" is a damaged PNG file", "cut short"}},
      {"a BMP named .png", {{"back.png", bmp}}, "1", {"back.png\" is no PNG file"}},
      {"a PNG larger than a picture may be",
       {{"back.png", huge}},
       "1",
       {"back.png\" is 5000 x 4000 pixels", "more than the program loads of one picture"}},
      {"a PNG and a BMP of one name",
       {{"back.png", good}, {"back.bmp", bmp}},
       "1",
       {"back.png\" and ", "back.bmp\" would both be the member back.bmp"}},
      {"a PNG and a BMP whose names differ in case",
       {{"Back.png", good}, {"back.bmp", bmp}},
       "1",
       {"Back.png\" and ", "would both be the member Back.bmp"}},
      {"a PNG and a mask of its own of another size",
       {{"3.png", good}, {"3m.bmp", encodeBmp24(Bitmap(5, 4))}},
       "1",
       {"3.png\" is 6 x 4, but its mask ", "3m.bmp\" is 5 x 4"}},
      {"a frame of another size than the shared mask made from picture 0",
       {{"0.png", good}, {"4.png", encodePng(wider)}},
       "2",
       {"4.png\" is 7 x 4, but all pictures of the digits are drawn with one mask (digitMaskMode "
        "\"2\")",
        "0m.bmp made from", "6 x 4"}},
      {"a BMP frame of another size than the shared mask made from picture 0",
       {{"0.png", good}, {"4.bmp", encodeBmp24(Bitmap(7, 4))}},
       "2",
       {"4.bmp\" is 7 x 4, but all pictures of the digits are drawn with one mask"}},
      {"a frame of another size than the shared mask of the folder",
       {{"0m.bmp", encodeBmp24(Bitmap(6, 3))}, {"0.png", good}},
       "2",
       {"0.png\" is 6 x 4, but all pictures of the digits are drawn with one mask", "its mask ",
        "0m.bmp\", which is 6 x 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto src = dir / "src";
    std::filesystem::create_directory(src);
    writeFile(src / "set.txt", test::plainSetTxt().set("digitMaskMode", c.digitMaskMode).bytes());
    // A good member beside the bad one: the pack has something it could write, and still must
    // write nothing.
    writeFile(src / "digit.txt", "a file that packs");
    for (const auto& [name, content] : c.files) writeFile(src / name, content);
    const auto package = dir / "png.qxs";
    // Stands where the new package would go, to show that a failed pack does not replace or
    // shorten it.
    writeFile(package, "the package of an earlier pack");
    const auto o = qxskin({"pack", str(src), "-o", str(package)});
    EXPECT_EQ(o.status, 1);
    for (const std::string& m : c.mentions) EXPECT_NE(o.err.find(m), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
    EXPECT_EQ(readFile(package), "the package of an earlier pack");
    // The listing is of the folder above src, where the output goes, so a half-written file would
    // show up here.
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"png.qxs", "src"}))
        << "no .part left";

    // check of the folder says the same, and stops there.
    const qxskin::CheckReport report = qxskin::checkSourceFolder(src);
    EXPECT_EQ(report.status, qxskin::CheckStatus::Unreadable);
    // ASSERT, because the next line reads the first problem.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find(c.mentions[0]), std::string::npos) << report.problems[0];
  }
}

TEST(PngSources, CheckOfTheFolderNamesEachPictureWhoseTransparencyIsCut) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directory(src);
  writeFile(src / "set.txt", test::plainSetTxt().bytes());
  writePng(src / "back.png", mixedPicture());  // alpha 1, 64, 127 transparent; 128, 200, 254 solid
  // Alpha 0 and 255 only, and no alpha at all: nothing to say.
  PngFixture sharp = mixedPicture();
  // Alphas 3, 11, 19 become 0 and alphas 7, 15, 23 become 255, so pixels are transparent and solid
  // by turns.
  for (std::size_t i = 3; i < sharp.samples.size(); i += 4) sharp.samples[i] = i % 8 == 3 ? 0 : 255;
  writePng(src / "1.png", sharp);
  PngFixture grey;
  grey.colour = PngColour::Grey;
  // One grey sample and no alpha sample, so there is no transparency to cut.
  grey.samples = {7};
  writePng(src / "2.png", grey);

  // A finding about a picture is enough for status 1, though the same folder packs without error
  // further down.
  const auto o = qxskin({"check", str(src)});
  EXPECT_EQ(o.status, 1) << o.err;
  // 128, 200 and 254 become solid; 1, 64 and 127 transparent. Alphas 0 and 255 are not counted.
  const std::string line =
      "\"back.png\" has 6 partly transparent pixels, which the mask cannot show: 3 become solid "
      "(alpha 128 or more), 3 transparent\n";
  // The line must come first in the output; other findings may follow it.
  EXPECT_EQ(o.out.substr(0, line.size()), line) << o.out;
  EXPECT_EQ(o.out.find("1.png"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("2.png"), std::string::npos) << o.out;

  // The same folder as a package: check reads members, which hold no alpha.
  const auto package = dir / "png.qxs";
  // Partly transparent pixels do not stop the pack: they are reported by check alone.
  ASSERT_EQ(qxskin::packFolder(src, package, cp1251Codec()), "");
  const std::vector<std::string> folderLines = qxskin::checkSourceFolder(src).problems;
  // Guards the begin() + 1 below, which needs at least one line.
  ASSERT_FALSE(folderLines.empty());
  EXPECT_EQ(qxskin::checkPackage(package).problems,
            std::vector<std::string>(folderLines.begin() + 1, folderLines.end()))
      << "apart from the PNG line, the folder checks as its package";
}

#ifndef _WIN32
// The pack writes to the package's name with .part added. A link standing there could lead the
// writing to another file, so the pack must stop before it opens anything.
TEST(PngSources, PackWritesThroughNoLinkAtItsPartFile) {
  TempDir dir;
  const auto src = dir / "src";
  std::filesystem::create_directory(src);
  writeFile(src / "set.txt", test::plainSetTxt().bytes());
  writePng(src / "back.png", mixedPicture());
  writeFile(dir / "precious.txt", "not ours");
  std::filesystem::create_symlink(dir / "precious.txt", dir / "png.qxs.part");
  const auto o = qxskin({"pack", str(src), "-o", str(dir / "png.qxs")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("png.qxs.part\": cannot create: a link stands at that name"),
            std::string::npos)
      << o.err;
  // Had the link been followed, this text would have been overwritten by the package.
  EXPECT_EQ(readFile(dir / "precious.txt"), "not ours");
  EXPECT_FALSE(std::filesystem::exists(dir / "png.qxs"));
}
#endif

}  // namespace
}  // namespace sv
