// Where the controls of the chooser (frmSetup) and the about box (frmAbout) go, worked out from
// the room their texts need. Each window has a design in twips; at a display's DPI that design
// becomes pixels, rounded as every size of the system is, and it stays exactly so wherever the
// texts fit in it. Where a text of the language needs more room its control grows, and what
// stands beside it moves, and the window grows with them: a label or a button is never cut.
//
// The platform measures each text with the control's own font at the window's DPI and adds what
// the control itself takes (a check box's square, a button's edges); these functions only place.
#pragma once

#include <array>

namespace sv {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Twips to whole pixels at `dpi` (96 when the DPI is not positive), to the nearest with ties to
// even, the way the windows of the system are laid out.
int twipsToPixels(float twips, int dpi);
PixelRect twipsRect(float left, float top, float width, float height, int dpi);

// --- The chooser ---------------------------------------------------------------------------------

struct ChooserNeeds {
  int dpi = 96;
  // The least size of the check box "Анимация" for its square and caption.
  PixelSize check;
  // The least size of the part of each button its frame shows (the frame's client area), for
  // the caption: Ok, Cancel, Apply.
  std::array<PixelSize, 3> buttons;
  // The width of a frame's border, on each side.
  int frameBorder = 1;
};

struct ChooserLayout {
  PixelSize client;
  PixelRect list;
  PixelRect check;
  std::array<PixelRect, 3> frames;  // in the dialog's client area
  PixelRect buttonInFrame;          // each button, in its frame's client area
};

// The design: the list above, the check box at the left of the row below it and the three
// buttons of one size at its right, each in a frame that cuts off its outer edge. The buttons
// grow to the widest caption's need and stay at the right, the check box grows to the right,
// and when the two would come closer than a margin the window grows wider, the list with it.
ChooserLayout layOutChooser(const ChooserNeeds& needs);

// The chooser can be resized. At a client size of the user's the list takes what the row below
// it leaves, the check box keeps to the left end of the row and the buttons to its right end,
// with the room around them that the layout `l` (of layOutChooser) has. A size below the least
// is taken as the least.
ChooserLayout fitChooser(const ChooserLayout& l, PixelSize client);
// The least client size: the row as wide as `l` has it, and a list `listHeight` high.
PixelSize leastChooserClient(const ChooserLayout& l, int listHeight);
// The size the chooser opens at: as large as its list needs for its rows (`list`: the faces, the
// names, the scroll bar and the list's edges), the layout's at the least, within `most` (but
// never below the least for a list of `leastListHeight`).
PixelSize openingChooserClient(const ChooserLayout& l, PixelSize list, PixelSize most,
                               int leastListHeight);

// --- The about box -------------------------------------------------------------------------------

enum AboutLabel { kAboutTitle = 0, kAboutAuthor, kAboutNotice, kAboutContact, kAboutLabelCount };

struct AboutNeeds {
  int dpi = 96;
  // The least size of each label for its text on one line, in the order of AboutLabel.
  std::array<PixelSize, kAboutLabelCount> labels;
  // The least size of the Ok button for its caption.
  PixelSize ok;
};

struct AboutLayout {
  PixelSize client;
  PixelRect ok;
  PixelRect view;
  std::array<PixelRect, kAboutLabelCount> labels;
};

// The design: the animation at the left, the four labels in a column beside it and Ok at the
// top right. A label grows to the right, and a label beside the Ok button keeps a gap to it; the
// window grows wider where a label needs it, Ok staying at its right edge. A label taller than
// its design moves those below it down, and the window grows taller where the last needs it.
AboutLayout layOutAbout(const AboutNeeds& needs);

}  // namespace sv
