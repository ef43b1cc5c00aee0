// The settings file "qx.ini" in the application folder: which skin is shown and whether
// animation is on. Ten lines of ANSI text with CR LF.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/text_codec.h"

namespace sv {

// The two settings that outlive the process. Only the reader sets them.
struct ProcessSettings {
  std::string skinFileName;  // UTF-8; name and extension, no folder
  bool animationEnabled = false;
};

inline constexpr std::string_view kSettingsTitleLine =
    "SELLVANTORIUM FOR WIN9x/ME/NT/XP VERSION 3.x";
inline constexpr std::string_view kSettingsSeparator =
    "============================================";
inline constexpr std::string_view kSettingsNoticeLine =
    "Skins go into the skins folder beside the program.";

// The whole file as written for a skin name (UTF-8) and the animation switch.
std::string settingsFileText(std::string_view skinName, bool animationOn, const AnsiCodec& codec);

// Replaces the file with the ten lines. The new content goes into a file beside it that then
// takes its place, so a crash or a full disk never leaves half a file: when the write fails the
// old file stays as it was. The caller goes on either way.
bool writeSettingsFile(const std::filesystem::path& appFolder, std::string_view skinName,
                       bool animationOn, const AnsiCodec& codec);

enum class SettingsRead {
  Read,          // the file (or the default written for it) was read
  ProcessEnded,  // the default writer ended the process (no skin at all)
};

// The first half of reading the settings: fills `settings` and yields the skin name met in this
// pass (empty when no "[skin]" line was met). When the file does not exist, `writeDefault` runs
// first; it returns false when it ended the process.
struct SettingsReadResult {
  SettingsRead outcome = SettingsRead::Read;
  std::string skinNameOfPass;
};
SettingsReadResult readSettingsFile(const std::filesystem::path& appFolder,
                                    ProcessSettings& settings, const AnsiCodec& codec,
                                    const std::function<bool()>& writeDefault);

// The reading rules applied to the bytes of a file (exposed for tests and fuzzing).
std::string readSettingsText(std::string_view fileBytes, ProcessSettings& settings,
                             const AnsiCodec& codec);

}  // namespace sv
