#include "skin/package.h"

#include <array>
#include <limits>

#include "core/fs_ops.h"
#include "core/paths.h"

namespace sv {

// --- Version stamp -------------------------------------------------------------------------

VersionCheck inspectVersionStamp(std::span<const std::uint8_t> head) {
  // 1-based positions of the eight stamp characters.
  static constexpr std::array<std::size_t, 8> kStampBytes = {27, 28, 30, 31, 32, 33, 35, 36};
  VersionCheck check;
  for (std::size_t pos : kStampBytes) {
    if (pos <= head.size()) check.stamp.push_back(static_cast<char>(head[pos - 1]));
  }
  check.matches = check.stamp == kAcceptedStamp;
  if (head.size() >= 26) check.flag = head[25];
  if (!check.matches && check.flag) {
    if (*check.flag == 'X') check.warning = VersionWarning::EarlierVersion;
    if (*check.flag == '!') check.warning = VersionWarning::MoreCapableVersion;
  }
  return check;
}

VersionCheck readVersionStamp(const std::filesystem::path& packagePath) {
  const auto head = readFilePrefix(packagePath, kPackageHeadSize);
  return inspectVersionStamp(head ? std::span<const std::uint8_t>(*head)
                                  : std::span<const std::uint8_t>());
}

void checkSkinVersion(const std::filesystem::path& packagePath, LoadEventHost& host) {
  const VersionCheck check = readVersionStamp(packagePath);
  if (!check.matches) host.report(VersionMismatch{check.stamp, check.flag, check.warning});
}

// --- Member names --------------------------------------------------------------------------

namespace {

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

bool isReservedDeviceName(std::string_view name) {
  // Windows reads "CON.txt" and "CON .txt" as the device too: the part before the first dot,
  // without its trailing blanks, decides.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view d : kDevices) {
    if (equalsIgnoringCase(base, d)) return true;
  }
  // COM0 to COM9 and LPT0 to LPT9, and with a superscript one, two or three (as a code page
  // such as Windows-1252 gives them, here in UTF-8), which Windows reserves as well.
  const std::string_view number = base.size() > 3 ? base.substr(3) : std::string_view();
  const bool deviceNumber = (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
                            number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
  return deviceNumber && (equalsIgnoringCase(base.substr(0, 3), "COM") ||
                          equalsIgnoringCase(base.substr(0, 3), "LPT"));
}

}  // namespace

bool isPlainMemberName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) return false;
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '<':
      case '>':
      case '"':
      case '|':
      case '?':
      case '*':
        return false;
      default:
        break;
    }
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  return !isReservedDeviceName(name);
}

// --- The scan ------------------------------------------------------------------------------

namespace {

enum class Read { Done, EndOfPackage };

// The value rule: decimal digits up to a bar, at most kTagValueLimit bytes; a digit that would
// leave [0, max] changes nothing, and so does any byte that is not a digit.
template <class Int>
Read readValue(ByteStream& in, Int& value) {
  constexpr std::int64_t kMax = std::numeric_limits<Int>::max();
  std::int64_t v = 0;
  for (std::size_t n = 0; n < kTagValueLimit; ++n) {
    const int b = in.get();
    if (b < 0) return Read::EndOfPackage;
    if (b == '|') break;
    if (b >= '0' && b <= '9') {
      const std::int64_t next = v * 10 + (b - '0');
      if (next <= kMax) v = next;
    }
  }
  value = static_cast<Int>(v);
  return Read::Done;
}

// The name rule: any bytes up to a bar, at most kTagValueLimit bytes.
Read readName(ByteStream& in, std::string& name) {
  name.clear();
  for (std::size_t n = 0; n < kTagValueLimit; ++n) {
    const int b = in.get();
    if (b < 0) return Read::EndOfPackage;
    if (b == '|') break;
    name.push_back(static_cast<char>(b));
  }
  return Read::Done;
}

}  // namespace

ScanStats scanPackage(ByteStream& in, MemberSink& sink) {
  ScanStats stats;
  std::string tagText;
  std::string name;
  tagText.reserve(kTagTextLimit);
  for (;;) {
    int b = in.get();
    if (b < 0) return stats;
    if (b != '<') continue;

    // Inside a tag: its text is compared whole after every byte appended.
    tagText.clear();
    bool isMember = false;
    std::int32_t size = 0;
    for (std::size_t used = 0; used < kTagTextLimit; ++used) {
      b = in.get();
      if (b < 0) {
        stats.endedInsideItem = true;
        return stats;
      }
      if (b == '>') break;
      if (isMember) continue;  // bytes after the size, before ">", are passed over
      // Nothing longer than the longest tag word can match any more.
      if (tagText.size() > kCountTagWord.size()) continue;
      tagText.push_back(static_cast<char>(b));
      if (tagText == kCountTagWord) {
        std::int16_t count = 0;  // read and not used
        if (readValue(in, count) == Read::EndOfPackage) {
          stats.endedInsideItem = true;
          return stats;
        }
        break;  // the ">" after the count is skipped as a byte outside a tag
      }
      if (tagText == kMemberTagWord) {
        if (readName(in, name) == Read::EndOfPackage || readValue(in, size) == Read::EndOfPackage) {
          stats.endedInsideItem = true;
          return stats;
        }
        isMember = true;
      }
    }
    if (!isMember) continue;

    ++stats.members;
    const auto want = static_cast<std::uint64_t>(size);
    std::uint64_t got = 0;
    const bool plain = isPlainMemberName(name);
    if (plain && sink.beginMember(name, size)) {
      ++stats.written;
      got = in.forward(want,
                       [&](std::span<const std::uint8_t> piece) { sink.appendToMember(piece); });
      sink.endMember();
    } else {
      if (!plain) sink.droppedMember(name, size);
      got = in.forward(want, [](std::span<const std::uint8_t>) {});
    }
    if (got < want) {
      stats.endedInsideItem = true;
      return stats;
    }
  }
}

// --- Writing members into a folder ---------------------------------------------------------

FolderSink::~FolderSink() {
  endMember();
}

bool FolderSink::beginMember(std::string_view ansiName, std::int32_t /*declaredSize*/) {
  endMember();
  const auto utf8 = codec_.toUtf8(ansiName);
  // The rule again on the name as the file system will see it: a code page may turn a byte into
  // a character the rule knows only in that form.
  if (!utf8 || !isPlainMemberName(*utf8)) return false;
  OutputFile file = OutputFile::create(folder_ / pathFromUtf8(*utf8));
  if (!file.isOpen()) return false;
  current_.emplace(std::move(file));
  return true;
}

void FolderSink::appendToMember(std::span<const std::uint8_t> bytes) {
  if (current_) current_->write(bytes);
}

void FolderSink::endMember() {
  if (current_) {
    current_->close();
    current_.reset();
  }
}

// --- Unpacking ------------------------------------------------------------------------------

namespace {

class DroppingSink final : public MemberSink {
 public:
  bool beginMember(std::string_view, std::int32_t) override { return false; }
  void appendToMember(std::span<const std::uint8_t>) override {}
  void endMember() override {}
};

}  // namespace

UnpackOutcome unpackSkinPackage(const std::filesystem::path& appFolder,
                                const std::filesystem::path& packagePath, const AnsiCodec& codec,
                                LoadEventHost& host, WhenMissing whenMissing) {
  // 1. Existence test, on a handle of its own. The window side shows its message first; the
  // settings file goes only after the user has closed it, and then the process ends.
  if (InputFile::open(packagePath).status() == OpenStatus::NotFound) {
    if (whenMissing == WhenMissing::TellTheCaller) return UnpackOutcome::Missing;
    host.report(PackageMissing{packagePath});
    removeFile(appPath(appFolder, kSettingsFile));
    host.report(ProcessEnd{});
    return UnpackOutcome::ProcessEnded;
  }

  // 2. An empty temp catalog; each step may fail and the next one runs.
  const std::filesystem::path tempCatalog = appPath(appFolder, kTempCatalog);
  deleteFilesIn(tempCatalog);
  removeFolder(tempCatalog);
  createFolder(tempCatalog);

  // 3. The version stamp.
  checkSkinVersion(packagePath, host);

  // 4. and 5. The scan, over a handle closed when this block ends.
  {
    InputFile package = InputFile::open(packagePath);
    ByteStream stream(package);
    // A catalog that is still a link (it could not be removed) is never written through.
    if (isLinkOrJunction(tempCatalog)) {
      DroppingSink sink;
      scanPackage(stream, sink);
    } else {
      FolderSink sink(tempCatalog, codec);
      scanPackage(stream, sink);
    }
  }
  return UnpackOutcome::Unpacked;
}

}  // namespace sv
