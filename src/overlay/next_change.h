// How far ahead the face cannot change, and how its counters get to a later tick in one step.
//
// The face is defined by the render timer's tick: every 50 ms a frame (renderFrame), and between
// two ticks nothing. Most faces change far less often than that (a clock of hours and minutes
// once a minute, a blinking lamp twice a second), and a tick that changes nothing costs a
// wake-up of the machine for no picture. So after each tick that it composes, the program works
// out the first later tick at which anything it shows could differ, and sleeps until then:
//
//   - the next tick while colour cycling runs (a ramp moves, a random component is drawn anew);
//   - for a looping layer, the tick at which its frame number changes, from its delay, its last
//     frame and its two counters (a layer whose frame can change no more asks for no tick);
//   - the next tick when the frame just composed took images that the scratch surfaces held
//     from an earlier frame (a frame number without a holder) and left them holding others:
//     the same frame composes differently once;
//   - the first tick at or after the next boundary of the second, where the digits or a
//     time-indexed layer show the seconds, and otherwise of the minute: the digits of hours and
//     minutes, the time-indexed layers of both, the accessible name (the time without seconds)
//     and the tooltip's date, which changes at midnight, all change at a minute boundary.
//
// The boundaries come from the clock (its milliseconds), never from a count of ticks, so a late
// timer, a suspended machine or a changed system time cannot shift a change. On waking, the
// counters are brought on by the ticks slept through in one step (advanceCounters), exactly as
// that many ticks of the pipeline would have moved them, and the waking tick composes as any
// tick does: the frame equals the one a tick every 50 ms would show.
#pragma once

#include <cstdint>
#include <limits>

#include "core/clock.h"
#include "skin/load_skin.h"

namespace sv {

inline constexpr int kRenderTickMs = 50;
// No tick of the counters' own will change the face.
inline constexpr std::int64_t kNoChange = std::numeric_limits<std::int64_t>::max();

// The render timer's ticks: tick k falls at originMs + k x kRenderTickMs of the monotonic clock.
struct TickGrid {
  std::int64_t originMs = 0;

  // The last tick at or before `ms`, and the first at or after it.
  std::int64_t tickAtOrBefore(std::int64_t ms) const;
  std::int64_t tickAtOrAfter(std::int64_t ms) const;
  std::int64_t msOf(std::int64_t tick) const { return originMs + tick * kRenderTickMs; }
};

// What the tick just composed leaves behind, for the rule below.
struct ComposedTick {
  const SkinState& state;  // the counters and colour values after the tick
  bool animationEnabled;
  // The frame blitted images that the scratch surfaces held from before it, and left them
  // holding other images (renderFrame says so in OverlaySurfaces::scratchCarried).
  bool scratchCarried;
  LocalTime now;       // the time of day the tick read
  std::int64_t nowMs;  // the monotonic clock when it read it
  std::int64_t tick;   // its number on `grid`
  TickGrid grid;
};

// The ticks after this one until the counters change what the face shows: 1 while colour
// cycling runs or the scratch surfaces carried images, the nearest frame change of a looping
// layer, and kNoChange when none will.
std::int64_t ticksUntilCountersChange(const SkinState& state, bool animationEnabled,
                                      bool scratchCarried);

// Whether the face shows the seconds of the time of day: the seconds' digits, or a second
// animation that is drawn.
bool showsSeconds(const SkinSettings& settings, bool animationEnabled);

// The first tick after `t.tick` at which the composition, the tooltip's date or the accessible
// name could differ from what `t.tick` gave.
std::int64_t nextChangeTick(const ComposedTick& t);

// Moves the counters of `state` on by `ticks` ticks, as that many ticks of renderFrame would,
// without drawing: the colour ramps step by step, the looping layers in closed form. A random
// colour component is drawn afresh by the next composed tick whatever it was, so it needs
// nothing. Ticks beyond 2^16 move a colour ramp no further: its phase after so long a sleep is
// as good as any.
void advanceCounters(SkinState& state, bool animationEnabled, std::int64_t ticks);

}  // namespace sv
