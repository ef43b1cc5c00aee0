// The light or dark look of the program's own windows, as one table over what the system says.
#include "app/appearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sv {
namespace {

// A window's look in a few letters: its colours (L light, D dark, S the system's), then "t" for a
// dark title bar, "c" for the system's dark controls, "o" for buttons drawn by the program.
std::string lookText(const WindowLook& w) {
  std::string s(1, w.colours == Scheme::Light ? 'L' : w.colours == Scheme::Dark ? 'D' : 'S');
  if (w.darkTitleBar) s += 't';
  if (w.systemDarkControls) s += 'c';
  if (w.drawsOwnControls) s += 'o';
  return s;
}

std::string planText(const AppearancePlan& p) {
  return modeName(p.mode) + ": chooser " + lookText(p.chooser) + ", about " + lookText(p.about) +
         ", splash " + lookText(p.splash) + ", menu " + (p.darkMenu ? "dark" : "system");
}

TEST(Appearance, EachValueWithAndWithoutHighContrastAndTheSystemsDarkThemes) {
  const RegistryDword dark = RegistryDword::present(0), light = RegistryDword::present(1);
  const RegistryDword missing = RegistryDword::missing(), damaged = RegistryDword::damaged();
  struct Row {
    RegistryDword value;
    bool highContrast;
    bool systemThemes;
    const char* plan;
  };
  const char* const kLight = "light: chooser L, about L, splash L, menu system";
  const char* const kSystem = "high contrast: chooser S, about S, splash S, menu system";
  const std::vector<Row> rows = {
      // Dark: the title bars ask for dark whatever the system has; the menu and the list's scroll
      // bar only where the system's dark themes are there; the buttons and the check box are the
      // program's own either way.
      {dark, false, true, "dark: chooser Dtco, about Dtco, splash D, menu dark"},
      {dark, false, false, "dark: chooser Dto, about Dto, splash D, menu system"},
      {dark, true, true, kSystem},
      {dark, true, false, kSystem},
      // Light, and anything that is not a clear 0: as the windows always were.
      {light, false, true, kLight},
      {light, false, false, kLight},
      {light, true, true, kSystem},
      {light, true, false, kSystem},
      {missing, false, true, kLight},
      {missing, false, false, kLight},
      {missing, true, true, kSystem},
      {missing, true, false, kSystem},
      {damaged, false, true, kLight},
      {damaged, false, false, kLight},
      {damaged, true, true, kSystem},
      {damaged, true, false, kSystem},
      // Any value but 0 is light, as the system reads it.
      {RegistryDword::present(2), false, true, kLight},
      {RegistryDword::present(0xFFFFFFFFu), false, false, kLight},
  };
  for (const Row& r : rows) {
    const AppearanceInputs in{r.value, r.highContrast, r.systemThemes};
    SCOPED_TRACE(testing::Message()
                 << "state " << static_cast<int>(r.value.state) << " value " << r.value.value
                 << " high contrast " << r.highContrast << " system themes " << r.systemThemes);
    EXPECT_EQ(planText(planAppearance(in)), r.plan);
    EXPECT_EQ(appearanceMode(in), planAppearance(in).mode);
  }
}

TEST(Appearance, TheSameInputsGiveTheSamePlanAndAChangeOfModeChangesIt) {
  // The toolkit redraws its windows only when the plan changes: equal inputs must compare equal.
  const AppearanceInputs a{RegistryDword::present(0), false, true};
  EXPECT_EQ(planAppearance(a), planAppearance(a));
  AppearanceInputs b = a;
  b.appsUseLightTheme = RegistryDword::present(1);
  EXPECT_NE(planAppearance(a), planAppearance(b));
  b = a;
  b.highContrast = true;
  EXPECT_NE(planAppearance(a), planAppearance(b));
  // A damaged value and a missing one look the same.
  EXPECT_EQ(planAppearance({RegistryDword::damaged(), false, true}),
            planAppearance({RegistryDword::missing(), false, true}));
}

}  // namespace
}  // namespace sv
