// The program's entry: the real clock, the generator and the toolkit around runApplication.
// wWinMain calls it, and so does the end-to-end host after it has made its stand-in taskbar.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>

#include "core/clock.h"

namespace sv {
class Application;
}

namespace sv::win {

class Win32Toolkit;

// The local time of the system.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

// The folder of the running executable.
std::filesystem::path executableFolder();

// Runs the program with `appFolder` as its application folder until the process ends.
// `running`, when given, is told the application and its toolkit once it has started, and null
// for both before they go.
using RunningHook = std::function<void(Application*, Win32Toolkit*)>;
int runSellvantorium(HINSTANCE instance, const std::filesystem::path& appFolder,
                     const RunningHook& running = nullptr);

}  // namespace sv::win
