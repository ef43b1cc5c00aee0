// qxskin new, check and preview: the tools a skin author works with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "check.h"
#include "core/bmp.h"
#include "core/paths.h"
#include "pack.h"
#include "qxskin.h"
#include "run_qxskin.h"
#include "skin/skin_settings.h"
#include "support/temp_dir.h"

#ifdef SV_QXSKIN_PNG_GIF
#include "library_decoders.h"
#endif

namespace sv {
namespace {

using test::qxskin;
using test::readFile;
using test::str;
using test::TempDir;
using test::writeFile;

// False for an empty list, so a report without problems fails a test that expects a mention.
bool mentions(const std::vector<std::string>& lines, std::string_view what) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// A skin folder from `qxskin new`, changed by a test and packed again.
class AuthorToolsTest : public ::testing::Test {
 public:
  // After a fatal failure here gtest skips the test body, so the tests can rely on the folder
  // being there.
  void SetUp() override { ASSERT_EQ(qxskin({"new", str(src())}).status, 0); }

  std::filesystem::path src() const { return *dir / "src"; }
  std::filesystem::path package() const { return *dir / "skin.qxs"; }

  // Writes `value` into a field of the folder's set.txt.
  void setField(std::string_view name, std::string_view value) {
    std::string text = readFile(src() / "set.txt");
    for (const SkinFieldSpec& f : kSkinFields) {
      if (f.name != name) continue;
      // A value of another width would shift the fields behind it. A failed ASSERT leaves only
      // this helper, before the file is written; the calling test goes on.
      ASSERT_EQ(value.size(), f.width) << name;
      // Field positions count from 1 and string offsets from 0, so position 1 is offset 0.
      text.replace(static_cast<std::size_t>(f.position) - 1, f.width, value);
    }
    writeFile(src() / "set.txt", text);
  }

  // A file of the folder written again under another name (a set's folder made if need be).
  void copyAs(const char* from, const std::string& to) {
    std::filesystem::create_directories((src() / to).parent_path());
    writeFile(src() / to, readFile(src() / from));
  }

  qxskin::CheckReport check() {
    // packFolder gives an empty string on success. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value. The package stays on disk, where a test can read it after the
    // call.
    EXPECT_EQ(qxskin::packFolder(src(), package(), cp1251Codec()), "");
    return qxskin::checkPackage(package());
  }

  // Held by pointer so that a test can exchange the folder midway; src() and package() look it up
  // at each call and follow the exchange.
  std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
};

std::string encodeBmp24String(const Bitmap& picture) {
  const std::vector<std::uint8_t> bytes = encodeBmp24(picture);
  return std::string(bytes.begin(), bytes.end());
}

// The pixel (x, y) of the face `qxskin render` draws of `package` in a 76 x 40 clock on a
// taskbar of `backdrop`.
Pixel renderedOn(const std::filesystem::path& package, const std::filesystem::path& work,
                 const char* backdrop, int x, int y) {
  const auto bmp = work / "on.bmp";
  const auto o = qxskin({"render", str(package), "--time", "09:05:07", "--clock", "76x40",
                         "--backdrop", backdrop, "-o", str(bmp)});
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string bytes = readFile(bmp);
  const auto decoded = decodeBmp(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return decoded.ok() ? decoded.value().at(x, y) : 0xFFFFFFFF;
}

TEST_F(AuthorToolsTest, NewGivesAWorkingSkinAtOnce) {
  const std::string setTxt = readFile(src() / "set.txt");
  EXPECT_EQ(setTxt.size(), kSetTxtLength);
  // The fields carry labels beside them.
  for (const char* label : {"backOn", "hoursOn", "zeroMode", "colorCycleOn", "upAniOn", "delay",
                            "layer", "scaled", "last"}) {
    EXPECT_NE(setTxt.find(label), std::string::npos) << label;
  }
  const auto report = check();
  EXPECT_EQ(report.status, qxskin::CheckStatus::Clean)
      << (report.problems.empty() ? "" : report.problems[0]);

  const auto rendered =
      qxskin({"render", str(package()), "--time", "09:05:07", "-o", str(*dir / "face.bmp")});
  ASSERT_EQ(rendered.status, 0) << rendered.err;
  EXPECT_NE(rendered.out.find("48 x 16"), std::string::npos) << rendered.out;

  // Its set for dark taskbars: the background and the digits drawn again, which render shows on
  // a dark taskbar and not on a light one (the paper at (14 + 2, 12 + 3) of the clock).
  for (const char* name : {"back.bmp", "0.bmp", "9.bmp"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(src() / "dark" / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(src() / "dark" / "0m.bmp")) << "the first set's masks serve";
  EXPECT_EQ(renderedOn(package(), dir->path(), "0x202020", 16, 15), rgb(36, 40, 52));
  EXPECT_EQ(renderedOn(package(), dir->path(), "0x9E5A00", 16, 15), rgb(36, 40, 52)) << "an accent";
  EXPECT_EQ(renderedOn(package(), dir->path(), "0xF3F3F3", 16, 15), rgb(214, 222, 236));

  // A folder that is not empty is left alone.
  const auto again = qxskin({"new", str(src())});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("not empty"), std::string::npos);
}

TEST_F(AuthorToolsTest, CheckReportsEachKindOfProblem) {
  struct Case {
    const char* what;
    std::function<void(AuthorToolsTest&)> breakIt;
    const char* reported;
  };
  const Case cases[] = {
      {"set.txt missing", [](AuthorToolsTest& t) { std::filesystem::remove(t.src() / "set.txt"); },
       "set.txt is missing"},
      {"set.txt short",
       [](AuthorToolsTest& t) {
         const std::string s = readFile(t.src() / "set.txt");
         writeFile(t.src() / "set.txt", s.substr(0, 900));
       },
       "set.txt has 900 bytes"},
      {"a switch that means nothing", [](AuthorToolsTest& t) { t.setField("backOn", "Y"); },
       "backOn is \"Y\""},
      {"a leading-zero mode that means nothing",
       [](AuthorToolsTest& t) { t.setField("minutesZeroMode", " "); }, "minutesZeroMode"},
      {"a mask mode that means nothing",
       [](AuthorToolsTest& t) { t.setField("digitMaskMode", "7"); }, "digitMaskMode is \"7\""},
      {"a layer that means nothing",
       [](AuthorToolsTest& t) {
         t.setField("hourAniOn", "1");
         t.setField("hourAniLayer", "3");
         t.setField("hourAniMaskMode", " ");
       },
       "hourAniLayer is \"3\""},
      {"a digit position that gives no number",
       [](AuthorToolsTest& t) { t.setField("hoursTensX", "ab"); }, "hoursTensX is \"ab\""},
      {"a delay that gives no number",
       [](AuthorToolsTest& t) {
         t.setField("upAniOn", "1");
         t.setField("upAniDelay", "    ");
         t.setField("upAniMaskMode", " ");
         writeFile(t.src() / "upani0.bmp", readFile(t.src() / "0.bmp"));
       },
       "the delay \"    \" is no number"},
      {"a ramp limit that gives no number",
       [](AuthorToolsTest& t) {
         t.setField("colorCycleOn", "1");
         t.setField("greenLimit", " x ");
       },
       "greenLimit is \" x \""},
      {"a missing frame", [](AuthorToolsTest& t) { t.setField("downAniOn", "1"); },
       "dowani0.bmp is missing"},
      {"a missing mask", [](AuthorToolsTest& t) { std::filesystem::remove(t.src() / "7m.bmp"); },
       "7m.bmp is missing"},
      {"a file that is no picture",
       [](AuthorToolsTest& t) { writeFile(t.src() / "3.bmp", "BM not a picture"); },
       "3.bmp is no picture"},
      {"a digit outside the surface", [](AuthorToolsTest& t) { t.setField("minutesUnitsX", "44"); },
       "the minutes units digit at (44, 2) reaches outside"},
      // A set for dark or light taskbars, picture by picture against the picture of the first
      // set it stands in for: each that cannot be used, why, and which shows instead.
      {"a damaged picture of a set",
       [](AuthorToolsTest& t) { writeFile(t.src() / "dark" / "3.bmp", "BM not a picture"); },
       "the set for dark taskbars: digit 3: dark.3.bmp is no picture the program can load"},
      {"a picture of a set of another size",
       [](AuthorToolsTest& t) { t.copyAs("0.bmp", "dark/back.bmp"); },
       "dark.back.bmp is 8 x 12, but back.bmp is 48 x 16: it is not used, back.bmp shows there"},
      {"a picture of a set whose first-set picture is missing",
       [](AuthorToolsTest& t) { std::filesystem::remove(t.src() / "7.bmp"); },
       "dark.7.bmp is not used: the first set has no 7.bmp"},
      {"a picture of a set the skin never asks for",
       [](AuthorToolsTest& t) { t.copyAs("0.bmp", "dark/upani0.bmp"); },
       "dark.upani0.bmp is never used: the skin shows no picture upani0.bmp"},
      {"a mask of another size in a set for light taskbars",
       [](AuthorToolsTest& t) { t.copyAs("back.bmp", "light/5m.bmp"); },
       "the set for light taskbars: digit 5 mask: light.5m.bmp is 48 x 16, but 5m.bmp is 8 x 12"},
  };
  for (const Case& c : cases) {
    dir = std::make_unique<TempDir>();
    ASSERT_EQ(qxskin({"new", str(src())}).status, 0);
    c.breakIt(*this);
    const auto report = check();
    EXPECT_EQ(report.status, qxskin::CheckStatus::Problems) << c.what;
    EXPECT_TRUE(mentions(report.problems, c.reported))
        << c.what << ": " << (report.problems.empty() ? "(nothing)" : report.problems.back());
  }
}

// Digits that do not stand out from what is around them by 3:1, on a kind of taskbar the skin
// has no set for: the starting skin with a transparent background shows its dark digits on the
// taskbar itself, which does not read on a dark one, with animation on and off. Its set for dark
// taskbars draws light digits there, and the warning goes; light digits in the first set warn
// of light taskbars instead.
TEST_F(AuthorToolsTest, CheckWarnsOfDigitsThatDoNotReadOnAKindOfTaskbarWithoutItsSet) {
  const std::string clear = encodeBmp24String(Bitmap(48, 16, kWhite));
  for (const char* back : {"back.bmp", "backm.bmp", "dark/back.bmp"}) writeFile(src() / back, clear);
  const auto withSet = check();
  EXPECT_EQ(withSet.status, qxskin::CheckStatus::Clean)
      << (withSet.problems.empty() ? "" : withSet.problems[0]);

  std::filesystem::remove_all(src() / "dark");
  const auto withoutSet = check();
  ASSERT_EQ(withoutSet.problems.size(), 2u);
  for (const char* animation : {"on", "off"}) {
    EXPECT_TRUE(mentions(withoutSet.problems,
                         std::string("on dark taskbars (32, 32, 32), with animation ") +
                             animation + ", the digits stand out from what is around them by 1.08:1, "
                             "less than 3.00:1, and the skin has no set for dark taskbars"))
        << withoutSet.problems[0];
  }
  EXPECT_FALSE(mentions(withoutSet.problems, "light taskbars"));

  // Light digits in the first set, drawn for dark taskbars.
  ASSERT_EQ(qxskin({"new", str(*dir / "other")}).status, 0);
  for (int d = 0; d <= 9; ++d) {
    const std::string name = std::to_string(d) + ".bmp";
    writeFile(src() / name, readFile(*dir / "other" / "dark" / name));
  }
  const auto light = check();
  EXPECT_TRUE(mentions(light.problems, "on light taskbars (243, 243, 243), with animation off"))
      << (light.problems.empty() ? "(nothing)" : light.problems[0]);
  EXPECT_FALSE(mentions(light.problems, "on dark taskbars"));
}

TEST_F(AuthorToolsTest, CheckReportsALargerImageAndAForeignStamp) {
  // A 60 x 20 frame on the 48 x 16 surface.
  setField("upAniOn", "1");
  setField("upAniMaskMode", " ");
  // Padded on the left to the field's four characters. With 0 as the last frame, upani0.bmp is the
  // one to supply.
  setField("upAniLastFrame", "   0");
  qxskin::CheckReport before = check();
  // Shows first that the animation is on and its frame is looked for, so the later message about
  // the size comes from the picture added below.
  ASSERT_TRUE(mentions(before.problems, "upani0.bmp is missing"));

  // A 60 x 20 picture: the template's face rendered into a clock of that size.
  ASSERT_EQ(qxskin({"new", str(*dir / "other")}).status, 0);
  ASSERT_EQ(qxskin::packFolder(*dir / "other", *dir / "other.qxs", cp1251Codec()), "");
  ASSERT_EQ(qxskin({"render", str(*dir / "other.qxs"), "--time", "1:2:3", "--clock", "60x20", "-o",
                    str(src() / "upani0.bmp")})
                .status,
            0);
  // check() packs the folder again, which brings the new picture into the package.
  const auto report = check();
  EXPECT_TRUE(mentions(report.problems, "upani0.bmp is 60 x 20, larger than the 48 x 16"))
      << (report.problems.empty() ? "(nothing)" : report.problems[0]);

  // A package with another stamp.
  std::string bytes = readFile(package());
  // The stamp fills offsets 28 to 35, so offset 34 is its seventh character and 03000002 becomes
  // 03000012. The rest is as check() last packed it, with the oversized frame still inside, so the
  // stamp need not be the first problem listed.
  bytes[34] = '1';  // stamp characters 7 and 8 are bytes 35 and 36
  writeFile(*dir / "old.qxs", bytes);
  const auto old = qxskin::checkPackage(*dir / "old.qxs");
  EXPECT_TRUE(mentions(old.problems, "the version stamp is \"03000012\""))
      << (old.problems.empty() ? "(nothing)" : old.problems[0]);
}

TEST_F(AuthorToolsTest, CheckExitStatus) {
  ASSERT_EQ(qxskin::packFolder(src(), package(), cp1251Codec()), "");
  EXPECT_EQ(qxskin({"check", str(package())}).status, 0);
  setField("secondsOn", "?");
  // setField changes only the folder, so the package has to be built again before the command can
  // see the "?".
  ASSERT_EQ(qxskin::packFolder(src(), package(), cp1251Codec()), "");
  const auto problems = qxskin({"check", str(package())});
  EXPECT_EQ(problems.status, 1);
  EXPECT_NE(problems.out.find("secondsOn is \"?\""), std::string::npos) << problems.out;
  // Status 2 keeps a package that cannot be read apart from one with problems, which is 1. The
  // message is on the error stream here, while problems are listed on standard output.
  const auto unreadable = qxskin({"check", str(*dir / "none.qxs")});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_NE(unreadable.err.find("none.qxs\": no such file"), std::string::npos);
}

#ifdef SV_QXSKIN_PNG_GIF
TEST_F(AuthorToolsTest, PreviewWritesTwentyFramesASecond) {
  ASSERT_EQ(qxskin::packFolder(src(), package(), cp1251Codec()), "");
  const auto gif = *dir / "run.gif";
  const auto o =
      qxskin({"preview", str(package()), "--from", "23:59:58", "--seconds", "3", "-o", str(gif)});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("60 frames"), std::string::npos) << o.out;
  // bytesOf only views the string, so the content needs a name that outlives the decoding.
  const std::string content = readFile(gif);
  const auto read = test::decodeGif(test::bytesOf(content));
  ASSERT_TRUE(read.ok()) << read.error();
  const test::DecodedGif& g = read.value();
  EXPECT_EQ(g.version, "GIF89a");
  EXPECT_EQ(g.screen, (Size{48, 16}));
  EXPECT_EQ(g.loopCount, 0) << "repeats forever";
  // Fatal, because the frames are indexed up to 40 below. Three seconds at 20 frames each make 60.
  ASSERT_EQ(g.frames.size(), 60u);
  EXPECT_EQ(g.delays, std::vector<int>(60, 5)) << "one frame per 50 ms tick";
  // The frames are the running face: the first is what render draws at the start, and the 41st
  // comes at midnight, when the hours and minutes change.
  const auto renderAt = [&](const char* time) {
    const auto bmp = *dir / "face.bmp";
    EXPECT_EQ(qxskin({"render", str(package()), "--time", time, "-o", str(bmp)}).status, 0);
    const std::string bytes = readFile(bmp);
    const auto decoded = decodeBmp(test::bytesOf(bytes));
    // A picture that fails to decode becomes an empty bitmap, which is unequal to a 48 x 16 frame,
    // so the comparison reports it.
    return decoded.ok() ? decoded.value() : Bitmap();
  };
  EXPECT_EQ(g.frames[0], renderAt("23:59:58"));
  // Frame 39 is 39 x 50 = 1950 ms after the start, at 23:59:59, and still equals the first: this
  // face does not show the seconds. Frame 40 is at 2000 ms, which is midnight.
  EXPECT_EQ(g.frames[39], g.frames[0]);
  EXPECT_EQ(g.frames[40], renderAt("00:00:00"));
  EXPECT_NE(g.frames[40], g.frames[0]);

  // Hour 25 is out of range, and the message has to quote the option with its value.
  const auto bad =
      qxskin({"preview", str(package()), "--from", "25:00:00", "--seconds", "3", "-o", str(gif)});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--from \"25:00:00\""), std::string::npos) << bad.err;
}
#endif

}  // namespace
}  // namespace sv
