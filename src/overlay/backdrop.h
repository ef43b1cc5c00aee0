// The colour a face's margins take: the part of picTime that the composed face does not cover
// shows what the taskbar shows around its clock, so the face looks like part of its taskbar on
// every theme (on the classic theme that is the button-face colour, as it always was).
//
// Where it is read. The face covers its clock's rectangle exactly, so what the taskbar draws
// around the clock lies just outside it. A ring around that rectangle, kBackdropGap pixels away
// from it and kBackdropDepth pixels deep, is read from the screen: on a horizontal taskbar the
// columns beside the clock and the rows above and below it where the clock leaves room, on a
// vertical one the same turned. The first pixel next to the clock is skipped: a clock's pressed
// or hover edge and a neighbour's separator sit there. The ring is cut to the taskbar and to its
// monitor (what lies beyond is another window or nothing) and leaves out every pixel of our own
// faces. The neighbours of a clock are buttons whose ground is the taskbar's, with a glyph in the
// middle, so the ring meets mostly the taskbar's own ground; the colour is the median of each
// channel over the ring's pixels, which an icon, a separator line or a pixel of noise in a
// translucent taskbar does not move, and which gives the middle of a gradient. A ring of fewer
// than kMinBackdropSamples pixels tells nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/bitmap.h"

namespace sv {

// A rectangle of the screen in pixels: left and top inside, right and bottom just outside.
struct BackdropRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const BackdropRect&, const BackdropRect&) = default;
};

inline constexpr int kBackdropGap = 1;
inline constexpr int kBackdropDepth = 3;
inline constexpr std::size_t kMinBackdropSamples = 12;

// Where a face reads its taskbar.
struct BackdropSite {
  BackdropRect clock;                   // the rectangle the face covers
  BackdropRect taskbar;                 // its taskbar's
  std::optional<BackdropRect> monitor;  // its taskbar's monitor, when the platform tells it
};

// The part of the screen to read for `site`: the clock grown by the ring, cut to the taskbar and
// the monitor. None when nothing of the ring is left (a taskbar of no size, or off its monitor).
std::optional<BackdropRect> backdropReadRect(const BackdropSite& site);

// The colour that a read of `area` (its pixels in `pixels`, `area`'s size) gives for `site`: the
// median of each channel over the ring's pixels that lie in no rectangle of `ourFaces`. None when
// the read has not the area's size or fewer than kMinBackdropSamples pixels are left. Allocates
// nothing.
std::optional<Pixel> pickBackdropColour(const Bitmap& pixels, const BackdropRect& area,
                                        const BackdropSite& site,
                                        std::span<const BackdropRect> ourFaces);

}  // namespace sv
