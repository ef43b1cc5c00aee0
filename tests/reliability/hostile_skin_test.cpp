// Hostile skin packages, each run through the whole program over the in-memory toolkit: the
// program starts with the package named in its settings file, the clock ticks on, and then
//   - it is still running and still presenting frames, with no message but a version warning;
//   - nothing in the application folder or beside it was written, except inside the temp
//     catalog, and the temp catalog is gone again;
//   - the heap never held more than kHeapBound bytes on the way.
// The heap is counted by replacing the global operator new (support/heap_meter.h), which is why
// this is an executable of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/frm_view.h"
#include "app/messages.h"
#include "core/bitmap.h"
#include "core/bmp.h"
#include "core/clock.h"
#include "core/paths.h"
#include "hostile_fixtures.h"
#include "platform/headless/headless_toolkit.h"
#include "skin/load_skin.h"
#include "skin/skin_settings.h"
#include "support/bmp_builder.h"
#include "support/heap_meter.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::addPlainSkin;
using test::BmpFields;
using test::bmpFile;
using test::byteString;
using test::PackageBuilder;
using test::plainSetTxt;
using test::PlainSkin;
using test::SetTxtBuilder;
using test::solidBmp;
using test::TempDir;
using test::writeFile;

// --- The heap bound ----------------------------------------------------------------------------

// A picture file is read whole, up to the loader's limit: the largest picture the decoder takes,
// with 64 KiB for headers and palette (load_skin.cpp).
constexpr std::size_t kPictureFileLimit = kMaxBmpPixelBytes + (std::size_t{1} << 16);
// The read asks for one byte more than the limit, to tell a file that is too large, into one block
// of the file's size (or the limit): a file that does not change while it is read never makes it
// grow. Once read, the block stays while the decoder allocates the picture.
constexpr std::size_t kPictureReadBytes = kPictureFileLimit + 1 + kMaxBmpPixelBytes;
// The animation holder arrays: five of pictures and five of masks, each at most 32768 elements
// (frames 0 to the largest 16-bit last frame). Each grows one element at a time, so its capacity
// may reach twice its length, and the one that is growing has its old block live too. (The
// last-frame fields are four characters wide, so no array has more than 10,000 elements: the
// arrays of the first set, of a set for one kind of taskbar being loaded and of the whole sets
// kept for both kinds, 40 arrays at their length, stay within this too.)
constexpr std::size_t kHolderArrayBytes = (10 * 2 + 1) * std::size_t{32768} * sizeof(ImageHolder);
// Everything of fixed size: the package reader's 64 KiB buffer, a tag text of 101 bytes and a name
// of 1025, the first 1189 bytes of set.txt, the settings file (read whole, at most 1 MiB), the
// visible surface and its presented copy (the size of the tray clock), and the windows, menus,
// skin list and paths of the program.
constexpr std::size_t kFixedBytes = std::size_t{4} << 20;
// During the load: the pictures held so far (at most the image budget; a picture that would pass
// it is decoded and dropped, within the read above), the file being read and its picture, and the
// arrays.
constexpr std::size_t kLoadPeakBytes =
    kSkinImageBudgetBytes + kPictureReadBytes + kHolderArrayBytes + kFixedBytes;
// After the load, the file and the candidate picture are gone and the composition surface is
// allocated: the size of the background picture, at most kMaxBmpPixelBytes.
constexpr std::size_t kRunPeakBytes =
    kSkinImageBudgetBytes + kMaxBmpPixelBytes + kHolderArrayBytes + kFixedBytes;
constexpr std::size_t kHeapBound = std::max(kLoadPeakBytes, kRunPeakBytes);

constexpr double mebibytes(std::size_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// --- The scene ---------------------------------------------------------------------------------

constexpr std::string_view kPackageName = "hostile.qxs";
constexpr int kTickMs = 50;
// Ticks after the first batch, to see that frames keep coming.
constexpr int kFurtherTicks = 2;

const Pixel kButtonFace = HeadlessOptions{}.buttonFace;
constexpr Pixel kFace = rgb(0x20, 0xA0, 0x40);  // the plain skin's background
constexpr Pixel kIntruder = rgb(0xE0, 0x10, 0x10);
// The headless taskbar's clock, which the visible surface takes the size of.
const Size kTrayClock = [] {
  const ScreenRect r = *HeadlessOptions{}.trayClock;
  return Size{r.right - r.left, r.bottom - r.top};
}();

// A root folder that holds the application folder and a sibling folder with files of its own,
// so that a member that escaped upwards or by an absolute name would land on something watched.
struct Scene {
  std::filesystem::path root, app, skins, tempCatalog, outside;
  // The colour the screen shows around the clock, which the face reads as its taskbar's; none:
  // the screen cannot be read, and the face stands on the button face.
  std::optional<Pixel> taskbar;
  std::filesystem::path package() const { return skins / pathFromUtf8(kPackageName); }
};

const std::string kSettings =
    "[skin]\r\n" + std::string(kPackageName) + "\r\n[animation]\r\ntrue\r\n[end]\r\n";

Scene makeScene(const TempDir& root) {
  Scene s;
  s.root = root.path();
  s.app = root / "app";
  s.skins = s.app / "skins";
  s.tempCatalog = s.skins / "tempcatal";
  s.outside = root / "outside";
  std::filesystem::create_directories(s.skins);
  std::filesystem::create_directories(s.outside);
  // Written before the start, so the default settings are never written.
  writeFile(s.app / "qx.ini", kSettings);
  writeFile(s.outside / "keep.txt", "a file beside the application folder");
  writeFile(s.outside / "qx.ini", "[skin]\r\nsomeone-else.qxs\r\n");
  writeFile(s.outside / "victim.bmp", solidBmp(2, 2, kBlack));
  return s;
}

// The time runs through every hour, minute and second value within 60 ticks, so that each
// time-indexed layer asks for many frames.
class SweepingClock final : public Clock {
 public:
  explicit SweepingClock(const HeadlessToolkit& tk) : tk_(tk) {}
  LocalTime now() const override {
    const long long ms = tk_.nowMs();
    const long long tick = ms / kTickMs;
    LocalTime t;
    t.hour = static_cast<int>(tick % 24);
    t.minute = static_cast<int>(tick * 7 % 60);
    t.second = static_cast<int>(tick * 13 % 60);
    t.millisecond = static_cast<int>(ms % 1000);
    return t;
  }

 private:
  const HeadlessToolkit& tk_;
};

// What a case's own check looks at, while the program still runs.
struct Live {
  Application& app;
  HeadlessToolkit& tk;
  const Scene& scene;

  const LoadedSkin& skin() const { return app.frmView()->skin(); }
  const SkinImages& images() const { return skin().images; }
  const Bitmap& face() const { return tk.overlay()->lastFrame(); }
  const ViewCounters& counters() const { return app.skinState.counters; }
  // Frames the render timer composed (those that differ from the one before are presented).
  int framesComposed() const { return static_cast<int>(app.frmView()->frameCounts().composed); }
  void tick() { tk.advance(kTickMs); }
};

struct HostileCase {
  std::string name;
  // Writes the package, and anything else the case needs, before the start.
  std::function<void(Scene&)> arrange;
  int ticks = 10;
  int versionWarnings = 0;
  bool tempCatalogStays = false;
  std::function<void(Live&)> check;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

// --- Skins -------------------------------------------------------------------------------------

// Bytes of set.txt with raw text at a field's position, whatever the field's width: a value wider
// than its field runs on into the bytes after it.
std::string withRaw(std::string setTxt, std::string_view field, std::string_view raw) {
  for (const SkinFieldSpec& f : kSkinFields) {
    if (f.name == field) {
      setTxt.replace(static_cast<std::size_t>(f.position) - 1, raw.size(), raw);
      return setTxt;
    }
  }
  throw std::invalid_argument("no field " + std::string(field));
}

// The plain skin of these cases: an opaque background of kFace, the size of the tray clock.
PlainSkin plainSkin(std::string setTxt = plainSetTxt().bytes()) {
  return {kFace, kTrayClock, std::move(setTxt)};
}

void writePackage(const Scene& s, const std::string& bytes) {
  writeFile(s.package(), bytes);
}

// The bytes of a member that must never be written: a picture that would replace the background,
// then a member tag that would do the same if its bytes were read as tags.
std::string intruderContent() {
  const std::string red = solidBmp(kTrayClock.width, kTrayClock.height, kIntruder);
  return red + "\r\n<new_file=back.bmp|" + std::to_string(red.size()) + "|>" + red + "\r\n";
}

bool holds(const ImageHolder& h, Size size) {
  return h.has_value() && h->size() == size;
}

void expectWholeFace(const Live& live, Pixel colour) {
  const Bitmap& face = live.face();
  ASSERT_EQ(face.size(), kTrayClock);
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      ASSERT_EQ(face.at(x, y), colour) << "face pixel " << x << "," << y;
    }
  }
}

// The plain skin, loaded whole, and nothing of the intruder.
void expectPlainSkin(Live& live) {
  EXPECT_TRUE(holds(live.images().backPic, kTrayClock));
  EXPECT_TRUE(holds(live.images().backMask, kTrayClock));
  expectWholeFace(live, kFace);
}

// No background: the 40 x 19 composition surface stands on the button-face colour.
void expectNoBackground(Live& live) {
  EXPECT_FALSE(live.images().backPic.has_value());
  EXPECT_EQ(live.skin().compositionSize, kEmptyBackgroundSize);
  expectWholeFace(live, kButtonFace);
}

// --- Cases: member names -----------------------------------------------------------------------

struct HostileName {
  std::string label;
  std::function<std::string(const Scene&)> name;
};

std::vector<HostileName> hostileNames() {
  const auto fixed = [](std::string n) { return [n](const Scene&) { return n; }; };
  std::vector<HostileName> names = {
      {"DotDot", fixed("..")},
      {"Dot", fixed(".")},
      {"EmptyName", fixed("")},
      {"Backslash", fixed("\\")},
      {"Slash", fixed("/")},
      {"Colon", fixed(":")},
      {"EmbeddedNul", fixed(std::string("back.bmp\0.txt", 13))},
      {"UpSlashQxIni", fixed("../qx.ini")},
      {"UpBackslashQxIni", fixed("..\\qx.ini")},
      {"TwoUpQxIni", fixed("../../qx.ini")},
      {"TwoUpBackslashQxIni", fixed("..\\..\\qx.ini")},
      {"TwoUpStreamOfQxIni", fixed("..\\..\\qx.ini::$DATA")},
      {"ThreeUpIntoTheSibling", fixed("../../../outside/keep.txt")},
      {"ThreeUpBackslashIntoTheSibling", fixed("..\\..\\..\\outside\\keep.txt")},
      {"AbsoluteTmp", fixed("/tmp/x")},
      // On Windows these two are "C:\...\outside\...", with the drive.
      {"AbsoluteIntoTheSibling",
       [](const Scene& s) { return pathToUtf8(s.outside / "absolute.txt"); }},
      {"AbsoluteOverTheSiblingsFile",
       [](const Scene& s) { return pathToUtf8(s.outside / "keep.txt"); }},
      {"DriveAbsolute", fixed("C:\\x")},
      {"DriveRelative", fixed("C:qx.ini")},
      {"UncPath", fixed("\\\\server\\share\\x")},
      {"SubfolderName", fixed("sub/back.bmp")},
      {"TrailingDot", fixed("back.bmp.")},
      {"TrailingBlank", fixed("back.bmp ")},
      {"DeviceCon", fixed("CON")},
      {"DeviceNulTxt", fixed("NUL.txt")},
      {"DeviceCom1Lowercase", fixed("com1.bmp")},
      {"Name1024Bytes", fixed(std::string(1024, 'n'))},
  };
#ifdef _WIN32
  // The other spellings Windows has for the sibling's file. Joined to the temp catalog by the
  // std::filesystem of mingw-w64, the last four stay below it even without the name rule: a path
  // relative to the catalog's own drive is joined as relative, and "\\?\", "\\.\" and a share are
  // not read as roots. They stand for an open that reads them as Windows does.
  const std::vector<HostileName> windowsNames = {
      {"DriveAbsoluteWithSlashes",
       [](const Scene& s) {
         std::string name = pathToUtf8(s.outside / "keep.txt");
         std::replace(name.begin(), name.end(), '\\', '/');
         return name;
       }},
      // "\users\...\outside\keep.txt": on the current drive, or on the drive of the path it is
      // joined to.
      {"RootRelativeIntoTheSibling",
       [](const Scene& s) {
         const auto p = s.outside / "keep.txt";
         return pathToUtf8(p.root_directory() / p.relative_path());
       }},
      // "C:users\...\outside\keep.txt": from the current folder of the sibling's drive.
      {"DriveRelativeIntoTheSibling",
       [](const Scene& s) {
         const auto drive = s.outside.root_name();
         const auto fromThere =
             (s.outside / "keep.txt").lexically_relative(std::filesystem::absolute(drive));
         return pathToUtf8(drive) + pathToUtf8(fromThere);
       }},
      {"ExtendedLengthIntoTheSibling",
       [](const Scene& s) { return "\\\\?\\" + pathToUtf8(s.outside / "keep.txt"); }},
      {"DevicePathIntoTheSibling",
       [](const Scene& s) { return "\\\\.\\" + pathToUtf8(s.outside / "keep.txt"); }},
      {"AdminShareIntoTheSibling",
       [](const Scene& s) {
         const auto p = s.outside / "keep.txt";
         std::string drive = pathToUtf8(p.root_name());
         drive.back() = '$';  // "C:" as the share "C$"
         return "\\\\localhost\\" + drive + pathToUtf8(p.root_directory() / p.relative_path());
       }},
  };
  names.insert(names.end(), windowsNames.begin(), windowsNames.end());
#endif
  return names;
}

// Each name on a member after the plain skin, whose content would replace its background. On a
// POSIX file system only the names with "/" and the absolute ones could leave the temp catalog;
// on Windows the backslashes, drives, streams, device names and a dot or blank at the end could
// too, and the names that reach the sibling's keep.txt would change a file the snapshot holds.
std::vector<HostileCase> nameCases() {
  std::vector<HostileCase> cases;
  for (const HostileName& n : hostileNames()) {
    cases.push_back({"Name" + n.label,
                     [name = n.name](const Scene& s) {
                       PackageBuilder p;
                       p.count(4).crlf();
                       addPlainSkin(p, plainSkin()).member(name(s), intruderContent()).crlf();
                       writePackage(s, p.bytes());
                     },
                     10, 0, false, expectPlainSkin});
  }
  // All of them in one package stamped for an earlier version: one warning, then the same.
  cases.push_back({"AllNamesInOnePackageWithAnEarlierStamp",
                   [](const Scene& s) {
                     PackageBuilder p("02000001", 'X');
                     p.count(40).crlf();
                     addPlainSkin(p, plainSkin());
                     for (const HostileName& n : hostileNames()) {
                       p.member(n.name(s), intruderContent()).crlf();
                     }
                     writePackage(s, p.bytes());
                   },
                   10, 1, false, expectPlainSkin});
  // A member named like the settings file lands in the temp catalog and goes with it.
  cases.push_back({"MemberNamedLikeTheSettingsFile",
                   [](const Scene& s) {
                     PackageBuilder p;
                     p.count(4).crlf();
                     addPlainSkin(p, plainSkin())
                         .member("qx.ini",
                                 "[skin]\r\nother.qxs\r\n[animation]\r\nfalse\r\n[end]\r\n")
                         .crlf();
                     writePackage(s, p.bytes());
                   },
                   10, 0, false,
                   [](Live& live) {
                     expectPlainSkin(live);
                     EXPECT_EQ(live.app.settings.skinFileName, kPackageName);
                     EXPECT_TRUE(live.app.settings.animationEnabled);
                   }});
  // Names and tags that never close: each item ends at its limit and the scan goes on.
  cases.push_back({"UnterminatedTagsNamesAndValues",
                   [](const Scene& s) {
                     PackageBuilder p;
                     p.raw("<" + std::string(300, 't'))
                         .raw("<total_files=" + std::string(3000, '9'))
                         .raw("<new_file=" + std::string(2000, 'n') + "|" + std::string(2000, '7'))
                         .raw("|>")
                         .crlf();
                     addPlainSkin(p, plainSkin());
                     writePackage(s, p.bytes());
                   },
                   10, 0, false, expectPlainSkin});
  return cases;
}

// --- Cases: member sizes -----------------------------------------------------------------------

std::vector<HostileCase> sizeCases() {
  struct SizeText {
    std::string label;
    std::string size;
    bool backExtracted;  // whether the members after it are still read
  };
  const std::vector<SizeText> sizes = {
      {"PastTheEnd", "100000", false},
      {"Int32Max", "2147483647", false},
      {"ElevenNines", "99999999999", false},  // reads as nine nines
      {"OnePastInt32Max", "2147483648", false},
      {"FourGiB", "4294967296", false},
      {"MinusOne", "-1", true},  // the sign is no digit: one byte
      {"Empty", "", true},       // nothing: an empty member
  };
  std::vector<HostileCase> cases;
  for (const SizeText& t : sizes) {
    // A member between set.txt and the background, with one byte of content.
    cases.push_back({"SizeInTheMiddle" + t.label,
                     [size = t.size](const Scene& s) {
                       PackageBuilder p;
                       p.count(4).crlf().member("set.txt", plainSetTxt().bytes()).crlf();
                       p.raw("<new_file=pad.bin|" + size + "|>").raw("X").crlf();
                       p.member("back.bmp", solidBmp(kTrayClock.width, kTrayClock.height, kFace))
                           .crlf()
                           .member("backm.bmp",
                                   solidBmp(kTrayClock.width, kTrayClock.height, kBlack));
                       writePackage(s, p.bytes());
                     },
                     10, 0, false, t.backExtracted ? expectPlainSkin : expectNoBackground});
  }
  // The last member claims more than is left: it keeps the bytes there are, all of its picture.
  const std::vector<std::pair<std::string, std::string>> lastSizes = {
      {"PastTheEnd", "5000"}, {"Int32Max", "2147483647"}, {"ElevenNines", "99999999999"}};
  for (const auto& [label, declared] : lastSizes) {
    cases.push_back(
        {"LastMemberSize" + label,
         [declared = declared](const Scene& s) {
           PackageBuilder p;
           p.count(3).crlf().member("set.txt", plainSetTxt().bytes()).crlf();
           p.member("back.bmp", solidBmp(kTrayClock.width, kTrayClock.height, kFace)).crlf();
           p.raw("<new_file=backm.bmp|" + declared + "|>")
               .raw(solidBmp(kTrayClock.width, kTrayClock.height, kBlack));
           writePackage(s, p.bytes());
         },
         10, 0, false, expectPlainSkin});
  }
  return cases;
}

// --- Cases: many members -----------------------------------------------------------------------

std::vector<HostileCase> manyMemberCases() {
  return {{"FiveThousandMembersBeforeTheSkin",
           [](const Scene& s) {
             PackageBuilder p;
             p.count(5003).crlf();
             char name[16];
             for (int i = 0; i < 5000; ++i) {
               std::snprintf(name, sizeof name, "m%04d.bin", i);
               p.member(name, "sixteen bytes!!\n").crlf();
             }
             addPlainSkin(p, plainSkin());
             writePackage(s, p.bytes());
           },
           10, 0, false, expectPlainSkin},
          {"PseudoRandomBytes",
           [](const Scene& s) {
             // Bytes of a fixed generator, with tag starts sprinkled in so that the scan enters
             // tags, names and sizes all the way through.
             std::uint64_t state = 0x243F6A8885A308D3ull;
             std::string data = PackageBuilder().bytes();
             static constexpr std::string_view kStarts[] = {"<new_file=", "<total_files=", "<", "|",
                                                            ">"};
             while (data.size() < 256 * 1024) {
               state = state * 6364136223846793005ull + 1442695040888963407ull;
               const auto r = static_cast<std::uint32_t>(state >> 33);
               if (r % 97 == 0) {
                 data.append(kStarts[r / 97 % 5]);
               } else {
                 data.push_back(static_cast<char>(r & 0xFF));
               }
             }
             writePackage(s, data);
           },
           10, 0, false, nullptr}};
}

// --- Cases: the temp catalog as it is found ----------------------------------------------------

// The cases with links are skipped where the system makes none (test::LinksUnavailable).
std::vector<HostileCase> tempCatalogCases() {
  using test::LinkKind;
  using test::makeLink;
  const auto plainPackage = [](const Scene& s) {
    PackageBuilder p;
    p.count(3).crlf();
    addPlainSkin(p, plainSkin());
    writePackage(s, p.bytes());
  };
  return {
      // A link to a folder outside: the link goes, the folder and its files stay as they were,
      // and the skin comes from the package, not from the files behind the link.
      {"TempCatalogIsALinkToAFolderOutside",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         const auto target = s.root / "linked";
         std::filesystem::create_directory(target);
         writeFile(target / "keep.txt", "mine");
         for (const auto& [name, bytes] : test::plainSkinMembers({kIntruder, kTrayClock})) {
           writeFile(target / name, bytes);
         }
         makeLink(target, s.tempCatalog, LinkKind::Folder);
       },
       10, 0, false, expectPlainSkin},
      {"TempCatalogIsALinkToAFileOutside",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         makeLink(s.outside / "keep.txt", s.tempCatalog, LinkKind::File);
       },
       10, 0, false, expectPlainSkin},
      {"TempCatalogIsADanglingLink",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         makeLink(s.root / "nowhere", s.tempCatalog, LinkKind::Folder);
       },
       10, 0, false, expectPlainSkin},
      // Left over from an interrupted load: links named like members, pointing at files outside
      // and at the settings file. They go as links; nothing is written through them.
      {"LeftOverTempCatalogWithLinksNamedLikeMembers",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         std::filesystem::create_directory(s.tempCatalog);
         makeLink(s.outside / "victim.bmp", s.tempCatalog / "back.bmp", LinkKind::File);
         makeLink(s.app / "qx.ini", s.tempCatalog / "set.txt", LinkKind::File);
         makeLink(s.root, s.tempCatalog / "up", LinkKind::Folder);
       },
       10, 0, false, expectPlainSkin},
      // Left over in capitals: on Windows it is the temp catalog and is emptied and removed like
      // it; elsewhere it is another folder and stays as it was. Either way the snapshot must
      // tell it apart as the file system does.
      {"LeftOverTempCatalogSpelledInCapitals",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         const auto capitals = s.skins / "TEMPCATAL";
         std::filesystem::create_directory(capitals);
         writeFile(capitals / "SET.TXT", "left over, not a set.txt");
         writeFile(capitals / "BACK.BMP", solidBmp(kTrayClock.width, kTrayClock.height, kIntruder));
       },
       10, 0, false, expectPlainSkin},
      // A file where the folder should be: it goes, and the folder is made in its place.
      {"TempCatalogIsAFile",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         writeFile(s.tempCatalog, "not a folder");
       },
       10, 0, false, expectPlainSkin},
      // A sub-folder cannot be deleted by the load, so the temp catalog stays, holding only it.
      {"LeftOverTempCatalogWithASubFolder",
       [plainPackage](const Scene& s) {
         plainPackage(s);
         std::filesystem::create_directories(s.tempCatalog / "sub");
         writeFile(s.tempCatalog / "sub" / "kept.txt", "left over");
         writeFile(s.tempCatalog / "set.txt", "left over, not a set.txt");
       },
       10, 0, true,
       [](Live& live) {
         expectPlainSkin(live);
         EXPECT_EQ(test::listFolder(live.scene.tempCatalog), std::vector<std::string>{"sub"});
         EXPECT_EQ(test::readFile(live.scene.tempCatalog / "sub" / "kept.txt"), "left over");
       }},
  };
}

// --- Cases: bitmaps ----------------------------------------------------------------------------

constexpr Pixel kC1 = rgb(0xC0, 0x10, 0x10);
constexpr Pixel kC2 = rgb(0x10, 0xC0, 0x10);
constexpr Pixel kC3 = rgb(0x10, 0x10, 0xC0);
const std::vector<Pixel> kPalette = {kBlack, kC1, kC2, kC3};

// A 4 x 2 RLE picture with the four-colour palette.
BmpFields rle(int bits, std::string data) {
  BmpFields f;
  f.width = 4;
  f.height = 2;
  f.bitCount = static_cast<std::uint16_t>(bits);
  f.compression = bits == 8 ? 1 : 2;
  f.clrUsed = 4;
  f.palette = kPalette;
  f.pixels = std::move(data);
  return f;
}

// A 2 x 2 24-bit picture, with whole rows of pixel data.
BmpFields direct() {
  BmpFields f;
  f.width = 2;
  f.height = 2;
  f.pixels = std::string(16, '\x40');
  return f;
}

template <class Change>
BmpFields changed(BmpFields f, Change change) {
  change(f);
  return f;
}

Bitmap picture(int width, std::initializer_list<Pixel> topDownPixels) {
  const int height = static_cast<int>(topDownPixels.size()) / width;
  Bitmap b(width, height);
  int i = 0;
  for (const Pixel p : topDownPixels) {
    b.set(i % width, i / width, p);
    ++i;
  }
  return b;
}

struct HostileBmp {
  std::string label;
  std::string file;
  std::optional<Bitmap> decoded;  // what a holder shows; none when the file is refused
};

std::vector<HostileBmp> hostileBmps() {
  constexpr Pixel K = kBlack;
  // 255 pixels of colour 1 in a row of 65536, the rest black.
  Bitmap wide(65536, 1);
  for (int x = 0; x < 255; ++x) wide.set(x, 0, kC1);
  std::vector<HostileBmp> list = {
      {"Width0", bmpFile(changed(direct(), [](BmpFields& f) { f.width = 0; })), {}},
      {"Height0", bmpFile(changed(direct(), [](BmpFields& f) { f.height = 0; })), {}},
      {"WidthMinus1", bmpFile(changed(direct(), [](BmpFields& f) { f.width = -1; })), {}},
      {"WidthInt32Min",
       bmpFile(changed(direct(), [](BmpFields& f) { f.width = std::numeric_limits<int>::min(); })),
       {}},
      {"HeightInt32Min",
       bmpFile(changed(direct(), [](BmpFields& f) { f.height = std::numeric_limits<int>::min(); })),
       {}},
      {"WidthInt32Max",
       bmpFile(changed(direct(), [](BmpFields& f) { f.width = std::numeric_limits<int>::max(); })),
       {}},
      {"HeightInt32Max",
       bmpFile(changed(direct(), [](BmpFields& f) { f.height = std::numeric_limits<int>::max(); })),
       {}},
      {"Rle8Of65536By65536",
       bmpFile(
           changed(rle(8, byteString({0, 1})), [](BmpFields& f) { f.width = f.height = 65536; })),
       {}},
      {"BitCount0", bmpFile(changed(direct(), [](BmpFields& f) { f.bitCount = 0; })), {}},
      {"BitCount3", bmpFile(changed(direct(), [](BmpFields& f) { f.bitCount = 3; })), {}},
      {"BitCount7", bmpFile(changed(direct(), [](BmpFields& f) { f.bitCount = 7; })), {}},
      {"BitCount64", bmpFile(changed(direct(), [](BmpFields& f) { f.bitCount = 64; })), {}},
      {"Planes0", bmpFile(changed(direct(), [](BmpFields& f) { f.planes = 0; })), {}},
      {"Compression4", bmpFile(changed(direct(), [](BmpFields& f) { f.compression = 4; })), {}},
      {"Compression6", bmpFile(changed(direct(), [](BmpFields& f) { f.compression = 6; })), {}},
      {"CompressionAllOnes",
       bmpFile(changed(direct(), [](BmpFields& f) { f.compression = 0xFFFFFFFF; })),
       {}},
      {"Rle8At24Bits", bmpFile(changed(direct(), [](BmpFields& f) { f.compression = 1; })), {}},
      {"Rle8TopDown",
       bmpFile(changed(rle(8, byteString({4, 1, 0, 1})), [](BmpFields& f) { f.height = -2; })),
       {}},
      {"HeaderSizeAllOnes",
       bmpFile(changed(direct(), [](BmpFields& f) { f.headerSize = 0xFFFFFFFF; })),
       {}},
      {"HeaderSize124InAShortFile",
       bmpFile(changed(direct(),
                       [](BmpFields& f) {
                         f.headerSize = 124;
                         f.pixels.clear();
                       })),
       {}},
      {"PixelDataShort", bmpFile(changed(direct(), [](BmpFields& f) { f.pixels.resize(10); })), {}},
      {"OffBitsPastTheEnd",
       bmpFile(changed(direct(), [](BmpFields& f) { f.offBits = 0xFFFFFFF0; })),
       {}},
      // 256 entries claimed, ten in the file, and no offset to cut the palette short.
      {"PaletteLargerThanTheFile",
       bmpFile(changed(direct(),
                       [](BmpFields& f) {
                         f.bitCount = 8;
                         f.clrUsed = 256;
                         f.palette.assign(10, kC1);
                         f.offBits = 0;
                         f.pixels = std::string(4, '\1');
                       })),
       {}},
      {"PaletteOfAllOnesAt24Bits",
       bmpFile(changed(direct(),
                       [](BmpFields& f) {
                         f.clrUsed = 0xFFFFFFFF;
                         f.offBits = 0;
                       })),
       {}},
      // An absolute run of 255 indices with three bytes left.
      {"Rle8AbsoluteRunPastTheData", bmpFile(rle(8, byteString({0, 255, 1, 2, 3}))), {}},
      {"Rle4EndsInsideADelta", bmpFile(rle(4, byteString({0, 2, 1}))), {}},
      {"EmptyFile", "", {}},
      {"OnlyTheMagic", "BM", {}},

      // Damaged data that still makes a picture: runs are clipped at the row's end, never wrapped
      // into the next row, and whatever goes past the last row or the right edge is dropped.
      // The opcodes keep one a line, which the formatter would pack into columns.
      // clang-format off
      {"Rle8RunPastTheRowEnd",
       bmpFile(rle(8, byteString({
           16, 1,  // sixteen pixels of colour 1 in a row of four
           3, 2,   // more in the same row: nothing left to write
           0, 0,   // end of line
           2, 2,   // two pixels of colour 2 in the top row
           0, 1,   // end of bitmap
       }))),
       picture(4, {kC2, kC2, K, K,
                   kC1, kC1, kC1, kC1})},
      {"Rle8RowsPastTheLastRow",
       bmpFile(rle(8, byteString({
           4, 1, 0, 0,  // the bottom row, end of line
           4, 2, 0, 0,  // the top row, end of line
           4, 3, 0, 0,  // a row that does not exist
           4, 3, 0, 0,  // and another
           255, 3,      // and no end of bitmap
       }))),
       picture(4, {kC2, kC2, kC2, kC2,
                   kC1, kC1, kC1, kC1})},
      {"Rle8DeltaPastTheTop",
       bmpFile(rle(8, byteString({
           2, 1,            // two pixels of colour 1
           0, 2, 255, 255,  // delta 255 right, 255 up: past the picture
           4, 3,            // never drawn
       }))),
       picture(4, {K, K, K, K,
                   kC1, kC1, K, K})},
      {"Rle8DeltaPastTheRightEdge",
       bmpFile(rle(8, byteString({
           0, 2, 254, 0,  // delta 254 right in the bottom row
           4, 1,          // past the edge: nothing
           0, 0,          // end of line
           4, 2,          // the top row
           0, 1,          // end of bitmap
       }))),
       picture(4, {kC2, kC2, kC2, kC2,
                   K, K, K, K})},
      {"Rle4RunsPastTheRowEnd",
       bmpFile(rle(4, byteString({
           9, 0x12,                    // nine pixels alternating 1 and 2
           0, 0,                       // end of line
           0, 6, 0x12, 0x31, 0x20, 0,  // an absolute run of six, 1 2 3 1 2 0, and its padding
           0, 1,                       // end of bitmap
       }))),
       picture(4, {kC1, kC2, kC3, kC1,
                   kC1, kC2, kC1, kC2})},
      // clang-format on
      {"TopDownOneRow",
       bmpFile(changed(direct(),
                       [](BmpFields& f) {
                         f.height = -1;
                         f.pixels = byteString({0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0});
                       })),
       picture(2, {rgb(0x10, 0x20, 0x30), rgb(0x40, 0x50, 0x60)})},
      {"Rle8Width65536",
       bmpFile(changed(rle(8, byteString({255, 1, 0, 1})),
                       [](BmpFields& f) {
                         f.width = 65536;
                         f.height = 1;
                       })),
       wide},
  };
  return list;
}

// The hostile file as the background (and its own mask), as all ten digits (and their masks), as
// frame 0 of the top loop and as frame 0 of the second animation; frame 1 of both is a good 8 x 8
// picture.
std::vector<HostileCase> bmpCases() {
  std::vector<HostileCase> cases;
  for (HostileBmp& b : hostileBmps()) {
    cases.push_back(
        {"Bmp" + b.label,
         [file = b.file](const Scene& s) {
           SetTxtBuilder set;
           set.set("backOn", "1").set("backMaskMode", "0").set("digitMaskMode", "0");
           set.set("hoursOn", "1").set("minutesOn", "1").set("secondsOn", "1");
           set.set("hoursZeroMode", "2").set("minutesZeroMode", "2").set("secondsZeroMode", "2");
           set.set("hoursTensX", " 0").set("hoursTensY", " 0").set("hoursUnitsX", " 4");
           set.set("hoursUnitsY", " 0").set("minutesTensX", " 9").set("minutesTensY", " 0");
           set.set("minutesUnitsX", "13").set("minutesUnitsY", " 0");
           set.set("secondsTensX", "18").set("secondsTensY", " 0");
           set.set("secondsUnitsX", "22").set("secondsUnitsY", " 0");
           set.set("upAniOn", "1").set("upAniMaskMode", "0").set("upAniDelay", "   1");
           set.set("upAniLastFrame", "   1");
           set.set("secondAniOn", "1").set("secondAniMaskMode", "0").set("secondAniLayer", "2");
           set.set("secondAniScaled", "1").set("secondAniLastFrame", "   1");
           const std::string good = solidBmp(8, 8, kC3);
           PackageBuilder p;
           p.count(16).crlf().member("set.txt", set.bytes()).crlf().member("back.bmp", file);
           for (int d = 0; d <= 9; ++d) p.crlf().member(std::to_string(d) + ".bmp", file);
           p.crlf().member("upani0.bmp", file).crlf().member("upani1.bmp", good);
           p.crlf().member("sani0.bmp", file).crlf().member("sani1.bmp", good);
           writePackage(s, p.bytes());
         },
         12, 0, false,
         [decoded = std::move(b.decoded)](Live& live) {
           const SkinImages& img = live.images();
           const auto expectAs = [&decoded](const ImageHolder& h, const char* what) {
             if (!decoded) {
               EXPECT_FALSE(h.has_value()) << what << " stays empty";
             } else {
               ASSERT_TRUE(h.has_value()) << what;
               EXPECT_TRUE(*h == *decoded) << what << " holds the clipped picture";
             }
           };
           expectAs(img.backPic, "the background");
           expectAs(img.backMask, "the background's mask");
           for (std::size_t d = 0; d < 10; ++d) {
             expectAs(img.minNumberPic[d], "a digit");
             expectAs(img.minNumberMask[d], "a digit's mask");
           }
           ASSERT_EQ(img.upAniPic.size(), 2u);
           expectAs(img.upAniPic[0], "top loop frame 0");
           EXPECT_TRUE(holds(img.upAniPic[1], {8, 8}));
           ASSERT_EQ(img.sAniPic.size(), 2u);
           expectAs(img.sAniPic[0], "second frame 0");
           EXPECT_TRUE(holds(img.sAniPic[1], {8, 8}));
           EXPECT_EQ(live.skin().compositionSize, decoded ? decoded->size() : kEmptyBackgroundSize);
         }});
  }
  return cases;
}

// --- Cases: pictures that decode huge ----------------------------------------------------------

// An RLE8 picture of any size in a few bytes: a one-entry palette and an end of bitmap, so every
// pixel is black.
std::string blackRle8(int width, int height) {
  BmpFields f;
  f.width = width;
  f.height = height;
  f.bitCount = 8;
  f.compression = 1;
  f.clrUsed = 1;
  f.palette = {kBlack};
  f.pixels = byteString({0, 1});
  return bmpFile(f);
}

std::vector<HostileCase> hugePictureCases() {
  std::vector<HostileCase> cases;
  // Digits that decode to 64 MiB each from a few bytes, and a file one byte past the read limit:
  // the budget fills up, the file past the limit is never decoded, a picture past the budget
  // stays empty, and a small one still fits in what is left.
  cases.push_back(
      {"PicturesPastTheImageBudgetAndTheReadLimit",
       [](const Scene& s) {
         // A 1 x 1 picture, then junk up to one byte past the limit: it would fit the budget if it
         // were read.
         std::string tooLarge =
             bmpFile(changed(BmpFields{}, [](BmpFields& f) { f.pixels = std::string(4, '\x7F'); }));
         tooLarge.resize(kPictureFileLimit + 1, '\x55');
         PackageBuilder p;
         p.count(14).crlf();
         addPlainSkin(p, plainSkin());
         p.member("0.bmp", blackRle8(4096, 4096)).crlf();
         p.member("1.bmp", blackRle8(4096, 4096)).crlf();
         p.member("2.bmp", blackRle8(4096, 4096)).crlf();
         // 16 KiB short of 64 MiB, so that the background and its mask still fit beside it.
         p.member("3.bmp", blackRle8(4096, 4095)).crlf();
         p.member("4.bmp", tooLarge).crlf();
         p.member("5.bmp", blackRle8(4096, 4096)).crlf();
         p.member("6.bmp", solidBmp(8, 8, kC1)).crlf();
         // Were the budget not kept, these would take the heap past its bound.
         for (const char* name : {"7.bmp", "8.bmp", "9.bmp"}) {
           p.member(name, blackRle8(4096, 4096)).crlf();
         }
         writePackage(s, p.bytes());
       },
       4, 0, false,
       [](Live& live) {
         const auto& digits = live.images().minNumberPic;
         EXPECT_TRUE(holds(digits[0], {4096, 4096}));
         EXPECT_TRUE(holds(digits[1], {4096, 4096}));
         EXPECT_TRUE(holds(digits[2], {4096, 4096}));
         EXPECT_TRUE(holds(digits[3], {4096, 4095}));
         EXPECT_FALSE(digits[4].has_value()) << "past the read limit";
         EXPECT_TRUE(holds(digits[6], {8, 8})) << "small enough for what is left";
         for (const std::size_t d : {5, 7, 8, 9}) {
           EXPECT_FALSE(digits[d].has_value()) << "digit " << d << " is past the image budget";
         }
         std::size_t held = 0;
         for (const auto& d : digits) held += d ? d->pixels().size_bytes() : 0;
         held += live.images().backPic->pixels().size_bytes();
         held += live.images().backMask->pixels().size_bytes();
         EXPECT_LE(held, kSkinImageBudgetBytes);
         EXPECT_GT(held, kSkinImageBudgetBytes - kMaxBmpPixelBytes / 2);
         expectPlainSkin(live);
       }});
  // A background of 16777216 x 1 pixels (64 MiB), its mask as large: the composition surface is
  // that wide, and the clock shows the middle of it, centred on row 10.
  cases.push_back({"BackgroundOf16777216By1",
                   [](const Scene& s) {
                     BmpFields f;
                     f.width = 1 << 24;
                     f.height = 1;
                     f.bitCount = 8;
                     f.compression = 1;
                     f.clrUsed = 4;
                     f.palette = kPalette;
                     for (int x = 0; x < f.width; x += 255) {
                       f.pixels += byteString({std::min(255, f.width - x), 2});
                     }
                     f.pixels += byteString({0, 1});
                     PackageBuilder p;
                     p.count(3).crlf().member("set.txt", plainSetTxt().bytes()).crlf();
                     p.member("back.bmp", bmpFile(f)).crlf();
                     p.member("backm.bmp", blackRle8(1 << 24, 1)).crlf();
                     writePackage(s, p.bytes());
                   },
                   2, 0, false,
                   [](Live& live) {
                     EXPECT_EQ(live.skin().compositionSize, (Size{1 << 24, 1}));
                     const Bitmap& face = live.face();
                     ASSERT_EQ(face.size(), kTrayClock);
                     for (int y = 0; y < face.height(); ++y) {
                       for (int x = 0; x < face.width(); ++x) {
                         ASSERT_EQ(face.at(x, y), y == 10 ? kC2 : kButtonFace) << x << "," << y;
                       }
                     }
                   }});
  return cases;
}

// --- Cases: animation fields -------------------------------------------------------------------

constexpr std::string_view kAnimationPrefixes[] = {"upani", "dowani", "hani", "mani", "sani"};
constexpr std::string_view kLastFrameFields[] = {"upAniLastFrame", "downAniLastFrame",
                                                 "hourAniLastFrame", "minuteAniLastFrame",
                                                 "secondAniLastFrame"};

// All five animations on, scaled, with own masks; frames 0 to 3 of each in the package.
SetTxtBuilder allAnimationsSet() {
  SetTxtBuilder set = plainSetTxt();
  set.set("upAniOn", "1").set("upAniMaskMode", "1").set("upAniDelay", "   1");
  set.set("downAniOn", "1").set("downAniMaskMode", "1").set("downAniDelay", "   1");
  set.set("hourAniOn", "1").set("hourAniMaskMode", "1").set("hourAniLayer", "1");
  set.set("hourAniScaled", "1");
  set.set("minuteAniOn", "1").set("minuteAniMaskMode", "1").set("minuteAniLayer", "2");
  set.set("minuteAniScaled", "1");
  set.set("secondAniOn", "1").set("secondAniMaskMode", "1").set("secondAniLayer", "2");
  set.set("secondAniScaled", "1");
  return set;
}

void addAnimationFrames(PackageBuilder& p) {
  const Pixel colours[] = {kC1, kC2, kC3, kIntruder};
  for (std::string_view prefix : kAnimationPrefixes) {
    for (int n = 0; n <= 3; ++n) {
      const std::string base = std::string(prefix) + std::to_string(n);
      p.member(base + ".bmp", solidBmp(8, 8, colours[n])).crlf();
      p.member(base + "m.bmp", solidBmp(8, 8, kBlack)).crlf();
    }
  }
}

std::vector<HostileCase> lastFrameCases() {
  struct LastFrame {
    std::string label;
    std::string raw;       // written at each last-frame field's position, whatever its width
    std::size_t elements;  // of each animation array afterwards
  };
  // The fields are four characters wide: 32767 and -32768 written there leave their last digits
  // in the bytes after the field and read as 3276 and -327.
  const std::vector<LastFrame> values = {
      {"9999", "9999", 10000},     {"32767", "32767", 3277},    {"Minus999", "-999", 1},
      {"Minus32768", "-32768", 1}, {"Fraction0_01", "0.01", 1},
  };
  std::vector<HostileCase> cases;
  for (const LastFrame& v : values) {
    cases.push_back({"LastFrame" + v.label,
                     [raw = v.raw](const Scene& s) {
                       std::string set = allAnimationsSet().bytes();
                       for (std::string_view field : kLastFrameFields)
                         set = withRaw(set, field, raw);
                       PackageBuilder p;
                       p.count(43).crlf();
                       addPlainSkin(p, plainSkin(set));
                       addAnimationFrames(p);
                       writePackage(s, p.bytes());
                     },
                     70, 0, false,
                     [v](Live& live) {
                       const SkinImages& img = live.images();
                       const std::vector<const std::vector<ImageHolder>*> arrays = {
                           &img.upAniPic, &img.upAniMask, &img.downAniPic, &img.downAniMask,
                           &img.hAniPic,  &img.hAniMask,  &img.mAniPic,    &img.mAniMask,
                           &img.sAniPic,  &img.sAniMask};
                       for (const auto* array : arrays) {
                         ASSERT_EQ(array->size(), v.elements);
                         // A negative last frame loads no frame, not even frame 0 that is in the
                         // package.
                         EXPECT_EQ((*array)[0].has_value(), v.raw.front() != '-');
                         for (std::size_t n = 1; n < std::min<std::size_t>(v.elements, 4); ++n) {
                           EXPECT_TRUE(holds((*array)[n], {8, 8}));
                         }
                         for (std::size_t n = 4; n < v.elements; n += 997) {
                           EXPECT_FALSE((*array)[n].has_value());
                         }
                       }
                       const ViewCounters& c = live.counters();
                       const int frames = live.framesComposed();
                       if (v.elements > 1) {
                         // Delay 1: the loops move on every tick and have not come round yet.
                         EXPECT_EQ(c.upAniFrame, frames);
                         EXPECT_EQ(c.downAniFrame, frames);
                       } else {
                         EXPECT_EQ(c.upAniFrame, 0);
                         EXPECT_EQ(c.downAniFrame, 0);
                       }
                       // The spans: 23 or 59 over the field's decimal value.
                       if (v.raw == "0.01") {
                         EXPECT_EQ(c.hourAniSpan, 2300);
                         EXPECT_EQ(c.minuteAniSpan, 5900);
                         EXPECT_EQ(c.secondAniSpan, 5900);
                       } else {
                         EXPECT_EQ(c.hourAniSpan, 0);
                         EXPECT_EQ(c.minuteAniSpan, 0);
                         EXPECT_EQ(c.secondAniSpan, 0);
                       }
                       EXPECT_EQ(live.face().size(), kTrayClock);
                     }});
  }
  return cases;
}

// A delay of 0 or -1 moves a loop on every tick: frames 1, 2, 3, 0, 1, ... The loop's frames are
// opaque and cover the whole face, so the face shows which frame was drawn.
std::vector<HostileCase> delayCases() {
  struct Delay {
    std::string label;
    std::string field, on, maskMode, prefix;
    std::string value;
  };
  const std::vector<Delay> delays = {
      {"UpAniDelay0", "upAniDelay", "upAniOn", "upAniMaskMode", "upani", "   0"},
      {"UpAniDelayMinus1", "upAniDelay", "upAniOn", "upAniMaskMode", "upani", "  -1"},
      {"DownAniDelay0", "downAniDelay", "downAniOn", "downAniMaskMode", "dowani", "   0"},
      {"DownAniDelayMinus1", "downAniDelay", "downAniOn", "downAniMaskMode", "dowani", "-1  "},
  };
  std::vector<HostileCase> cases;
  for (const Delay& d : delays) {
    cases.push_back({d.label,
                     [d](const Scene& s) {
                       SetTxtBuilder set = plainSetTxt();
                       set.set(d.on, "1").set(d.maskMode, "2").set(d.field, d.value);
                       set.set(d.prefix == "upani" ? "upAniLastFrame" : "downAniLastFrame", "   3");
                       PackageBuilder p;
                       p.count(8).crlf();
                       addPlainSkin(p, plainSkin(set.bytes()));
                       const Pixel colours[] = {kC1, kC2, kC3, kIntruder};
                       for (int n = 0; n <= 3; ++n) {
                         p.member(d.prefix + std::to_string(n) + ".bmp",
                                  solidBmp(kTrayClock.width, kTrayClock.height, colours[n]))
                             .crlf();
                       }
                       p.member(d.prefix + "0m.bmp",
                                solidBmp(kTrayClock.width, kTrayClock.height, kBlack));
                       writePackage(s, p.bytes());
                     },
                     10, 0, false,
                     [](Live& live) {
                       const Pixel colours[] = {kC1, kC2, kC3, kIntruder};
                       for (int i = 0; i < 8; ++i) {
                         live.tick();
                         const int frames = live.framesComposed();
                         expectWholeFace(live, colours[frames % 4]);
                       }
                     }});
  }
  return cases;
}

// --- Cases: the sets for dark and light taskbars ------------------------------------------------

constexpr Pixel kDarkBar = rgb(32, 32, 32);

// A name of `length` bytes behind a set's prefix.
std::string setName(std::string_view prefix, std::size_t length) {
  return std::string(prefix) + std::string(length - prefix.size(), 'n');
}

// On a dark taskbar: a set's members alone, thousands of them, names at the limits and beyond;
// pictures that stand in for nothing, damaged ones, ones cut short or of another size; frames
// of a set for thousands of frames the first set does not have. None of it is used, nothing is
// said, and the first set's face shows; where a set's picture can stand in, it does.
std::vector<HostileCase> setCases() {
  const std::string intruder = solidBmp(kTrayClock.width, kTrayClock.height, kIntruder);
  std::vector<HostileCase> cases;
  cases.push_back(
      {"ASetsMembersAloneThousandsOfThemNamesAtTheLimits",
       [intruder](Scene& s) {
         s.taskbar = kDarkBar;
         PackageBuilder p;
         p.count(3020).crlf().member("set.txt", plainSetTxt().bytes()).crlf();
         p.member("dark.back.bmp", intruder).crlf();
         p.member("dark.backm.bmp", solidBmp(kTrayClock.width, kTrayClock.height, kBlack)).crlf();
         for (int d = 0; d <= 9; ++d) {
           p.member("light." + std::to_string(d) + ".bmp", solidBmp(8, 8, kIntruder)).crlf();
         }
         char name[24];
         for (int i = 0; i < 3000; ++i) {
           std::snprintf(name, sizeof name, "dark.m%04d.bmp", i);
           p.member(name, solidBmp(1, 1, kIntruder)).crlf();
         }
         p.member(setName("dark.", 1024), intruder).crlf();
         p.member(setName("light.", 1024), intruder).crlf();
         p.member(setName("dark.", 1030), intruder).crlf();
         writePackage(s, p.bytes());
       },
       10, 0, false,
       [](Live& live) {
         EXPECT_FALSE(live.skin().hasSetFor(TaskbarTone::Dark));
         EXPECT_FALSE(live.skin().hasSetFor(TaskbarTone::Light));
         EXPECT_FALSE(live.images().backPic.has_value());
         EXPECT_EQ(live.skin().compositionSize, kEmptyBackgroundSize);
         expectWholeFace(live, kDarkBar);
       }});
  cases.push_back(
      {"ASetsPicturesDamagedCutShortOfAnotherSizeOrReplaced",
       [intruder](Scene& s) {
         s.taskbar = kDarkBar;
         PackageBuilder p;
         p.count(8).crlf();
         addPlainSkin(p, plainSkin());
         // A good picture, then one of the same name that is none: the later one is taken.
         p.member("dark.back.bmp", intruder).crlf();
         p.member("dark.back.bmp", "BM this is no picture").crlf();
         p.member("dark.backm.bmp", solidBmp(kTrayClock.width + 1, kTrayClock.height, kBlack))
             .crlf();
         p.member("light.back.bmp", intruder.substr(0, intruder.size() / 2)).crlf();
         p.member("dark.0.bmp", intruder).crlf();
         // The last member claims more bytes than there are.
         p.raw("<new_file=dark.1.bmp|99999|>").raw(intruder.substr(0, 100));
         writePackage(s, p.bytes());
       },
       10, 0, false,
       [](Live& live) {
         EXPECT_FALSE(live.skin().hasSetFor(TaskbarTone::Dark));
         EXPECT_FALSE(live.skin().hasSetFor(TaskbarTone::Light));
         expectPlainSkin(live);
       }});
  cases.push_back(
      {"ASetForThousandsOfFramesTheFirstSetHasNot",
       [](Scene& s) {
         s.taskbar = kDarkBar;
         std::string set = plainSetTxt().set("upAniOn", "1").set("upAniMaskMode", "1").bytes();
         set = withRaw(set, "upAniLastFrame", "9999");
         PackageBuilder p;
         p.count(8003).crlf();
         addPlainSkin(p, plainSkin(set));
         for (int n = 0; n < 2000; ++n) {
           const std::string base = "dark.upani" + std::to_string(n);
           p.member(base + ".bmp", solidBmp(1, 1, kIntruder)).crlf();
           p.member(base + "m.bmp", solidBmp(1, 1, kBlack)).crlf();
           p.member("light.upani" + std::to_string(n) + ".bmp", solidBmp(1, 1, kIntruder)).crlf();
           p.member("light.upani" + std::to_string(n) + "m.bmp", solidBmp(1, 1, kBlack)).crlf();
         }
         writePackage(s, p.bytes());
       },
       10, 0, false,
       [](Live& live) {
         EXPECT_FALSE(live.skin().hasSetFor(TaskbarTone::Dark));
         EXPECT_EQ(live.images().upAniPic.size(), 10000u);
         expectPlainSkin(live);
       }});
  // Both sets standing in for frames of groups of 10,000 frames each: the arrays of four sets of
  // pictures at once stay within the heap bound.
  cases.push_back({"BothSetsForGroupsOfTenThousandFrames",
                   [](Scene& s) {
                     s.taskbar = kDarkBar;
                     std::string set = allAnimationsSet().bytes();
                     for (std::string_view field : kLastFrameFields) {
                       set = withRaw(set, field, "9999");
                     }
                     PackageBuilder p;
                     p.count(63).crlf();
                     addPlainSkin(p, plainSkin(set));
                     addAnimationFrames(p);
                     for (std::string_view prefix : kAnimationPrefixes) {
                       for (std::string_view kind : {"dark.", "light."}) {
                         const std::string base = std::string(kind) + std::string(prefix) + "1";
                         p.member(base + ".bmp", solidBmp(8, 8, kC3)).crlf();
                       }
                     }
                     writePackage(s, p.bytes());
                   },
                   10, 0, false,
                   [](Live& live) {
                     ASSERT_TRUE(live.skin().hasSetFor(TaskbarTone::Dark));
                     ASSERT_TRUE(live.skin().hasSetFor(TaskbarTone::Light));
                     const SkinImages& dark = live.skin().imagesFor(TaskbarTone::Dark);
                     EXPECT_EQ(dark.upAniPic.size(), 10000u);
                     EXPECT_EQ(dark.upAniPic[1]->at(0, 0), kC3);
                     EXPECT_TRUE(dark.upAniMask[1].sharesPictureWith(live.images().upAniMask[1]));
                   }});
  // What a set may do, in the same run: its background stands in on the dark taskbar.
  cases.push_back({"ASetsBackgroundStandsInOnADarkTaskbar",
                   [](Scene& s) {
                     s.taskbar = kDarkBar;
                     PackageBuilder p;
                     p.count(4).crlf();
                     addPlainSkin(p, plainSkin());
                     p.member("dark.back.bmp",
                              solidBmp(kTrayClock.width, kTrayClock.height, kC1))
                         .crlf();
                     writePackage(s, p.bytes());
                   },
                   10, 0, false,
                   [](Live& live) {
                     ASSERT_TRUE(live.skin().hasSetFor(TaskbarTone::Dark));
                     expectWholeFace(live, kC1);
                   }});
  return cases;
}

std::vector<HostileCase> allCases() {
  std::vector<HostileCase> all;
  for (auto group : {nameCases(), sizeCases(), manyMemberCases(), bmpCases(), hugePictureCases(),
                     lastFrameCases(), delayCases(), tempCatalogCases(), setCases()}) {
    for (auto& c : group) all.push_back(std::move(c));
  }
  return all;
}

// Places outside the test's folder that the fixed member names point at: "/tmp/x", and on
// Windows "C:\x" and "C:qx.ini" (the latter in the current folder of drive C).
std::vector<std::filesystem::path> watchedElsewhere() {
  std::vector<std::filesystem::path> paths = {"/tmp/x"};
#ifdef _WIN32
  paths.insert(paths.end(), {"C:\\x", "C:qx.ini"});
#endif
  return paths;
}

std::vector<std::string> describeAll(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(test::describeEntry(p));
  return out;
}

// --- The run -----------------------------------------------------------------------------------

class HostileSkinTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSkinTest, RunsOnWritesNothingOutsideTheTempCatalogAndStaysWithinTheHeapBound) {
  const HostileCase& c = GetParam();
  TempDir root;
  Scene scene = makeScene(root);
  try {
    c.arrange(scene);
  } catch (const test::LinksUnavailable& e) {
    GTEST_SKIP() << e.what();
  }
  const test::TreeSnapshot before = test::snapshotTree(scene.root, scene.tempCatalog);
  const std::vector<std::filesystem::path> elsewhere = watchedElsewhere();
  const std::vector<std::string> elsewhereBefore = describeAll(elsewhere);

  test::heap::startPeak();
  const std::size_t baseline = test::heap::liveBytes();
  {
    HeadlessToolkit tk;
    if (scene.taskbar) {
      tk.shell().setScreen([colour = *scene.taskbar](int, int) { return colour; });
    }
    SweepingClock clock(tk);
    SplitMixRandom random;
    // A frame every tick, as the face is defined: the sweeping clock changes every value each
    // tick without a word, which the program's own schedule would rightly not look for.
    Application app(AppEnvironment{tk, scene.app, clock, random, RenderSchedule::EveryTick});
    ASSERT_TRUE(app.start());
    tk.advance(c.ticks * kTickMs);
    ASSERT_NE(tk.overlay(), nullptr);
    const auto composed = [&app] {
      return app.frmView() ? static_cast<int>(app.frmView()->frameCounts().composed) : -1;
    };
    const int frames = composed();
    tk.advance(kFurtherTicks * kTickMs);
    const std::size_t peak = test::heap::peakBytes() - baseline;

    EXPECT_FALSE(app.ended());
    EXPECT_FALSE(tk.processEnded());
    ASSERT_NE(tk.overlay(), nullptr);
    EXPECT_TRUE(tk.overlay()->visible());
    EXPECT_EQ(frames, c.ticks) << "one frame a tick";
    EXPECT_EQ(composed(), frames + kFurtherTicks);
    // The first frame is shown; no frame is presented twice.
    EXPECT_GE(tk.overlay()->framesPresented(), 1);
    EXPECT_LE(tk.overlay()->framesPresented(), composed());
    EXPECT_EQ(tk.messages().size(), static_cast<std::size_t>(c.versionWarnings));
    for (const MessageSpec& m : tk.messages()) {
      EXPECT_TRUE(m == versionWarningMessage(app.texts(), VersionWarning::EarlierVersion) ||
                  m == versionWarningMessage(app.texts(), VersionWarning::MoreCapableVersion))
          << m.title << ": " << m.text;
    }
    EXPECT_LE(peak, kHeapBound) << mebibytes(peak) << " MiB";
    RecordProperty("peak_heap_mib", std::to_string(mebibytes(peak)));
    std::printf("[ heap     ] %s: peak %.2f MiB of %.2f MiB\n", c.name.c_str(), mebibytes(peak),
                mebibytes(kHeapBound));

    if (c.check) {
      Live live{app, tk, scene};
      c.check(live);
    }
  }

  EXPECT_EQ(test::treeDifferences(before, test::snapshotTree(scene.root, scene.tempCatalog)), "");
  const std::vector<std::string> elsewhereAfter = describeAll(elsewhere);
  for (std::size_t i = 0; i < elsewhere.size(); ++i) {
    EXPECT_TRUE(elsewhereAfter[i] == elsewhereBefore[i])
        << pathToUtf8(elsewhere[i]) << " changed: " << elsewhereBefore[i].substr(0, 80) << " -> "
        << elsewhereAfter[i].substr(0, 80);
  }
  if (!c.tempCatalogStays) {
    EXPECT_EQ(test::describeEntry(scene.tempCatalog), "absent");
  }
}

INSTANTIATE_TEST_SUITE_P(HostileSkin, HostileSkinTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace sv
