// frmSetup on Win32: the modeless skin chooser with its list, the animation check box and the
// three buttons, each inside a small bordered frame that cuts off the button's outer edge. Its
// controls go where the layout of app/dialog_layout.h puts them for the texts of its language,
// measured with their font at the dialog's DPI.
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

class ButtonFrame;

class Win32Chooser final : public ChooserWindow, private Window {
 public:
  Win32Chooser(ToolkitContext& context, ChooserEvents& events, const Texts& texts);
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
  // Where the controls are now, in pixels (the design's, fitted to the size it has).
  const ChooserLayout& layout() const { return layout_; }
  // The font of the captions.
  HFONT captionFont() const { return font_.get(); }
  // What the layout would be at `display`'s scale, the texts measured with that scale's font.
  ChooserLayout layoutAt(const Display& display) const;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  Font captionFontAt(const Display& display) const;
  ChooserLayout layoutWith(const Display& display, HFONT captionFont) const;
  // The fonts and the layout of the current scale.
  void takeScale(const Display& display);
  // Places every control where the layout says, with the fonts of the scale.
  void layOutControls();
  void dpiChanged(WPARAM wParam, LPARAM lParam);
  // The title bar, the list's theme and every control in the look of now.
  void takeLook();
  Font listFontAt(const Display& display) const;
  // The size a row shows a face at: the source's, smaller by a whole factor where it is taller
  // than a row allows; none without faces.
  Size shownFaceSizeAt(const Display& display) const;
  Size shownFaceSize() const { return shownFaceSizeAt(display_); }
  int rowHeightAt(const Display& display, HFONT listFont) const;
  int rowHeight() const;
  // The list's size for `rows` rows of faces and names, and the list's least height.
  PixelSize listNeedAt(const Display& display, HFONT listFont, int rows) const;
  int leastListHeight(const Display& display, HFONT listFont) const;
  // The client size it opens at on a monitor of `display`'s scale.
  PixelSize openingClientAt(const Display& display) const;
  // Before it is first shown: as large as its names and faces need.
  void fitToContents();
  // The controls placed for the client size it has now.
  void relayOut();
  // Its client size at another DPI: the user's scaled, or the opening size there.
  SIZE clientAtDpi(int dpi) const;
  void drawRow(const DRAWITEMSTRUCT& item);
  enum class Mark { Unloadable, TooLarge };
  void drawMark(HDC dc, const RECT& cell, COLORREF colour, Mark mark);
  void reportRowsInView();

  ToolkitContext& context_;
  ChooserEvents& events_;
  const Texts& texts_;
  // The character set of the captions; the list shows file names, in the system's own.
  BYTE charset_;
  Display display_;
  bool placed_ = false;
  Font font_;
  Font listFont_;
  // The layout of the design for the texts at this scale, and that layout fitted to the size the
  // chooser has now.
  ChooserLayout design_, layout_;
  bool userSized_ = false;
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
