// One instance per session and skin packages installed from the command line, over the in-memory
// toolkit: the hand-over's bytes, a second start that hands its command line to the first, and
// every way an install can go (replaced or not, refused, a copy that cannot be written).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/instance.h"
#include "app/skin_install.h"
#include "core/file_faults.h"
#include "core/paths.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using test::listFolder;
using test::readFile;
using test::writeFile;

// A pixel holds red in its lowest byte, green in the next and blue in the third, so 0x000000FF is
// red and 0x00FF0000 is blue.
constexpr Pixel kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;

// The bytes of a package with a one-colour face. faceColour() then tells which package is showing,
// and comparing a file with a fresh call tells which one lies on disk, so equal colours have to
// give equal bytes.
std::string plainSkin(Pixel colour) {
  return test::plainSkinPackage({colour});
}

// Writes each unit low byte first: М (U+041C) becomes 1C 04. The view carries its own length, so
// zero units inside the text are kept, which the payloads below depend on.
std::vector<std::uint8_t> bytesOf(std::u16string_view units) {
  std::vector<std::uint8_t> bytes;
  for (const char16_t u : units) {
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

// --- The bytes of a hand-over -----------------------------------------------------------------

TEST(HandOverPayload, IsTheTextsInUtf16EachEndedByAZeroUnit) {
  // The working folder goes first, then the arguments in order. The empty argument must still
  // leave its own zero unit, or it would be lost on the way.
  const auto bytes = encodeHandOver({"C:\\Мои", {"a b.qxs", ""}});
  ASSERT_TRUE(bytes);
  // The suffix sv keeps the zeros inside the literal, where a plain literal would end at the first
  // one. Of the two closing zeros, one ends "a b.qxs" and the other is the whole of the empty
  // argument.
  EXPECT_EQ(*bytes, bytesOf(u"C:\\Мои\0a b.qxs\0\0"sv));
}

TEST(HandOverPayload, ComesBackAsTheCommandLineItWasMadeOf) {
  // These sit at the edges of what is accepted: no text at all, an empty argument, quotes that
  // must arrive untouched, a character of two UTF-16 units, and exactly kHandOverMaxArguments
  // arguments.
  const std::vector<CommandLine> cases = {
      {},
      {"C:\\Users\\Пользователь\\Загрузки", {"ночь.qxs"}},
      {"/tmp", {"", "\"a b.qxs\"", "emoji \xF0\x9F\x98\x80.qxs"}},  // a surrogate pair
      {"Z:\\", std::vector<std::string>(kHandOverMaxArguments, "x.qxs")},
  };
  for (const CommandLine& c : cases) {
    const auto bytes = encodeHandOver(c);
    ASSERT_TRUE(bytes) << c.workingFolder;
    EXPECT_EQ(decodeHandOver(*bytes), c) << c.workingFolder;
  }
}

TEST(HandOverPayload, WhatNoStartOfOursSendsIsRefused) {
  // The first zero ends an empty working folder and the other kHandOverMaxArguments + 1 are empty
  // arguments, which is one more than allowed.
  const std::vector<std::uint8_t> tooManyArguments =
      bytesOf(std::u16string(kHandOverMaxArguments + 2, u'\0'));
  // Half the limit in units is the limit in bytes, and the two zero bytes added next take it over.
  // They also end the text properly, so its size is the only thing wrong with it.
  std::vector<std::uint8_t> tooLarge = bytesOf(std::u16string(kHandOverMaxBytes / 2, u'a'));
  tooLarge.push_back(0);
  tooLarge.push_back(0);
  // A literal's own closing zero is not part of an sv view, so the zeros that count are all
  // written out. In the case without an end, the folder has its zero and a.qxs has none.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"nothing", {}},
      {"an odd number of bytes", {'a', 0, 0}},
      {"a text without its end", bytesOf(u"C:\\\0a.qxs"sv)},
      {"a high surrogate alone", bytesOf(u"C:\\\0\xD83D.qxs\0"sv)},
      {"a low surrogate alone", bytesOf(u"C:\\\0\xDE00\0"sv)},
      {"a high surrogate at the end of a text", bytesOf(u"C:\\\xD83D\0"sv)},
      {"more arguments than a start has", tooManyArguments},
      {"more bytes than the limit", tooLarge},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(decodeHandOver(bytes)) << what;
  // The smallest payload there is: an empty working folder and no argument.
  EXPECT_EQ(decodeHandOver(bytesOf(u"\0"sv)), CommandLine{});
}

TEST(HandOverPayload, ACommandLineBeyondTheLimitsIsNotEncoded) {
  // One argument above the number that the round trip accepts.
  EXPECT_FALSE(encodeHandOver({"C:\\", std::vector<std::string>(kHandOverMaxArguments + 1, "x")}));
  // The argument alone has kHandOverMaxBytes letters, and each takes two bytes in UTF-16, so the
  // payload would be about twice the limit.
  EXPECT_FALSE(encodeHandOver({"C:\\", {std::string(kHandOverMaxBytes, 'a')}}));
  // A zero inside an argument would read as its end and arrive as two arguments, "a" and "b". The
  // length 3 is given because the constructor would otherwise stop at the zero.
  EXPECT_FALSE(encodeHandOver({"C:\\", {std::string("a\0b", 3)}}));
  // 0xC3 opens a two-byte sequence, and its second byte is absent.
  EXPECT_FALSE(encodeHandOver({"C:\\", {"\xC3"}}));  // no valid UTF-8
}

// --- The program with skins, a second start, and installs -------------------------------------

class InstallTest : public ::testing::Test, public test::AppScene {
 protected:
  // Leaves qx.ini unwritten, in which case the program comes up with a.qxs, the red one. A test
  // that needs other settings calls writeSettings() before startFirst().
  void SetUp() override {
    fs::create_directory(app / "skins");
    writeFile(app / "skins" / "a.qxs", plainSkin(kRed));
    writeFile(app / "skins" / "b.qxs", plainSkin(kGreen));
    // The Cyrillic folder name puts letters outside ASCII into the working folder of each
    // hand-over made by startSecond().
    fs::create_directory(downloads / "Загрузки");
  }

  // The first start: it takes the session's claim and runs.
  void startFirst(const CommandLine& commandLine = {}) {
    // The gate is a member because the claim lasts as long as it does: were it local, the claim
    // would end with this function and the next start would become the first.
    firstGate = std::make_unique<HeadlessInstanceGate>(session, tk);
    // The program runs inside startInstance() through the callback, whose 0 or 1 comes back as the
    // exit code.
    const StartResult r =
        startInstance(*firstGate, commandLine, [&] { return start(commandLine) ? 0 : 1; });
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_EQ(r.role, StartRole::First);
    ASSERT_EQ(r.exitCode, 0);
    // Timers bring the face up, so time has to pass before faceColour() has a frame to read.
    tk.advance(100);
  }

  // A later start with `arguments`, made in the downloads folder: it must hand over and run
  // nothing itself.
  StartResult startSecond(std::vector<std::string> arguments) {
    // Stands for the second process. It shares only the session with the first, so a window or
    // message it made itself would be recorded here and not in tk.
    HeadlessToolkit secondToolkit;
    HeadlessInstanceGate gate(session, secondToolkit);
    bool ran = false;
    // The first program handles the hand-over within this call: the copy, the settings and any
    // message are done on return. Only the restarted face still needs tk.advance().
    const StartResult r = startInstance(
        gate, CommandLine{pathToUtf8(downloads / "Загрузки"), std::move(arguments)}, [&ran] {
          ran = true;
          return 0;
        });
    EXPECT_FALSE(ran) << "a second start runs no program";
    EXPECT_EQ(secondToolkit.overlaysCreated(), 0);
    EXPECT_TRUE(secondToolkit.messages().empty());
    EXPECT_TRUE(secondToolkit.log().empty());
    return r;
  }

  // A file or folder of the downloads folder; `name` is UTF-8 (a narrow text appended to a path
  // would be read in the ANSI code page on Windows).
  fs::path inDownloads(const std::string& name) {
    return downloads / "Загрузки" / pathFromUtf8(name);
  }
  fs::path download(const std::string& name, const std::string& bytes) {
    const fs::path p = inDownloads(name);
    writeFile(p, bytes);
    return p;
  }

  std::string settingsFile() { return readFile(app / "qx.ini"); }
  // The text comes from the same function that the tests use for their expected content, so qx.ini
  // can be compared whole, byte for byte.
  void writeSettings(const std::string& skin, bool animation) {
    writeFile(app / "qx.ini", settingsFileText(skin, animation, cp1251Codec()));
  }
  // Captions in menu order. The position in this list is the index that mnuSkinNameClick() takes.
  std::vector<std::string> menuCaptions() {
    std::vector<std::string> names;
    for (const auto& item : application->frmMain()->menu().skinItems) names.push_back(item.caption);
    return names;
  }
  // Gives the first ticked caption, or an empty text when none is ticked. A second tick further
  // down would go unnoticed.
  std::string tickedItem() {
    for (const auto& item : application->frmMain()->menu().skinItems) {
      if (item.checked) return item.caption;
    }
    return {};
  }
  // Counts restarts: a plain start does not show the splash, and a restart shows it once. Before a
  // splash exists the count is 0.
  int splashShows() { return tk.splash() ? tk.splash()->timesShown() : 0; }
  void replaceB(MessageAnswer answer);

  test::TempDir downloads;
  // Declared before firstGate so that it is destroyed after it, since the gate gives its claim
  // back to the session.
  HeadlessSession session;
  std::unique_ptr<HeadlessInstanceGate> firstGate;
};

TEST_F(InstallTest, ASecondStartHandsItsPackageOverAndTheFirstShowsIt) {
  writeSettings("a.qxs", false);
  startFirst();
  EXPECT_EQ(faceColour(), kRed);
  // Written after the start, so the menu built at that time cannot list it yet.
  download("ночь.qxs", plainSkin(kBlue));

  EXPECT_EQ(startSecond({"ночь.qxs"}).role, StartRole::HandedOver);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(readFile(app / "skins/ночь.qxs"), plainSkin(kBlue));
  EXPECT_EQ(settingsFile(), settingsFileText("ночь.qxs", false, cp1251Codec()))
      << "qx.ini names the new skin and keeps the animation switch";
  // The restart cycle: the overlay goes, the splash shows, and 50 ms later the new face is up.
  EXPECT_EQ(tk.overlay(), nullptr);
  // No time has been advanced since the hand-over, so this catches the middle of the restart: old
  // overlay gone, new one still waiting for its timer.
  EXPECT_TRUE(tk.splash()->visible());
  tk.advance(100);
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_FALSE(tk.splash()->visible());
  EXPECT_EQ(application->settings.skinFileName, "ночь.qxs");
  // The menu lists the new package, ticked, and the others stay selectable.
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"a.qxs", "b.qxs", "ночь.qxs"}));
  EXPECT_EQ(tickedItem(), "ночь.qxs");
  // Index 1 is b.qxs and index 2 the new package. Going there and back shows that the rebuilt menu
  // still leads to the right files.
  application->frmMain()->mnuSkinNameClick(1);
  tk.advance(100);
  EXPECT_EQ(faceColour(), kGreen);
  application->frmMain()->mnuSkinNameClick(2);
  tk.advance(100);
  EXPECT_EQ(faceColour(), kBlue);
}

TEST_F(InstallTest, ASecondStartWithoutArgumentsChangesNothing) {
  startFirst();
  const std::string ini = settingsFile();
  EXPECT_EQ(startSecond({}).role, StartRole::HandedOver);
  tk.advance(200);
  EXPECT_EQ(settingsFile(), ini);
  EXPECT_EQ(splashShows(), 0);
  // A restart would have made a second overlay, so a count of one after 200 ms means the face was
  // left alone.
  EXPECT_EQ(tk.overlaysCreated(), 1);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(faceColour(), kRed);
}

TEST_F(InstallTest, TheClaimEndsWithTheFirstInstance) {
  startFirst();
  EXPECT_EQ(session.holder(), &tk);
  // The running program ended (its claim is still held until its process is gone): a start
  // meanwhile reaches no one and still runs nothing.
  application->frmMain()->mnuExitClick();  // answered No by default
  // The first click was answered No and the program stayed. With this answer the second click ends
  // it.
  tk.onMessage = [](const MessageSpec&) { return MessageAnswer::Yes; };
  application->frmMain()->mnuExitClick();
  ASSERT_TRUE(tk.processEnded());
  EXPECT_EQ(startSecond({"x.qxs"}).role, StartRole::Unreached);
  // Dropping the gate plays the end of the process: the claim is free again, and the next start
  // can be the first.
  firstGate.reset();
  EXPECT_EQ(session.holder(), nullptr);
  HeadlessToolkit next;
  HeadlessInstanceGate gate(session, next);
  // The callback's 7 comes back as the exit code, which shows that the program really ran.
  EXPECT_EQ(startInstance(gate, {}, [] { return 7; }).exitCode, 7) << "a new start is the first";
}

TEST_F(InstallTest, BytesThatAreNoHandOverAreDropped) {
  startFirst();
  const std::string ini = settingsFile();
  download("c.qxs", plainSkin(kBlue));
  // The path of a real package, but sent without the end of its text.
  std::vector<std::uint8_t> cut = *encodeHandOver({pathToUtf8(downloads / "Загрузки"), {"c.qxs"}});
  // Takes off the last zero unit, the end of "c.qxs". The byte count stays even, so the absent end
  // is the only reason to refuse it.
  cut.resize(cut.size() - 2);
  // The result is true although the bytes are dropped, so it does not tell whether the payload was
  // accepted.
  EXPECT_TRUE(tk.receiveHandOver(cut));
  EXPECT_TRUE(tk.receiveHandOver(std::vector<std::uint8_t>{0xFF}));
  tk.advance(100);
  EXPECT_FALSE(fs::exists(app / "skins" / "c.qxs"));
  EXPECT_EQ(settingsFile(), ini);
  EXPECT_TRUE(tk.messages().empty());
  EXPECT_EQ(splashShows(), 0);
}

TEST_F(InstallTest, AnEndRequestEndsTheProgramAtOnce) {
  startFirst();
  // Unlike mnuExitClick(), which asks first and goes on running after a No.
  tk.requestEnd();
  EXPECT_TRUE(tk.processEnded());
  EXPECT_TRUE(tk.messages().empty()) << "no question: the uninstaller asked";
}

TEST_F(InstallTest, AFirstStartWithAPackageInstallsItAndStartsWithIt) {
  // No qx.ini yet: the animation switch is on, as the default file would have it.
  const fs::path p = download("ночь.qxs", plainSkin(kBlue));
  // The argument is a full path, so the working folder can stay empty.
  startFirst({"", {pathToUtf8(p)}});
  EXPECT_EQ(settingsFile(), settingsFileText("ночь.qxs", true, cp1251Codec()));
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_EQ(splashShows(), 0) << "a plain start, no restart";
  EXPECT_EQ(menuCaptions(), (std::vector<std::string>{"a.qxs", "b.qxs", "ночь.qxs"}));
  EXPECT_EQ(tickedItem(), "ночь.qxs");
}

TEST_F(InstallTest, AFirstStartKeepsTheAnimationSwitchOfTheSettingsFile) {
  writeSettings("a.qxs", false);
  const fs::path p = download("c.qxs", plainSkin(kBlue));
  startFirst({"", {pathToUtf8(p)}});
  // A missing qx.ini would give true here, so the false can only come from the file written above.
  EXPECT_EQ(settingsFile(), settingsFileText("c.qxs", false, cp1251Codec()));
  EXPECT_FALSE(application->settings.animationEnabled);
}

TEST_F(InstallTest, AFirstStartWhoseInstallFailsStartsAsAlways) {
  // Green is chosen because a start that ignored the settings would show a.qxs, which is red.
  writeSettings("b.qxs", true);
  const std::string ini = settingsFile();
  const fs::path p = download("broken.qxs", "no package at all");
  startFirst({"", {pathToUtf8(p)}});
  ASSERT_EQ(tk.messages().size(), 1u);
  EXPECT_EQ(settingsFile(), ini);
  EXPECT_EQ(faceColour(), kGreen);
}

TEST_F(InstallTest, RelativeAndQuotedPathsAreTakenFromTheFolderOfTheStart) {
  startFirst();
  download("c.qxs", plainSkin(kBlue));
  fs::create_directory(inDownloads("sub"));
  writeFile(inDownloads("sub/d e.qxs"), plainSkin(kGreen));
  startSecond({"c.qxs"});
  tk.advance(100);
  EXPECT_EQ(faceColour(), kBlue);
  // The quotes are part of the argument's text and have to come off before it is joined to the
  // working folder. The setting then holds only the file name, without "sub/".
  startSecond({"\"sub/d e.qxs\""});
  tk.advance(100);
  EXPECT_EQ(faceColour(), kGreen);
  EXPECT_EQ(application->settings.skinFileName, "d e.qxs");
  EXPECT_TRUE(tk.messages().empty());
}

TEST_F(InstallTest, EmptyArgumentsNameNothing) {
  startFirst();
  const std::string ini = settingsFile();
  // The second argument is two quote characters, which leave an empty text once they are taken
  // off. Joined to the working folder, either one would name the folder itself.
  startSecond({"", "\"\""});
  tk.advance(100);
  EXPECT_TRUE(tk.messages().empty()) << "not even the working folder is taken for a package";
  EXPECT_EQ(settingsFile(), ini);
  EXPECT_EQ(splashShows(), 0);
}

TEST_F(InstallTest, SeveralPackagesAreInstalledAndTheLastOneShown) {
  startFirst();
  download("c.qxs", plainSkin(kBlue));
  download("d.qxs", plainSkin(kGreen));
  startSecond({"c.qxs", "d.qxs"});
  tk.advance(100);
  EXPECT_TRUE(fs::exists(app / "skins" / "c.qxs"));
  EXPECT_EQ(application->settings.skinFileName, "d.qxs");
  EXPECT_EQ(splashShows(), 1) << "one restart for the lot";
}

// Another "b.qxs" over the installed one, named in other letter case (the file system of Windows
// takes it for the same), with the question answered `answer`.
void InstallTest::replaceB(MessageAnswer answer) {
  writeSettings("a.qxs", true);
  startFirst();
  download("B.qxs", plainSkin(kBlue));
  // The question is asked inside startSecond(), so the answer needs to be in place only around
  // that call.
  tk.onMessage = [answer](const MessageSpec&) { return answer; };
  startSecond({"B.qxs"});
  tk.onMessage = nullptr;
  ASSERT_EQ(tk.messages().size(), 1u);
  // The question names the installed file, "b.qxs", not the arriving "B.qxs".
  EXPECT_EQ(tk.messages()[0].text, "Оболочка \"b.qxs\" уже установлена.\r\nЗаменить её?");
  EXPECT_EQ(tk.messages()[0].title, "Sellvantorium v.3.0.0.2");
  EXPECT_EQ(tk.messages()[0].icon, MessageIcon::Question);
  EXPECT_EQ(tk.messages()[0].buttons, MessageButtons::YesNo);
  tk.advance(100);
  // The installed spelling is kept. On a file system that tells letter case apart, a separate
  // "B.qxs" would show up as a third entry.
  EXPECT_EQ(listFolder(app / "skins"), (std::vector<std::string>{"a.qxs", "b.qxs"}));
}

TEST_F(InstallTest, ASkinOfTheSameNameIsReplacedAfterAYes) {
  replaceB(MessageAnswer::Yes);
  EXPECT_EQ(readFile(app / "skins" / "b.qxs"), plainSkin(kBlue));
  EXPECT_EQ(settingsFile(), settingsFileText("b.qxs", true, cp1251Codec()));
  EXPECT_EQ(faceColour(), kBlue);
  EXPECT_EQ(tickedItem(), "b.qxs");
}

TEST_F(InstallTest, ASkinOfTheSameNameStaysAfterANo) {
  // Built by hand because qx.ini does not exist yet: replaceB() writes it.
  const std::string ini = settingsFileText("a.qxs", true, cp1251Codec());
  replaceB(MessageAnswer::No);
  EXPECT_EQ(readFile(app / "skins" / "b.qxs"), plainSkin(kGreen));
  EXPECT_EQ(settingsFile(), ini);
  EXPECT_EQ(faceColour(), kRed);
  EXPECT_EQ(splashShows(), 0);
}

TEST_F(InstallTest, InstallingTheRunningSkinFromElsewhereReloadsItsNewContent) {
  writeSettings("a.qxs", true);
  startFirst();
  download("a.qxs", plainSkin(kGreen));
  tk.onMessage = [](const MessageSpec&) { return MessageAnswer::Yes; };
  startSecond({"a.qxs"});
  tk.advance(100);
  EXPECT_EQ(tk.messages().size(), 1u);
  // The skin's name is a.qxs before and after, so the reload must not depend on the setting having
  // changed.
  EXPECT_EQ(faceColour(), kGreen);
}

TEST_F(InstallTest, APackageInTheSkinsFolderIsChosenWithoutQuestionOrCopy) {
  writeSettings("a.qxs", true);
  startFirst();
  const auto before = fs::last_write_time(app / "skins" / "b.qxs");
  startSecond({pathToUtf8(app / "skins" / "b.qxs")});
  tk.advance(100);
  EXPECT_TRUE(tk.messages().empty());
  // Copying the file onto itself would leave the same bytes, so only the write time can show that
  // it was not rewritten.
  EXPECT_EQ(fs::last_write_time(app / "skins" / "b.qxs"), before);
  EXPECT_EQ(faceColour(), kGreen);
  EXPECT_EQ(settingsFile(), settingsFileText("b.qxs", true, cp1251Codec()));
}

TEST_F(InstallTest, WhatIsNoInstallablePackageGetsItsMessageAndChangesNothing) {
  std::vector<test::RefusedPackage> cases = test::makeRefusedPackages(downloads / "Загрузки");
  // The content is a valid package, so the name is the only reason for refusal: qx.ini is kept in
  // Windows-1251 and could not hold it.
  download("Ωμέγα.qxs", plainSkin(kBlue));  // Greek has no bytes in Windows-1251
  cases.push_back(
      {"Ωμέγα.qxs",
       "Имя файла \"Ωμέγα.qxs\" содержит символы, которых нет в кодировке системы: программа не "
       "сможет запомнить такую оболочку.\r\nПереименуйте файл и установите оболочку снова."});
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = settingsFile();
  for (const test::RefusedPackage& c : cases) {
    SCOPED_TRACE(c.name);
    // One program runs through all the cases, so the earlier messages are cleared to let the count
    // of 1 below speak for this case alone.
    tk.forgetRecords();
    startSecond({c.name});
    tk.advance(100);
    ASSERT_EQ(tk.messages().size(), 1u);
    EXPECT_EQ(tk.messages()[0].text, c.message);
    EXPECT_EQ(tk.messages()[0].title, "Sellvantorium v.3.0.0.2");
    EXPECT_EQ(tk.messages()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(tk.messages()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(listFolder(app / "skins"), (std::vector<std::string>{"a.qxs", "b.qxs"}));
    EXPECT_EQ(settingsFile(), ini);
    EXPECT_EQ(splashShows(), 0);
    EXPECT_EQ(faceColour(), kRed);
  }
}

// Refuses every change in one folder, as the system does for a folder the user may not write.
class ReadOnlyFolder final : public FileFaults {
 public:
  explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {}
  // The kind of operation is ignored, so any change is refused, but only for entries directly in
  // the folder and not deeper ones. Both paths are normalised so that different spellings of the
  // same folder, such as one with "./" in it, still match.
  bool allow(FileOp, const fs::path& path) override {
    return path.parent_path().lexically_normal() != folder_.lexically_normal();
  }

 private:
  fs::path folder_;
};

// Takes the first `room` bytes written into one folder, then no more.
class FullFolder final : public FileFaults {
 public:
  FullFolder(fs::path folder, std::size_t room) : folder_(std::move(folder)), room_(room) {}
  // Returns how many of the `size` bytes fit. With 100 left, a request for 60 gets 60, the next
  // for 60 gets 40, and later ones get 0. Room is not given back when a file is deleted.
  std::size_t room(const fs::path& path, std::size_t size) override {
    if (path.parent_path().lexically_normal() != folder_.lexically_normal()) return size;
    const std::size_t fits = std::min(size, room_);
    room_ -= fits;
    return fits;
  }

 private:
  fs::path folder_;
  std::size_t room_;
};

TEST_F(InstallTest, ACopyThatCannotBeWrittenLeavesTheSkinsAsTheyWere) {
  writeSettings("a.qxs", true);
  startFirst();
  const std::string ini = settingsFile();
  download("c.qxs", plainSkin(kBlue));
  download("b.qxs", plainSkin(kBlue));
  const fs::path skins = app / "skins";
  ReadOnlyFolder readOnly(skins);
  // The package has to be larger than this for the copy to break off partway. The room is shared
  // by both names in the loop, so what c.qxs uses up is gone for b.qxs.
  FullFolder full(skins, 100);
  const std::vector<std::pair<const char*, FileFaults*>> faults = {{"read-only", &readOnly},
                                                                   {"full disk", &full}};
  for (const auto& [what, fault] : faults) {
    for (const std::string name : {"c.qxs", "b.qxs"}) {  // a new one and a replacement
      SCOPED_TRACE(std::string(what) + " " + name);
      tk.forgetRecords();
      // Only b.qxs leads to the question whether to replace it. Without a Yes its copy would not
      // be tried at all.
      tk.onMessage = [](const MessageSpec&) { return MessageAnswer::Yes; };
      {
        // The faults hold only for this block, so they are lifted before the checks read the
        // folder and the next case begins.
        ScopedFileFaults inForce(*fault);
        startSecond({name});
      }
      tk.onMessage = nullptr;
      tk.advance(100);
      ASSERT_FALSE(tk.messages().empty());
      // The last message is the one to check, because for b.qxs the question about replacing it
      // comes first.
      EXPECT_EQ(tk.messages().back().text,
                "Не удалось скопировать файл \"" + pathToUtf8(inDownloads(name)) + "\" в папку \"" +
                    pathToUtf8(appPath(app.path(), "\\skins")) +
                    "\".\r\nПроверьте, что в эту папку можно записывать и что на диске есть "
                    "место.");
      EXPECT_EQ(tk.messages().back().icon, MessageIcon::Critical);
      // No partly written file may remain, under its final name or a temporary one.
      EXPECT_EQ(listFolder(skins), (std::vector<std::string>{"a.qxs", "b.qxs"}));
      // The old package must therefore not be given up before the new copy is complete.
      EXPECT_EQ(readFile(skins / "b.qxs"), plainSkin(kGreen)) << "the old package stays whole";
      EXPECT_EQ(settingsFile(), ini);
      EXPECT_EQ(faceColour(), kRed);
    }
  }
}

TEST_F(InstallTest, AMissingSkinsFolderIsMadeForTheFirstPackage) {
  // This also removes a.qxs and b.qxs, so the blue face can come only from the package installed
  // at this start.
  fs::remove_all(app / "skins");
  const fs::path p = download("c.qxs", plainSkin(kBlue));
  startFirst({"", {pathToUtf8(p)}});
  EXPECT_EQ(listFolder(app / "skins"), (std::vector<std::string>{"c.qxs"}));
  EXPECT_EQ(faceColour(), kBlue);
}

}  // namespace
}  // namespace sv
