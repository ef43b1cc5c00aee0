// Whether a face's digits read on a taskbar: how far they stand out from what is around them,
// as a contrast ratio of relative luminance (core/colour.h).
//
// The face is composed twice on the taskbar's colour, once as it is and once with the hours, the
// minutes and the seconds switched off; the pixels that differ are the digits' pixels as they
// show (under whatever lies over them), and the pixels within kDigitSurround of them that do not
// differ are what surrounds them, the taskbar's margins around the face included. The figure is
// the contrast between the median luminance of the first and that of the second: a glyph's
// outline or a speck of its glow moves neither median, and what an eye reads as the digit's ink
// against its ground is what is left.
#pragma once

#include <optional>
#include <span>

#include "core/bitmap.h"
#include "core/clock.h"
#include "skin/load_skin.h"

namespace sv {

inline constexpr int kDigitSurround = 2;

// The contrast of the digits that `images` draws with `state` (copied; the caller's is left as
// it is) on a taskbar of `ground`, in the frame of `ticks` ticks after a load (1: the first) at
// `time`. None when the face shows no digit pixel then.
std::optional<double> digitContrast(const SkinState& state, const SkinImages& images,
                                    Size composition, Pixel ground, bool animationEnabled,
                                    const LocalTime& time, int ticks = 1);

// The least contrast of those digits over the frames a face shows: at each of `times`, and with
// animation on at every second of its first minute too (a cycling colour or an animation moves
// under the digits). None when no frame shows a digit pixel.
std::optional<double> leastDigitContrast(const SkinState& state, const SkinImages& images,
                                         Size composition, Pixel ground, bool animationEnabled,
                                         std::span<const LocalTime> times);

}  // namespace sv
