// frmView on Win32: a borderless tool window with no taskbar button that becomes a child of the
// tray clock, with picTime as a child window that shows each finished frame from a DIB section,
// carries the date tooltip and reports the mouse.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/dib_surface.h"
#include "platform/win32/handles.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/window.h"
#include "ui/toolkit.h"

namespace sv::win {

class OverlayPicture;

class Win32Overlay final : public OverlayWindow, private Window {
 public:
  Win32Overlay(ToolkitContext& context, OverlayEvents& events);
  ~Win32Overlay() override;

  float outerWidthTwips() const override { return outerWidth_; }
  float outerHeightTwips() const override { return outerHeight_; }
  void setOuterWidthTwips(float twips) override;
  void setOuterHeightTwips(float twips) override;
  int innerWidthPixels() const override;
  int innerHeightPixels() const override;
  void setLeftTwips(float twips) override;
  void setTopTwips(float twips) override;
  void setParent(NativeWindow parent) override;

  void setPicTimeLeft(int pixels) override;
  void setPicTimeTop(int pixels) override;
  void setPicTimeWidth(int pixels) override;
  void setPicTimeHeight(int pixels) override;
  Size picTimeSize() const override { return picSize_; }
  void present(const Bitmap& frame) override;
  void setTooltip(std::string_view text) override;

  void show() override;
  bool visible() const override;
  void close() override;

  // For tests of the toolkit itself.
  HWND windowHandle() const { return hwnd(); }
  HWND picTimeHandle() const;
  const DibSurface* picTimeSurface() const;
  // The scale of the window's twips: the DPI of its monitor when it was made.
  const Display& display() const { return display_; }
  const std::string& tooltipText() const { return tooltip_; }

 private:
  void applySize();
  void applyPosition();
  void placePicTime();

  ToolkitContext& context_;
  OverlayEvents& events_;
  Display display_;
  // The design size and position, replaced when the window joins the clock.
  float outerWidth_ = 2175.0f, outerHeight_ = 1050.0f;
  float left_ = 0, top_ = 0;
  int picLeft_ = 0, picTop_ = 0;
  Size picSize_;
  std::string tooltip_;
  std::wstring tooltipWide_;
  std::unique_ptr<OverlayPicture> picTime_;
  SystemWindow tooltipWindow_;
};

}  // namespace sv::win
