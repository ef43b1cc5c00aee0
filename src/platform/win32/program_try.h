// A tool shows a skin package in the running program: the sellvantorium.exe beside the tool's
// own executable is started with `--try PACKAGE`, hands the path to the instance that runs and
// ends. Used by `qxskin watch`; the header holds no Windows type, so the tool's portable code can
// name it.
#pragma once

#include <filesystem>

namespace sv::win {

enum class ProgramTryOutcome {
  Shown,       // the running program was handed the package
  NotRunning,  // no instance of the program runs in this session: nothing was started
  NoProgram,   // no sellvantorium.exe beside the tool
  NotReached,  // sellvantorium.exe --try could not be started or did not reach the instance
};

struct ProgramTry {
  ProgramTryOutcome outcome = ProgramTryOutcome::NotRunning;
  std::filesystem::path program;  // the sellvantorium.exe it started, or would have started
};

// Waits for the start to end (it ends once the running program has taken the package, within a
// few seconds), never for the running program.
ProgramTry tryInRunningProgram(const std::filesystem::path& package);

}  // namespace sv::win
