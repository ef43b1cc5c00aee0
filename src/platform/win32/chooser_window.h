// frmSetup on Win32: the modeless skin chooser with its list, the "Анимация" check box and the
// three buttons, each inside a small bordered frame that cuts off the button's outer edge.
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

class ButtonFrame;

class Win32Chooser final : public ChooserWindow, private Window {
 public:
  Win32Chooser(ToolkitContext& context, ChooserEvents& events);
  ~Win32Chooser() override;

  void setItems(const std::vector<std::string>& names) override;
  int itemCount() const override;
  void select(int index) override;
  std::optional<int> selectedIndex() const override;
  void setChecked(bool checked) override;
  bool checked() const override;
  void setApplyEnabled(bool enabled) override;
  void setEnabled(bool enabled) override;
  bool enabled() const override;
  void show() override;
  bool visible() const override;
  void close() override;
  void setFaceSource(const ChooserFaceSource* source) override;
  void faceChanged(int index) override;

  HWND windowHandle() const { return hwnd(); }
  HWND listHandle() const { return list_; }
  HWND checkHandle() const { return check_; }
  HWND buttonHandle(int index) const;
  const Display& display() const { return display_; }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Places every control by its twips at the current scale, with the font of that scale.
  void layOutControls();
  void dpiChanged(WPARAM wParam, LPARAM lParam);
  // The title bar, the list's theme and every control in the look of now.
  void takeLook();
  int textHeight() const;
  // The size a row shows a face at: the source's, smaller by a whole factor where it is taller
  // than a row allows; none without faces.
  Size shownFaceSize() const;
  int rowHeight() const;
  void drawRow(const DRAWITEMSTRUCT& item);
  enum class Mark { Unloadable, TooLarge };
  void drawMark(HDC dc, const RECT& cell, COLORREF colour, Mark mark);
  void reportRowsInView();

  ToolkitContext& context_;
  ChooserEvents& events_;
  Display display_;
  bool placed_ = false;
  Font font_;
  // Children of the dialog: the system destroys them with it.
  HWND list_ = nullptr;
  HWND check_ = nullptr;
  std::array<std::unique_ptr<ButtonFrame>, 3> frames_;
  std::array<HWND, 3> buttons_{};
  Appearance::Subscription looks_;
  const ChooserFaceSource* faces_ = nullptr;
  // Off-screen pictures of one row and of its face, kept from one row to the next.
  DibSurface rowSurface_, faceSurface_;
  Bitmap shrunk_;
  bool rowsPending_ = false;
  int reportedFirst_ = -1, reportedLast_ = -1;
};

}  // namespace sv::win
