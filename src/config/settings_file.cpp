#include "config/settings_file.h"

#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"

namespace sv {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A file larger than this is no settings file of ours; only its start is read. The reader looks
// at 101 lines and their values at most.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Lines of 8-bit text: CR LF ends a line, and so does a lone CR or LF (a file edited by hand).
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  // The next line into `line`; false at the end of the file, leaving `line` as it was.
  bool next(std::string& line) {
    if (pos_ >= bytes_.size()) return false;
    const std::size_t end = bytes_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      line.assign(bytes_.substr(pos_));
      pos_ = bytes_.size();
      return true;
    }
    line.assign(bytes_.substr(pos_, end - pos_));
    pos_ = end + 1;
    if (bytes_[end] == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::string toUtf8OrReplace(std::string_view ansi, const AnsiCodec& codec) {
  if (auto utf8 = codec.toUtf8(ansi)) return *utf8;
  // A byte the code page does not assign: keep the rest readable.
  std::string out;
  for (char c : ansi) {
    const auto one = codec.toUtf8(std::string_view(&c, 1));
    out += one ? *one : "\xEF\xBF\xBD";
  }
  return out;
}

}  // namespace

std::string settingsFileText(std::string_view skinName, bool animationOn, const AnsiCodec& codec) {
  // A name the code page cannot hold is written as it is; no package of that name can be
  // opened through the ANSI code page anyway.
  const std::string ansiName = codec.fromUtf8(skinName).value_or(std::string(skinName));
  std::string text;
  for (std::string_view line :
       {kSettingsTitleLine, kSettingsSeparator, std::string_view("[skin]"),
        std::string_view(ansiName), std::string_view("[animation]"),
        std::string_view(animationOn ? "true" : "false"), std::string_view("[end]"),
        kSettingsSeparator, kSettingsNoticeLine, kSettingsSeparator}) {
    text.append(line).append(kCrLf);
  }
  return text;
}

bool writeSettingsFile(const std::filesystem::path& appFolder, std::string_view skinName,
                       bool animationOn, const AnsiCodec& codec) {
  const std::string text = settingsFileText(skinName, animationOn, codec);
  // The old file is replaced in one step, so a reader finds either file whole.
  const ReplaceResult result = replaceFileWhole(appPath(appFolder, kSettingsFile), ".new",
                                                [&](OutputFile& out) { return out.write(text); });
  return result.replaced();
}

std::string readSettingsText(std::string_view fileBytes, ProcessSettings& settings,
                             const AnsiCodec& codec) {
  LineReader lines(fileBytes);
  std::string buffer;  // a read past the end leaves it as it was
  std::string skinNameOfPass;
  for (int pass = 0; pass <= 100; ++pass) {
    lines.next(buffer);
    if (buffer == "[skin]") {
      lines.next(buffer);
      skinNameOfPass = toUtf8OrReplace(buffer, codec);
      settings.skinFileName = skinNameOfPass;
    }
    if (buffer == "[animation]") {
      lines.next(buffer);
      settings.animationEnabled = buffer == "true";
    }
    if (buffer == "[end]") break;
  }
  return skinNameOfPass;
}

SettingsReadResult readSettingsFile(const std::filesystem::path& appFolder,
                                    ProcessSettings& settings, const AnsiCodec& codec,
                                    const std::function<bool()>& writeDefault) {
  const std::filesystem::path path = appPath(appFolder, kSettingsFile);
  SettingsReadResult result;
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    InputFile probe = InputFile::open(path);
    if (probe.status() == OpenStatus::NotFound) {
      if (!writeDefault()) {
        result.outcome = SettingsRead::ProcessEnded;
        return result;
      }
    }
  }
  bytes = readFilePrefix(path, kMaxSettingsBytes);
  // A file that cannot be read: every line read fails, no key is met.
  const std::string_view text =
      bytes ? std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())
            : std::string_view();
  result.skinNameOfPass = readSettingsText(text, settings, codec);
  return result;
}

}  // namespace sv
