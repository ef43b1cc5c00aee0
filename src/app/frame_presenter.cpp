#include "app/frame_presenter.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace sv {
namespace {

// Compared here rather than by memcmp, which std::ranges::equal becomes: the C runtime under Wine
// compares byte by byte, and this runs every tick over the whole frame.
bool samePixels(std::span<const Pixel> a, std::span<const Pixel> b) {
  const std::size_t n = a.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    if (((a[i] ^ b[i]) | (a[i + 1] ^ b[i + 1]) | (a[i + 2] ^ b[i + 2]) | (a[i + 3] ^ b[i + 3])) !=
        0) {
      return false;
    }
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool FramePresenter::present(OverlayWindow& window, const Bitmap& frame) {
  const bool sameSize = onScreen_.size() == frame.size();
  if (!stale_ && sameSize && samePixels(onScreen_.pixels(), frame.pixels())) return false;
  if (sameSize) {
    std::ranges::copy(frame.pixels(), onScreen_.pixels().begin());
  } else {
    onScreen_ = frame;
  }
  stale_ = false;
  ++presented_;
  window.present(frame);
  return true;
}

}  // namespace sv
