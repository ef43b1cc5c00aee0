#include "pack.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "commands.h"
#include "core/bmp.h"
#include "core/byte_io.h"
#include "core/fs_ops.h"
#include "core/paths.h"
#include "core/png.h"
#include "png_source.h"
#include "skin/package.h"
#include "skin/skin_settings.h"
#include "skin/taskbar_tone.h"

namespace sv::qxskin {
namespace {

// A PNG file is read whole, up to this size; one that decodes to the most pixels a picture may
// have, at 16 bits a sample and stored, stays below it.
constexpr std::size_t kMaxPngFileBytes = std::size_t{256} << 20;


bool endsWithPng(std::string_view ansiName) {
  return ansiName.size() > 4 && lowered(ansiName.substr(ansiName.size() - 4)) == ".png";
}

// A regular file of the folder.
struct SourceFile {
  std::string ansiName;
  std::filesystem::path path;
  std::uintmax_t size = 0;
};

// What a member's bytes are: a file copied as it is, or the picture or the mask made from a PNG.
enum class Made { Copy, Picture, Mask };

struct Member {
  std::string ansiName;
  std::filesystem::path path;  // the file copied, or the PNG the bytes are made from
  std::uintmax_t size = 0;     // the member's bytes in the package
  Made made = Made::Copy;
};

// The image groups of a skin, known by the names of their pictures (as the loader names them).
struct Group {
  std::string_view what;
  std::string_view prefix;  // lower case; the digits have none
  std::string_view modeName;
  FixedField MaskModes::*mode;
  bool numbered;      // pictures prefix + n; the background is the one picture "back"
  bool sharesMask;    // mode "2" gives the group one mask, that of picture 0
  int largestNumber;  // the highest n a picture of the group can have
};

const Group kGroups[] = {
    {"the background", "back", "backMaskMode", &MaskModes::backMaskMode, false, false, 0},
    {"the digits", "", "digitMaskMode", &MaskModes::digitMaskMode, true, true, 9},
    {"the top looping animation", "upani", "upAniMaskMode", &MaskModes::upAniMaskMode, true, true,
     32767},
    {"the bottom looping animation", "dowani", "downAniMaskMode", &MaskModes::downAniMaskMode, true,
     true, 32767},
    {"the hour animation", "hani", "hourAniMaskMode", &MaskModes::hourAniMaskMode, true, true,
     32767},
    {"the minute animation", "mani", "minuteAniMaskMode", &MaskModes::minuteAniMaskMode, true, true,
     32767},
    {"the second animation", "sani", "secondAniMaskMode", &MaskModes::secondAniMaskMode, true, true,
     32767},
};

struct Role {
  const Group* group = nullptr;
  int number = 0;
  std::string_view set;  // "" for the first set, a kind's member prefix ("dark.") for its set
};

// The set a picture's name (lower case) belongs to: a kind's member prefix, or "".
std::string_view setOf(std::string_view name) {
  for (const TaskbarTone tone : kTaskbarTones) {
    if (name.starts_with(toneMemberPrefix(tone))) return toneMemberPrefix(tone);
  }
  return {};
}

// The group and number of a picture by its name without extension (lower case), in its set:
// "back", a digit "0" to "9", or a frame such as "upani12" (decimal, no leading zero), each
// behind a kind's member prefix in that kind's set.
std::optional<Role> roleOf(std::string_view name) {
  const std::string_view set = setOf(name);
  const std::string_view base = name.substr(set.size());
  for (const Group& g : kGroups) {
    if (!g.numbered) {
      if (base == g.prefix) return Role{&g, 0, set};
      continue;
    }
    if (!base.starts_with(g.prefix)) continue;
    const std::string_view digits = base.substr(g.prefix.size());
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int n = std::stoi(std::string(digits));
    if (n <= g.largestNumber) return Role{&g, n, set};
  }
  return std::nullopt;
}

enum class MaskSource { None, MadeHere, OfItsOwn };

// A PNG of the folder, read once to check it and learn what it makes.
struct PngSource {
  std::size_t file = 0;  // index into the folder's files
  std::string base;      // its name without ".png", as in the folder
  Size size;
  std::uintmax_t bmpSize = 0;  // the bytes of the picture (and of a mask) made from it
  std::optional<Role> role;
  MaskSource mask = MaskSource::None;
  std::string maskName;  // the mask's member name, when it has one
  std::uint64_t madeSolid = 0;
  std::uint64_t madeTransparent = 0;
};

// What a PNG becomes, or the message that names it and what is wrong.
Result<PictureAndMask, std::string> readPng(const std::filesystem::path& path) {
  const auto bytes = readWholeFile(path, kMaxPngFileBytes);
  if (!bytes) {
    return Failure{quoted(path) + ": cannot be read, or is larger than " +
                   std::to_string(kMaxPngFileBytes >> 20) + " MiB"};
  }
  auto decoded = decodePng(*bytes);
  if (!decoded) {
    const PngFailure& f = decoded.error();
    std::string reason;
    switch (f.error) {
      case PngError::NotPng:
        reason = "is no PNG file: it does not start with the PNG signature and an IHDR chunk";
        break;
      case PngError::TooLarge:
        reason = "is " + f.detail + ", more than the program loads of one picture (" +
                 std::to_string(kMaxBmpPixels) + " pixels)";
        break;
      case PngError::Damaged:
        reason = "is a damaged PNG file: " + f.detail;
        break;
      case PngError::NoDecoder:
        reason = "cannot be decoded: " + f.detail;
        break;
    }
    return Failure{quoted(path) + " " + reason};
  }
  return pictureAndMask(decoded.value());
}

std::string sizeText(Size s) {
  return std::to_string(s.width) + " x " + std::to_string(s.height);
}

// The size of a BMP of the folder; none when it is no picture the program can load, which
// qxskin check reports.
std::optional<Size> bmpSize(const std::filesystem::path& path) {
  const auto bytes = readWholeFile(path, kMaxBmpPixelBytes + (std::size_t{1} << 16));
  if (!bytes) return std::nullopt;
  const auto decoded = decodeBmp(*bytes);
  if (!decoded) return std::nullopt;
  return decoded.value().size();
}

struct Plan {
  std::vector<Member> members;
  std::vector<AlphaCut> cuts;
};

class Planner {
 public:
  Planner(const std::filesystem::path& folder, const AnsiCodec& codec)
      : folder_(folder), codec_(codec) {}

  Result<Plan, std::string> run() {
    if (std::string failure = list(); !failure.empty()) return Failure{failure};
    readMaskModes();
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!endsWithPng(files_[i].ansiName)) continue;
      if (std::string failure = readSource(i); !failure.empty()) return Failure{failure};
    }
    for (PngSource& png : pngs_) decideMask(png);
    if (std::string failure = checkNames(); !failure.empty()) return Failure{failure};
    if (std::string failure = checkGroupSizes(); !failure.empty()) return Failure{failure};
    return plan();
  }

 private:
  std::string list() {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return quoted(folder_) + ": not a folder";
    // The folder's own files are the first set; the files of a folder "dark" or "light" in it
    // (any case) are that kind's set, each the member of its name behind the kind's prefix.
    std::vector<std::pair<std::filesystem::path, std::string_view>> sources = {{folder_, ""}};
    for (std::filesystem::directory_iterator it(folder_, ec), end; it != end; it.increment(ec)) {
      if (ec) break;
      if (!it->is_directory(ec)) continue;
      const std::string name = lowered(pathToUtf8(it->path().filename()));
      for (const TaskbarTone tone : kTaskbarTones) {
        if (name != toneName(tone)) continue;
        for (const auto& [path, prefix] : sources) {
          if (prefix == toneMemberPrefix(tone)) {
            return quoted(path) + " and " + quoted(it->path()) + " would both be the set for " +
                   std::string(toneName(tone)) + " taskbars: keep one of them";
          }
        }
        sources.emplace_back(it->path(), toneMemberPrefix(tone));
      }
    }
    if (ec) return quoted(folder_) + ": " + ec.message();
    for (const auto& [path, prefix] : sources) {
      if (std::string failure = listFiles(path, prefix); !failure.empty()) return failure;
    }
    std::sort(files_.begin(), files_.end(), [](const SourceFile& a, const SourceFile& b) {
      return byteLess(a.ansiName, b.ansiName);
    });
    for (std::size_t i = 0; i < files_.size(); ++i) byName_[lowered(files_[i].ansiName)] = i;
    return {};
  }

  // The regular files of `from` (not its sub-folders), each the member of its name behind
  // `prefix`.
  std::string listFiles(const std::filesystem::path& from, std::string_view prefix) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(from, ec), end; it != end; it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec)) continue;
      const std::string utf8 = std::string(prefix) + pathToUtf8(it->path().filename());
      const auto ansi = codec_.fromUtf8(utf8);
      if (!ansi) return quoted(it->path()) + ": the name has characters the ANSI code page lacks";
      if (!isPlainMemberName(*ansi)) {
        return quoted(it->path()) +
               ": the name is no plain Windows file name, unpacking would drop it";
      }
      // A PNG's member is "NAME.bmp", and its mask "NAMEm.bmp", a byte longer.
      if (ansi->size() + (endsWithPng(*ansi) ? 1 : 0) >= kTagValueLimit) {
        return quoted(it->path()) + ": the name is longer than 1024 bytes" +
               (prefix.empty() ? "" : " behind \"" + std::string(prefix) + "\"");
      }
      const std::uintmax_t size = it->file_size(ec);
      if (ec) return quoted(it->path()) + ": " + ec.message();
      if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
        return quoted(it->path()) + ": larger than a package member can be (2 GiB)";
      }
      files_.push_back({*ansi, it->path(), size});
    }
    if (ec) return quoted(from) + ": " + ec.message();
    return {};
  }

  static bool byteLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }

  const SourceFile* find(std::string_view ansiName) const {
    const auto it = byName_.find(lowered(ansiName));
    return it == byName_.end() ? nullptr : &files_[it->second];
  }

  // The mask modes as the program reads them from the set.txt of the folder; without one, every
  // mode is empty and no mask is made.
  void readMaskModes() {
    const SourceFile* setTxt = find("set.txt");
    if (!setTxt) return;
    const auto bytes = readFilePrefix(setTxt->path, kSetTxtLength);
    if (!bytes) return;
    FieldPositions positions{};
    initFieldPositions(positions);
    SkinSettings settings;
    modes_ = readSkinSettingsFrom(*bytes, positions, settings);
  }

  std::string readSource(std::size_t index) {
    const SourceFile& file = files_[index];
    auto made = readPng(file.path);
    if (!made) return made.error();
    PngSource png;
    png.file = index;
    png.base = file.ansiName.substr(0, file.ansiName.size() - 4);
    png.size = made.value().picture.size();
    png.bmpSize = encodeBmp24(made.value().picture).size();
    png.role = roleOf(lowered(png.base));
    png.madeSolid = made.value().madeSolid;
    png.madeTransparent = made.value().madeTransparent;
    pngs_.push_back(std::move(png));
    return {};
  }

  bool modeIs(const Group& g, std::string_view value) const { return (modes_.*g.mode).is(value); }

  // Whether the picture takes a mask from a file, and whether the folder has that file.
  void decideMask(PngSource& png) const {
    if (!png.role) return;
    const Group& g = *png.role->group;
    const bool own = modeIs(g, "1");
    const bool shared = g.sharesMask && modeIs(g, "2") && png.role->number == 0;
    if (!own && !shared) return;
    png.maskName = png.base + "m.bmp";
    const std::string stem = png.base + "m";
    png.mask =
        find(stem + ".bmp") || find(stem + ".png") ? MaskSource::OfItsOwn : MaskSource::MadeHere;
  }

  // Every member name once, regardless of case: a PNG and a BMP of one name would both be the
  // member NAME.bmp, and two names that differ in case only would be one file on Windows.
  std::string checkNames() const {
    std::map<std::string, std::filesystem::path> taken;
    for (const SourceFile& f : files_) {
      if (!endsWithPng(f.ansiName)) taken.emplace(lowered(f.ansiName), f.path);
    }
    for (const PngSource& png : pngs_) {
      const SourceFile& file = files_[png.file];
      const std::string member = png.base + ".bmp";
      const auto [at, fresh] = taken.emplace(lowered(member), file.path);
      if (!fresh) {
        return quoted(file.path) + " and " + quoted(at->second) + " would both be the member " +
               member + ": keep one of them";
      }
    }
    return {};
  }

  // A picture and the mask it is drawn with must be of one size. With a mask of its own beside a
  // PNG, that is the PNG's size; in a group that shares one mask ("2"), where a PNG is among the
  // group's pictures or made its mask, every picture of the group must be of the mask's size.
  std::string checkGroupSizes() {
    for (const PngSource& png : pngs_) {
      if (png.mask != MaskSource::OfItsOwn || !modeIs(*png.role->group, "1")) continue;
      const std::string stem = png.base + "m";
      const SourceFile* mask = find(stem + ".bmp");
      if (!mask) mask = find(stem + ".png");
      const auto size = pictureSize(*mask);
      if (size && *size != png.size) {
        return quoted(files_[png.file].path) + " is " + sizeText(png.size) + ", but its mask " +
               quoted(mask->path) + " is " + sizeText(*size) + ": make them one size";
      }
    }
    for (const std::string_view set : {std::string_view(), toneMemberPrefix(TaskbarTone::Light),
                                       toneMemberPrefix(TaskbarTone::Dark)}) {
      for (const Group& g : kGroups) {
        if (g.sharesMask && modeIs(g, "2")) {
          if (std::string failure = checkSharedMask(g, set); !failure.empty()) return failure;
        }
      }
    }
    return {};
  }

  // The pictures of group `g` in one set, drawn with the one mask of its picture 0.
  std::string checkSharedMask(const Group& g, std::string_view set) {
    // The group's pictures, by number, and whether a PNG is among them or made the mask.
    bool png = false;
    std::map<int, const SourceFile*> pictures;
    for (const SourceFile& f : files_) {
      const bool isPng = endsWithPng(f.ansiName);
      const std::string base = f.ansiName.substr(0, f.ansiName.size() - 4);
      if (!isPng && lowered(f.ansiName.substr(base.size())) != ".bmp") continue;
      const auto role = roleOf(lowered(base));
      if (!role || role->group != &g || role->set != set) continue;
      pictures[role->number] = &f;
      png = png || isPng;
    }
    if (!png) return {};
    const std::string stem = std::string(set) + std::string(g.prefix) + "0m";
    const SourceFile* maskFile = find(stem + ".bmp");
    if (!maskFile) maskFile = find(stem + ".png");
    std::optional<Size> maskSize;
    std::string maskText;
    if (maskFile) {
      maskSize = pictureSize(*maskFile);
      maskText = "its mask " + quoted(maskFile->path);
    } else if (const auto first = pictures.find(0);
               first != pictures.end() && endsWithPng(first->second->ansiName)) {
      maskSize = pictureSize(*first->second);
      maskText = "the mask " + stem + ".bmp made from " + quoted(first->second->path);
    }
    if (!maskSize) return {};
    for (const auto& [n, file] : pictures) {
      const auto size = pictureSize(*file);
      if (size && *size != *maskSize) {
        return quoted(file->path) + " is " + sizeText(*size) + ", but all pictures of " +
               std::string(g.what) + (set.empty() ? "" : " in the " + setWords(set)) +
               " are drawn with one mask (" + std::string(g.modeName) + " \"2\"), " + maskText +
               ", which is " + sizeText(*maskSize) + ": make them all that size";
      }
    }
    return {};
  }

  static std::string setWords(std::string_view set) {
    for (const TaskbarTone tone : kTaskbarTones) {
      if (set == toneMemberPrefix(tone)) return "set for " + std::string(toneName(tone)) + " taskbars";
    }
    return "first set";
  }

  std::optional<Size> pictureSize(const SourceFile& file) const {
    if (endsWithPng(file.ansiName)) {
      for (const PngSource& png : pngs_) {
        if (&files_[png.file] == &file) return png.size;
      }
      return std::nullopt;
    }
    return bmpSize(file.path);
  }

  Result<Plan, std::string> plan() {
    Plan plan;
    for (const SourceFile& f : files_) {
      if (!endsWithPng(f.ansiName))
        plan.members.push_back({f.ansiName, f.path, f.size, Made::Copy});
    }
    for (const PngSource& png : pngs_) {
      const SourceFile& file = files_[png.file];
      plan.members.push_back({png.base + ".bmp", file.path, png.bmpSize, Made::Picture});
      if (png.mask == MaskSource::MadeHere) {
        plan.members.push_back({png.maskName, file.path, png.bmpSize, Made::Mask});
      }
      if (png.madeSolid + png.madeTransparent > 0) {
        plan.cuts.push_back({pathToUtf8(file.path.filename()), png.madeSolid, png.madeTransparent});
      }
    }
    std::sort(plan.members.begin(), plan.members.end(),
              [](const Member& a, const Member& b) { return byteLess(a.ansiName, b.ansiName); });
    return plan;
  }

  const std::filesystem::path& folder_;
  const AnsiCodec& codec_;
  std::vector<SourceFile> files_;
  std::map<std::string, std::size_t> byName_;
  MaskModes modes_;
  std::vector<PngSource> pngs_;
};

using Emit = std::function<bool(std::span<const std::uint8_t>)>;

bool emitText(const Emit& emit, std::string_view text) {
  return emit(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Writes the planned package through `emit`; on a failure of a member's file, says which in
// `failure`.
bool writePlan(const Plan& plan, const Emit& emit, std::string& failure) {
  bool ok = emitText(emit, kPackageHead);
  ok = ok && emitText(emit, "<total_files=" + std::to_string(plan.members.size()) + "|>\r\n");
  std::vector<std::uint8_t> chunk(64 * 1024);
  // The picture and the mask of one PNG are made of one reading of it.
  std::filesystem::path madeFrom;
  std::optional<PictureAndMask> made;
  for (std::size_t i = 0; ok && i < plan.members.size(); ++i) {
    const Member& m = plan.members[i];
    if (i > 0) ok = emitText(emit, "\r\n");
    ok = ok && emitText(emit, "<new_file=" + m.ansiName + "|" + std::to_string(m.size) + "|>");
    if (!ok) break;
    if (m.made != Made::Copy) {
      if (!made || madeFrom != m.path) {
        auto read = readPng(m.path);
        if (!read) {
          failure = read.error();
          return false;
        }
        made = std::move(read).value();
        madeFrom = m.path;
      }
      const std::vector<std::uint8_t> bmp =
          encodeBmp24(m.made == Made::Picture ? made->picture : made->mask);
      if (bmp.size() != m.size) {
        failure = quoted(m.path) + ": changed while it was packed";
        return false;
      }
      ok = emit(bmp);
      continue;
    }
    InputFile in = InputFile::open(m.path);
    if (!in.isOpen()) {
      failure = quoted(m.path) + ": cannot read";
      return false;
    }
    std::uintmax_t copied = 0;
    for (std::size_t got; ok && (got = in.read(chunk)) > 0;) {
      copied += got;
      ok = emit(std::span(chunk.data(), got));
    }
    if (ok && copied != m.size) {
      failure = quoted(m.path) + ": changed while it was packed";
      return false;
    }
  }
  return ok;
}

}  // namespace

std::string packFolder(const std::filesystem::path& folder, const std::filesystem::path& package,
                       const AnsiCodec& codec) {
  static_assert(kPackageHead.size() == kPackageHeadSize);
  // Every file is read and every PNG decoded before the package is begun, so that a bad source
  // stops the pack before anything is written.
  auto plan = Planner(folder, codec).run();
  if (!plan) return plan.error();

  // Written beside the target and renamed over it, so a failed pack leaves no half package.
  std::string failure;  // what went wrong with a member, when that stopped the write
  constexpr std::string_view kPartSuffix = ".part";
  const ReplaceResult result = replaceFileWhole(package, kPartSuffix, [&](OutputFile& out) {
    return writePlan(
        plan.value(), [&](std::span<const std::uint8_t> bytes) { return out.write(bytes); },
        failure);
  });
  switch (result.failed) {
    case ReplaceStep::None:
      break;
    case ReplaceStep::Create: {
      std::filesystem::path temporary = package;
      temporary += kPartSuffix;
      // mingw's C runtime has no words for ELOOP.
      const std::string reason =
          result.error == std::errc::too_many_symbolic_link_levels
              ? "a link stands at that name, and qxskin writes through no link"
              : result.error.message();
      return quoted(temporary) + ": cannot create: " + reason;
    }
    case ReplaceStep::Write:
      return failure.empty() ? quoted(package) + ": writing failed" : failure;
    case ReplaceStep::Rename:
      return quoted(package) + ": " + result.error.message();
  }
  return {};
}

Result<PackedFolder, std::string> packFolderInMemory(const std::filesystem::path& folder,
                                                     const AnsiCodec& codec) {
  auto plan = Planner(folder, codec).run();
  if (!plan) return Failure{plan.error()};
  PackedFolder packed;
  std::string failure;
  const bool written = writePlan(
      plan.value(),
      [&](std::span<const std::uint8_t> bytes) {
        packed.package.insert(packed.package.end(), bytes.begin(), bytes.end());
        return true;
      },
      failure);
  if (!written) return Failure{failure.empty() ? quoted(folder) + ": packing failed" : failure};
  packed.cuts = std::move(plan.value().cuts);
  return packed;
}

}  // namespace sv::qxskin
