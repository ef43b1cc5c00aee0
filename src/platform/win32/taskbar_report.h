// `sellvantorium.exe --taskbar-report FILE [--face WxH]`: writes every taskbar's window tree, the
// UI Automation elements of its clock area and the locator's decision (app/window_tree_text.h)
// into FILE and ends, without touching the settings or the skins and without taking anything
// that a running program holds, so that a report from any machine can be replayed as a stand-in
// tree in the tests. The face's size, which the fallback rectangle depends on, is WxH (60 x 20
// when not given).
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>

#include "core/bitmap.h"
#include "platform/win32/win32_clock_automation.h"

namespace sv::win {

inline constexpr Size kReportFaceSize{60, 20};
// The longest the report waits for the UI Automation answers; each search has a limit of its own.
inline constexpr int kReportWaitMs = 5000;

// Exit codes of the report.
inline constexpr int kReportWritten = 0;
inline constexpr int kReportNotWritten = 1;
inline constexpr int kReportUsage = 2;

// When the command line asks for the report: writes it and gives the exit code. Otherwise none,
// and the program runs as it always does. Recognised before anything else runs.
std::optional<int> runTaskbarReportIfAsked(HINSTANCE instance);

// Writes the report of the live shell into `file`.
int writeTaskbarReport(HINSTANCE instance, const std::filesystem::path& file, Size face,
                       ElementSource automationSource = {});

}  // namespace sv::win
