// How light a colour looks and how far two colours stand apart, by the relative luminance and
// the contrast ratio of the web's accessibility guidelines (sRGB channels made linear, weighted
// 0.2126, 0.7152 and 0.0722; the ratio (L1 + 0.05) / (L2 + 0.05) of the lighter to the darker).
// A taskbar's kind (dark or light) and whether a face's digits read on it are both told by these.
#pragma once

#include "core/bitmap.h"

namespace sv {

// 0 for black to 1 for white.
double relativeLuminance(Pixel colour);

// From 1 (the same luminance) to 21 (black on white); the same whichever is given first.
double contrastRatio(double luminanceA, double luminanceB);
double contrastRatio(Pixel a, Pixel b);

// The contrast that text must reach against what surrounds it to read (the guidelines' figure
// for large text and for the parts of a picture that carry its meaning).
inline constexpr double kReadableContrast = 3.0;

}  // namespace sv
