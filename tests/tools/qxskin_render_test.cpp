// qxskin render and qxskin tooltip, run in-process on the example skin of the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/bmp.h"
#include "core/paths.h"
#include "forge.h"
#include "overlay/render_frame.h"
#include "pack.h"
#include "qxskin.h"
#include "run_qxskin.h"
#include "support/recording_host.h"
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

// A char that is negative where char is signed wraps to 128..255, so -1 becomes 255 and the byte
// values survive.
std::vector<std::uint8_t> bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Packs the skin once and lets the tests of the suite share its folder. They write their pictures
// there too, so a name used twice is overwritten.
class RenderCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    // Both calls give an error text, empty on success, so a failure prints its reason.
    ASSERT_EQ(forge::writeSkinSource(forge::findRecipe("example")->make(), *dir_ / "src"), "");
    ASSERT_EQ(qxskin::packFolder(*dir_ / "src", package(), cp1251Codec()), "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Usable only between SetUpTestSuite and TearDownTestSuite, since it dereferences dir_.
  static std::filesystem::path package() { return *dir_ / "example.qxs"; }
  static std::filesystem::path file(const char* name) { return *dir_ / name; }

  // What the program shows after `ticks` frames at `time`, loaded and drawn in this process.
  static Bitmap programFace(LocalTime time, int ticks, bool animation,
                            std::optional<Size> clockSize, Pixel buttonFace,
                            std::optional<Pixel> backdrop = std::nullopt) {
    // A folder of its own for each call keeps one expected face apart from the next.
    TempDir app;
    std::filesystem::create_directory(app / "skins");
    std::filesystem::copy_file(package(), app / "skins" / "example.qxs");
    SkinState state;
    LoadedSkin skin;
    test::RecordingLoadHost host;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function giving a
    // Bitmap does not allow.
    EXPECT_EQ(loadSkin(LoadEnvironment{app.path(), cp1251Codec()}, app / "skins" / "example.qxs",
                       state, skin, host),
              LoadOutcome::Loaded);
    OverlaySurfaces surfaces;
    // Without a clock size the clock surface gets the size of the composition, though the face is
    // then taken from picTempTime.
    prepareSurfaces(surfaces, skin.compositionSize, clockSize.value_or(skin.compositionSize));
    const FixedClock clock(time);
    SplitMixRandom random;
    // The taskbar's colour is the ground, and its kind picks the set.
    const Pixel ground = backdrop.value_or(buttonFace);
    // State, surfaces and random are made before the loop and carry over from frame to frame,
    // while the clock object stays the same. With 25 ticks the picture returned is the one left
    // after the 25th frame.
    for (int i = 0; i < ticks; ++i) {
      renderFrame(FrameInputs{state, imagesForTaskbar(skin, ground), animation, clock, random,
                              ground},
                  surfaces);
    }
    return clockSize ? surfaces.picTime : surfaces.picTempTime;
  }

  static Bitmap decodedBmp(const std::filesystem::path& path) {
    const std::string content = readFile(path);
    auto decoded = decodeBmp(bytes(content));
    EXPECT_TRUE(decoded.ok()) << str(path);
    // On failure an empty Bitmap goes back, so the caller's comparison can go on without asking a
    // failed result for its value.
    return decoded.ok() ? decoded.value() : Bitmap();
  }

 private:
  static TempDir* dir_;
};

TempDir* RenderCommandTest::dir_ = nullptr;

// The date fields keep the defaults of LocalTime, and the runs compared with it pass no --date.
LocalTime at(int hour, int minute, int second) {
  LocalTime t;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

TEST_F(RenderCommandTest, WritesTheFaceTheProgramComposes) {
  struct Case {
    // Begins with --time and its value, because options[1] labels a failed comparison.
    std::vector<std::string> options;
    LocalTime time;
    int ticks;
    bool animation;
    std::optional<Size> clock;
    // Cases without --button-face expect the command to fall back to 0x00F0F0F0, just as those
    // without --ticks expect one frame.
    Pixel buttonFace;
    std::optional<Pixel> backdrop = std::nullopt;
  };
  const Case cases[] = {
      {{"--time", "09:05:07"}, at(9, 5, 7), 1, true, std::nullopt, 0x00F0F0F0},
      {{"--time", "23:59:59", "--ticks", "25"}, at(23, 59, 59), 25, true, std::nullopt, 0x00F0F0F0},
      {{"--time", "0:00:00", "--animation", "off", "--ticks", "3"},
       at(0, 0, 0),
       3,
       false,
       std::nullopt,
       0x00F0F0F0},
      {{"--time", "12:30:45", "--clock", "96x30", "--button-face", "0x123456", "--ticks", "4"},
       at(12, 30, 45),
       4,
       true,
       Size{96, 30},
       0x00123456},
      {{"--time", "12:30:45", "--clock", "70x20"},
       at(12, 30, 45),
       1,
       true,
       Size{70, 20},
       0x00F0F0F0},
      // On a dark taskbar: the margins dark, the face cleared with the button face as ever.
      {{"--time", "12:30:45", "--clock", "96x40", "--backdrop", "0x28201F"},
       at(12, 30, 45),
       1,
       true,
       Size{96, 40},
       0x00F0F0F0,
       0x0028201F},
  };
  // The options are the command's input and the other fields drive programFace, so the two halves
  // of a case must say the same thing.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", str(package()), "-o", str(file("face.bmp"))};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto o = qxskin(args);
    // Fatal, because face.bmp is reused: after a failed run the comparison would read the picture
    // of the case before.
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const Bitmap expected =
        programFace(c.time, c.ticks, c.animation, c.clock, c.buttonFace, c.backdrop);
    EXPECT_EQ(decodedBmp(file("face.bmp")), expected) << c.options[1];
    // With no --clock the picture has the skin's own 80 x 24.
    EXPECT_EQ(expected.size(), c.clock.value_or(Size{80, 24}));
    if (c.backdrop) {
      // The 96 x 40 clock is 16 pixels wider and higher than the 80 x 24 face, so its corner lies
      // outside the face.
      EXPECT_EQ(expected.at(0, 0), *c.backdrop) << "a margin";
    }
  }
}

#ifdef SV_QXSKIN_PNG_GIF
TEST_F(RenderCommandTest, PngHoldsTheSamePixels) {
  // The ending is in capitals on purpose: .PNG must choose the format as .png does.
  ASSERT_EQ(qxskin({"render", str(package()), "--time", "09:05:07", "--ticks", "2", "-o",
                    str(file("face.PNG"))})
                .status,
            0);
  const std::string content = readFile(file("face.PNG"));
  const auto png = test::decodePng(test::bytesOf(content));
  ASSERT_TRUE(png.ok()) << png.error();
  EXPECT_EQ(png.value().image, programFace(at(9, 5, 7), 2, true, std::nullopt, 0x00F0F0F0));
}
#endif

TEST_F(RenderCommandTest, ErrorsNameTheFileOrTheOptionAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    // Fragments that must each occur in the error output, in whatever order.
    std::vector<std::string> said;
  };
  const std::string pkg = str(package());
  const std::string out = str(file("x.bmp"));
  const std::string missing = str(file("missing.qxs"));
  const std::string unwritable = str(file("no-such-folder/x.bmp"));
  // Several values sit just past a limit: 24:00:00 follows the last second of a day, 0x1000000 is
  // one more than 0xFFFFFF, 2003 has no 29 February, and 0x20 is a clock of no width.
  const Case cases[] = {
      {{missing, "--time", "1:02:03", "-o", out}, {missing, "no such file"}},
      {{pkg, "-o", out}, {"--time", "required"}},
      {{pkg, "--time", "24:00:00", "-o", out}, {"24:00:00"}},
      {{pkg, "--time", "12:60", "-o", out}, {"12:60"}},
      {{pkg, "--time", "1:02:03", "--date", "2003-02-29", "-o", out}, {"2003-02-29"}},
      {{pkg, "--time", "1:02:03", "--ticks", "0", "-o", out}, {"--ticks", "\"0\""}},
      {{pkg, "--time", "1:02:03", "--clock", "0x20", "-o", out}, {"--clock", "0x20"}},
      {{pkg, "--time", "1:02:03", "--button-face", "0x1000000", "-o", out}, {"0x1000000"}},
      {{pkg, "--time", "1:02:03", "--backdrop", "dark", "-o", out}, {"--backdrop", "dark"}},
      {{pkg, "--time", "1:02:03", "--animation", "yes", "-o", out}, {"--animation"}},
#ifdef SV_QXSKIN_PNG_GIF
      {{pkg, "--time", "1:02:03", "-o", str(file("x.jpg"))}, {"x.jpg", ".bmp or .png"}},
      {{pkg, "--time", "1:02:03", "-o", str(file("no-such-folder/x.png"))}, {"cannot be written"}},
#else
      {{pkg, "--time", "1:02:03", "-o", str(file("x.jpg"))}, {"x.jpg", "must end in .bmp"}},
      {{pkg, "--time", "1:02:03", "-o", str(file("x.png"))}, {"x.png", "writes no PNG"}},
#endif
      {{pkg, "--time", "1:02:03"}, {"-o"}},
      {{pkg, "--time", "1:02:03", "--frames", "3", "-o", out}, {"--frames"}},
      {{pkg, pkg, "--time", "1:02:03", "-o", out}, {"one PACKAGE"}},
      {{pkg, "--time", "1:02:03", "-o", unwritable}, {unwritable, "cannot be written"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto o = qxskin(args);
    EXPECT_EQ(o.status, 1) << o.err;
    for (const std::string& s : c.said) {
      EXPECT_NE(o.err.find(s), std::string::npos) << "\"" << s << "\" not in: " << o.err;
    }
  }
  // Most cases share x.bmp as output, so one look after the loop shows that no refused run left a
  // picture there.
  EXPECT_FALSE(std::filesystem::exists(file("x.bmp")));
  EXPECT_FALSE(std::filesystem::exists(file("x.png")));
}

TEST_F(RenderCommandTest, AForeignVersionStampIsReportedInOneLine) {
  // The same package with the stamp of an earlier version.
  std::string content = readFile(package());
  // Two bytes are changed in place; the length stays, so nothing behind them moves.
  content[25] = 'X';
  content[35] = '1';
  const auto old = file("old.qxs");
  test::writeFile(old, content);
  const auto o = qxskin({"render", str(old), "--time", "1:02:03", "-o", str(file("old.bmp"))});
  // The stamp is worth a message but is no error: the status stays 0, and the single newline
  // counted below means one line.
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("earlier version"), std::string::npos) << o.err;
}

TEST(TooltipCommandTest, PrintsTheTooltipOfADay) {
  const auto o = qxskin({"tooltip", "2003-12-21"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Воскресенье, 21 декабря 2003 г.\n");
  // The month needs two digits, there is no month 13, and 2100 divides by 100 but not by 400, so
  // it is no leap year.
  for (const char* bad : {"2003-5-31", "2003-13-01", "2100-02-29", "yesterday"}) {
    const auto b = qxskin({"tooltip", bad});
    EXPECT_EQ(b.status, 1) << bad;
    EXPECT_NE(b.err.find(bad), std::string::npos) << b.err;
  }
  // The counterpart of 2100: 2000 divides by 400, so its 29 February is accepted.
  EXPECT_EQ(qxskin({"tooltip", "2000-02-29"}).out, "Вторник, 29 февраля 2000 г.\n");
}

}  // namespace
}  // namespace sv
