// renderFrame: composes one clock face on the hidden surface picTempTime, layer by layer, and
// presents it centred on the visible surface picTime. Also the colour cycling of the face's
// ground and the presentation offsets.
#pragma once

#include <array>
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
  // The colour picTempTime is cleared with: none (the frame's ground) until colour cycling first
  // sets it, then the last colour set.
  std::optional<Pixel> tempTimeBackColour;
  Bitmap picTime;  // the visible surface, sized to the tray clock
  ScratchSurface picMask{kPicMaskFill};
  ScratchSurface picPic{kPicPicFill};
  // The composition's clears and blits of the last frame: a frame that would draw the same list
  // leaves picTempTime as it is. Only composeFrame and prepareSurfaces write picTempTime.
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
  // The pictures the face shows: the skin's set for the kind of its taskbar
  // (LoadedSkin::imagesFor); the layers draw what they are given.
  const SkinImages& images;
  bool animationEnabled;
  const Clock& clock;
  RandomSource& random;
  // The face's ground: the colour its taskbar shows around its clock (overlay/backdrop.h), or
  // the button-face colour where that is not known. The composition is cleared to it until
  // colour cycling sets a colour, so that what the skin leaves transparent shows the taskbar,
  // and picTime shows it around the composed face.
  Pixel ground;
  // The whole factor the face is shown at on picTime (faceScale); 1 at the usual DPIs.
  int faceScale = 1;
};

// One frame: re-seed, time texts, clear, colour cycling, background, bottom loop, layer "1"
// animations, digits, layer "2" animations, top loop, present. Every step runs; the pixels of
// picTempTime and picTime are drawn only when they would differ from what the surfaces hold
// (another list of clears and blits, another ground or scale). True when picTime was drawn;
// false when it holds the last frame's picture, which this one equals. Never allocates once the
// surfaces are prepared.
bool renderFrame(const FrameInputs& inputs, OverlaySurfaces& surfaces);

// Steps 1 to 10 of renderFrame, without the presentation: picTempTime is composed (unless it
// holds this frame's picture already, then false) and picTime is left alone.
bool composeFrame(const FrameInputs& inputs, OverlaySurfaces& surfaces);

// What a frame moves on in the skin state: the counters and colour values, and the folding
// slots. The same tick composed once more (for a face on another ground, or from another set)
// starts from where its first composition started, and moves them to the same place.
struct FrameProgress {
  ViewCounters counters;
  std::array<std::int16_t, 3> scaledAniSlot{};
  friend bool operator==(const FrameProgress&, const FrameProgress&) = default;
};
FrameProgress progressOf(const SkinState& state);
void restoreProgress(SkinState& state, const FrameProgress& progress);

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
