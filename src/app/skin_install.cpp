#include "app/skin_install.h"

#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "app/messages.h"
#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"
#include "skin/package.h"
#include "skin/skin_list.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// The temporary name of a copy under way: no "*.qxs" name, so no skin list ever shows it.
constexpr std::string_view kCopySuffix = ".part";

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Notes whether a member "set.txt" goes by and drops every member's bytes. Windows finds the
// extracted file whatever the case of its name, so the name is compared ignoring the case.
class SettingsMemberProbe final : public MemberSink {
 public:
  bool beginMember(std::string_view ansiName, std::int32_t) override {
    if (equalIgnoringAsciiCase(ansiName, "set.txt")) found = true;
    return false;
  }
  void appendToMember(std::span<const std::uint8_t>) override {}
  void endMember() override {}
  bool found = false;
};

// The name of the package in the skins folder that `name` would replace: the entry of the same
// name ignoring the case of Latin letters (the file system of Windows does not tell them apart,
// and qx.ini must name the entry as the skin list shows it), or `name` when a file of exactly
// that name is there. No value when nothing would be replaced.
std::optional<std::string> installedNameFor(const fs::path& skinsFolder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(skinsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = pathToUtf8(it->path().filename());
    if (equalIgnoringAsciiCase(entry, name)) return entry;
  }
  if (fs::exists(skinsFolder / pathFromUtf8(name), ec)) return name;
  return std::nullopt;
}

bool copyWhole(const fs::path& source, OutputFile& out) {
  InputFile in = InputFile::open(source);
  if (!in.isOpen()) return false;
  std::vector<std::uint8_t> chunk(64 * 1024);
  std::uint64_t copied = 0;
  for (std::size_t got; (got = in.read(chunk)) > 0;) {
    if (!out.write(std::span(chunk.data(), got))) return false;
    copied += got;
  }
  // A read that stopped short of the size the file had is a failed read, not the end.
  return copied == in.sizeAtOpen();
}

}  // namespace

fs::path argumentPath(std::string_view workingFolder, std::string_view argument) {
  while (!argument.empty() && argument.front() == '"') argument.remove_prefix(1);
  while (!argument.empty() && argument.back() == '"') argument.remove_suffix(1);
  if (argument.empty()) return {};  // names nothing, also not the working folder
  const fs::path path = pathFromUtf8(argument);
  if (path.is_absolute() || workingFolder.empty()) return path;
  // On Windows a path such as "\skins\a.qxs" or "D:a.qxs" keeps its own root or drive here.
  return pathFromUtf8(workingFolder) / path;
}

std::optional<fs::path> tryRequest(const CommandLine& commandLine) {
  const std::vector<std::string>& arguments = commandLine.arguments;
  if (arguments.empty() || arguments.front() != kTryOption) return std::nullopt;
  if (arguments.size() != 2) return fs::path();
  return argumentPath(commandLine.workingFolder, arguments[1]);
}

PackageCheck checkPackageFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return PackageCheck::Unreadable;
  InputFile in = InputFile::open(file);
  if (!in.isOpen()) return PackageCheck::Unreadable;
  ByteStream stream(in);
  SettingsMemberProbe probe;
  scanPackage(stream, probe);
  return probe.found ? PackageCheck::Skin : PackageCheck::NoSettingsMember;
}

std::optional<MessageSpec> packageRefusal(const Texts& texts, const fs::path& source,
                                          const AnsiCodec& codec, PackageNameUse use) {
  const PackageCheck check = checkPackageFile(source);
  if (check == PackageCheck::Unreadable) return unreadableFileMessage(texts, source);
  const std::string name = pathToUtf8(source.filename());
  // The skin list shows "*.qxs" files only: under another name the package could never be chosen.
  if (!matchesSkinPattern(name)) return notASkinMessage(texts, source, NotASkinReason::NotQxsName);
  // qx.ini holds the name in the ANSI code page; a name it cannot hold could never be shown
  // again after a restart. Renaming it behind the user's back would be a surprise, so it is
  // refused with the reason.
  if (use == PackageNameUse::InSettingsFile && !codec.fromUtf8(name)) {
    return nameOutsideCodePageMessage(texts, name);
  }
  if (check == PackageCheck::NoSettingsMember) {
    return notASkinMessage(texts, source, NotASkinReason::NoSettingsMember);
  }
  return std::nullopt;
}

InstallOutcome installSkinPackage(Toolkit& toolkit, const Texts& texts, const fs::path& appFolder,
                                  const AnsiCodec& codec, const fs::path& source) {
  InstallOutcome outcome;
  if (const std::optional<MessageSpec> refusal =
          packageRefusal(texts, source, codec, PackageNameUse::InSettingsFile)) {
    toolkit.showMessage(*refusal);
    outcome.result = InstallResult::Refused;
    return outcome;
  }
  const std::string name = pathToUtf8(source.filename());

  const fs::path skinsFolder = appPath(appFolder, kSkinsFolder);
  outcome.skinName = name;
  if (const std::optional<std::string> installed = installedNameFor(skinsFolder, name)) {
    outcome.skinName = *installed;
    std::error_code ec;
    // The package is the installed one itself (a double click in the skins folder): it only
    // needs choosing.
    if (fs::equivalent(source, skinsFolder / pathFromUtf8(*installed), ec)) {
      outcome.result = InstallResult::Installed;
      return outcome;
    }
    if (toolkit.showMessage(replaceSkinQuestion(texts, *installed)) != MessageAnswer::Yes) {
      outcome.result = InstallResult::Declined;
      return outcome;
    }
  }

  createFolder(skinsFolder);  // a portable copy may have lost it; a failure shows in the copy
  const ReplaceResult copied =
      replaceFileWhole(skinsFolder / pathFromUtf8(outcome.skinName), kCopySuffix,
                       [&source](OutputFile& out) { return copyWhole(source, out); });
  if (!copied.replaced()) {
    toolkit.showMessage(copyFailedMessage(texts, source, skinsFolder));
    outcome.result = InstallResult::CopyFailed;
    return outcome;
  }
  outcome.result = InstallResult::Installed;
  return outcome;
}

}  // namespace sv
