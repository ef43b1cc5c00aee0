// Installing a skin package that a start names on its command line (a double click on a "*.qxs"
// file runs the program so): the checks the file must pass, the copy into the skins folder
// beside the program, and the question before a package of the same name is replaced. And the
// command line that asks to show a package for a while without installing it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/instance.h"
#include "core/text_codec.h"
#include "ui/message.h"
#include "ui/texts.h"
#include "ui/toolkit.h"

namespace sv {

// The full path an argument names for a start made in `workingFolder`: quotes around it go (no
// Windows path holds one), and a relative path is taken from the working folder. Empty when the
// argument names nothing.
std::filesystem::path argumentPath(std::string_view workingFolder, std::string_view argument);

// `--try PACKAGE`: show PACKAGE (a path as argumentPath takes it) for a while, without copying it
// anywhere or writing qx.ini.
inline constexpr std::string_view kTryOption = "--try";
// No value when the command line does not start with the option; an empty path when it does but
// is not followed by exactly one path (it then asks for nothing).
std::optional<std::filesystem::path> tryRequest(const CommandLine& commandLine);

enum class PackageCheck {
  Skin,              // a package in which the scanner finds a "set.txt" member
  NoSettingsMember,  // readable, but no "set.txt" member in it
  Unreadable,        // no regular file, or one that cannot be opened
};

// Runs the package scanner over the whole file, writing nothing.
PackageCheck checkPackageFile(const std::filesystem::path& file);

// What the name of a package must allow besides: a package that is installed is named in qx.ini,
// which holds the name in the ANSI code page; one that is only tried out is named nowhere.
enum class PackageNameUse { InSettingsFile, Nowhere };

// Why `source` cannot be shown as a skin, as the message box that says so; no value when it can.
// Installing and trying a package out check the same: a readable file with a "*.qxs" name and a
// "set.txt" member, and for an install a name qx.ini can hold.
std::optional<MessageSpec> packageRefusal(const Texts& texts, const std::filesystem::path& source,
                                          const AnsiCodec& codec, PackageNameUse use);

enum class InstallResult {
  Installed,   // the package is in the skins folder under `skinName`
  Refused,     // the file is no package, cannot be read or has a name qx.ini cannot hold
  Declined,    // a package of that name is installed and the user would not replace it
  CopyFailed,  // the copy could not be written; the skins folder is as it was
};

struct InstallOutcome {
  InstallResult result = InstallResult::Refused;
  std::string skinName;  // UTF-8, the package's file name in the skins folder
};

// Checks `source` and copies it into the skins folder of `appFolder` under its own name, saying
// in a message box why when it does not. The copy is written beside the target and renamed over
// it, so an old package of that name stays whole until the new one is complete. A package that
// is already the one in the skins folder is not copied.
InstallOutcome installSkinPackage(Toolkit& toolkit, const Texts& texts,
                                  const std::filesystem::path& appFolder, const AnsiCodec& codec,
                                  const std::filesystem::path& source);

}  // namespace sv
