// The looping and time-indexed animation layers, in the continue-on-error mode: a statement whose
// number does not evaluate is skipped, a test whose operand does not evaluate lets its guarded
// statements run.
#include "overlay/layers.h"

#include "core/number.h"
#include "core/truth.h"

namespace sv {
namespace {

// "a and b" where either operand may fail to evaluate: then the whole condition fails, and the
// guarded statements run. Both operands are always evaluated.
constexpr Truth both(Truth a, Truth b) {
  if (a == Truth::Unknown || b == Truth::Unknown) return Truth::Unknown;
  return truthOf(a == Truth::True && b == Truth::True);
}

}  // namespace

LoopingLayer bottomLoopingLayer(SkinState& state, const SkinImages& images) {
  const SkinSettings& s = state.settings;
  return {s.downAniOn,
          s.downAniDelay,
          s.downAniLastFrame,
          state.counters.downAniTick,
          state.counters.downAniFrame,
          images.downAniMask,
          images.downAniPic};
}

LoopingLayer topLoopingLayer(SkinState& state, const SkinImages& images) {
  const SkinSettings& s = state.settings;
  return {s.upAniOn,
          s.upAniDelay,
          s.upAniLastFrame,
          state.counters.upAniTick,
          state.counters.upAniFrame,
          images.upAniMask,
          images.upAniPic};
}

void runLoopingLayer(const LoopingLayer& layer, AnimationSwitch animation,
                     const SpriteSurfaces& surfaces) {
  if (!layer.on.is("1") || animation != AnimationSwitch::On) return;
  assignIf(layer.tick, add16(layer.tick, std::int16_t{1}));
  if (guardRuns(greaterOrEqual(layer.tick, layer.delay.number()))) {
    assignIf(layer.frame, add16(layer.frame, std::int16_t{1}));
    if (guardRuns(greaterThan(layer.frame, layer.lastFrame.number()))) layer.frame = 0;
    layer.tick = 0;
  }
  drawMaskedSprite(surfaces, holderAt(layer.masks, layer.frame),
                   holderAt(layer.pictures, layer.frame), SpritePosition::origin());
}

TimeIndexedLayer hourLayer(SkinState& state, const SkinImages& images) {
  const SkinSettings& s = state.settings;
  return {s.hourAniOn,
          s.hourAniLayer,
          s.hourAniScaled,
          s.hourAniLastFrame,
          23,
          state.counters.hourAniSpan,
          state.scaledAniSlot[2],
          images.hAniMask,
          images.hAniPic};
}

TimeIndexedLayer minuteLayer(SkinState& state, const SkinImages& images) {
  const SkinSettings& s = state.settings;
  return {s.minuteAniOn,
          s.minuteAniLayer,
          s.minuteAniScaled,
          s.minuteAniLastFrame,
          59,
          state.counters.minuteAniSpan,
          state.scaledAniSlot[1],
          images.mAniMask,
          images.mAniPic};
}

TimeIndexedLayer secondLayer(SkinState& state, const SkinImages& images) {
  const SkinSettings& s = state.settings;
  return {s.secondAniOn,
          s.secondAniLayer,
          s.secondAniScaled,
          s.secondAniLastFrame,
          59,
          state.counters.secondAniSpan,
          state.scaledAniSlot[0],
          images.sAniMask,
          images.sAniPic};
}

std::int16_t timeIndexedFrame(const TimeIndexedLayer& layer, std::string_view text) {
  // The frame number starts as the unit's value; a text that gives no number leaves it at 0,
  // like a fresh local variable whose assignment failed.
  const Int16 value = parseNumber(text);
  std::int16_t n = 0;
  assignIf(n, value);
  // Both operands of the folding test are evaluated; a last frame that gives no number makes the
  // whole test fail, and then its statements run.
  const Int16 last = layer.lastFrame.number();
  if (guardRuns(both(truthOf(layer.scaled.is("1")), greaterThan(n, last)))) {
    // slot = (value x span) / M: a 16-bit product, the quotient in double precision, rounded
    // ties to even. A product or a slot that does not fit 16 bits fails, and the slot keeps what
    // it held.
    if (const Int16 product = mul16(value, layer.span)) {
      assignIf(layer.slot, roundToInt16(static_cast<double>(*product) /
                                        static_cast<double>(layer.largestValue)));
    }
    // n = L x slot - value, then kept within 0 to M.
    assignIf(n, sub16(mul16(last, layer.slot), value));
    if (n > layer.largestValue) n = 0;
    if (n < 0) assignIf(n, neg16(n));
  }
  return n;
}

void runTimeIndexedLayer(const TimeIndexedLayer& layer, std::string_view pass,
                         std::string_view text, AnimationSwitch animation,
                         const SpriteSurfaces& surfaces) {
  if (!(layer.on.is("1") && layer.layer.is(pass) && animation == AnimationSwitch::On)) return;
  const Int16 n = timeIndexedFrame(layer, text);
  drawMaskedSprite(surfaces, holderAt(layer.masks, n), holderAt(layer.pictures, n),
                   SpritePosition::origin());
}

}  // namespace sv
