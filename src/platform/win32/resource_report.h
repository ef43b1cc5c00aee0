// `sellvantorium.exe --resources FILE`: the running instance writes what it holds of the system
// (platform/win32/resource_counts.h) into FILE, a new file, so that a long run can be watched from
// outside; GetGuiResources of another process answers nothing under Wine, and only the process
// itself can count its windows, menus and GDI objects there. The start that asks hands its command
// line over to the running instance as any later start does and ends; it never runs the program
// itself. The path is outside input: the instance writes only a file it creates anew (an existing
// file or link of that name is left alone, and nothing is written), and says nothing when it
// cannot.
//
// The file, UTF-8 lines of a name and a value:
//   sellvantorium-resources 1
//   gdi-objects N            (-1: not counted)
//   user-objects N
//   handles N
//   threads N
//   private-bytes N
//   gdi-method TEXT          how the GDI objects were counted
//   user-method TEXT
//   handle-method TEXT
//   private-method TEXT
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/instance.h"
#include "platform/win32/resource_counts.h"

namespace sv::win {

inline constexpr char kResourcesOption[] = "--resources";
inline constexpr char kResourcesHeader[] = "sellvantorium-resources 1";

// Exit codes of the start that asks.
inline constexpr int kResourcesHandedOver = 0;
inline constexpr int kResourcesNotReached = 1;  // no instance runs, or it did not answer
inline constexpr int kResourcesUsage = 2;

// The file a command line asks the counts to be written into: exactly "--resources PATH", the
// path taken from the command line's working folder when relative. None for any other command
// line.
std::optional<std::filesystem::path> resourceReportFile(const CommandLine& commandLine);

std::string resourceReportText(const ResourceCounts& counts);

// Counts now and writes the report into `file`, which must not exist yet. False when it could
// not be created or written (a half-written file is removed).
bool writeResourceReport(const std::filesystem::path& file);

// When this start asks for the counts: hands the request over and gives the exit code, without
// running the program. Otherwise none. Recognised before anything else runs.
std::optional<int> handOverResourceRequestIfAsked();

}  // namespace sv::win
