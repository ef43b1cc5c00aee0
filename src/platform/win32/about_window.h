// frmAbout on Win32: the product name, the maker's lines, the Ok button and the small animation
// view, which shows the four frame bitmaps of the resources scaled down with HALFTONE; in the
// colours of the look (platform/win32/appearance.h).
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "platform/win32/appearance.h"
#include "platform/win32/dib_surface.h"
#include "platform/win32/handles.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/window.h"
#include "ui/toolkit.h"

namespace sv::win {

class AnimationView;

class Win32About final : public AboutWindow, private Window {
 public:
  Win32About(ToolkitContext& context, AboutEvents& events);
  ~Win32About() override;

  void showFrame(int index) override;
  void show() override;
  bool visible() const override;
  void close() override;

  HWND windowHandle() const { return hwnd(); }
  HWND okHandle() const { return ok_; }
  // The animation view's picture, for tests.
  const DibSurface* viewSurface() const;
  HWND viewHandle() const;
  const Display& display() const { return display_; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void paint();
  void makeFonts();
  // Places the Ok button and the view by their twips at the current scale.
  void layOutControls();
  void dpiChanged(WPARAM wParam, LPARAM lParam);
  // The title bar, the button and the view in the look of now.
  void takeLook();

  ToolkitContext& context_;
  AboutEvents& events_;
  Display display_;
  int lastFrame_ = -1;
  bool placed_ = false;
  Font boldFont_, plainFont_, linkFont_;
  HWND ok_ = nullptr;
  std::unique_ptr<AnimationView> view_;
  std::array<win::BitmapHandle, 4> frames_;
  // Loaded when the view first grows beyond the frames' size.
  std::array<win::BitmapHandle, 4> largeFrames_;
  MemoryDc frameDc_;
  Appearance::Subscription looks_;
};

}  // namespace sv::win
