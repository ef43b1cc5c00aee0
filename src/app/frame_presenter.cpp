#include "app/frame_presenter.h"

#include <algorithm>

namespace sv {

bool FramePresenter::present(OverlayWindow& window, const Bitmap& frame) {
  const bool sameSize = onScreen_.size() == frame.size();
  if (!stale_ && sameSize && std::ranges::equal(onScreen_.pixels(), frame.pixels())) return false;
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
