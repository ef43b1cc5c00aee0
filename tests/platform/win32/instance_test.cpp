// One instance per session on Windows, run under Wine: the named mutex, and a hand-over sent to
// the owner window as a later start sends it, which the message loop passes on only between its
// own messages; among them the request for the process's counts of system resources, which the
// platform answers itself. The cases run alone: a test process running beside them would hold an
// owner window of the same class.
#include "app/instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/instance_gate.h"
#include "platform/win32/resource_counts.h"
#include "platform/win32/resource_report.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/win32_toolkit.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

using test::pumpFor;
using test::pumpUntil;

// The mutex behind a claim belongs to the gate object, so two gates in one process can play two
// starts of the program.
TEST(InstanceGate, OneClaimPerSessionUntilItsHolderGoes) {
  // Held in an optional so that the test can destroy the first gate while the second still lives.
  std::optional<Win32InstanceGate> first(std::in_place);
  ASSERT_TRUE(first->claim());
  Win32InstanceGate second;
  EXPECT_FALSE(second.claim());
  first.reset();
  // The same gate that was refused before now succeeds: a refused claim leaves nothing behind that
  // would spoil a later try.
  EXPECT_TRUE(second.claim());
}

// Sets up the running instance that the cases send to: a toolkit with its owner window, and a gate
// that holds the session. A gate made inside a case therefore stands for a later start.
class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    tk = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
    // The span is a view of bytes owned elsewhere, so the handler copies them. One entry in
    // `received` is one call of the handler, in order of arrival.
    tk->setHandOverHandler([this](std::span<const std::uint8_t> payload) {
      received.emplace_back(payload.begin(), payload.end());
    });
    ASSERT_TRUE(running.claim());
  }

  // Goes round the gate so that a case can choose the tag and state a size smaller than its
  // buffer. SendMessageW returns after the window procedure has answered, so the result is the
  // owner window's own yes or no.
  LRESULT sendCopyData(ULONG_PTR tag, const std::vector<std::uint8_t>& bytes, DWORD size) {
    // The structure's data pointer is not const, hence the cast; WM_COPYDATA data is for reading
    // only.
    COPYDATASTRUCT data{tag, size, const_cast<std::uint8_t*>(bytes.data())};
    return SendMessageW(tk->ownerWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  std::unique_ptr<Win32Toolkit> tk;
  Win32InstanceGate running;
  std::vector<std::vector<std::uint8_t>> received;
};

TEST_F(HandOverTest, ALaterStartReachesTheOwnerWindowWithItsBytes) {
  // Folder and file name hold Cyrillic letters, so a loss in the conversion of text on the way
  // would show in the comparisons below.
  const std::vector<std::uint8_t> payload = *encodeHandOver({"C:\\Загрузки", {"ночь.qxs"}});
  Win32InstanceGate later;
  ASSERT_FALSE(later.claim());
  EXPECT_TRUE(later.handOver(payload));
  EXPECT_TRUE(received.empty()) << "queued, not handled inside the sender's call";
  ASSERT_TRUE(pumpUntil(*tk, 2000, [&] { return !received.empty(); }));
  ASSERT_EQ(received.size(), 1u);
  // First the bytes as sent, then their meaning: a mistake that encoding and decoding share could
  // hide in the second check, but not damage done on the way.
  EXPECT_EQ(received[0], payload);
  EXPECT_EQ(decodeHandOver(received[0]), (CommandLine{"C:\\Загрузки", {"ночь.qxs"}}));
}

TEST_F(HandOverTest, WhatCarriesNoHandOverTagOrIsTooLargeIsRefused) {
  // One buffer of zeros serves all three sends; the stated size makes the difference. Its full
  // length is two bytes over the limit.
  const std::vector<std::uint8_t> bytes(kHandOverMaxBytes + 2, 0);
  EXPECT_EQ(sendCopyData(0x12345678, bytes, 4), FALSE);
  EXPECT_EQ(sendCopyData(kHandOverTag, bytes, static_cast<DWORD>(bytes.size())), FALSE);
  EXPECT_EQ(sendCopyData(kHandOverTag, bytes, 2), TRUE);
  // The condition stays false, so this runs for the whole 300 ms. A refused message that was
  // queued all the same would turn up in that time and make the count 2.
  pumpUntil(*tk, 300, [] { return false; });
  ASSERT_EQ(received.size(), 1u);
  // Two bytes were stated, so two arrive, though the buffer behind them is far longer.
  EXPECT_EQ(received[0], (std::vector<std::uint8_t>{0, 0}));
}

// showMessage does not return until the box closes, so everything that happens meanwhile has to
// come from a timer that the box's own loop serves.
TEST_F(HandOverTest, AHandOverDuringAMessageBoxWaitsUntilTheBoxIsGone) {
  const std::vector<std::uint8_t> payload = *encodeHandOver({"C:\\", {"a.qxs"}});
  bool sent = false, handledInsideTheBox = false;
  int ticks = 0;
  // Inside the box's own loop: hand over, then close the box a few ticks later.
  auto timer = tk->createTimer(30, true, [&] {
    ++ticks;
    // With ticks 30 ms apart, the hand-over goes out at about 60 ms and the box is closed at about
    // 150 ms. The three ticks between give a payload handled too early time to show.
    if (ticks == 2) {
      Win32InstanceGate later;
      sent = later.handOver(payload);
    }
    if (ticks == 5) {
      handledInsideTheBox = !received.empty();
      // "#32770" is the system's window class for dialogs; the title tells this box from others.
      // The command is posted, not sent, so this callback can return before the box acts on it.
      if (const HWND box = FindWindowW(L"#32770", L"Sellvantorium test")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    }
  });
  tk->showMessage({"Текст", "Sellvantorium test", MessageIcon::Information, MessageButtons::Ok});
  // The callback must not run on in the pumping below, where the box is gone and its ticks have no
  // more to do.
  timer->setEnabled(false);
  EXPECT_TRUE(sent);
  EXPECT_FALSE(handledInsideTheBox);
  // The end of the box alone delivers nothing: the payload waits for the next turn of the
  // toolkit's loop.
  EXPECT_TRUE(received.empty());
  ASSERT_TRUE(pumpUntil(*tk, 2000, [&] { return !received.empty(); }));
  EXPECT_EQ(received[0], payload);
}

TEST_F(HandOverTest, WmCloseToTheOwnerWindowAsksTheProgramToEnd) {
  int asked = 0;
  tk->setEndRequestHandler([&asked] { ++asked; });
  const HWND owner = FindWindowW(classes::kOwner, kOwnerWindowTitle);
  ASSERT_EQ(owner, tk->ownerWindow()) << "found by class and title, as the uninstaller finds it";
  // Sent, not posted, so the handler has run by the time the call returns and no pumping is
  // needed.
  SendMessageW(owner, WM_CLOSE, 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindow(owner)) << "the handler ends the program; the window is not destroyed";
}

// --- The counts of system resources -------------------------------------------------------------

// A window, a menu, a brush, two events and a thread, made while `during` runs and given back.
void makeAndGiveBack(const std::function<void()>& during) {
  // Without WS_VISIBLE the window stays hidden, yet it counts as a user object like any other.
  const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  const HMENU menu = CreatePopupMenu();
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The thread waits on `go`, so it is sure to be alive while `during` counts. The limit of ten
  // seconds ends it even if the signal does not come.
  const HANDLE thread = CreateThread(
      nullptr, 0, [](void* e) -> DWORD { return WaitForSingleObject(e, 10000); }, go, 0, nullptr);
  during();
  // The thread has to end before the handles close: it still waits on `go`, and a thread that has
  // not finished would be in the next count.
  SetEvent(go);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  CloseHandle(go);
  CloseHandle(event);
  DeleteObject(brush);
  DestroyMenu(menu);
  DestroyWindow(window);
}

TEST(ResourceCounts, FollowWhatTheProcessMakesAndGivesBack) {
  REQUIRE_DISPLAY();
  // Once first: the system makes some objects of its own on first use. A window stays meanwhile:
  // with it stays the thread's IME window, which Wine makes with a thread's first window and
  // destroys with its last.
  const HWND anchor = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  makeAndGiveBack([] { countResources(); });
  const ResourceCounts before = countResources();
  // The checks further down compare differences, which mean something only if the first counts
  // were obtained at all. On failure the method used is printed.
  ASSERT_GE(before.gui.gdiObjects, 0) << before.gui.gdiMethod;
  ASSERT_GE(before.gui.userObjects, 0) << before.gui.userMethod;
  ASSERT_GT(before.handles, 0) << before.handleMethod;
  ASSERT_GE(before.threads, 1);
  ASSERT_GT(before.privateBytes, 0) << before.privateMethod;

  // Counted inside the callback, while all the objects exist. The exact sums need a quiet process:
  // one more handle made elsewhere between the two counts would break them.
  ResourceCounts during;
  makeAndGiveBack([&during] { during = countResources(); });
  EXPECT_EQ(during.gui.userObjects, before.gui.userObjects + 2) << "a window and a menu";
  EXPECT_EQ(during.gui.gdiObjects, before.gui.gdiObjects + 1) << "a brush";
  EXPECT_EQ(during.handles, before.handles + 3) << "two events and a thread";
  EXPECT_EQ(during.threads, before.threads + 1);

  // Counted while the anchor window still stands, as it did for `before`. Destroyed first, it
  // would lower the number of user objects and the comparison would fail.
  const ResourceCounts after = countResources();
  DestroyWindow(anchor);
  EXPECT_EQ(after.gui.userObjects, before.gui.userObjects);
  EXPECT_EQ(after.gui.gdiObjects, before.gui.gdiObjects);
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_EQ(after.threads, before.threads);
}

// A relative path is joined to the folder of the command line, an absolute one stands by itself. A
// lone option, a path of two quote marks, a second path, the wrong order or capital letters all
// give no file.
TEST(ResourceCounts, OnlyExactlyTheOptionAndOnePathAskForThem) {
  EXPECT_EQ(resourceReportFile({"C:\\work", {"--resources", "c.txt"}}),
            std::filesystem::path("C:\\work\\c.txt"));
  EXPECT_EQ(resourceReportFile({"C:\\work", {"--resources", "D:\\c.txt"}}),
            std::filesystem::path("D:\\c.txt"));
  EXPECT_FALSE(resourceReportFile({"C:\\work", {"--resources"}}));
  EXPECT_FALSE(resourceReportFile({"C:\\work", {"--resources", "\"\""}}));
  EXPECT_FALSE(resourceReportFile({"C:\\work", {"--resources", "a.txt", "b.txt"}}));
  EXPECT_FALSE(resourceReportFile({"C:\\work", {"c.txt", "--resources"}}));
  EXPECT_FALSE(resourceReportFile({"C:\\work", {"--RESOURCES", "c.txt"}}));
}

class ResourceRequestTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() /
             ("sv-resources-" + std::to_string(GetCurrentProcessId()));
    // A process id can come round again, so what an earlier run left under this name goes first.
    // If there is nothing to remove, that is no error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Sends the arguments as a later start in `folder`, so relative file names end up there. True
  // means that the message was accepted; the work it asks for happens later, while the case pumps
  // messages.
  bool ask(const std::vector<std::string>& arguments) {
    Win32InstanceGate later;
    return later.handOver(*encodeHandOver({folder.string(), arguments}));
  }

  // Splits at the first space only: "gdi-types dc=3 bitmap=9" gives the field "gdi-types" with the
  // value "dc=3 bitmap=9". A line without a space becomes a field with an empty value, and a
  // repeated name keeps its last value.
  static std::map<std::string, std::string> read(const std::filesystem::path& file) {
    std::map<std::string, std::string> fields;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t space = line.find(' ');
      fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return fields;
  }

  std::filesystem::path folder;
};

TEST_F(ResourceRequestTest, TheInstanceWritesItsCountsIntoANewFileAndTheApplicationNeverHears) {
  ASSERT_TRUE(ask({"--resources", "counts.txt"}));
  const std::filesystem::path file = folder / "counts.txt";
  ASSERT_TRUE(pumpUntil(*tk, 2000, [&] { return std::filesystem::exists(file); }));
  const std::map<std::string, std::string> fields = read(file);
  EXPECT_EQ(fields.count("sellvantorium-resources"), 1u);
  EXPECT_EQ(fields.at("sellvantorium-resources"), "1");
  // The toolkit's owner window at least, and the GDI objects every process with windows holds.
  EXPECT_GE(std::stol(fields.at("user-objects")), 1);
  EXPECT_GE(std::stol(fields.at("gdi-objects")), 1);
  EXPECT_GT(std::stol(fields.at("handles")), 0);
  EXPECT_GE(std::stol(fields.at("threads")), 1);
  EXPECT_GT(std::stoll(fields.at("private-bytes")), 0);
  EXPECT_FALSE(fields.at("gdi-method").empty());
  EXPECT_FALSE(fields.at("user-method").empty());
  // Where the counts come from a list of their own, the breakdown by type adds up to the count.
  const auto sumOf = [](const std::string& pairs) {
    std::istringstream in(pairs);
    long sum = 0;
    for (std::string pair; in >> pair;) {
      const std::size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) return -1L;
      sum += std::stol(pair.substr(eq + 1));
    }
    return sum;
  };
  if (fields.at("gdi-method").find("handle table") != std::string::npos) {
    ASSERT_EQ(fields.count("gdi-types"), 1u);
    EXPECT_EQ(sumOf(fields.at("gdi-types")), std::stol(fields.at("gdi-objects")))
        << fields.at("gdi-types");
  }
  if (fields.at("handle-method").find("handle list") != std::string::npos) {
    ASSERT_EQ(fields.count("handle-types"), 1u);
    EXPECT_EQ(sumOf(fields.at("handle-types")), std::stol(fields.at("handles")))
        << fields.at("handle-types");
    EXPECT_NE(fields.at("handle-types").find("Thread="), std::string::npos);
  }
  EXPECT_TRUE(received.empty()) << "the request is the platform's own";
}

TEST_F(ResourceRequestTest, AnExistingFileIsNeverWrittenAndNoRequestOfTheOptionReachesTheApp) {
  const std::filesystem::path kept = folder / "kept.txt";
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the request goes out.
  std::ofstream(kept, std::ios::binary) << "keep";
  ASSERT_TRUE(ask({"--resources", "kept.txt"}));
  // Malformed requests go nowhere either: no box, no install of a package named "--resources".
  ASSERT_TRUE(ask({"--resources"}));
  ASSERT_TRUE(ask({"--resources", "a.txt", "b.txt"}));
  ASSERT_TRUE(ask({"--resources", "missing\\folder\\c.txt"}));
  // There is no result to wait for, so the loop gets a fixed time in which a wrong write or a
  // wrong call of the handler could happen.
  pumpFor(*tk, 300);
  std::ostringstream content;
  content << std::ifstream(kept, std::ios::binary).rdbuf();
  EXPECT_EQ(content.str(), "keep");
  EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  EXPECT_TRUE(received.empty());
  // Counts what is in the folder, so a file written under an unexpected name is noticed too. The
  // one entry is kept.txt.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.exists();
  EXPECT_EQ(files, 1u);
}

// Compares the whole text, which fixes the order of the fields, the single space after a name and
// the line end after the last field.
TEST_F(ResourceRequestTest, TheReportTextNamesEveryCount) {
  ResourceCounts c;
  c.gui = GuiCounts{12, 7, "table", "probe", ""};
  c.handles = 40;
  c.threads = 3;
  c.privateBytes = 1234567;
  c.handleMethod = "list";
  c.privateMethod = "walk";
  EXPECT_EQ(resourceReportText(c),
            "sellvantorium-resources 1\ngdi-objects 12\nuser-objects 7\nhandles 40\nthreads 3\n"
            "private-bytes 1234567\ngdi-method table\nuser-method probe\nhandle-method list\n"
            "private-method walk\n");
  // While `gdiByType` was empty the text had no such line; once set, it comes directly after the
  // method.
  c.gui.gdiByType = "dc=3 bitmap=9";
  EXPECT_NE(resourceReportText(c).find("gdi-method table\ngdi-types dc=3 bitmap=9\n"),
            std::string::npos);
}

}  // namespace
}  // namespace sv::win
