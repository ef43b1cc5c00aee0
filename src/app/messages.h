// Every message box the program shows, worded here and nowhere else from the texts of the
// language it speaks (ui/texts.h).
#pragma once

#include <filesystem>
#include <string_view>

#include "skin/load_events.h"
#include "ui/message.h"
#include "ui/texts.h"

namespace sv {

// The warning a package's version flag asks for; `warning` is EarlierVersion or
// MoreCapableVersion.
MessageSpec versionWarningMessage(const Texts& texts, VersionWarning warning);

// Error 53: the skin package named in the settings file does not exist.
MessageSpec missingPackageMessage(const Texts& texts, const std::filesystem::path& packagePath);

// Error 381: the skins folder holds no package.
MessageSpec noSkinMessage(const Texts& texts);

// The exit command asks before it ends the process.
MessageSpec exitQuestionMessage(const Texts& texts);

// Installing a skin package from the command line: the file is no package (no "set.txt" in it,
// or not a "*.qxs" name), cannot be read, has a name the settings file cannot hold, or could not
// be copied into the skins folder; and the question before a package of the same name is
// replaced.
enum class NotASkinReason { NoSettingsMember, NotQxsName };
MessageSpec notASkinMessage(const Texts& texts, const std::filesystem::path& file,
                            NotASkinReason reason);
MessageSpec unreadableFileMessage(const Texts& texts, const std::filesystem::path& file);
MessageSpec nameOutsideCodePageMessage(const Texts& texts, std::string_view fileName);
MessageSpec copyFailedMessage(const Texts& texts, const std::filesystem::path& file,
                              const std::filesystem::path& skinsFolder);
MessageSpec replaceSkinQuestion(const Texts& texts, std::string_view skinName);

}  // namespace sv
