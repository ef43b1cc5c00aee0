#include "overlay/next_change.h"

#include <algorithm>

#include "core/number.h"
#include "core/truth.h"
#include "overlay/render_frame.h"

namespace sv {
namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// A looping layer as the rule sees it: its counters and the two numbers of its fields (none where
// a field gives no number).
struct Loop {
  bool active;
  std::int16_t tick, frame;
  Int16 delay, last;
};

Loop loopOf(const FixedField& on, const FixedField& delay, const FixedField& last,
            std::int16_t tick, std::int16_t frame, bool animationEnabled) {
  return {on.is("1") && animationEnabled, tick, frame, delay.number(), last.number()};
}

// The frame a move of the layer goes to: one on, then 0 past the last frame (or when the last
// frame gives no number); a frame of 32767 cannot go on and stays.
std::int16_t nextFrame(std::int16_t frame, Int16 last) {
  const std::int16_t on = frame == INT16_MAX ? frame : static_cast<std::int16_t>(frame + 1);
  if (!last || on > *last) return 0;
  return on;
}

// The ticks from one move of the layer to the next: its delay, or 1 where every tick moves (a
// delay of 1 or less, or one that gives no number).
std::int64_t period(const Loop& l) {
  return l.delay && *l.delay >= 2 ? *l.delay : 1;
}

// The ticks until the next move: the delay less the ticks counted, or 1 where every tick moves
// or the count has reached the delay already.
std::int64_t ticksToMove(const Loop& l) {
  const std::int64_t p = period(l);
  return p > 1 && l.tick < p ? p - l.tick : 1;
}

std::int64_t ticksUntilFrameChanges(const Loop& l) {
  if (!l.active) return kNoChange;
  // A frame that a move leaves as it is stays so for ever: 0 with no frame past it, or 32767.
  if (nextFrame(l.frame, l.last) == l.frame) return kNoChange;
  return ticksToMove(l);
}

// The frame after `moves` moves from `frame`: up one a move to the last frame, then 0, and round
// again from 0 (a frame below the last climbs to it first; one past it goes to 0 at once).
std::int16_t frameAfter(std::int16_t frame, Int16 last, std::int64_t moves) {
  if (moves <= 0) return frame;
  if (!last) return 0;
  const std::int64_t l = *last;
  std::int64_t f = frame;
  if (f == INT16_MAX && l == INT16_MAX) return frame;
  if (f < l) {
    if (moves <= l - f) return static_cast<std::int16_t>(f + moves);
    moves -= l - f;
  }
  // From the last frame or beyond: 0, and from there round and round.
  --moves;
  f = 0;
  if (moves == 0 || l <= 0) return 0;
  if (l == INT16_MAX) return static_cast<std::int16_t>(std::min<std::int64_t>(moves, INT16_MAX));
  return static_cast<std::int16_t>(moves % (l + 1));
}

void advanceLoop(std::int16_t& tick, std::int16_t& frame, const Loop& l, std::int64_t ticks) {
  if (!l.active || ticks <= 0) return;
  const std::int64_t first = ticksToMove(l);
  if (ticks < first) {
    tick = static_cast<std::int16_t>(tick + ticks);  // below the delay, which fits 16 bits
    return;
  }
  const std::int64_t p = period(l);
  const std::int64_t moves = 1 + (ticks - first) / p;
  tick = static_cast<std::int16_t>((ticks - first) % p);
  frame = frameAfter(frame, l.last, moves);
}

class NoRandom final : public RandomSource {
 public:
  void reseed(float) override {}
  double next() override { return 0.0; }
};

}  // namespace

std::int64_t TickGrid::tickAtOrBefore(std::int64_t ms) const {
  return floorDiv(ms - originMs, kRenderTickMs);
}

std::int64_t TickGrid::tickAtOrAfter(std::int64_t ms) const {
  const std::int64_t t = tickAtOrBefore(ms);
  return msOf(t) == ms ? t : t + 1;
}

bool showsSeconds(const SkinSettings& s, bool animationEnabled) {
  const bool secondAnimation = s.secondAniOn.is("1") && animationEnabled &&
                               (s.secondAniLayer.is("1") || s.secondAniLayer.is("2"));
  return s.secondsOn.is("1") || secondAnimation;
}

std::int64_t ticksUntilCountersChange(const SkinState& state, bool animationEnabled,
                                      bool scratchCarried) {
  const SkinSettings& s = state.settings;
  const ViewCounters& c = state.counters;
  if (scratchCarried || (s.colorCycleOn.is("1") && animationEnabled)) return 1;
  const Loop down = loopOf(s.downAniOn, s.downAniDelay, s.downAniLastFrame, c.downAniTick,
                           c.downAniFrame, animationEnabled);
  const Loop up = loopOf(s.upAniOn, s.upAniDelay, s.upAniLastFrame, c.upAniTick, c.upAniFrame,
                         animationEnabled);
  return std::min(ticksUntilFrameChanges(down), ticksUntilFrameChanges(up));
}

std::int64_t nextChangeTick(const ComposedTick& t) {
  const std::int64_t counters =
      ticksUntilCountersChange(t.state, t.animationEnabled, t.scratchCarried);
  // The next boundary of the second or the minute, on the monotonic clock.
  const std::int64_t toSecond = 1000 - std::clamp(t.now.millisecond, 0, 999);
  const std::int64_t toBoundary = showsSeconds(t.state.settings, t.animationEnabled)
                                      ? toSecond
                                      : (59 - std::clamp(t.now.second, 0, 59)) * 1000 + toSecond;
  const std::int64_t byClock = t.grid.tickAtOrAfter(t.nowMs + toBoundary);
  const std::int64_t byCounters = counters == kNoChange ? kNoChange : t.tick + counters;
  return std::max(t.tick + 1, std::min(byClock, byCounters));
}

void advanceCounters(SkinState& state, bool animationEnabled, std::int64_t ticks) {
  if (ticks <= 0 || !animationEnabled) return;
  const SkinSettings& s = state.settings;
  ViewCounters& c = state.counters;
  if (s.colorCycleOn.is("1")) {
    // Only the ramps remember where they were; a random component is drawn anew each tick.
    NoRandom none;
    const std::int64_t steps = std::min<std::int64_t>(ticks, std::int64_t{1} << 16);
    const auto ramp = [&](std::int16_t& value, const ColourComponentFields& fields) {
      if (!fields.mode.is("1")) return;
      for (std::int64_t i = 0; i < steps; ++i) cycleComponent(value, fields, none);
    };
    ramp(c.redValue, {s.redMode, s.redDirection, s.redStep, s.redLimit});
    ramp(c.greenValue, {s.greenMode, s.greenDirection, s.greenStep, s.greenLimit});
    ramp(c.blueValue, {s.blueMode, s.blueDirection, s.blueStep, s.blueLimit});
  }
  const Loop down = loopOf(s.downAniOn, s.downAniDelay, s.downAniLastFrame, c.downAniTick,
                           c.downAniFrame, animationEnabled);
  advanceLoop(c.downAniTick, c.downAniFrame, down, ticks);
  const Loop up = loopOf(s.upAniOn, s.upAniDelay, s.upAniLastFrame, c.upAniTick, c.upAniFrame,
                         animationEnabled);
  advanceLoop(c.upAniTick, c.upAniFrame, up, ticks);
}

}  // namespace sv
