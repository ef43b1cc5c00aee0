// Dark and light taskbars, and which of a skin's sets of pictures each one shows.
//
// A package may carry, besides the pictures every reader of the format loads (the first set), a
// set of the same pictures drawn again for dark taskbars, or for light ones: members whose names
// are a first-set name behind the prefix "dark." or "light." ("dark.back.bmp", "dark.7.bmp",
// "dark.upani3m.bmp"). A reader that knows nothing of them extracts them with the rest and never
// asks for them, so the package loads there exactly as it always did. A picture of such a set
// stands in for the first-set picture of its name, on a taskbar of its kind, where the first set
// has that picture and the two are of one size; every other picture comes from the first set.
//
// The kind of a taskbar comes from the relative luminance of its colour: dark where white text
// reads better on it than black text, light where black reads better. A face that shows one
// kind's set keeps it until the other kind's text would read clearly better (by a quarter), so
// that a translucent taskbar over a changing wallpaper, whose colour wavers about the middle,
// does not switch the face back and forth.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/bitmap.h"

namespace sv {

enum class TaskbarTone : std::uint8_t { Light, Dark };
inline constexpr std::array<TaskbarTone, 2> kTaskbarTones = {TaskbarTone::Light,
                                                             TaskbarTone::Dark};
inline constexpr std::size_t toneIndex(TaskbarTone tone) {
  return static_cast<std::size_t>(tone);
}

// "light" or "dark": the folder of a source that holds the set, and the prefix's word.
std::string_view toneName(TaskbarTone tone);
// The prefix of the members of a kind's set: "light." or "dark.".
std::string_view toneMemberPrefix(TaskbarTone tone);

// The relative luminance below which a taskbar with no kind yet is dark: where black and white
// text stand out from it equally (0.05 / (L + 0.05) = (L + 0.05) / 1.05).
inline constexpr double kToneSplitLuminance = 0.179;
// A light face's taskbar turns dark below this luminance, a dark face's turns light above the
// other: where the other colour of text reads 25 % better than the one the face's set was drawn
// for ((L + 0.05)^2 / 0.0525 of 0.8 and 1.25).
inline constexpr double kTurnsDarkBelow = 0.155;
inline constexpr double kTurnsLightAbove = 0.206;

// The kind of a taskbar of `colour` for a face that showed `before` (none: no kind yet).
TaskbarTone taskbarTone(Pixel colour, std::optional<TaskbarTone> before = std::nullopt);

}  // namespace sv
