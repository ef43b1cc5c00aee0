// Light or dark: how the program's own windows (the chooser, the about box, the splash and the
// popup menu) look, decided from what the system says. The user's choice for apps
// (AppsUseLightTheme: 0 is dark, anything else or nothing is light), high contrast, which always
// wins with the system's own colours, and whether the system has the entry points of its dark
// menus and dark controls (Windows 10 1903 and later). The platform reads these and does what the
// plan says; where it cannot (no entry points), what the program paints itself still follows the
// mode and the rest stays as the system draws it.
#pragma once

#include <cstdint>
#include <string>

namespace sv {

// A DWORD value of the registry as it was read.
struct RegistryDword {
  enum class State : std::uint8_t {
    Missing,  // no such value (or no such key)
    Present,  // a REG_DWORD of four bytes
    Damaged,  // there, but of another type or size
  };
  State state = State::Missing;
  std::uint32_t value = 0;  // when Present

  static RegistryDword missing() { return {}; }
  static RegistryDword present(std::uint32_t v) { return {State::Present, v}; }
  static RegistryDword damaged() { return {State::Damaged, 0}; }
  friend bool operator==(const RegistryDword&, const RegistryDword&) = default;
};

struct AppearanceInputs {
  RegistryDword appsUseLightTheme;
  bool highContrast = false;
  // The system's dark menus and the dark themes of its controls can be asked for: the uxtheme
  // entry points behind them are there, on a build that gives them that meaning.
  bool systemDarkThemes = false;
  friend bool operator==(const AppearanceInputs&, const AppearanceInputs&) = default;
};

enum class AppearanceMode : std::uint8_t { Light, Dark, HighContrast };

// Whose colours a window paints with: the light ones it always had, the program's dark ones, or
// the system's (high contrast).
enum class Scheme : std::uint8_t { Light, Dark, System };

// What one window asks of the toolkit.
struct WindowLook {
  Scheme colours = Scheme::Light;
  // DWMWA_USE_IMMERSIVE_DARK_MODE on its title bar (a window without one never asks).
  bool darkTitleBar = false;
  // The system's dark themes for the controls it draws (the list's scroll bar), where the
  // system has them.
  bool systemDarkControls = false;
  // The program draws its buttons and check box itself, in the scheme's colours: the system
  // draws them light whatever the mode.
  bool drawsOwnControls = false;
  friend bool operator==(const WindowLook&, const WindowLook&) = default;
};

struct AppearancePlan {
  AppearanceMode mode = AppearanceMode::Light;
  WindowLook chooser;
  WindowLook about;
  WindowLook splash;  // no title bar, no controls: its colours only
  // The popup menu in the system's dark menus; otherwise it is drawn as the system draws menus.
  bool darkMenu = false;
  friend bool operator==(const AppearancePlan&, const AppearancePlan&) = default;
};

AppearanceMode appearanceMode(const AppearanceInputs& inputs);
AppearancePlan planAppearance(const AppearanceInputs& inputs);

// "light", "dark" or "high contrast"; for reports and test names.
std::string modeName(AppearanceMode mode);

}  // namespace sv
