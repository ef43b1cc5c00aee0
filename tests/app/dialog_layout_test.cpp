// The chooser and the about box laid out by the room their texts need: the design of the Parts
// where the texts fit, and growth, never a cut, where they do not.
#include "app/dialog_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sv {

void PrintTo(const PixelRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
void PrintTo(const PixelSize& s, std::ostream* os) {
  *os << s.width << " x " << s.height;
}

namespace {

ChooserNeeds chooserNeeds(int dpi, PixelSize check = {}, PixelSize button = {}) {
  ChooserNeeds n;
  n.dpi = dpi;
  n.check = check;
  n.buttons = {button, button, button};
  return n;
}

AboutNeeds aboutNeeds(int dpi) {
  AboutNeeds n;
  n.dpi = dpi;
  return n;
}

TEST(ChooserLayout, TextsThatFitKeepTheDesignInTwipsAtEveryDpi) {
  // At 96 DPI the twips of the design over 15: what the dialog has always looked like.
  const ChooserLayout l96 = layOutChooser(chooserNeeds(96, {60, 13}, {52, 13}));
  EXPECT_EQ(l96.client, (PixelSize{329, 209}));
  EXPECT_EQ(l96.list, (PixelRect{4, 4, 321, 171}));
  EXPECT_EQ(l96.check, (PixelRect{4, 184, 81, 17}));
  EXPECT_EQ(l96.frames[0], (PixelRect{104, 180, 72, 24}));
  EXPECT_EQ(l96.frames[1], (PixelRect{178, 180, 72, 24}));
  EXPECT_EQ(l96.frames[2], (PixelRect{252, 180, 72, 24}));
  EXPECT_EQ(l96.buttonInFrame, (PixelRect{-2, -2, 75, 27}));
  // At 120 DPI the rounding leaves the gaps between the frames 2 and 3 pixels: they stay so.
  const ChooserLayout l120 = layOutChooser(chooserNeeds(120));
  EXPECT_EQ(l120.client, (PixelSize{411, 261}));  // 411.25, 261.25
  EXPECT_EQ(l120.frames[0].left, 130);
  EXPECT_EQ(l120.frames[1].left, 222);  // 222.5
  EXPECT_EQ(l120.frames[2].left, 315);
  EXPECT_EQ(l120.buttonInFrame, (PixelRect{-2, -2, 94, 34}));  // -2.5, 93.75, 33.75
  for (const int dpi : {144, 168, 192, 288}) {
    SCOPED_TRACE(dpi);
    const ChooserLayout l = layOutChooser(chooserNeeds(dpi, {10, 10}, {10, 10}));
    EXPECT_EQ(l.client, (PixelSize{twipsToPixels(4935, dpi), twipsToPixels(3135, dpi)}));
    EXPECT_EQ(l.list, twipsRect(60, 60, 4815, 2565, dpi));
    EXPECT_EQ(l.check, twipsRect(60, 2760, 1215, 255, dpi));
    EXPECT_EQ(l.frames[1], twipsRect(2670, 2700, 1080, 360, dpi));
    EXPECT_EQ(l.buttonInFrame, twipsRect(-30, -30, 1125, 405, dpi));
  }
}

TEST(ChooserLayout, ALongerCaptionWidensEveryButtonToTheLeftAndTheButtonsInTheirFrames) {
  // Apply needs 73 pixels where its frame shows 70: every frame becomes 75 wide with its border,
  // which the room of 19 between the check box and the first frame still holds.
  ChooserNeeds n = chooserNeeds(96, {60, 13}, {40, 13});
  n.buttons[2] = {73, 13};
  const ChooserLayout l = layOutChooser(n);
  EXPECT_EQ(l.frames[2], (PixelRect{249, 180, 75, 24}));  // the right end stays at 324
  EXPECT_EQ(l.frames[1], (PixelRect{172, 180, 75, 24}));  // the gap of 2 stays
  EXPECT_EQ(l.frames[0], (PixelRect{95, 180, 75, 24}));
  EXPECT_EQ(l.buttonInFrame, (PixelRect{-2, -2, 78, 27}));
  EXPECT_EQ(l.client, (PixelSize{329, 209}));
  EXPECT_EQ(l.check, (PixelRect{4, 184, 81, 17}));
  // A pixel more each, and the first frame would come within 8 of the check box: the window
  // grows by what is missing.
  n.buttons[2] = {76, 13};
  const ChooserLayout wider = layOutChooser(n);
  EXPECT_EQ(wider.frames[0].left, 85 + 8);
  EXPECT_EQ(wider.client.width, 329 + 7);
  EXPECT_EQ(wider.frames[2].right(), 324 + 7);
}

TEST(ChooserLayout, ACheckBoxAndButtonsThatWouldMeetWidenTheWindowAndTheList) {
  // The check box needs 120 and the buttons 90: the first frame would start at 50, left of the
  // check box's end at 124 and its margin of 8.
  const ChooserLayout l = layOutChooser(chooserNeeds(96, {120, 13}, {90, 13}));
  EXPECT_EQ(l.check, (PixelRect{4, 184, 120, 17}));
  EXPECT_EQ(l.frames[0].left, l.check.right() + 8);
  EXPECT_EQ(l.frames[0].width, 92);
  EXPECT_EQ(l.frames[1].left, l.frames[0].right() + 2);
  EXPECT_EQ(l.frames[2].left, l.frames[1].right() + 2);
  EXPECT_EQ(l.client.width - l.frames[2].right(), 5);  // the design's margin at the right
  EXPECT_EQ(l.list.right(), l.client.width - 4);
  EXPECT_EQ(l.list.height, 171);
  EXPECT_EQ(l.client.height, 209);
}

TEST(ChooserLayout, TallerCaptionsMakeTheRowAndTheWindowTallerWithTheCheckBoxCentred) {
  // Captions that need 26 of height where the frames show 22: the frames grow by 4, to 28.
  const ChooserLayout l = layOutChooser(chooserNeeds(96, {60, 20}, {40, 26}));
  EXPECT_EQ(l.frames[0], (PixelRect{104, 180, 72, 28}));
  EXPECT_EQ(l.buttonInFrame, (PixelRect{-2, -2, 75, 31}));
  // 2 down with the frames' middle, 1.5 up for its own 3 more: half a pixel, rounded away.
  EXPECT_EQ(l.check, (PixelRect{4, 184, 81, 20}));
  EXPECT_EQ(l.client.height, 209 + 4);
  EXPECT_EQ(l.list, (PixelRect{4, 4, 321, 171}));
}

TEST(AboutLayout, TextsThatFitKeepTheDesignInTwipsAtEveryDpi) {
  AboutNeeds n = aboutNeeds(96);
  n.labels = {PixelSize{130, 13}, {150, 13}, {160, 13}, {100, 13}};
  n.ok = {20, 13};
  const AboutLayout l = layOutAbout(n);
  EXPECT_EQ(l.client, (PixelSize{309, 64}));
  EXPECT_EQ(l.ok, (PixelRect{260, 4, 46, 22}));
  EXPECT_EQ(l.view, (PixelRect{4, 4, 69, 54}));
  EXPECT_EQ(l.labels[kAboutTitle], (PixelRect{84, 4, 145, 17}));
  EXPECT_EQ(l.labels[kAboutAuthor], (PixelRect{84, 20, 169, 17}));
  EXPECT_EQ(l.labels[kAboutNotice], (PixelRect{84, 34, 177, 17}));
  EXPECT_EQ(l.labels[kAboutContact], (PixelRect{84, 48, 110, 17}));
  for (const int dpi : {120, 144, 192}) {
    SCOPED_TRACE(dpi);
    const AboutLayout d = layOutAbout(aboutNeeds(dpi));
    EXPECT_EQ(d.client, (PixelSize{twipsToPixels(4635, dpi), twipsToPixels(960, dpi)}));
    EXPECT_EQ(d.ok, twipsRect(3900, 60, 690, 330, dpi));
    EXPECT_EQ(d.view, twipsRect(60, 60, 1035, 810, dpi));
    EXPECT_EQ(d.labels[kAboutAuthor], twipsRect(1260, 300, 2535, 255, dpi));
    EXPECT_EQ(d.labels[kAboutContact], twipsRect(1260, 720, 1650, 255, dpi));
  }
}

TEST(AboutLayout, ALongLineBesideOkWidensTheWindowAndKeepsItsGapToOk) {
  AboutNeeds n = aboutNeeds(96);
  n.labels[kAboutAuthor] = {200, 13};  // the design gives it 169, up to 7 before Ok
  const AboutLayout l = layOutAbout(n);
  EXPECT_EQ(l.labels[kAboutAuthor], (PixelRect{84, 20, 200, 17}));
  EXPECT_EQ(l.ok.left, 84 + 200 + 7);
  EXPECT_EQ(l.client.width, l.ok.right() + 3);
  EXPECT_EQ(l.ok.width, 46);
  // The title beside Ok keeps its design width; the lines below Ok keep theirs.
  EXPECT_EQ(l.labels[kAboutTitle].width, 145);
  EXPECT_EQ(l.labels[kAboutNotice].width, 177);
  EXPECT_EQ(l.client.height, 64);
}

TEST(AboutLayout, ALongLineBelowOkMayReachNearTheWindowsEdge) {
  AboutNeeds n = aboutNeeds(96);
  n.labels[kAboutNotice] = {240, 13};  // under Ok, which ends at 26
  const AboutLayout l = layOutAbout(n);
  EXPECT_EQ(l.labels[kAboutNotice].width, 240);
  EXPECT_EQ(l.client.width, 84 + 240 + 3);
  EXPECT_EQ(l.ok.right(), l.client.width - 3);
}

TEST(AboutLayout, ATallerLineMovesTheLinesBelowItDownAndTheWindowGrows) {
  AboutNeeds n = aboutNeeds(96);
  n.labels = {PixelSize{100, 22}, {100, 22}, {100, 22}, {100, 22}};
  const AboutLayout l = layOutAbout(n);
  EXPECT_EQ(l.labels[kAboutTitle].top, 4);
  EXPECT_EQ(l.labels[kAboutAuthor].top, 26);
  EXPECT_EQ(l.labels[kAboutNotice].top, 48);
  EXPECT_EQ(l.labels[kAboutContact].top, 70);
  EXPECT_EQ(l.labels[kAboutContact].height, 22);
  EXPECT_EQ(l.client.height, 70 + 22 + 3);
}

TEST(AboutLayout, ALargerOkStaysAtTheRightAndTheLinesBesideItKeepTheirGap) {
  AboutNeeds n = aboutNeeds(96);
  n.ok = {80, 30};
  n.labels[kAboutTitle] = {150, 13};
  const AboutLayout l = layOutAbout(n);
  EXPECT_EQ(l.ok.width, 80);
  EXPECT_EQ(l.ok.height, 30);
  EXPECT_EQ(l.ok.right(), l.client.width - 3);
  // The title's text and its gap decide where Ok begins; the author line beside it, which needs
  // no more, ends before the gap however wide its design.
  EXPECT_EQ(l.ok.left, 84 + 150 + 7);
  EXPECT_EQ(l.labels[kAboutTitle].right() + 7, l.ok.left);
  EXPECT_EQ(l.labels[kAboutAuthor].right() + 7, l.ok.left);
}

}  // namespace
}  // namespace sv
