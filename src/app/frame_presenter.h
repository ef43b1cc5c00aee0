// What one face window shows. Every tick composes a whole frame, but most faces change a few
// times a second at most; the presenter remembers the frame the window shows and hands a new one
// over only when a pixel differs from it, or when the window has lost its picture. One presenter
// belongs to one face window.
#pragma once

#include <cstdint>

#include "core/bitmap.h"
#include "ui/toolkit.h"

namespace sv {

class FramePresenter {
 public:
  // Presents `frame` on `window` unless the window shows that very picture already; true when
  // the frame went out. Allocates only when the frame's size differs from the last one's.
  bool present(OverlayWindow& window, const Bitmap& frame);
  // The window no longer shows the last frame (it is new, was resized, or made its surface
  // anew): the next frame is presented whatever it holds.
  void repaintNeeded() { stale_ = true; }

  bool stale() const { return stale_; }
  // The frame the window shows, as far as this presenter knows.
  const Bitmap& onScreen() const { return onScreen_; }
  std::int64_t framesPresented() const { return presented_; }

 private:
  Bitmap onScreen_;
  bool stale_ = true;
  std::int64_t presented_ = 0;
};

}  // namespace sv
