#include "app/dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// --- The chooser's design, in twips ---
constexpr float kChooserWidth = 4935, kChooserHeight = 3135;
constexpr float kListLeft = 60, kListTop = 60, kListWidth = 4815, kListHeight = 2565;
constexpr float kCheckLeft = 60, kCheckTop = 2760, kCheckWidth = 1215, kCheckHeight = 255;
constexpr std::array<float, 3> kFrameLefts = {1560, 2670, 3780};
constexpr float kFrameTop = 2700, kFrameWidth = 1080, kFrameHeight = 360;
// The button within its frame's client area: larger than the frame on every side.
constexpr float kButtonLeft = -30, kButtonTop = -30, kButtonWidth = 1125, kButtonHeight = 405;
// The least room between the check box and the first button, when the two have grown.
constexpr float kCheckToButtons = 120;

// --- The about box's design, in twips ---
constexpr float kAboutWidth = 4635, kAboutHeight = 960;
constexpr float kOkLeft = 3900, kOkTop = 60, kOkWidth = 690, kOkHeight = 330;
constexpr float kViewLeft = 60, kViewTop = 60, kViewWidth = 1035, kViewHeight = 810;
constexpr float kLabelLeft = 1260, kLabelHeight = 255;
constexpr std::array<float, kAboutLabelCount> kLabelTops = {60, 300, 510, 720};
// The contact line is 1650 twips wide, not 1470: its text needs 124 pixels at 120 DPI, where 1470
// twips are 122. The text is drawn from the left, so at 96 DPI, where it fits either way, nothing
// changes.
constexpr std::array<float, kAboutLabelCount> kLabelWidths = {2175, 2535, 2655, 1650};
// The least room between a label and the Ok button beside it, and to the window's right and
// bottom edges: what the design leaves at the right of Ok.
constexpr float kLabelToOk = 105;
constexpr float kEdge = 45;

PixelSize atLeast(PixelSize design, PixelSize need) {
  // The larger of the two on each side.
  return {std::max(design.width, need.width), std::max(design.height, need.height)};
}

}  // namespace

int twipsToPixels(float twips, int dpi) {
  if (dpi <= 0) dpi = 96;
  // As the windows compute it: twips over twips per pixel, in single precision.
  return static_cast<int>(std::nearbyint(twips / (1440.0f / static_cast<float>(dpi))));
}

PixelRect twipsRect(float left, float top, float width, float height, int dpi) {
  return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
          twipsToPixels(height, dpi)};
}

ChooserLayout layOutChooser(const ChooserNeeds& needs) {
  const int dpi = needs.dpi;
  ChooserLayout l;
  l.client = {twipsToPixels(kChooserWidth, dpi), twipsToPixels(kChooserHeight, dpi)};
  l.list = twipsRect(kListLeft, kListTop, kListWidth, kListHeight, dpi);
  l.check = twipsRect(kCheckLeft, kCheckTop, kCheckWidth, kCheckHeight, dpi);
  for (std::size_t i = 0; i < l.frames.size(); ++i) {
    l.frames[i] = twipsRect(kFrameLefts[i], kFrameTop, kFrameWidth, kFrameHeight, dpi);
  }
  l.buttonInFrame = twipsRect(kButtonLeft, kButtonTop, kButtonWidth, kButtonHeight, dpi);
  const ChooserLayout design = l;
  const int designRowBottom = std::max(design.frames[0].bottom(), design.check.bottom());

  // The buttons: one size for all three, what the widest and the tallest caption need; the
  // button in each frame grows with it.
  PixelSize shown;
  for (const PixelSize& b : needs.buttons) {
    shown.width = std::max(shown.width, b.width);
    shown.height = std::max(shown.height, b.height);
  }
  const PixelSize frame =
      atLeast({design.frames[0].width, design.frames[0].height},
              {shown.width + 2 * needs.frameBorder, shown.height + 2 * needs.frameBorder});
  const int grownWidth = frame.width - design.frames[0].width;
  const int grownHeight = frame.height - design.frames[0].height;
  l.buttonInFrame.width += grownWidth;
  l.buttonInFrame.height += grownHeight;

  // The row: the frames keep their gaps and their right end and grow to the left; the check box
  // grows to the right, centred on them. Where the two would come too close the window, the
  // list and the row's right end move to the right.
  const PixelSize check = atLeast({design.check.width, design.check.height}, needs.check);
  const int firstLeft = design.frames[0].left - 3 * grownWidth;
  const int widen = std::max(
      0, design.check.left + check.width + twipsToPixels(kCheckToButtons, dpi) - firstLeft);
  for (std::size_t i = 0; i < l.frames.size(); ++i) {
    l.frames[i].left -= static_cast<int>(l.frames.size() - i) * grownWidth;
    l.frames[i].left += widen;
    l.frames[i].width = frame.width;
    l.frames[i].height = frame.height;
  }
  l.client.width += widen;
  l.list.width += widen;
  l.check.width = check.width;
  l.check.height = check.height;
  l.check.top += (grownHeight - (check.height - design.check.height)) / 2;
  // The window keeps the design's room below the row.
  const int rowBottom = std::max(l.frames[0].bottom(), l.check.bottom());
  l.client.height = std::max(l.client.height, rowBottom + design.client.height - designRowBottom);
  return l;
}

PixelSize leastChooserClient(const ChooserLayout& l, int listHeight) {
  return {l.client.width, l.client.height - l.list.height + std::max(listHeight, 0)};
}

ChooserLayout fitChooser(const ChooserLayout& l, PixelSize client) {
  const PixelSize least = leastChooserClient(l, 0);
  client = {std::max(client.width, least.width), std::max(client.height, least.height)};
  const int dx = client.width - l.client.width, dy = client.height - l.client.height;
  ChooserLayout f = l;
  f.client = client;
  f.list.width += dx;
  f.list.height += dy;
  f.check.top += dy;
  for (PixelRect& frame : f.frames) {
    frame.left += dx;
    frame.top += dy;
  }
  return f;
}

PixelSize openingChooserClient(const ChooserLayout& l, PixelSize list, PixelSize most,
                               int leastListHeight) {
  const PixelSize least = leastChooserClient(l, leastListHeight);
  PixelSize c{std::max(l.client.width, l.client.width - l.list.width + list.width),
              std::max(l.client.height, l.client.height - l.list.height + list.height)};
  c.width = std::max(std::min(c.width, most.width), least.width);
  c.height = std::max(std::min(c.height, most.height), least.height);
  return c;
}

AboutLayout layOutAbout(const AboutNeeds& needs) {
  const int dpi = needs.dpi;
  const auto px = [dpi](float twips) { return twipsToPixels(twips, dpi); };
  AboutLayout l;
  l.client = {px(kAboutWidth), px(kAboutHeight)};
  l.view = twipsRect(kViewLeft, kViewTop, kViewWidth, kViewHeight, dpi);
  const PixelRect designOk = twipsRect(kOkLeft, kOkTop, kOkWidth, kOkHeight, dpi);
  const PixelSize ok = atLeast({designOk.width, designOk.height}, needs.ok);
  l.ok = {designOk.left, designOk.top, ok.width, ok.height};
  const int rightOfOk = l.client.width - designOk.right();
  const int gapToOk = px(kLabelToOk);
  // Whether a label's line of text lies beside the Ok button.
  const auto besideOk = [&l](const PixelRect& r, int textHeight) {
    return r.top < l.ok.bottom() && l.ok.top < r.top + textHeight;
  };

  // The column of labels: each at its design top unless the one above needs the room.
  int nextTop = 0;
  for (std::size_t i = 0; i < kAboutLabelCount; ++i) {
    const PixelSize need = needs.labels[i];
    PixelRect& r = l.labels[i];
    r = twipsRect(kLabelLeft, kLabelTops[i], kLabelWidths[i], kLabelHeight, dpi);
    r.top = std::max(r.top, nextTop);
    r.width = std::max(r.width, need.width);
    r.height = std::max(r.height, need.height);
    nextTop = r.top + need.height;
    // Beside Ok the text keeps a gap to it; below Ok it may come near the window's edge.
    const int room = besideOk(r, need.height) ? gapToOk + ok.width + rightOfOk : px(kEdge);
    l.client.width = std::max(l.client.width, r.left + need.width + room);
    l.client.height = std::max(l.client.height, r.top + need.height + px(kEdge));
  }
  l.client.height = std::max(l.client.height, l.ok.bottom() + px(kEdge));
  l.ok.left = l.client.width - rightOfOk - ok.width;
  // A label beside Ok ends before the gap to it, however wide its design.
  for (std::size_t i = 0; i < kAboutLabelCount; ++i) {
    PixelRect& r = l.labels[i];
    const PixelSize need = needs.labels[i];
    if (besideOk(r, need.height)) {
      r.width = std::min(r.width, std::max(need.width, l.ok.left - gapToOk - r.left));
    }
  }
  return l;
}

}  // namespace sv
