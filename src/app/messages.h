// Every message box the program shows, worded here and nowhere else from the texts of ui/texts.h.
#pragma once

#include <filesystem>

#include "skin/load_events.h"
#include "ui/message.h"

namespace sv {

// The warning a package's version flag asks for; `warning` is EarlierVersion or
// MoreCapableVersion.
MessageSpec versionWarningMessage(VersionWarning warning);

// Error 53: the skin package named in the settings file does not exist.
MessageSpec missingPackageMessage(const std::filesystem::path& packagePath);

// Error 381: the skins folder holds no package.
MessageSpec noSkinMessage();

// The exit command asks before it ends the process.
MessageSpec exitQuestionMessage();

}  // namespace sv
