// Move-only owners of Win32 handles: GDI objects, memory and window device contexts, objects
// selected into a device context, menus and kernel handles. Every kind keeps a count of the
// handles alive now, so a test can see that repeated work gives back everything it took.
#pragma once

#include <windows.h>

#include <utility>

namespace sv::win {

enum class HandleKind { Window, GdiObject, MemoryDc, WindowDc, Menu, Kernel };
inline constexpr int kHandleKindCount = 6;

// Handles of the kind that the wrappers of this file (and the window base class) hold now.
int liveHandles(HandleKind kind);

namespace detail {
void countHandle(HandleKind kind, int delta);
}  // namespace detail

// One owned handle; Traits gives its type, its kind and how it is given back.
template <typename Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {
    if (handle_) detail::countHandle(Traits::kKind, +1);
  }
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, Handle{});
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }

  void reset() {
    if (!handle_) return;
    Traits::close(handle_);
    detail::countHandle(Traits::kKind, -1);
    handle_ = Handle{};
  }
  // Gives up ownership, for a handle that the system takes over (a submenu appended to a menu).
  Handle release() {
    if (handle_) detail::countHandle(Traits::kKind, -1);
    return std::exchange(handle_, Handle{});
  }

 private:
  Handle handle_{};
};

template <typename T>
struct GdiTraits {
  using Handle = T;
  static constexpr HandleKind kKind = HandleKind::GdiObject;
  static void close(T h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  static constexpr HandleKind kKind = HandleKind::MemoryDc;
  static void close(HDC h) { DeleteDC(h); }
};
struct MenuTraits {
  using Handle = HMENU;
  static constexpr HandleKind kKind = HandleKind::Menu;
  static void close(HMENU h) { DestroyMenu(h); }
};
// A window of a system class (a tooltip, say) that no object of ours receives messages for.
struct SystemWindowTraits {
  using Handle = HWND;
  static constexpr HandleKind kKind = HandleKind::Window;
  // The system may have destroyed it already, with its owner.
  static void close(HWND h) {
    if (IsWindow(h)) DestroyWindow(h);
  }
};
struct KernelTraits {
  using Handle = HANDLE;
  static constexpr HandleKind kKind = HandleKind::Kernel;
  static void close(HANDLE h) { CloseHandle(h); }
};

using BitmapHandle = Owned<GdiTraits<HBITMAP>>;
using Font = Owned<GdiTraits<HFONT>>;
using Brush = Owned<GdiTraits<HBRUSH>>;
using Pen = Owned<GdiTraits<HPEN>>;
using MemoryDc = Owned<MemoryDcTraits>;
using Menu = Owned<MenuTraits>;
using KernelHandle = Owned<KernelTraits>;
using SystemWindow = Owned<SystemWindowTraits>;

// Which part of a window a WindowDc draws on: its client area, or all of it with its frame.
enum class DcArea { Client, Whole };

// A window's device context from GetDC (or GetWindowDC), given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND window, DcArea area = DcArea::Client)
      : window_(window), dc_(area == DcArea::Whole ? GetWindowDC(window) : GetDC(window)) {
    if (dc_) detail::countHandle(HandleKind::WindowDc, +1);
  }
  ~WindowDc() {
    if (!dc_) return;
    ReleaseDC(window_, dc_);
    detail::countHandle(HandleKind::WindowDc, -1);
  }
  WindowDc(WindowDc&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&&) = delete;
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC get() const { return dc_; }
  const RECT& dirty() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// An object selected into a device context; the object that was there before comes back when
// this goes, so a DC is never deleted with one of our objects still selected.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() { restore(); }
  Selected(Selected&& other) noexcept
      : dc_(other.dc_), previous_(std::exchange(other.previous_, nullptr)) {}
  Selected& operator=(Selected&& other) noexcept {
    if (this != &other) {
      restore();
      dc_ = other.dc_;
      previous_ = std::exchange(other.previous_, nullptr);
    }
    return *this;
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

  void restore() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    previous_ = nullptr;
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace sv::win
