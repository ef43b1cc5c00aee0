// The skins the end-to-end scenarios switch between, drawn here and packed with qxskin's packer:
// "alpha.qxs" (teal with yellow digits) and "beta.qxs" (maroon with white digits, and sixty large
// invisible animation frames that make its load take long enough to see the splash). Their
// ground colours are plain so a screenshot tells which skin the clock shows.
#pragma once

#include <filesystem>
#include <string>

#include "core/bitmap.h"

namespace sv::e2e {

struct FixtureSkin {
  const char* file;
  Pixel ground;
  Pixel digits;
  int heavyFrames;  // invisible second-animation frames that only slow the load down
};

inline constexpr FixtureSkin kFixtureSkins[] = {
    {"alpha.qxs", rgb(0, 96, 112), rgb(255, 220, 0), 0},
    {"beta.qxs", rgb(128, 0, 48), rgb(255, 255, 255), 60},
};

// The face's size: the stand-in clock of the scenarios has the same size.
inline constexpr int kFixtureWidth = 72, kFixtureHeight = 24;

// Writes every fixture package into `skinsFolder` and a line per skin into
// `skinsFolder`/../fixtures.txt ("alpha.qxs 0,96,112 255,220,0"). Empty on success, else why not.
std::string writeFixtureSkins(const std::filesystem::path& skinsFolder);

}  // namespace sv::e2e
