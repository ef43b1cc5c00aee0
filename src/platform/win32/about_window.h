// frmAbout on Win32: the product name, the maker's lines, the Ok button and the small animation
// view, which shows the four frame bitmaps of the resources scaled down with HALFTONE. The lines
// and Ok go where the layout of app/dialog_layout.h puts them for the texts of its language,
// measured with their fonts at the box's DPI; in the colours of the look
// (platform/win32/appearance.h).
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "app/dialog_layout.h"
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
  Win32About(ToolkitContext& context, AboutEvents& events, const Texts& texts);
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
  // Where the lines, Ok and the view are now, in pixels.
  const AboutLayout& layout() const { return layout_; }
  // Each line's text and font, in the order of AboutLabel.
  std::string_view labelText(AboutLabel label) const;
  HFONT labelFont(AboutLabel label) const;
  HFONT okFont() const { return fonts_.plain.get(); }
  // What the layout would be at `display`'s scale, the texts measured with that scale's fonts.
  AboutLayout layoutAt(const Display& display) const;

 private:
  struct Fonts {
    Font bold, plain, link;
    HFONT of(AboutLabel label) const;
  };
  Fonts fontsAt(const Display& display) const;
  AboutLayout layoutWith(const Display& display, const Fonts& fonts) const;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void paint();
  // The fonts and the layout of the current scale.
  void takeScale(const Display& display);
  // Places the Ok button and the view where the layout says.
  void layOutControls();
  void dpiChanged(WPARAM wParam, LPARAM lParam);
  // The title bar, the button and the view in the look of now.
  void takeLook();

  ToolkitContext& context_;
  AboutEvents& events_;
  const Texts& texts_;
  BYTE charset_;
  Display display_;
  AboutLayout layout_;
  int lastFrame_ = -1;
  bool placed_ = false;
  Fonts fonts_;
  HWND ok_ = nullptr;
  std::unique_ptr<AnimationView> view_;
  std::array<win::BitmapHandle, 4> frames_;
  // Loaded when the view first grows beyond the frames' size.
  std::array<win::BitmapHandle, 4> largeFrames_;
  MemoryDc frameDc_;
  Appearance::Subscription looks_;
};

}  // namespace sv::win
