// The frame pipeline of the clock face, in the continue-on-error mode: every step stands alone, and
// a failure inside one layer never stops the later layers or the presentation.
#include "overlay/render_frame.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/truth.h"
#include "overlay/digits.h"
#include "overlay/layers.h"
#include "overlay/raster_plan.h"
#include "overlay/time_texts.h"

namespace sv {

void prepareSurfaces(OverlaySurfaces& surfaces, Size composition, Size clock) {
  surfaces.picTempTime.resize(composition.width, composition.height);
  surfaces.picTempTime.fill(kBlack);
  surfaces.tempTimeBackColour.reset();
  surfaces.picTime.resize(clock.width, clock.height);
  surfaces.picTime.fill(kBlack);
  surfaces.picMask.forget();
  surfaces.picPic.forget();
  forgetFrame(surfaces);
}

void forgetFrame(OverlaySurfaces& surfaces) {
  surfaces.plan.forget();
  surfaces.presentation.reset();
}

void cycleComponent(std::int16_t& value, const ColourComponentFields& f, RandomSource& random) {
  if (f.mode.is("1")) {
    if (f.direction.is("+")) {
      assignIf(value, add16(value, f.step.number()));
      if (guardRuns(greaterThan(value, f.limit.number()))) value = 0;
    } else if (f.direction.is("-")) {
      assignIf(value, sub16(value, f.step.number()));
      if (guardRuns(lessThan(value, f.limit.number()))) value = 255;
    }
  } else if (f.mode.is("2")) {
    // floor(r x 255) lies in 0 to 254 for 0 <= r < 1; the clamp only guards against a generator
    // that breaks its promise.
    const double scaled = std::floor(random.next() * 255.0);
    value = static_cast<std::int16_t>(std::clamp(scaled, 0.0, 254.0));
  }
}

Pixel cycledColour(std::int16_t red, std::int16_t green, std::int16_t blue) {
  const auto component = [](std::int16_t v) {
    return static_cast<std::uint8_t>(std::clamp<std::int16_t>(v, 0, 255));
  };
  return rgb(component(red), component(green), component(blue));
}

std::int32_t centringOffset(int visibleSize, int composedSize) {
  const std::int64_t difference = std::int64_t{visibleSize} - composedSize;
  // Up to 2^24 the difference is exact in single precision, and so is its half: a whole number,
  // or one and a half-way point that goes to the even neighbour. Worked out in integers there,
  // as every frame asks this twice.
  if (difference >= -(std::int64_t{1} << 24) && difference <= (std::int64_t{1} << 24)) {
    const std::int64_t down = difference >> 1;  // the half rounded down
    if (difference % 2 == 0 || down % 2 == 0) return static_cast<std::int32_t>(down);
    return static_cast<std::int32_t>(down + 1);
  }
  const float half = static_cast<float>(visibleSize - composedSize) / 2.0f;
  return roundToInt32(static_cast<double>(half));
}

FrameProgress progressOf(const SkinState& state) {
  return FrameProgress{state.counters, state.scaledAniSlot};
}

void restoreProgress(SkinState& state, const FrameProgress& progress) {
  state.counters = progress.counters;
  state.scaledAniSlot = progress.scaledAniSlot;
}

bool renderFrame(const FrameInputs& in, OverlaySurfaces& out) {
  // 1 to 10.
  if (composeFrame(in, out)) out.presentation.reset();
  // 11. Present: clear picTime to the ground, then copy the face onto it at its own size,
  // centred and clipped; unless it shows this very composition in the same way already.
  return presentAgain(out, in.ground, in.faceScale);
}

bool composeFrame(const FrameInputs& in, OverlaySurfaces& out) {
  SkinState& state = in.state;
  const SkinSettings& s = state.settings;
  ViewCounters& c = state.counters;
  const SkinImages& images = in.images;
  RasterPlan& plan = out.plan;
  plan.start(out.picTempTime);
  const Bitmap* maskBefore = out.picMask.image();
  const Bitmap* picBefore = out.picPic.image();
  out.picMask.startFrame();
  out.picPic.startFrame();
  const SpriteSurfaces sprites{out.picTempTime, out.picMask, out.picPic, &plan};
  const AnimationSwitch animation =
      in.animationEnabled ? AnimationSwitch::On : AnimationSwitch::Off;

  // 1 and 2. One reading of the clock serves the seed and the texts, so the two always agree.
  const LocalTime now = in.clock.now();
  in.random.reseed(now.secondsSinceMidnight());
  const TimeTexts texts{NumberText(now.hour), NumberText(now.minute), NumberText(now.second)};

  // 3. Clear to the ground colour: the face's taskbar until colour cycling sets one.
  plan.clear(out.tempTimeBackColour.value_or(in.ground));

  // 4. Colour cycling; setting the colour fills the surface with it at once.
  if (s.colorCycleOn.is("1") && in.animationEnabled) {
    cycleComponent(c.redValue, {s.redMode, s.redDirection, s.redStep, s.redLimit}, in.random);
    cycleComponent(c.greenValue, {s.greenMode, s.greenDirection, s.greenStep, s.greenLimit},
                   in.random);
    cycleComponent(c.blueValue, {s.blueMode, s.blueDirection, s.blueStep, s.blueLimit}, in.random);
    out.tempTimeBackColour = cycledColour(c.redValue, c.greenValue, c.blueValue);
    plan.clear(*out.tempTimeBackColour);
  }

  // 5. Background, whatever the animation switch says.
  if (s.backOn.is("1")) {
    drawMaskedSprite(sprites, &images.backMask, &images.backPic, SpritePosition::origin());
  }

  // 6. Bottom looping layer.
  runLoopingLayer(bottomLoopingLayer(state, images), animation, sprites);

  // 7. Time-indexed layers under the digits.
  const TimeIndexedLayer hour = hourLayer(state, images);
  const TimeIndexedLayer minute = minuteLayer(state, images);
  const TimeIndexedLayer second = secondLayer(state, images);
  runTimeIndexedLayer(hour, "1", texts.hourText.view(), animation, sprites);
  runTimeIndexedLayer(minute, "1", texts.minuteText.view(), animation, sprites);
  runTimeIndexedLayer(second, "1", texts.secondText.view(), animation, sprites);

  // 8. Digits.
  const DigitImages digits{images.minNumberPic, images.minNumberMask};
  drawTimeUnit(
      texts.hourText.view(),
      {s.hoursOn, s.hoursZeroMode, s.hoursTensX, s.hoursTensY, s.hoursUnitsX, s.hoursUnitsY},
      digits, sprites);
  drawTimeUnit(texts.minuteText.view(),
               {s.minutesOn, s.minutesZeroMode, s.minutesTensX, s.minutesTensY, s.minutesUnitsX,
                s.minutesUnitsY},
               digits, sprites);
  drawTimeUnit(texts.secondText.view(),
               {s.secondsOn, s.secondsZeroMode, s.secondsTensX, s.secondsTensY, s.secondsUnitsX,
                s.secondsUnitsY},
               digits, sprites);

  // 9. Time-indexed layers over the digits.
  runTimeIndexedLayer(hour, "2", texts.hourText.view(), animation, sprites);
  runTimeIndexedLayer(minute, "2", texts.minuteText.view(), animation, sprites);
  runTimeIndexedLayer(second, "2", texts.secondText.view(), animation, sprites);

  // 10. Top looping layer.
  runLoopingLayer(topLoopingLayer(state, images), animation, sprites);

  // The composition's pixels, unless picTempTime holds them already.
  const bool composed = plan.finish();
  out.scratchCarried = (out.picMask.carried() || out.picPic.carried()) &&
                       (out.picMask.image() != maskBefore || out.picPic.image() != picBefore);
  return composed;
}

bool presentAgain(OverlaySurfaces& out, Pixel backdrop, int faceScale) {
  const OverlaySurfaces::Presentation presentation{backdrop, faceScale, out.picTime.size()};
  if (out.presentation == presentation) return false;
  presentComposed(out.picTempTime, backdrop, out.picTime, faceScale);
  out.presentation = presentation;
  return true;
}

void presentComposed(const Bitmap& composed, Pixel backdrop, Bitmap& picTime, int scale) {
  fillSurface(picTime, backdrop);
  if (scale <= 1) {
    blit(picTime, centringOffset(picTime.width(), composed.width()),
         centringOffset(picTime.height(), composed.height()), composed, RasterOp::Copy);
    return;
  }
  // Sizes in 64 bits: a hostile skin's composition may be large, and the factor multiplies it.
  const std::int64_t k = std::min(scale, kMaxFaceScale);
  const std::int64_t scaledW = std::int64_t{composed.width()} * k;
  const std::int64_t scaledH = std::int64_t{composed.height()} * k;
  if (scaledW > INT32_MAX || scaledH > INT32_MAX) return;
  const std::int64_t left = centringOffset(picTime.width(), static_cast<int>(scaledW));
  const std::int64_t top = centringOffset(picTime.height(), static_cast<int>(scaledH));
  const std::int64_t x0 = std::max<std::int64_t>(0, left);
  const std::int64_t x1 = std::min<std::int64_t>(picTime.width(), left + scaledW);
  const std::int64_t y0 = std::max<std::int64_t>(0, top);
  const std::int64_t y1 = std::min<std::int64_t>(picTime.height(), top + scaledH);
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::span<const Pixel> from = composed.row(static_cast<int>((y - top) / k));
    const std::span<Pixel> to = picTime.row(static_cast<int>(y));
    for (std::int64_t x = x0; x < x1; ++x) {
      to[static_cast<std::size_t>(x)] = from[static_cast<std::size_t>((x - left) / k)];
    }
  }
}

int faceScale(int dpi, Size clock, Size face) {
  if (face.width <= 0 || face.height <= 0) return 1;
  int k = std::clamp(dpi / 96, 1, kMaxFaceScale);
  while (k > 1 && (std::int64_t{face.width} * k > clock.width ||
                   std::int64_t{face.height} * k > clock.height)) {
    --k;
  }
  return k;
}

}  // namespace sv
