// The program's entry: the real clock, the generator and the toolkit around runApplication.
// wWinMain calls it, and so does the end-to-end host after it has made its stand-in taskbar.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>

#include "app/instance.h"
#include "core/clock.h"
#include "platform/win32/win32_clock_automation.h"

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

// The command line of this process: its working folder and its arguments after the program's
// name, split the way the system splits them (quotes group, and go).
CommandLine processCommandLine();

// Runs the program with `appFolder` as its application folder until the process ends. When
// another instance runs in the session already, `commandLine` is handed over to it instead and
// this returns at once, having shown nothing: 0 when it was handed over, 1 when the running
// instance could not be reached. `automationSource` stands in for the UI Automation
// search (the end-to-end host's stand-in shells); empty, the system's search runs. `running`,
// when given, is told the application and its toolkit once it has started, and null for both
// before they go.
using RunningHook = std::function<void(Application*, Win32Toolkit*)>;
int runSellvantorium(HINSTANCE instance, const std::filesystem::path& appFolder,
                     const CommandLine& commandLine = {}, ElementSource automationSource = {},
                     const RunningHook& running = nullptr);

}  // namespace sv::win
