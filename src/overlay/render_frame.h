// renderFrame: composes one clock face on the hidden surface picTempTime, layer by layer, and
// presents it centred on the visible surface picTime. Also the colour cycling of the face's
// ground and the presentation offsets.
#pragma once

#include <cstdint>
#include <optional>

#include "core/bitmap.h"
#include "core/clock.h"
#include "core/fixed_field.h"
#include "overlay/raster_plan.h"
#include "overlay/sprite.h"
#include "skin/load_skin.h"

namespace sv {

// The surfaces of the overlay window.
struct OverlaySurfaces {
  Bitmap picTempTime;  // the composition surface, sized by the skin load
  // The colour picTempTime is cleared with: none (the button-face colour) until colour cycling
  // first sets it, then the last colour set.
  std::optional<Pixel> tempTimeBackColour;
  Bitmap picTime;  // the visible surface, sized to the tray clock
  ScratchSurface picMask{kPicMaskFill};
  ScratchSurface picPic{kPicPicFill};
  // The composition's clears and blits of the last frame: a frame that would draw the same list
  // leaves picTempTime as it is. Only renderFrame and prepareSurfaces write picTempTime.
  RasterPlan plan;
  // What picTime was last drawn with besides the composition; none until a frame draws it.
  // Whoever else writes picTime calls forgetFrame after.
  struct Presentation {
    Pixel backdrop;
    int scale;
    Size picTime;
    friend bool operator==(const Presentation&, const Presentation&) = default;
  };
  std::optional<Presentation> presentation;
  // The last frame blitted images that the scratch surfaces held from an earlier frame, and left
  // them holding other images: the next frame, with all else the same, composes differently.
  bool scratchCarried = false;
};

// The surfaces no longer hold the last frame (picTime was resized or drawn on elsewhere): the
// next frame draws both whatever it holds.
void forgetFrame(OverlaySurfaces& surfaces);

// Sizes the surfaces for a freshly loaded skin and starts them as a new window does: the ground
// colour not yet set, the scratch surfaces without images. Call it after every loadSkin and before
// the first frame; the scratch surfaces refer to the skin's images. The only step that allocates.
void prepareSurfaces(OverlaySurfaces& surfaces, Size composition, Size clock);

// What a frame reads besides the surfaces. The clock, the generator, the animation switch and the
// colours are injected so that a frame can be reproduced.
struct FrameInputs {
  SkinState& state;  // the record, the counters and colour values, the folding slots
  const LoadedSkin& skin;
  bool animationEnabled;
  const Clock& clock;
  RandomSource& random;
  // The composition's ground until colour cycling sets one.
  Pixel buttonFace;
  // The whole factor the face is shown at on picTime (faceScale); 1 at the usual DPIs.
  int faceScale = 1;
  // What picTime shows around the composed face: the colour its taskbar shows around its clock
  // (overlay/backdrop.h); none where that is not known, and the button-face colour shows.
  std::optional<Pixel> backdrop = std::nullopt;
};

// One frame: re-seed, time texts, clear, colour cycling, background, bottom loop, layer "1"
// animations, digits, layer "2" animations, top loop, present. Every step runs; the pixels of
// picTempTime and picTime are drawn only when they would differ from what the surfaces hold
// (another list of clears and blits, another backdrop or scale). True when picTime was drawn;
// false when it holds the last frame's picture, which this one equals. Never allocates once the
// surfaces are prepared.
bool renderFrame(const FrameInputs& inputs, OverlaySurfaces& surfaces);

// The presentation step of the last frame again, with another backdrop or scale: picTime is
// drawn anew from picTempTime unless it shows the composition that way already. Nothing is
// composed and no counter moves. True when picTime was drawn.
bool presentAgain(OverlaySurfaces& surfaces, Pixel backdrop, int faceScale);

// The last step of a frame on its own, for every further surface the composed face is shown on:
// clears `picTime` to `backdrop` and copies `composed` onto it at its own size,
// centred (each offset by centringOffset) and clipped. With a `scale` above 1 every pixel of
// `composed` becomes a square of scale x scale pixels (nearest neighbour), and the scaled face
// is centred the same way. Never allocates.
void presentComposed(const Bitmap& composed, Pixel backdrop, Bitmap& picTime, int scale = 1);

// The whole factor a face of `face` pixels is shown at in a clock of `clock` pixels on a monitor
// of `dpi`: floor(dpi / 96) when the face that many times as large still fits the clock,
// otherwise the largest whole factor that fits, and never below 1. At 96, 120 and 144 DPI it is
// 1, so the face keeps its pixel size there.
int faceScale(int dpi, Size clock, Size face);
inline constexpr int kMaxFaceScale = 10;

// One colour component's fields.
struct ColourComponentFields {
  const FixedField& mode;
  const FixedField& direction;
  const FixedField& step;
  const FixedField& limit;
};

// One tick of a component: a ramp ("1", by "+" or "-") with 16-bit arithmetic that fails on
// overflow, or a random value ("2") of floor(r x 255).
void cycleComponent(std::int16_t& value, const ColourComponentFields& fields, RandomSource& random);

// The colour made of three component values. A value above 255 shows as 255; a value below 0
// (a "-" ramp towards a negative limit, or a "+" ramp with a negative step) shows as 0, the
// nearest colour there is, like the clamp at the top.
Pixel cycledColour(std::int16_t red, std::int16_t green, std::int16_t blue);

// Where the composed face goes along one axis of picTime: half the difference of the sizes,
// computed in single precision and rounded ties to even (1 gives 0, 3 gives 2, 5 gives 2).
std::int32_t centringOffset(int visibleSize, int composedSize);

}  // namespace sv
