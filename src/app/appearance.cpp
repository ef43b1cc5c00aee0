#include "app/appearance.h"

namespace sv {

AppearanceMode appearanceMode(const AppearanceInputs& inputs) {
  if (inputs.highContrast) return AppearanceMode::HighContrast;
  // Only a value that says 0 asks for dark; a missing or damaged one leaves the windows as they
  // always were.
  const RegistryDword& v = inputs.appsUseLightTheme;
  if (v.state == RegistryDword::State::Present && v.value == 0) return AppearanceMode::Dark;
  return AppearanceMode::Light;
}

AppearancePlan planAppearance(const AppearanceInputs& inputs) {
  AppearancePlan plan;
  plan.mode = appearanceMode(inputs);
  switch (plan.mode) {
    case AppearanceMode::Light:
      break;  // everything as the system draws it, in the colours the windows always had
    case AppearanceMode::HighContrast: {
      const WindowLook system{Scheme::System, false, false, false};
      plan.chooser = plan.about = plan.splash = system;
      break;
    }
    case AppearanceMode::Dark: {
      // The title bar's attribute is the window manager's, apart from the uxtheme entry points:
      // a system that does not know it ignores it.
      const bool themes = inputs.systemDarkThemes;
      plan.chooser = {Scheme::Dark, true, themes, true};
      plan.about = {Scheme::Dark, true, themes, true};
      plan.splash = {Scheme::Dark, false, false, false};
      plan.darkMenu = themes;
      break;
    }
  }
  return plan;
}

std::string modeName(AppearanceMode mode) {
  switch (mode) {
    case AppearanceMode::Light:
      return "light";
    case AppearanceMode::Dark:
      return "dark";
    case AppearanceMode::HighContrast:
      return "high contrast";
  }
  return "light";
}

}  // namespace sv
