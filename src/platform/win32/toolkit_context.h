// What every window of the toolkit shares: the module whose classes and resources it uses, the
// display's scale, the application icon, the light or dark look of the own windows, and the list
// of windows whose keyboard navigation the message loop handles (Tab between the controls of the
// chooser and the about box).
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/display.h"

namespace sv::win {

class Appearance;

struct ToolkitContext {
  HINSTANCE instance = nullptr;
  Display display{96, 96};
  HICON appIcon = nullptr;  // shared resource icon, never destroyed
  Appearance* appearance = nullptr;  // the toolkit's, for as long as any window lives
  std::vector<HWND> dialogWindows;

  void addDialogWindow(HWND hwnd) { dialogWindows.push_back(hwnd); }
  void removeDialogWindow(HWND hwnd) { std::erase(dialogWindows, hwnd); }
};

// The window classes of the toolkit.
namespace classes {
inline constexpr wchar_t kOwner[] = L"SellvantoriumOwner";
inline constexpr wchar_t kOverlay[] = L"SellvantoriumView";
inline constexpr wchar_t kPicTime[] = L"SellvantoriumPicTime";
inline constexpr wchar_t kSplash[] = L"SellvantoriumMain";
inline constexpr wchar_t kChooser[] = L"SellvantoriumSetup";
inline constexpr wchar_t kButtonFrame[] = L"SellvantoriumButtonFrame";
inline constexpr wchar_t kAbout[] = L"SellvantoriumAbout";
inline constexpr wchar_t kPicture[] = L"SellvantoriumPicture";
}  // namespace classes

// The title of the hidden owner window, by which (with its class) a later start, the installer
// and the uninstaller find the running program.
inline constexpr wchar_t kOwnerWindowTitle[] = L"Sellvantorium";

}  // namespace sv::win
