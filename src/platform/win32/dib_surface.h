// An off-screen 32-bit DIB section with its memory device context: the visible surfaces keep
// their picture here and WM_PAINT copies it to the screen, so nothing half-drawn is ever seen.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/bitmap.h"
#include "platform/win32/handles.h"

namespace sv::win {

class DibSurface {
 public:
  DibSurface() = default;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // Gives the surface this size; reallocates only when the size changes. A size of zero or less
  // frees the bitmap. False when the bitmap could not be made.
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // The memory DC with the bitmap selected; null before the first successful resize.
  HDC dc() const { return dc_.get(); }

  // Copies `frame` in at the top-left corner, clipped to the surface. The frame's pixels are
  // 0x00BBGGRR, the DIB's are 0x00RRGGBB: red and blue swap places on the way.
  void copyFrom(const Bitmap& frame);
  void fill(COLORREF colour);
  // Copies the whole surface to `target` at (x, y).
  void paintTo(HDC target, int x, int y) const;
  // Fills the surface from `source` at (x, y) of that device context (a screen read).
  bool paintFrom(HDC source, int x, int y, DWORD rop = SRCCOPY);
  // The whole surface into `out`, sized to it, as 0x00BBGGRR.
  void copyTo(Bitmap& out) const;
  // One pixel as 0x00BBGGRR, for tests; black outside the surface.
  Pixel pixel(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* bits_ = nullptr;  // top-down rows, owned by bitmap_
  // Declared in this order so that the selection is undone before the bitmap and the DC go.
  MemoryDc dc_;
  win::BitmapHandle bitmap_;
  Selected selected_{nullptr, nullptr};
};

}  // namespace sv::win
