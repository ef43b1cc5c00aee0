// The recipes of the project's skins, one function each.
#pragma once

#include "forge.h"

namespace sv::forge {

// "amber": four glow tubes with orange figures, HH:MM, and neon lamps that blink, 65 x 24.
SkinSource makeAmberSkin();

// "analog": a round dial whose hands follow the hour, the minute and the second, and HH:MM
// beside it on the taskbar itself; a set for dark taskbars, 66 x 24.
SkinSource makeAnalogSkin();

// "duo": large HH:MM straight on the taskbar over a line that fills with the seconds, as large as
// the clock of a taskbar of today; black on light taskbars, white on dark ones, 88 x 40.
SkinSource makeDuoSkin();

// "example": a dark 80 x 24 panel with seven-segment digits HH:MM:SS, blinking colons (top loop),
// a light sweep (bottom loop), hour ticks (24 frames) and a seconds bar (60 frames) under the
// digits, and a border whose colour follows the minute (30 frames, folded) over them.
SkinSource makeExampleSkin();

// "ink": bold H:MM straight on the taskbar, black on light taskbars and white on dark ones, on a
// transparent 44 x 19 face.
SkinSource makeInkSkin();

// "lcd": a pocket LCD, black HH:MM:SS on a backlight that slowly cycles from gold to apricot,
// 84 x 24.
SkinSource makeLcdSkin();

// "night": pale HH:MM over a twinkling starry sky, a moon that follows the hours through its
// phases and a shooting star, 80 x 24.
SkinSource makeNightSkin();

// "orbit": a pill-shaped dial, HH:MM in the middle, the hour, the minutes and a running seconds
// dot on a track round its edge, 88 x 21.
SkinSource makeOrbitSkin();

}  // namespace sv::forge
