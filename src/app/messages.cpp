/*
 * Builds message boxes as MessageSpec values: text, title, icon and buttons. Nothing here shows a
 * box or reads its answer; that is left to the caller. Notices get the critical icon with an Ok
 * button, questions the question icon with Yes and No. The install errors share one helper, which
 * joins a line about the file with a line of advice or consequence.
 */
#include "app/messages.h"

#include <string_view>

#include "core/paths.h"
#include "ui/texts.h"

namespace sv {

MessageSpec versionWarningMessage(VersionWarning warning) {
  // Any value other than EarlierVersion gets the more-capable wording, so the caller must sort out
  // a package that needs no warning beforehand.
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
  // The path goes through pathToUtf8 because the text is put together as UTF-8. For a package
  // a.qxs the first line is the prefix, "a.qxs" in quotes and the suffix; the closing notice
  // follows on a line of its own.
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

// Only the question is made here; ending the process depends on what the caller does with the
// answer.
MessageSpec exitQuestionMessage() {
  MessageSpec m;
  m.text = texts::kExitQuestion;
  m.title = texts::kAppTitle;
  m.icon = MessageIcon::Question;
  m.buttons = MessageButtons::YesNo;
  return m;
}

namespace {

// Adds the quotes only: a quote inside the text is not escaped, as the result is meant for reading
// and not for parsing.
std::string inQuotes(std::string_view text) {
  return std::string("\"").append(text).append("\"");
}

// line1 is taken by value so that the string a caller has just built is moved into the message.
// line2 is copied in after the line break, so a view of a constant text is enough.
MessageSpec installError(std::string line1, std::string_view line2) {
  MessageSpec m;
  m.text = std::move(line1);
  m.text.append(texts::kCrLf).append(line2);
  m.title = texts::kAppTitle;
  m.icon = MessageIcon::Critical;
  m.buttons = MessageButtons::Ok;
  return m;
}

}  // namespace

// The reason changes the second line only: a wrong name gets the hint about the extension, a
// missing settings member the line that the skin was not installed.
MessageSpec notASkinMessage(const std::filesystem::path& file, NotASkinReason reason) {
  return installError(
      std::string(texts::kFileNotFoundPrefix)
          .append(inQuotes(pathToUtf8(file)))
          .append(texts::kNotASkinSuffix),
      reason == NotASkinReason::NotQxsName ? texts::kSkinExtensionHint : texts::kSkinNotInstalled);
}

MessageSpec unreadableFileMessage(const std::filesystem::path& file) {
  return installError(
      std::string(texts::kCannotReadPrefix).append(inQuotes(pathToUtf8(file))).append("."),
      texts::kSkinNotInstalled);
}

// Takes the name as text, not as a path, so it is quoted exactly as the caller passes it.
MessageSpec nameOutsideCodePageMessage(std::string_view fileName) {
  return installError(std::string(texts::kFileNamePrefix)
                          .append(inQuotes(fileName))
                          .append(texts::kNameOutsideCodePageSuffix),
                      texts::kRenameHint);
}

// Names both the file and the target folder, each in its own quotes, since either may be the cause
// of the failure.
MessageSpec copyFailedMessage(const std::filesystem::path& file,
                              const std::filesystem::path& skinsFolder) {
  return installError(std::string(texts::kCannotCopyPrefix)
                          .append(inQuotes(pathToUtf8(file)))
                          .append(texts::kIntoFolder)
                          .append(inQuotes(pathToUtf8(skinsFolder)))
                          .append("."),
                      texts::kCannotCopyHint);
}

// skinName appears as given, with no path or extension removed.
MessageSpec replaceSkinQuestion(std::string_view skinName) {
  MessageSpec m;
  m.text.append(texts::kSkinPrefix)
      .append(inQuotes(skinName))
      .append(texts::kAlreadyInstalledSuffix)
      .append(texts::kCrLf)
      .append(texts::kReplaceQuestion);
  m.title = texts::kAppTitle;
  m.icon = MessageIcon::Question;
  m.buttons = MessageButtons::YesNo;
  return m;
}

}  // namespace sv
