#include "app/messages.h"

#include <string_view>

#include "core/paths.h"
#include "ui/texts.h"

namespace sv {

MessageSpec versionWarningMessage(VersionWarning warning) {
  const std::string_view first = warning == VersionWarning::EarlierVersion
                                     ? texts::kEarlierVersionLine1
                                     : texts::kMoreCapableVersionLine1;
  MessageSpec m;
  m.text.append(first).append(texts::kCrLf).append(texts::kVersionLine2);
  m.title = texts::kAppTitle;
  m.icon = MessageIcon::Critical;
  m.buttons = MessageButtons::Ok;
  return m;
}

MessageSpec missingPackageMessage(const std::filesystem::path& packagePath) {
  MessageSpec m;
  m.text.append(texts::kFileNotFoundPrefix)
      .append("\"")
      .append(pathToUtf8(packagePath))
      .append("\"")
      .append(texts::kFileNotFoundSuffix)
      .append(texts::kCrLf)
      .append(texts::kAppWillClose);
  m.title = texts::kError53Title;
  m.icon = MessageIcon::Critical;
  m.buttons = MessageButtons::Ok;
  return m;
}

MessageSpec noSkinMessage() {
  MessageSpec m;
  m.text.append(texts::kNoSkinFound).append(texts::kCrLf).append(texts::kAppWillClose);
  m.title = texts::kError381Title;
  m.icon = MessageIcon::Critical;
  m.buttons = MessageButtons::Ok;
  return m;
}

MessageSpec exitQuestionMessage() {
  MessageSpec m;
  m.text = texts::kExitQuestion;
  m.title = texts::kAppTitle;
  m.icon = MessageIcon::Question;
  m.buttons = MessageButtons::YesNo;
  return m;
}

}  // namespace sv
