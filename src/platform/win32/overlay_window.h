// frmView on Win32: a borderless tool window with no taskbar button that becomes a child of the
// tray clock, with picTime as a child window that shows each finished frame from a DIB section,
// carries the date tooltip and reports the mouse. Where no clock window exists it stays a
// top-level window over the clock's rectangle: top-most, never activated, raised again above the
// taskbar. Its window text (and picTime's) is the time for screen readers, and its accessible
// object adds the date as help text (accessible_face.h).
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

  void joinClock(NativeWindow clock, Size size) override;
  void coverRect(const ScreenRect& rect) override;
  void keepAbove(NativeWindow taskbar) override;
  void hide() override;
  void setAccessibleName(std::string_view text) override;
  void setAccessibleHelp(std::string_view text) override;

  // For tests of the toolkit itself.
  HWND windowHandle() const { return hwnd(); }
  HWND picTimeHandle() const;
  const DibSurface* picTimeSurface() const;
  // The scale of the window's twips: the DPI of its monitor when it was made.
  const Display& display() const { return display_; }
  const std::string& tooltipText() const { return tooltip_; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void applySize();
  void applyPosition();
  void placePicTime();
  // From a child of the clock to a top-level window, or back; the styles change with it.
  void becomeTopLevel();
  void becomeChild(HWND parent);
  // Lets the activation go when the face has it.
  void dropActivation();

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
  std::wstring accessibleName_;
  std::wstring accessibleHelp_;
  bool topLevelFace_ = false;  // placed by coverRect
  std::unique_ptr<OverlayPicture> picTime_;
  SystemWindow tooltipWindow_;
};

}  // namespace sv::win
