/*
 * Checks the unpacking of skin packages at three levels: the version stamp read from raw bytes,
 * the tag scan that feeds a MemberSink, and the whole run that fills skins/tempcatal on disk. A
 * package starts with a head whose bytes 26 to 36 hold a flag and the stamp; after it, each
 * new_file tag gives a name and a size, and the content follows its ">" directly. The scan
 * announces a member with beginMember, hands over its bytes and ends it, or reports it through
 * droppedMember when the name is not plain. RecordingSink captures those calls, while the disk
 * tests look at the folder and at the host's events.
 */
#include "skin/package.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/text_codec.h"
#include "support/recording_host.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::listFolder;
using test::PackageBuilder;
using test::readFile;
using test::RecordingLoadHost;
using test::TempDir;
using test::writeFile;

// The span only views the string, so the string must outlive whatever reads from it.
std::span<const std::uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Records the members a scan hands over, and the names it drops.
class RecordingSink : public MemberSink {
 public:
  // Returning true accepts the member. The recorded size is the one the tag declares, which can
  // exceed the bytes that follow: a tag saying 100 before "short" is still recorded as 100.
  bool beginMember(std::string_view name, std::int32_t size) override {
    members.emplace_back(std::string(name), std::string());
    sizes.push_back(size);
    return true;
  }
  void appendToMember(std::span<const std::uint8_t> bytes) override {
    // Pieces are joined onto the latest member, so a test does not depend on how the scan splits
    // the content. This needs a beginMember first, since back() on an empty vector is undefined.
    members.back().second.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void endMember() override {}
  // Dropped names are kept apart from members, so a test can check both that a name was refused
  // and that nothing of it was handed over.
  void droppedMember(std::string_view name, std::int32_t) override { dropped.emplace_back(name); }

  std::vector<std::pair<std::string, std::string>> members;
  std::vector<std::int32_t> sizes;
  std::vector<std::string> dropped;
};

using Members = std::vector<std::pair<std::string, std::string>>;

// The sink holds copies of names and contents, so the result stays valid after a temporary package
// string is gone.
RecordingSink scan(const std::string& package) {
  ByteStream in(asBytes(package));
  RecordingSink sink;
  scanPackage(in, sink);
  return sink;
}

// The two-member package laid out byte by byte.
std::string workedPackage(const std::string& setTxt, const std::string& backBmp) {
  // The positions noted here count from 1, while substr in the test counts from 0. The tags state
  // fixed sizes, so setTxt must be 1189 bytes and backBmp 246 for the layout to hold: 79 + 1189 -
  // 1 = 1267 and 1294 + 246 - 1 = 1539. The stamp parts join to 03000002.
  std::string p;
  p += "Any head text, no tag....";  // bytes 1-25
  p += "#";                          // 26: the flag, not read when the stamp matches
  p += "03";                         // 27-28
  p += "-";                          // 29
  p += "0000";                       // 30-33
  p += "-";                          // 34
  p += "02";                         // 35-36
  p += "<total_files=2|>";           // 37-52
  p += "\r\n";                       // 53-54
  p += "<new_file=set.txt|1189|>";   // 55-78
  p += setTxt;                       // 79-1267
  p += "\r\n";                       // 1268-1269
  p += "<new_file=back.bmp|246|>";   // 1270-1293
  p += backBmp;                      // 1294-1539
  return p;
}

// Each byte is 7 more than the one before, wrapping at 256. As 7 is odd, 256 steps pass through
// every byte value, so the 1189-byte content includes "<", "|" and zero bytes, and content shifted
// by a single byte would not compare equal.
std::string patterned(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

TEST(Package, WorkedLayoutExtractsBothMembersAndNoWarning) {
  const std::string setTxt = patterned(1189, 'a');
  const std::string backBmp = patterned(246, 'B');
  const std::string package = workedPackage(setTxt, backBmp);
  // These check the hand-made layout itself before it is unpacked: index 36 is byte 37, where the
  // count tag starts, and index 1293 is byte 1294, the first of back.bmp.
  ASSERT_EQ(package.size(), 1539u);
  ASSERT_EQ(package.substr(36, 16), "<total_files=2|>");
  ASSERT_EQ(package.substr(1293, 1), backBmp.substr(0, 1));

  TempDir app;
  std::filesystem::create_directory(app / "skins");
  const auto packagePath = app / "skins" / "worked.qxs";
  writeFile(packagePath, package);
  RecordingLoadHost host;

  EXPECT_EQ(unpackSkinPackage(app.path(), packagePath, cp1251Codec(), host),
            UnpackOutcome::Unpacked);
  EXPECT_TRUE(host.events.empty()) << "the stamp matches";
  const auto tempCatalog = app / "skins" / "tempcatal";
  EXPECT_EQ(listFolder(tempCatalog), (std::vector<std::string>{"back.bmp", "set.txt"}));
  EXPECT_EQ(readFile(tempCatalog / "set.txt"), setTxt);
  EXPECT_EQ(readFile(tempCatalog / "back.bmp"), backBmp);
}

// The flag matters only when the stamp does not match, and then it alone selects the warning: X
// for an earlier version, ! for a more capable one, anything else for none. Too few bytes for a
// flag means no warning; too few for a stamp means no match.
TEST(Package, VersionStampAndFlag) {
  struct Case {
    std::string head;
    VersionWarning warning;
    const char* why;
  };
  const std::string tail = "<total_files=0|>";
  // Builds the 36-byte head: 25 filler bytes, the flag as byte 26, then the eight stamp digits
  // split 2, 4 and 2 around bytes 29 and 34. "03000001" becomes "03.0000.01". The two separators
  // can be chosen to show that they have no effect.
  auto head = [](char flag, std::string_view stamp, char b29 = '.', char b34 = '.') {
    std::string h(25, 'h');
    h += flag;
    h += stamp.substr(0, 2);
    h += b29;
    h += stamp.substr(2, 4);
    h += b34;
    h += stamp.substr(6, 2);
    return h;
  };
  const Case cases[] = {
      {head('X', "03000002"), VersionWarning::None, "matching stamp: the flag is not read"},
      {head('X', "03000001"), VersionWarning::EarlierVersion, "X marks an earlier version"},
      {head('!', "02000002"), VersionWarning::MoreCapableVersion, "! marks a more capable one"},
      {head('x', "03000001"), VersionWarning::None, "the flag is case-sensitive"},
      {head('A', "99999999"), VersionWarning::None, "any other flag marks nothing"},
      {head('X', "03000002", '<', '>'), VersionWarning::None, "bytes 29 and 34 are not read"},
      {head('X', "03000002", 'Z', 'Z'), VersionWarning::None, "bytes 29 and 34 are not read"},
      {std::string(20, 'h'), VersionWarning::None, "shorter than 26 bytes: no flag"},
      {std::string(25, 'h') + "X0300", VersionWarning::EarlierVersion,
       "30 bytes: the stamp is incomplete, so it cannot match"},
      {"", VersionWarning::None, "an empty package"},
  };
  for (const Case& c : cases) {
    // A short head stays without the tail, because the 16 tail bytes would be taken for its flag
    // and stamp: the 20-byte case would grow to 36 bytes and no longer test a missing flag.
    const std::string package = c.head.size() >= 36 ? c.head + tail : c.head;
    EXPECT_EQ(inspectVersionStamp(asBytes(package)).warning, c.warning) << c.why;
  }
}

// Each mismatch is reported, even when the flag A asks for no warning; the event then carries
// VersionWarning::None. The report does not stop the extraction.
TEST(Package, AStampThatDoesNotMatchIsReportedOnceThenTheSkinIsExtracted) {
  struct Case {
    std::string head;
    VersionMismatch event;
  };
  const Case cases[] = {
      {PackageBuilder("03000001", 'X').bytes(),
       {"03000001", std::uint8_t{'X'}, VersionWarning::EarlierVersion}},
      {PackageBuilder("02000002", '!').bytes(),
       {"02000002", std::uint8_t{'!'}, VersionWarning::MoreCapableVersion}},
      {PackageBuilder("03000001", 'A').bytes(),
       {"03000001", std::uint8_t{'A'}, VersionWarning::None}},
  };
  for (const Case& c : cases) {
    TempDir app;
    std::filesystem::create_directory(app / "skins");
    const auto path = app / "skins" / "old.qxs";
    const auto tempCatalog = app / "skins" / "tempcatal";
    writeFile(path, c.head + "<new_file=a.bmp|3|>xyz");
    RecordingLoadHost host;
    // The stamp is looked at between preparing the catalog and the scan.
    std::vector<std::string> catalogAtEvent;
    host.onEvent = [&](const LoadEvent&) {
      // The "?" entry stands for a catalog that does not exist yet, so the emptiness check below
      // fails in that case as well as when members are already there. The vector also starts out
      // empty, so the check on host.events is what proves that the callback ran.
      catalogAtEvent = std::filesystem::is_directory(tempCatalog) ? listFolder(tempCatalog)
                                                                  : std::vector<std::string>{"?"};
    };
    EXPECT_EQ(unpackSkinPackage(app.path(), path, cp1251Codec(), host), UnpackOutcome::Unpacked);

    EXPECT_EQ(host.events, std::vector<LoadEvent>{c.event}) << c.event.stamp;
    EXPECT_TRUE(catalogAtEvent.empty()) << c.event.stamp;
    EXPECT_EQ(readFile(tempCatalog / "a.bmp"), "xyz") << c.event.stamp;
  }
}

// A member begins only once its tag is complete. A package that ends inside a tag therefore adds
// nothing, while one that ends inside the content keeps the bytes it has. Content is taken by
// length and not searched for tags; between members everything up to the next "<" is skipped.
TEST(PackageScan, MembersAndWhatLiesBetweenThem) {
  struct Case {
    const char* what;
    std::string package;
    Members expected;
  };
  const std::string head = PackageBuilder().bytes();
  // With the 9 bytes of "new_file=" these 92 make up the 101 bytes a tag may have. The name and
  // the size, with their bars, are not part of that count but have limits of their own, so the
  // content starts right after the padding.
  const std::string pad92(92, 'y');
  // Two sizes worked out: the nested tag "<new_file=z|1|>q" is exactly 16 bytes, so it is consumed
  // whole as content of a, and "1x2" reads as 12, which takes the letters a to l and leaves m
  // outside.
  const Case cases[] = {
      {"members back to back",
       head + "<new_file=a|3|>abc<new_file=b|2|>de",
       {{"a", "abc"}, {"b", "de"}}},
      {"CR LF and other bytes between members are skipped",
       head + "<new_file=a|1|>1\r\n garbage \r\n<new_file=b|1|>2",
       {{"a", "1"}, {"b", "2"}}},
      {"a count tag right before a member tag",
       head + "<total_files=2|><new_file=a|1|>x",
       {{"a", "x"}}},
      {"bytes between the size's bar and > are passed over",
       head + "<new_file=a|2| junk>xy",
       {{"a", "xy"}}},
      {"size 0 gives an empty member",
       head + "<new_file=empty.txt|0|><new_file=b|1|>q",
       {{"empty.txt", ""}, {"b", "q"}}},
      {"a size larger than the rest keeps what is there",
       head + "<new_file=a|100|>short",
       {{"a", "short"}}},
      {"content may hold tags of its own",
       head + "<new_file=a|16|><new_file=z|1|>q",
       {{"a", "<new_file=z|1|>q"}}},
      {"an unknown tag is skipped", head + "<comment=hello|>\r\n<new_file=a|1|>x", {{"a", "x"}}},
      {"tag words are case-sensitive", head + "<NEW_FILE=a|1|>x<new_file=b|1|>y", {{"b", "y"}}},
      {"a \"<\" in the head opens a tag", "<new_file=h|2|>hi", {{"h", "hi"}}},
      {"non-digits in a size change nothing",
       head + "<new_file=a|1x2|>abcdefghijklm",
       {{"a", "abcdefghijkl"}}},
      {"a member tag whose 101 tag bytes run out starts its content there",
       head + "<new_file=a|3|" + pad92 + "abc",
       {{"a", "abc"}}},
      {"a later member of the same name comes after the earlier",
       head + "<new_file=a|2|>11<new_file=a|1|>2",
       {{"a", "11"}, {"a", "2"}}},
      {"the package ends inside a tag", head + "<new_file=a|1|>x<new_fi", {{"a", "x"}}},
      {"the package ends inside a name", head + "<new_file=a|1|>x<new_file=bb", {{"a", "x"}}},
      {"the package ends before the >", head + "<new_file=a|1|>x<new_file=b|4|", {{"a", "x"}}},
      {"an empty package", "", {}},
      {"only a head", head, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan(c.package).members, c.expected) << c.what;
  }
}

// Digits build the number from left to right, and one that would take it past 2147483647 is left
// out. For 2147483648 the last 8 would do so, which leaves 214748364. Leading zeros add nothing,
// and no digits at all give 0.
TEST(PackageScan, ValueRuleKeepsSizesInRange) {
  struct Case {
    const char* digits;
    std::int32_t size;
  };
  const Case cases[] = {
      {"99999999999", 999999999},  // each digit after the ninth would leave the 32-bit range
      {"2147483647", 2147483647}, {"2147483648", 214748364}, {"0000012", 12}, {"", 0},
  };
  for (const Case& c : cases) {
    // The package ends with the tag, so the size is checked as declared, without supplying that
    // much content.
    const auto sink = scan(PackageBuilder().bytes() + "<new_file=a|" + c.digits + "|>");
    ASSERT_EQ(sink.sizes.size(), 1u) << c.digits;
    EXPECT_EQ(sink.sizes[0], c.size) << c.digits;
  }
}

TEST(PackageScan, ReadingLimits) {
  const std::string head = PackageBuilder().bytes();
  // A name without its bar ends after 1025 bytes; the bytes that follow are the size.
  {
    // The 1025 bytes include the bar when there is one. Here the limit is reached without it, so
    // the 3 that follows is already the size and "abc" is the content.
    const std::string longName(1025, 'n');
    const auto sink = scan(head + "<new_file=" + longName + "3|>abc");
    EXPECT_EQ(sink.members, (Members{{longName, "abc"}}));
  }
  // A 1024-byte name and its bar use up the limit exactly.
  {
    const std::string name(1024, 'n');
    const auto sink = scan(head + "<new_file=" + name + "|3|>abc");
    EXPECT_EQ(sink.members, (Members{{name, "abc"}}));
  }
  // A size without its bar ends after 1025 bytes; a digit beyond them is passed over with the
  // rest of the tag.
  {
    const auto sink = scan(head + "<new_file=a|" + std::string(1024, '0') + "3>abc");
    EXPECT_EQ(sink.members, (Members{{"a", "abc"}})) << "the 3 is the 1025th byte";
    // With the 3 out of reach the size stays 0, so "abc" lies between members and is skipped.
    const auto beyond = scan(head + "<new_file=a|" + std::string(1025, '0') + "3>abc");
    EXPECT_EQ(beyond.members, (Members{{"a", ""}})) << "the 3 is the 1026th byte";
  }
  // A tag ends at its 101st byte without ">": what follows lies outside any tag.
  {
    // The 92 filler bytes and "new_file=" make 101, so the tag is over before the name. The rest,
    // "a|1|>z", has no "<" of its own and opens nothing.
    EXPECT_TRUE(scan(head + "<" + std::string(92, 'x') + "new_file=a|1|>z").members.empty());
    // Ninety-one bytes leave room for "new_file=": still no match, the tag text started "x".
    EXPECT_TRUE(scan(head + "<" + std::string(91, 'x') + "new_file=a|1|>z").members.empty());
    // Exactly 101 bytes with ">" as the last one end the tag normally.
    EXPECT_EQ(scan(head + "<" + std::string(100, 'x') + "><new_file=a|1|>z").members,
              (Members{{"a", "z"}}));
  }
}

TEST(PackageScan, NamesThatAreNotPlainAreDroppedAndTheScanStaysInStep) {
  // The groups are: empty and dot names, path separators and drive letters, Windows device names
  // in any case and with any extension, a trailing dot or blank, control characters, and wildcards
  // or other reserved marks. Windows treats CON.txt as the device too, hence the entries with
  // extensions. The last name is given its length because a plain literal would stop at the zero
  // byte.
  const std::vector<std::string> dropped = {"",        ".",
                                            "..",      "a\\b",
                                            "../x",    "c:x",
                                            "C:",      "CON",
                                            "con",     "con.bmp",
                                            "NUL.txt", "Aux",
                                            "PRN.a.b", "COM1",
                                            "lpt9.x",  "CON .txt",
                                            "CONIN$",  "a.",
                                            "a ",      "x\x01y",
                                            "x\x7fy",  "a?b",
                                            "a*b",     "a<b",
                                            "a\"b",    std::string("a\0b", 3)};
  const std::string head = PackageBuilder().bytes();
  for (const std::string& name : dropped) {
    // The five content bytes of the dropped member must still be passed over; otherwise the scan
    // would lose its place before the tag of ok.
    const auto sink = scan(head + "<new_file=" + name + "|5|>12345<new_file=ok|1|>k");
    EXPECT_EQ(sink.members, (Members{{"ok", "k"}})) << "name \"" << name << "\"";
    ASSERT_EQ(sink.dropped.size(), 1u) << "name \"" << name << "\"";
    EXPECT_EQ(sink.dropped[0], name);
  }
  // Near misses that must stay allowed: a longer word that starts like a device, a two-digit port,
  // dots inside a name, a leading blank, and bytes above 0x7F.
  for (const std::string name :
       {"CONSOLE.bmp", "COM10", "a..b", " lead", "back.bmp", "\xD1\xEA\xE8\xED.bmp"}) {
    EXPECT_TRUE(isPlainMemberName(name)) << name;
  }
}

// A code page in which byte 0xB9 is the superscript one, as in Windows-1252: every byte is the
// character of the same number (ISO 8859-1, which 1252 agrees with there).
class Latin1Codec final : public AnsiCodec {
 public:
  std::optional<std::string> toUtf8(std::string_view ansi) const override {
    std::string out;
    for (char c : ansi) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        out += c;
      } else {
        // A byte from 0x80 up becomes two UTF-8 bytes, the top two bits in the first and the low
        // six in the second: 0xB9 gives 0xC2 0xB9.
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return out;
  }
  std::optional<std::string> fromUtf8(std::string_view) const override { return std::nullopt; }
};

// Whether byte 0xB9 makes a device name depends on the code page: it is a superscript one in
// Latin-1, but the numero sign in the Cyrillic page. The same "COM\xB9" is therefore refused with
// one codec and created with the other, a decision that needs the converted name and not only its
// bytes.
TEST(FolderSink, DeviceNamesThatACodePageMakesAreNotCreated) {
  TempDir folder;
  const Latin1Codec latin1;
  struct Case {
    std::string ansi;
    // The cases refer to their codec without owning it, so latin1 is declared before the table and
    // outlives it.
    const AnsiCodec& codec;
    bool created;
  };
  const Case cases[] = {
      // COM¹, LPT³.txt: devices on Windows, made of a byte the rule cannot know as a digit.
      {"COM\xB9", latin1, false},
      {"lpt\xB3.txt", latin1, false},
      {"COM\xB2 .bmp", latin1, false},
      // Other superscripts, and the same byte in the Cyrillic page ("COM№"), are plain names.
      {"COM\xB9\xB9", latin1, true},
      {"COM\xB9", cp1251Codec(), true},
      {"back\xB9.bmp", latin1, true},
  };
  for (const Case& c : cases) {
    FolderSink sink(folder.path(), c.codec);
    const bool begun = sink.beginMember(c.ansi, 1);
    // A member that was refused was never begun, so there is nothing to end.
    if (begun) sink.endMember();
    EXPECT_EQ(begun, c.created) << c.ansi;
    EXPECT_EQ(listFolder(folder.path()).size(), c.created ? 1u : 0u) << c.ansi;
    // The folder is emptied after each case so that the file count above speaks for one name only.
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directory(folder.path());
  }
}

// The fixture makes the skins folder but not tempcatal, which unpacking has to create itself.
// Events add up in host over repeated calls to unpack().
class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(app / "skins"); }
  std::filesystem::path skins() const { return app / "skins"; }
  std::filesystem::path tempCatalog() const { return app / "skins" / "tempcatal"; }
  UnpackOutcome unpack(const std::filesystem::path& package) {
    return unpackSkinPackage(app.path(), package, cp1251Codec(), host);
  }

  TempDir app;
  RecordingLoadHost host;
};

TEST_F(UnpackTest, AMissingPackageIsReportedThenTheSettingsGoThenTheProcessEnds) {
  writeFile(app / "qx.ini", "old settings");
  const auto path = appPath(app.path(), "\\skins\\gone.qxs");
  // The window side shows its message while the settings file is still there.
  std::vector<bool> settingsAtEvent;
  // The callback notes at each event whether qx.ini exists. True and then false means that the
  // file is removed after the missing package is reported and before the process end is.
  host.onEvent = [&](const LoadEvent&) {
    settingsAtEvent.push_back(std::filesystem::exists(app / "qx.ini"));
  };

  EXPECT_EQ(unpack(path), UnpackOutcome::ProcessEnded);
  EXPECT_EQ(host.events, (std::vector<LoadEvent>{PackageMissing{path}, ProcessEnd{}}));
  EXPECT_EQ(settingsAtEvent, (std::vector<bool>{true, false}));
  EXPECT_FALSE(std::filesystem::exists(app / "qx.ini"));
  EXPECT_FALSE(std::filesystem::exists(tempCatalog())) << "nothing of the load runs";
}

// Neither stale file is in the new package. A leftover upani7.bmp could otherwise pass for a frame
// of the new skin, and an old set.txt for its settings, so the catalog must hold back.bmp alone.
TEST_F(UnpackTest, LeftoversOfAnInterruptedLoadGoFirst) {
  std::filesystem::create_directory(tempCatalog());
  writeFile(tempCatalog() / "upani7.bmp", "stale");
  writeFile(tempCatalog() / "set.txt", "stale");
  const auto path = skins() / "s.qxs";
  writeFile(path, PackageBuilder().count(1).member("back.bmp", "new").bytes());

  unpack(path);
  EXPECT_EQ(listFolder(tempCatalog()), std::vector<std::string>{"back.bmp"});
}

// An empty file still counts as a package that exists: unpacking succeeds and the process goes on.
// Its stamp is reported as an empty text with no flag, which is different from a flag that has no
// meaning.
TEST_F(UnpackTest, EmptyPackageLeavesAnEmptyCatalog) {
  const auto path = skins() / "empty.qxs";
  writeFile(path, "");
  EXPECT_EQ(unpack(path), UnpackOutcome::Unpacked);
  // No stamp, so it does not match; no flag asks for a warning.
  EXPECT_EQ(host.events,
            (std::vector<LoadEvent>{VersionMismatch{"", std::nullopt, VersionWarning::None}}));
  EXPECT_TRUE(std::filesystem::is_directory(tempCatalog()));
  EXPECT_TRUE(listFolder(tempCatalog()).empty());
}

// A path that exists but is a folder is treated like an empty package and not like an absent one,
// so the process does not end and qx.ini stays.
TEST_F(UnpackTest, APackagePathThatIsTheSkinsFolderReadsNothing) {
  // An empty skin name makes the path of the skins folder itself.
  writeFile(app / "qx.ini", "kept");
  EXPECT_EQ(unpack(appPath(app.path(), "\\skins\\")), UnpackOutcome::Unpacked);
  // Not readable: no stamp, and no warning asked for.
  EXPECT_EQ(host.events,
            (std::vector<LoadEvent>{VersionMismatch{"", std::nullopt, VersionWarning::None}}));
  EXPECT_TRUE(listFolder(tempCatalog()).empty());
  EXPECT_TRUE(std::filesystem::exists(app / "qx.ini"));
}

// The second content is shorter than the first, so writing over the old file without cutting it
// off would leave a visible tail.
TEST_F(UnpackTest, ALaterMemberOfTheSameNameReplacesTheEarlier) {
  const auto path = skins() / "dup.qxs";
  writeFile(path,
            PackageBuilder().member("set.txt", "longer first").member("set.txt", "2nd").bytes());
  unpack(path);
  EXPECT_EQ(readFile(tempCatalog() / "set.txt"), "2nd");
}

// The four name bytes are Cyrillic letters in code page 1251. The file on disk must carry the same
// letters in UTF-8, not the raw bytes.
TEST_F(UnpackTest, CyrillicNamesBecomeUtf8FileNames) {
  const auto path = skins() / "ru.qxs";
  writeFile(path, PackageBuilder().member("\xD1\xEA\xE8\xED.txt", "x").bytes());
  unpack(path);
  EXPECT_EQ(listFolder(tempCatalog()), std::vector<std::string>{"Скин.txt"});
}

#ifndef _WIN32
// The catalog path is a link to a folder with its own set.txt. Clearing or writing through the
// link would destroy that file, so the link itself has to go and a real folder take its place.
TEST_F(UnpackTest, ACatalogThatIsALinkIsReplacedNotFollowed) {
  const auto precious = app / "precious";
  std::filesystem::create_directory(precious);
  writeFile(precious / "set.txt", "mine");
  std::filesystem::create_directory_symlink(precious, tempCatalog());
  const auto path = skins() / "s.qxs";
  writeFile(path, PackageBuilder().member("set.txt", "skin").bytes());

  unpack(path);
  EXPECT_EQ(readFile(precious / "set.txt"), "mine");
  EXPECT_FALSE(std::filesystem::is_symlink(tempCatalog()));
  EXPECT_EQ(readFile(tempCatalog() / "set.txt"), "skin");
}
#endif

}  // namespace
}  // namespace sv
