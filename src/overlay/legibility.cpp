#include "overlay/legibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/colour.h"
#include "overlay/next_change.h"
#include "overlay/render_frame.h"

namespace sv {
namespace {

// The face of `state` after `ticks` ticks at `time`, on picTime with a margin of
// kDigitSurround pixels of `ground` all round.
Bitmap composedOn(SkinState state, const SkinImages& images, Size composition, Pixel ground,
                  bool animation, const LocalTime& time, int ticks) {
  OverlaySurfaces surfaces;
  prepareSurfaces(surfaces, composition,
                  Size{composition.width + 2 * kDigitSurround,
                       composition.height + 2 * kDigitSurround});
  if (ticks > 1) advanceCounters(state, animation, ticks - 1);
  const FixedClock clock(time);
  SplitMixRandom random;
  renderFrame(FrameInputs{state, images, animation, clock, random, ground}, surfaces);
  return surfaces.picTime;
}

double medianLuminance(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The luminance of the digits' strokes: their pixels split in two by lightness where the two
// parts lie furthest apart (the split of least variance within the parts, on the logarithm of
// L + 0.05, the scale contrast ratios are made on), and of the part that stands further from
// `around`, the median. A glow or a soft edge that blends the strokes into their ground is the
// other part. A part of fewer than a tenth of the pixels is specks, not strokes.
double strokeLuminance(std::vector<double> ink, double around) {
  std::sort(ink.begin(), ink.end());
  const std::size_t n = ink.size();
  std::vector<double> log(n), prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    log[i] = std::log(ink[i] + 0.05);
    prefix[i + 1] = prefix[i] + log[i];
  }
  // Between-class variance for a split before index k, at its largest.
  std::size_t split = 0;
  double best = 0.0;
  for (std::size_t k = 1; k < n; ++k) {
    const double wLow = static_cast<double>(k), wHigh = static_cast<double>(n - k);
    const double meanLow = prefix[k] / wLow, meanHigh = (prefix[n] - prefix[k]) / wHigh;
    const double between = wLow * wHigh * (meanHigh - meanLow) * (meanHigh - meanLow);
    if (between > best) {
      best = between;
      split = k;
    }
  }
  const auto medianOf = [&ink](std::size_t from, std::size_t to) {
    return ink[from + (to - from) / 2];
  };
  if (split == 0) return medianOf(0, n);
  const double low = medianOf(0, split), high = medianOf(split, n);
  const bool lowIsFurther = contrastRatio(low, around) > contrastRatio(high, around);
  const std::size_t lowCount = split, highCount = n - split;
  if (lowIsFurther) return lowCount * 10 >= n ? low : high;
  return highCount * 10 >= n ? high : low;
}

}  // namespace

std::optional<double> digitContrast(const SkinState& state, const SkinImages& images,
                                    Size composition, Pixel ground, bool animationEnabled,
                                    const LocalTime& time, int ticks) {
  const Bitmap with =
      composedOn(state, images, composition, ground, animationEnabled, time, ticks);
  SkinState none = state;
  for (FixedField* on : {&none.settings.hoursOn, &none.settings.minutesOn,
                         &none.settings.secondsOn}) {
    on->assign("0");
  }
  const Bitmap without =
      composedOn(none, images, composition, ground, animationEnabled, time, ticks);
  if (with.empty() || with.size() != without.size()) return std::nullopt;

  const int w = with.width(), h = with.height();
  std::vector<double> ink, around;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (with.at(x, y) != without.at(x, y)) {
        ink.push_back(relativeLuminance(with.at(x, y)));
        continue;
      }
      bool near = false;
      for (int dy = -kDigitSurround; dy <= kDigitSurround && !near; ++dy) {
        for (int dx = -kDigitSurround; dx <= kDigitSurround && !near; ++dx) {
          const int nx = x + dx, ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < w && ny < h && with.at(nx, ny) != without.at(nx, ny);
        }
      }
      if (near) around.push_back(relativeLuminance(with.at(x, y)));
    }
  }
  if (ink.empty() || around.empty()) return std::nullopt;
  const double surround = medianLuminance(around);
  return contrastRatio(strokeLuminance(std::move(ink), surround), surround);
}

std::optional<double> leastDigitContrast(const SkinState& state, const SkinImages& images,
                                         Size composition, Pixel ground, bool animationEnabled,
                                         std::span<const LocalTime> times) {
  std::optional<double> least;
  const auto take = [&least](std::optional<double> c) {
    if (c && (!least || *c < *least)) least = c;
  };
  for (const LocalTime& t : times) {
    take(digitContrast(state, images, composition, ground, animationEnabled, t));
  }
  if (animationEnabled && !times.empty()) {
    for (int second = 1; second <= 60; ++second) {
      take(digitContrast(state, images, composition, ground, true, times.front(),
                         1 + second * 1000 / kRenderTickMs));
    }
  }
  return least;
}

}  // namespace sv
