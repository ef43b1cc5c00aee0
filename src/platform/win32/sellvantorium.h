// The program's entry: the real clock, the generator and the toolkit around runApplication.
// wWinMain calls it, and so does the end-to-end host after it has made its stand-in taskbar.
#pragma once

#include <windows.h>

#include <filesystem>

#include "core/clock.h"
#include "platform/win32/win32_clock_automation.h"

namespace sv::win {

// The local time of the system.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

// The folder of the running executable.
std::filesystem::path executableFolder();

// Runs the program with `appFolder` as its application folder until the process ends.
// `automationSource` stands in for the UI Automation search (the end-to-end host's stand-in
// shells); empty, the system's search runs.
int runSellvantorium(HINSTANCE instance, const std::filesystem::path& appFolder,
                     ElementSource automationSource = {});

}  // namespace sv::win
