/*
 * Works out a colour for a clock face's margins from the screen pixels around the clock.
 * backdropReadRect gives the caller the rectangle to read; pickBackdropColour then takes those
 * pixels with the same rectangle and site. Both derive the ring from ringBounds, so the area read
 * and the area sampled agree. No state is kept between calls.
 */
#include "overlay/backdrop.h"

#include <algorithm>
#include <array>

namespace sv {
namespace {

BackdropRect grown(const BackdropRect& r, std::int64_t by) {
  const auto clamp32 = [](std::int64_t v) {
    // The 64-bit `by` widens each sum, so an edge near the 32-bit limits saturates instead of
    // overflowing.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {clamp32(r.left - by), clamp32(r.top - by), clamp32(r.right + by), clamp32(r.bottom + by)};
}

BackdropRect intersection(const BackdropRect& a, const BackdropRect& b) {
  // Rectangles that do not meet give right <= left or bottom <= top, which empty() reports.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool contains(const BackdropRect& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Where the ring may lie: around the clock, within the taskbar and its monitor.
BackdropRect ringBounds(const BackdropSite& site) {
  // A clock spanning columns 100 to 200 grows by 1 + 3 to 96 to 204.
  BackdropRect r = intersection(grown(site.clock, kBackdropGap + kBackdropDepth), site.taskbar);
  if (site.monitor) r = intersection(r, *site.monitor);
  return r;
}

}  // namespace

std::optional<BackdropRect> backdropReadRect(const BackdropSite& site) {
  if (site.clock.empty() || site.taskbar.empty()) return std::nullopt;
  const BackdropRect r = ringBounds(site);
  if (r.empty()) return std::nullopt;
  // Nothing is left when the bounds lie wholly in the part next to the clock that is skipped.
  const BackdropRect inner = grown(site.clock, kBackdropGap);
  if (r.left >= inner.left && r.top >= inner.top && r.right <= inner.right &&
      r.bottom <= inner.bottom) {
    return std::nullopt;
  }
  return r;
}

std::optional<Pixel> pickBackdropColour(const Bitmap& pixels, const BackdropRect& area,
                                        const BackdropSite& site,
                                        std::span<const BackdropRect> ourFaces) {
  if (area.empty() || std::int64_t{area.right} - area.left != pixels.width() ||
      std::int64_t{area.bottom} - area.top != pixels.height()) {
    return std::nullopt;
  }
  // Cutting to `area` keeps every row and column index below inside the bitmap.
  const BackdropRect bounds = intersection(ringBounds(site), area);
  if (bounds.empty()) return std::nullopt;
  const BackdropRect inner = grown(site.clock, kBackdropGap);

  std::array<std::array<std::uint32_t, 256>, 3> counts{};
  std::size_t n = 0;
  for (std::int32_t y = bounds.top; y < bounds.bottom; ++y) {
    const std::span<const Pixel> row = pixels.row(y - area.top);
    for (std::int32_t x = bounds.left; x < bounds.right; ++x) {
      if (contains(inner, x, y)) {
        // With inner.right at 201, x becomes 200 and the loop's increment resumes at 201.
        x = std::max(x, inner.right - 1);  // on to the ring's far side of this row
        continue;
      }
      if (std::ranges::any_of(ourFaces, [&](const BackdropRect& f) { return contains(f, x, y); })) {
        continue;
      }
      const Pixel p = row[static_cast<std::size_t>(x - area.left)];
      ++counts[0][redOf(p)];
      ++counts[1][greenOf(p)];
      ++counts[2][blueOf(p)];
      ++n;
    }
  }
  // This also keeps n - 1 below from wrapping at zero.
  if (n < kMinBackdropSamples) return std::nullopt;

  // The lower median of each channel: the value of the ((n - 1) / 2)-th pixel in order.
  const std::size_t middle = (n - 1) / 2;
  std::array<std::uint8_t, 3> median{};
  for (std::size_t c = 0; c < 3; ++c) {
    std::size_t seen = 0;
    for (std::size_t v = 0; v < 256; ++v) {
      seen += counts[c][v];
      // With n = 12, middle is 5, so the sixth smallest value is taken.
      if (seen > middle) {
        median[c] = static_cast<std::uint8_t>(v);
        break;
      }
    }
  }
  // The channels are ranked separately, so the result may be a colour that no sampled pixel has.
  return rgb(median[0], median[1], median[2]);
}

}  // namespace sv
