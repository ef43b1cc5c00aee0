/*
 * Keeps a picture in a 32-bit DIB section that GDI can draw on through the memory DC and code can
 * reach through bits_. resize() must succeed first; until then the drawing calls do nothing.
 * Methods that touch the pixels directly call GdiFlush() first, so that batched GDI drawing has
 * finished.
 */
#include "platform/win32/dib_surface.h"

#include <algorithm>

namespace sv::win {

namespace {
// Turns 0x00112233 into 0x00332211 and clears the top byte; a second call restores the colour.
constexpr std::uint32_t swapRedBlue(std::uint32_t p) {
  return (p & 0x0000FF00u) | ((p & 0x000000FFu) << 16) | ((p >> 16) & 0x000000FFu);
}
}  // namespace

bool DibSurface::resize(int width, int height) {
  // An unchanged size keeps the pixels; any other call discards them.
  if (width == width_ && height == height_ && (bitmap_ || width <= 0 || height <= 0)) return true;
  // GDI does not delete a bitmap that is still selected, so the selection goes first.
  selected_.restore();
  bitmap_.reset();
  bits_ = nullptr;
  // Zeroed before the new bitmap is tried, so a failure leaves an empty surface.
  width_ = height_ = 0;
  if (width <= 0 || height <= 0) return true;
  if (!dc_) dc_ = MemoryDc(CreateCompatibleDC(nullptr));
  if (!dc_) return false;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, so row y is at y * width
  info.bmiHeader.biPlanes = 1;
  // At four bytes a pixel the rows need no padding, so the stride is exactly width.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ =
      win::BitmapHandle(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_ || !bits) {
    bitmap_.reset();
    return false;
  }
  bits_ = static_cast<std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  selected_ = Selected(dc_.get(), bitmap_.get());
  return true;
}

void DibSurface::copyFrom(const Bitmap& frame) {
  if (!bits_) return;
  // GDI may still be drawing into the section from an earlier call.
  GdiFlush();
  const int w = std::min(width_, frame.width());
  const int h = std::min(height_, frame.height());
  for (int y = 0; y < h; ++y) {
    const auto source = frame.row(y);
    std::uint32_t* target = bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = 0; x < w; ++x) target[x] = swapRedBlue(source[static_cast<std::size_t>(x)]);
  }
}

void DibSurface::fill(COLORREF colour) {
  if (!bits_) return;
  GdiFlush();
  std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            swapRedBlue(colour));
}

void DibSurface::paintTo(HDC target, int x, int y) const {
  if (!bits_) return;
  BitBlt(target, x, y, width_, height_, dc_.get(), 0, 0, SRCCOPY);
}

bool DibSurface::paintFrom(HDC source, int x, int y, DWORD rop) {
  if (!bits_ || !source) return false;
  return BitBlt(dc_.get(), 0, 0, width_, height_, source, x, y, rop) != FALSE;
}

void DibSurface::copyTo(Bitmap& out) const {
  // An empty surface therefore gives a bitmap of size 0 by 0.
  out.resize(width_, height_);
  if (!bits_) return;
  GdiFlush();
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* source =
        bits_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    const auto target = out.row(y);
    for (int x = 0; x < width_; ++x) {
      target[static_cast<std::size_t>(x)] = swapRedBlue(source[x]) & 0x00FFFFFFu;
    }
  }
}

Pixel DibSurface::pixel(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
  GdiFlush();
  return swapRedBlue(bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)]);
}

}  // namespace sv::win
