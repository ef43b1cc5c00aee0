/*
 * Builds the contents of message boxes as values and shows none itself: a caller such as
 * installSkinPackage passes the result to the toolkit's showMessage and acts on the answer. Each
 * public function picks a TextId, fills in its named values if it has any, and ends in message(),
 * directly or through installError. No state is kept between calls.
 */
#include "app/messages.h"

#include <string>

#include "core/paths.h"

namespace sv {

namespace {

MessageSpec message(std::string text, std::string_view title, MessageIcon icon,
                    MessageButtons buttons) {
  MessageSpec m;
  m.text = std::move(text);
  m.title = title;
  m.icon = icon;
  m.buttons = buttons;
  return m;
}

// The messages of the two errors the program tests by number carry it in their title.
std::string errorTitle(const Texts& texts, std::string_view number) {
  return texts.format(TextId::ErrorTitle, {{"number", number}});
}

MessageSpec installError(std::string text) {
  return message(std::move(text), texts::kAppTitle, MessageIcon::Critical, MessageButtons::Ok);
}

}  // namespace

MessageSpec versionWarningMessage(const Texts& texts, VersionWarning warning) {
  // Every value but EarlierVersion gets the second text, so the caller must have ruled out the
  // case of no warning.
  const TextId id = warning == VersionWarning::EarlierVersion ? TextId::EarlierVersion
                                                              : TextId::MoreCapableVersion;
  // The parameter `texts` does not hide the namespace here, as a name before :: is looked up among
  // namespaces and types only.
  return message(std::string(texts.get(id)), texts::kAppTitle, MessageIcon::Critical,
                 MessageButtons::Ok);
}

MessageSpec missingPackageMessage(const Texts& texts, const std::filesystem::path& packagePath) {
  return message(texts.format(TextId::PackageMissing, {{"path", pathToUtf8(packagePath)}}),
                 errorTitle(texts, "53"), MessageIcon::Critical, MessageButtons::Ok);
}

MessageSpec noSkinMessage(const Texts& texts) {
  return message(std::string(texts.get(TextId::NoSkin)), errorTitle(texts, "381"),
                 MessageIcon::Critical, MessageButtons::Ok);
}

MessageSpec exitQuestionMessage(const Texts& texts) {
  return message(std::string(texts.get(TextId::ExitQuestion)), texts::kAppTitle,
                 MessageIcon::Question, MessageButtons::YesNo);
}

MessageSpec notASkinMessage(const Texts& texts, const std::filesystem::path& file,
                            NotASkinReason reason) {
  // NoSettingsMember takes the NotASkin text, and so would a reason added to the enum later.
  const TextId id = reason == NotASkinReason::NotQxsName ? TextId::NotQxsName : TextId::NotASkin;
  return installError(texts.format(id, {{"file", pathToUtf8(file)}}));
}

// Also covers a path that is no regular file, since checkPackageFile reports that as Unreadable.
MessageSpec unreadableFileMessage(const Texts& texts, const std::filesystem::path& file) {
  return installError(texts.format(TextId::Unreadable, {{"file", pathToUtf8(file)}}));
}

MessageSpec nameOutsideCodePageMessage(const Texts& texts, std::string_view fileName) {
  return installError(texts.format(TextId::NameOutsideCodePage, {{"name", fileName}}));
}

MessageSpec copyFailedMessage(const Texts& texts, const std::filesystem::path& file,
                              const std::filesystem::path& skinsFolder) {
  return installError(texts.format(
      TextId::CopyFailed, {{"file", pathToUtf8(file)}, {"folder", pathToUtf8(skinsFolder)}}));
}

MessageSpec replaceSkinQuestion(const Texts& texts, std::string_view skinName) {
  return message(texts.format(TextId::ReplaceQuestion, {{"name", skinName}}), texts::kAppTitle,
                 MessageIcon::Question, MessageButtons::YesNo);
}

}  // namespace sv
