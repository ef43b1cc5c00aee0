// The recipes of the project's skins, one function each.
#pragma once

#include "forge.h"

namespace sv::forge {

// "example": a dark 80 x 24 panel with seven-segment digits HH:MM:SS, blinking colons (top loop),
// a light sweep (bottom loop), hour ticks (24 frames) and a seconds bar (60 frames) under the
// digits, and a border whose colour follows the minute (30 frames, folded) over them.
SkinSource makeExampleSkin();

}  // namespace sv::forge
