/*
 * Names the two tones and picks one from a colour's luminance, leaning towards the tone shown
 * before.
 */
#include "skin/taskbar_tone.h"

#include "core/colour.h"

namespace sv {

std::string_view toneName(TaskbarTone tone) {
  return tone == TaskbarTone::Dark ? "dark" : "light";
}

std::string_view toneMemberPrefix(TaskbarTone tone) {
  return tone == TaskbarTone::Dark ? "dark." : "light.";
}

TaskbarTone taskbarTone(Pixel colour, std::optional<TaskbarTone> before) {
  const double l = relativeLuminance(colour);
  if (!before) return l < kToneSplitLuminance ? TaskbarTone::Dark : TaskbarTone::Light;
  // At luminance 0.17 a light face stays light, while one with no tone yet becomes dark.
  if (*before == TaskbarTone::Light) {
    return l < kTurnsDarkBelow ? TaskbarTone::Dark : TaskbarTone::Light;
  }
  return l > kTurnsLightAbove ? TaskbarTone::Light : TaskbarTone::Dark;
}

}  // namespace sv
