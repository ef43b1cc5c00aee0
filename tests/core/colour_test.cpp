#include "core/colour.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// The guidelines' worked figures: black and white at the ends, and the colours of today's
// taskbars between them (the luminance to four places, the ratio to two).
TEST(RelativeLuminance, TheEndsAndTheTaskbarsOfToday) {
  struct Case {
    Pixel colour;
    double luminance;
  };
  for (const Case c : {
           Case{rgb(0, 0, 0), 0.0},
           Case{rgb(255, 255, 255), 1.0},
           Case{rgb(255, 0, 0), 0.2126},
           Case{rgb(0, 255, 0), 0.7152},
           Case{rgb(0, 0, 255), 0.0722},
           Case{rgb(32, 32, 32), 0.0144},    // a dark taskbar
           Case{rgb(243, 243, 243), 0.8963},  // a light one
           Case{rgb(0, 90, 158), 0.0978},     // an accent colour
           Case{rgb(10, 10, 10), 0.0030},     // below the linear part's knee
       }) {
    EXPECT_NEAR(relativeLuminance(c.colour), c.luminance, 0.00005) << std::hex << c.colour;
  }
  // The channels are read in the Windows order, red in the lowest byte.
  EXPECT_NEAR(relativeLuminance(0x000000FF), 0.2126, 1e-9);
  EXPECT_NEAR(relativeLuminance(0x00FF0000), 0.0722, 1e-9);
}

TEST(ContrastRatio, FromOneToTwentyOneWhicheverComesFirst) {
  EXPECT_DOUBLE_EQ(contrastRatio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(contrastRatio(kWhite, kBlack), 21.0);
  EXPECT_DOUBLE_EQ(contrastRatio(rgb(90, 90, 90), rgb(90, 90, 90)), 1.0);
  struct Case {
    Pixel a, b;
    double ratio;
  };
  for (const Case c : {
           Case{kWhite, rgb(0, 90, 158), 7.10},
           Case{kBlack, rgb(0, 90, 158), 2.96},  // black digits on the accent bar: too little
           Case{kBlack, rgb(32, 32, 32), 1.29},
           Case{rgb(118, 118, 118), kWhite, 4.54},  // the guidelines' lightest grey for text
       }) {
    EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a << " on " << c.b;
  }
}

}  // namespace
}  // namespace sv
