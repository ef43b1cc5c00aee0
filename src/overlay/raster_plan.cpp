#include "overlay/raster_plan.h"

#include <algorithm>
#include <cstring>

namespace sv {

void fillSurface(Bitmap& surface, Pixel colour) {
  if (surface.empty()) return;
  const std::span<Pixel> first = surface.row(0);
  constexpr std::size_t kBlock = 8;
  Pixel* __restrict p = first.data();
  std::size_t i = 0;
  for (; i + kBlock <= first.size(); i += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) p[i + k] = colour;
  }
  for (; i < first.size(); ++i) p[i] = colour;
  for (int y = 1; y < surface.height(); ++y) {
    std::memcpy(surface.row(y).data(), p, first.size_bytes());
  }
}

void RasterPlan::start(Bitmap& surface) {
  if (surface_ != &surface) shown_ = false;
  surface_ = &surface;
  count_ = 0;
  overflowed_ = false;
}

void RasterPlan::clear(Pixel colour) {
  // A clear covers every pixel, so nothing written before it would show: a colour-cycling frame
  // clears to its ground colour and at once to the cycled one, and only the second is drawn.
  if (!overflowed_) count_ = 0;
  add(Step{nullptr, nullptr, colour, 0, 0, RasterOp::Copy});
}

void RasterPlan::blit(std::int32_t x, std::int32_t y, const Bitmap& source, RasterOp op) {
  add(Step{&source, nullptr, 0, x, y, op});
}

void RasterPlan::sprite(std::int32_t x, std::int32_t y, const Bitmap& mask,
                        const Bitmap& picture) {
  add(Step{&picture, &mask, 0, x, y, RasterOp::SourceAnd});
}

void RasterPlan::add(const Step& step) {
  if (overflowed_) {
    run(*surface_, step);
    return;
  }
  if (count_ == kCapacity) {
    // Draw what is written down so far and the rest as it comes.
    for (std::size_t i = 0; i < count_; ++i) run(*surface_, steps_[i]);
    overflowed_ = true;
    shown_ = false;
    run(*surface_, step);
    return;
  }
  steps_[count_++] = step;
}

bool RasterPlan::finish() {
  if (overflowed_) {
    ++framesDrawn_;
    return true;
  }
  if (shown_ && count_ == shownCount_ &&
      std::equal(steps_.begin(), steps_.begin() + count_, shownSteps_.begin())) {
    return false;
  }
  for (std::size_t i = 0; i < count_; ++i) run(*surface_, steps_[i]);
  std::copy(steps_.begin(), steps_.begin() + count_, shownSteps_.begin());
  shownCount_ = count_;
  shown_ = true;
  ++framesDrawn_;
  return true;
}

void RasterPlan::run(Bitmap& surface, const Step& step) {
  if (step.mask) {
    blitSprite(surface, step.x, step.y, *step.mask, *step.source);
  } else if (step.source) {
    sv::blit(surface, step.x, step.y, *step.source, step.op);
  } else {
    fillSurface(surface, step.colour);
  }
}

}  // namespace sv
