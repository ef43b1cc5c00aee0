// The animation layers of the clock face: the two looping layers (bottom and top) and the three
// time-indexed layers (hour, minute, second), each drawn over the whole composition surface.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/fixed_field.h"
#include "overlay/sprite.h"
#include "skin/load_skin.h"

namespace sv {

enum class AnimationSwitch : std::uint8_t { Off, On };

// A looping layer: its fields, its two counters and its frames.
struct LoopingLayer {
  const FixedField& on;
  const FixedField& delay;
  const FixedField& lastFrame;
  std::int16_t& tick;
  std::int16_t& frame;
  const std::vector<ImageHolder>& masks;
  const std::vector<ImageHolder>& pictures;
};

LoopingLayer bottomLoopingLayer(SkinState& state, const SkinImages& images);  // downAni*
LoopingLayer topLoopingLayer(SkinState& state, const SkinImages& images);     // upAni*

// One tick of a looping layer: advance the counters, then draw the current frame at (0, 0).
// Nothing happens, and no counter moves, unless the layer is on and animation is enabled.
void runLoopingLayer(const LoopingLayer& layer, AnimationSwitch animation,
                     const SpriteSurfaces& surfaces);

// A time-indexed layer: its fields, its unit's largest value, span and folding slot, its frames.
struct TimeIndexedLayer {
  const FixedField& on;
  const FixedField& layer;
  const FixedField& scaled;
  const FixedField& lastFrame;
  std::int16_t largestValue;  // M: 23 for the hour, 59 for the minute and the second
  std::int16_t span;
  std::int16_t& slot;  // the unit's element of scaledAniSlot
  const std::vector<ImageHolder>& masks;
  const std::vector<ImageHolder>& pictures;
};

TimeIndexedLayer hourLayer(SkinState& state, const SkinImages& images);
TimeIndexedLayer minuteLayer(SkinState& state, const SkinImages& images);
TimeIndexedLayer secondLayer(SkinState& state, const SkinImages& images);

// The frame a time-indexed layer shows for the unit's time text: the value itself, or, when the
// layer is scaled and the value lies beyond the last frame, the value folded into the frames.
// Writes the folding slot on the way.
std::int16_t timeIndexedFrame(const TimeIndexedLayer& layer, std::string_view text);

// The unit in the pass for layer `pass` ("1" under the digits, "2" over them): drawn only when it
// is on, its layer field equals the pass and animation is enabled.
void runTimeIndexedLayer(const TimeIndexedLayer& layer, std::string_view pass,
                         std::string_view text, AnimationSwitch animation,
                         const SpriteSurfaces& surfaces);

}  // namespace sv
