#include "overlay/digits.h"

#include <gtest/gtest.h>

#include <string>

#include "face_fixture.h"

namespace sv {
namespace {

// Digit d is a 1 x 1 opaque picture of its own colour; the tens position is (0, 0), the units
// position (2, 0) of a 4 x 1 surface.
Pixel digitColour(int d) {
  return rgb(static_cast<std::uint8_t>(0x40 + d), 0x11, 0x22);
}

// What a position shows: the digit drawn there, or -1 for nothing.
int digitAt(Pixel p) {
  for (int d = 0; d <= 9; ++d) {
    if (p == digitColour(d)) return d;
  }
  return -1;
}

class DigitsTest : public ::testing::Test {
 protected:
  DigitsTest() {
    for (int d = 0; d <= 9; ++d) {
      pictures[static_cast<std::size_t>(d)] = test::solid(1, 1, digitColour(d));
      masks[static_cast<std::size_t>(d)] = test::solid(1, 1, kBlack);
    }
    on.assign("1");
    mode.assign(" ");
    tensX.assign(" 0");
    tensY.assign("0 ");
    unitsX.assign(" 2");
    unitsY.assign(" 0");
  }

  // Draws the unit on a fresh surface; returns {tens, units}.
  std::pair<int, int> draw(std::string_view text) {
    dest = Bitmap(4, 1, test::kButtonFace);
    drawTimeUnit(text, {on, mode, tensX, tensY, unitsX, unitsY}, {pictures, masks},
                 {dest, picMask, picPic});
    return {digitAt(dest.at(0, 0)), digitAt(dest.at(2, 0))};
  }

  std::array<ImageHolder, 10> pictures, masks;
  FixedField on{1}, mode{1}, tensX{2}, tensY{2}, unitsX{2}, unitsY{2};
  Bitmap dest;
  ScratchSurface picMask{kPicMaskFill}, picPic{kPicPicFill};
};

TEST_F(DigitsTest, EveryRowOfTheDecisionTable) {
  constexpr int kNothing = -1;
  struct Row {
    const char* on;
    const char* text;
    const char* mode;
    int tens, units;
  };
  const Row rows[] = {
      // The switch not "1": nothing at all.
      {"0", "12", "1", kNothing, kNothing},
      {" ", "7", "2", kNothing, kNothing},
      // Two characters, the first "0".
      {"1", "07", "1", kNothing, 7},
      {"1", "07", "2", 0, 7},
      {"1", "07", " ", kNothing, kNothing},
      // Two characters, the first not "0".
      {"1", "12", "1", 1, 2},
      {"1", "12", "2", 1, 2},
      {"1", "12", " ", kNothing, kNothing},
      {"1", "12", "x", kNothing, kNothing},
      // One character.
      {"1", "7", "1", kNothing, 7},
      {"1", "7", "2", 0, 7},
      {"1", "7", " ", 0, 7},
      {"1", "7", "x", 0, 7},
      // Midnight.
      {"1", "0", "1", kNothing, 0},
      {"1", "0", "2", 0, 0},
  };
  for (const Row& r : rows) {
    on.assign(r.on);
    mode.assign(r.mode);
    EXPECT_EQ(draw(r.text), std::make_pair(r.tens, r.units))
        << "switch \"" << r.on << "\", text \"" << r.text << "\", mode \"" << r.mode << "\"";
  }
}

TEST_F(DigitsTest, ACoordinateThatGivesNoNumberSkipsOnlyTheDigitsAtThatPosition) {
  tensX.blank();
  mode.assign("2");
  EXPECT_EQ(draw("15"), std::make_pair(-1, 5));
  EXPECT_EQ(draw("9"), std::make_pair(-1, 9)) << "no leading zero where it cannot be placed";
  mode.assign("1");
  EXPECT_EQ(draw("9"), std::make_pair(-1, 9));

  // The skipped digit's images were put into the scratch surfaces all the same.
  unitsX.assign("ab");
  mode.assign("2");
  draw("15");
  EXPECT_EQ(picPic.image(), &*pictures[5]);
  EXPECT_EQ(picMask.image(), &*masks[5]);
}

TEST_F(DigitsTest, ADigitFallsWhereItsPositionSaysAndIsCutOffAtTheEdge) {
  pictures[4] = test::solid(2, 1, digitColour(4));
  masks[4] = test::solid(2, 1, kBlack);
  unitsX.assign("-1");
  mode.assign("1");
  draw("4");
  EXPECT_EQ(digitAt(dest.at(0, 0)), 4) << "the right half of the digit";
  EXPECT_EQ(dest.at(1, 0), test::kButtonFace);
}

// Through the frame pipeline: the time texts and the order of the six digits.
class DigitsInFrameTest : public test::FaceTest {
 protected:
  DigitsInFrameTest() : FaceTest({12, 1}) {
    for (int d = 0; d <= 9; ++d) {
      skin.images.minNumberPic[static_cast<std::size_t>(d)] = test::solid(1, 1, digitColour(d));
      skin.images.minNumberMask[static_cast<std::size_t>(d)] = test::solid(1, 1, kBlack);
    }
    for (const char* unit : {"hours", "minutes", "seconds"}) {
      const std::string u = unit;
      set(u + "On", "1");
      set(u + "ZeroMode", "2");
      set(u + "TensY", "0");
      set(u + "UnitsY", "0");
    }
  }
  void positions(const char* const (&x)[6]) {
    const char* names[6] = {"hoursTensX",    "hoursUnitsX",  "minutesTensX",
                            "minutesUnitsX", "secondsTensX", "secondsUnitsX"};
    for (int i = 0; i < 6; ++i) set(names[i], x[i]);
  }
  std::string shown() {
    std::string s;
    for (int x = 0; x < 12; ++x) {
      const int d = digitAt(face(x));
      s += d < 0 ? '.' : static_cast<char>('0' + d);
    }
    return s;
  }
};

TEST_F(DigitsInFrameTest, TheTimeIsDrawnWithOrWithoutAnimation) {
  positions({"0", "1", "3", "4", "6", "7"});
  clock.set(test::at(23, 5, 0));
  frame();
  EXPECT_EQ(shown(), "23.05.00....");
  animation = false;
  clock.set(test::at(0, 59, 9));
  frame();
  EXPECT_EQ(shown(), "00.59.09....");
}

TEST_F(DigitsInFrameTest, LaterDigitsLieOverEarlierOnes) {
  // Everything at x = 0 except one digit each, so the order shows digit by digit.
  const char* const orders[][6] = {{"0", "0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "0", "5"},
                                   {"0", "0", "0", "0", "5", "6"}, {"0", "0", "0", "5", "6", "7"},
                                   {"0", "0", "5", "6", "7", "8"}, {"0", "5", "6", "7", "8", "9"}};
  clock.set(test::at(12, 34, 56));
  const char expected[] = "654321";
  for (int i = 0; i < 6; ++i) {
    positions(orders[i]);
    frame();
    EXPECT_EQ(digitAt(face(0)), expected[i] - '0') << "with " << i << " digits moved away";
  }
}

}  // namespace
}  // namespace sv
