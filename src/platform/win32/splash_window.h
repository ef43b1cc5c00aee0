// frmMain on Win32: the black splash with its dark-green frame and labels, shown while the
// overlay reloads (in the colours of the look, platform/win32/appearance.h). It has no caption
// and a thin fixed border.
#pragma once

#include <windows.h>

#include "platform/win32/appearance.h"
#include "platform/win32/handles.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/window.h"
#include "ui/toolkit.h"

namespace sv::win {

class Win32Splash final : public SplashWindow, private Window {
 public:
  explicit Win32Splash(ToolkitContext& context);
  ~Win32Splash() override;

  void show() override;
  void hide() override;
  bool visible() const override;

  HWND windowHandle() const { return hwnd(); }
  // The scale it is laid out at: the DPI of its monitor.
  const Display& display() const { return display_; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void paint();
  void makeFonts();

  ToolkitContext& context_;
  Display display_;
  bool placed_ = false;
  Font titleFont_, loadFont_, plainFont_;
  Appearance::Subscription looks_;
};

}  // namespace sv::win
