// The taskbar report's text: writer and reader round trips, what the reader does with lines it
// cannot read, and the bounded recording of a live tree.
#include "app/window_tree_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/recorded_window_tree.h"
#include "recorded_taskbars.h"

namespace sv {
namespace {

// The two ends of the 32-bit range stand in for coordinates below, so a reader or writer that
// loses the sign or the last digit fails the round trip.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Lists only the problems the reader kept, at most kMaxTextProblems of them, so the text can be
// shorter than problemCount says. It serves as the failure message of the checks on problemCount.
std::string describe(const WindowTreeReadResult& r) {
  std::string s;
  for (const TextProblem& p : r.problems)
    s += "line " + std::to_string(p.line) + ": " + p.what + "\n";
  return s;
}

// A document with every kind of record and the values that are hard to write.
WindowTreeDocument everything() {
  WindowTreeDocument d;
  d.faceSize = Size{kMin, kMax};
  d.windows.push_back(WindowRecord{0x10, 0, "Shell_TrayWnd", ScreenRect{kMin, -1, kMax, 0}, true,
                                   true, "C:\\Windows\\explorer.exe", 144,
                                   ScreenRect{0, 0, 1920, 1080}});
  // A child that comes before its parent, an unknown parent, a quote, a backslash, control
  // bytes, DEL, Cyrillic, an empty class and an ID of all ones.
  d.windows.push_back(
      WindowRecord{0x30, 0x20, "a \"b\" c\\d", std::nullopt, false, false, "", 0, std::nullopt});
  // The line feed in this class is the hard one: a record is one line of text, so a raw LF would
  // cut it in two. ScreenRect{} is a rect of zeros that is present, which must stay distinct from
  // the std::nullopt of the window before.
  d.windows.push_back(WindowRecord{0x20, 0x10, std::string("\t\n\r\x01\x1f\x7f", 6), ScreenRect{},
                                   true, false, "", -5, std::nullopt});
  d.windows.push_back(WindowRecord{std::numeric_limits<NativeWindow>::max(), 0xABCDEF,
                                   "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B", ScreenRect{1, 2, 3, 4},
                                   false, true, "", 0, std::nullopt});
  d.windows.push_back(
      WindowRecord{0x40, 0x10, "", std::nullopt, false, false, "", 0, std::nullopt});
  ClockAutomationAnswer found;
  found.outcome = AutomationOutcome::Found;
  found.clock = ScreenRect{1780, 1020, 1890, 1080};
  // The name is split into two literals because a hexadecimal escape takes in every hex digit that
  // follows: joined, \x8E would swallow the 12 of 12:34.
  found.elements.push_back(AutomationElement{"SystemTray.OmniButton", "NotificationCenterButton",
                                             "\xE2\x80\x8E"
                                             "12:34 \"x\"",
                                             ScreenRect{1, 1, 2, 2}});
  // Three empty strings and no rect: empty quoted fields must keep their places when read back.
  found.elements.push_back(AutomationElement{"", "", "", std::nullopt});
  d.automation.push_back(AutomationRecord{0x10, found});
  for (const AutomationOutcome o :
       {AutomationOutcome::NotFound, AutomationOutcome::Failed, AutomationOutcome::TimedOut}) {
    // Adding the outcome's value to 0x100 gives each answer a taskbar of its own, as the reader
    // refuses a second automation line for the same ID.
    ClockAutomationAnswer a;
    a.outcome = o;
    d.automation.push_back(AutomationRecord{0x100 + static_cast<NativeWindow>(o), a});
  }
  // Fills the optional parts of a decision as well, the clock's ID and rect among them, while the
  // placements made in the loop below leave most fields at their defaults.
  const TaskbarPlacement p{TaskbarKind::Secondary,
                           0x10,
                           ScreenRect{kMin, kMin, kMax, kMax},
                           TaskbarEdge::Right,
                           ClockMethod::ClockButton,
                           0x20,
                           ScreenRect{5, 6, 7, 8},
                           144,
                           true,
                           true,
                           0x30};
  d.decisions.push_back(p);
  // ClockButton and the right edge are covered by p above, so these arrays add the other methods
  // and edges. Edges repeat only to match the length of methods; a method added here needs an edge
  // beside it and a higher loop bound.
  const ClockMethod methods[] = {ClockMethod::Classic, ClockMethod::ClockBridge,
                                 ClockMethod::Automation, ClockMethod::Fallback, ClockMethod::None};
  const TaskbarEdge edges[] = {TaskbarEdge::Bottom, TaskbarEdge::Top, TaskbarEdge::Left,
                               TaskbarEdge::Bottom, TaskbarEdge::Top};
  for (int i = 0; i < 5; ++i) {
    TaskbarPlacement q;
    // IDs 0x200 to 0x204, distinct from each other and from p's 0x10, because a second decision
    // for one taskbar is a problem to the reader.
    q.taskbar = 0x200 + static_cast<NativeWindow>(i);
    q.method = methods[i];
    q.edge = edges[i];
    d.decisions.push_back(q);
  }
  return d;
}

TEST(WindowTreeText, WriterAndReaderRoundTripEveryField) {
  const WindowTreeDocument doc = everything();
  const std::string text = writeWindowTreeText(doc);
  const WindowTreeReadResult read = readWindowTreeText(text);
  EXPECT_EQ(read.problemCount, 0u) << describe(read) << text;
  // Comparing text as well as documents catches a field that operator== might pass over but the
  // writer puts out.
  EXPECT_EQ(writeWindowTreeText(read.document), text);
  EXPECT_TRUE(read.document == doc);
  // Lines end in LF; the same text with CR LF reads the same.
  std::string crlf;
  // Puts a CR before each LF. An LF left raw inside a quoted class would gain a CR too and spoil
  // the comparison, so this also relies on the writer escaping it.
  for (const char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_TRUE(readWindowTreeText(crlf).document == doc);
}

TEST(WindowTreeText, RecordedTreesReadCleanAndWriteBackTheSame) {
  // Without a lower bound, an empty or shrunken set of recordings would let the loop pass with
  // little or nothing checked.
  ASSERT_GE(test::recordedTaskbars().size(), 8u);
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    SCOPED_TRACE(std::string(f.name));
    const WindowTreeReadResult read = readWindowTreeText(f.bytes);
    EXPECT_EQ(read.problemCount, 0u) << describe(read);
    EXPECT_FALSE(read.document.windows.empty());
    // The second reading is compared with the first, not with the file's bytes: comments and blank
    // lines are accepted by the reader but have no place in the document.
    const WindowTreeReadResult again = readWindowTreeText(writeWindowTreeText(read.document));
    EXPECT_EQ(again.problemCount, 0u) << describe(again);
    EXPECT_TRUE(again.document == read.document);
  }
}

// What --taskbar-report writes, read back as a stand-in tree, gives the same tree and the same
// decisions again.
TEST(WindowTreeText, AReportReplaysToItsOwnDecisions) {
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    SCOPED_TRACE(std::string(f.name));
    const WindowTreeDocument recorded = readWindowTreeText(f.bytes).document;
    RecordedWindowTree live(recorded);
    // Kept in a named variable because LocatorInput takes its address, so it has to live until the
    // report is made.
    const AutomationAnswers answers = recordedAnswers(recorded);
    // The size comes out of an optional, so a recorded tree used here needs a face line.
    const WindowTreeDocument report =
        makeTaskbarReport(live, LocatorInput{*recorded.faceSize, &answers});
    // Face size, answers and decisions are blanked on both sides so that only the windows are
    // compared; a recording may carry no decisions, whereas the report has just made its own.
    EXPECT_EQ(writeWindowTreeText(WindowTreeDocument{{}, report.windows, {}, {}}),
              writeWindowTreeText(WindowTreeDocument{{}, recorded.windows, {}, {}}));

    const WindowTreeReadResult replay = readWindowTreeText(writeWindowTreeText(report));
    EXPECT_EQ(replay.problemCount, 0u) << describe(replay);
    EXPECT_EQ(writeWindowTreeText(replay.document), writeWindowTreeText(report));
    EXPECT_TRUE(replay.document == report);
    std::vector<std::string> replayed, reported;
    for (const TaskbarPlacement& p : replayLocator(replay.document)) {
      replayed.push_back(decisionLine(p));
    }
    for (const TaskbarPlacement& p : report.decisions) reported.push_back(decisionLine(p));
    EXPECT_EQ(replayed, reported);
    // Two empty lists would compare equal above, so each recording except wine-explorer.txt must
    // yield at least one decision.
    EXPECT_FALSE(reported.empty() && f.name != "wine-explorer.txt");
    // Only taskbars that were found carry their answers into the report.
    for (const AutomationRecord& a : report.automation) {
      EXPECT_TRUE(std::any_of(report.decisions.begin(), report.decisions.end(),
                              [&](const TaskbarPlacement& p) { return p.taskbar == a.taskbar; }));
    }
  }
}

// A report written on a machine keeps the decisions of the program that wrote it: replayed now,
// the locator decides the same, or a change of it shows against a shell that really exists.
TEST(WindowTreeText, AReportFromAMachineIsDecidedTodayAsItWasThere) {
  // Counts the recordings that carry decisions. Those without are skipped, and the check after the
  // loop keeps the test from passing when all of them are.
  int reports = 0;
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    const WindowTreeDocument recorded = readWindowTreeText(f.bytes).document;
    if (recorded.decisions.empty()) continue;
    SCOPED_TRACE(std::string(f.name));
    ++reports;
    std::vector<std::string> then, now;
    for (const TaskbarPlacement& p : recorded.decisions) then.push_back(decisionLine(p));
    for (const TaskbarPlacement& p : replayLocator(recorded)) now.push_back(decisionLine(p));
    EXPECT_EQ(now, then);
  }
  EXPECT_GE(reports, 1) << "no recorded tree carries the decisions of a report";
}

TEST(WindowTreeText, LeavesOutLinesItCannotReadAndReadsTheRest) {
  struct Bad {
    std::string line;
    std::string problem;  // a part of the problem's text
  };
  // Several lines are bad only because of the good ones put before them: window, automation and
  // decision 0x5 already exist, and so do a face and a header. ID 0x6 can be used again and again
  // since none of its lines is accepted. The numeric cases sit one step outside their range:
  // 2147483648 and -2147483649 for 32-bit coordinates, 2 to the power of 64 in hexadecimal and
  // decimal for IDs.
  const Bad bads[] = {
      {"windows 0x1 0 \"A\"", "unknown record"},
      {"\"window\" 0x1 0 \"A\"", "keyword"},
      {"window 0 0 \"A\"", "ID 0"},
      {"window 0x5 0 \"A\"", "same ID"},
      {"window 0x6 0 A", "expected: window"},
      {"window 0x6 0 \"A\" rect 1 2 3", "rect without four numbers"},
      {"window 0x6 0 \"A\" rect 1 2 3 2147483648", "rect without four numbers"},
      {"window 0x6 0 \"A\" rect 1 2 3 -2147483649", "rect without four numbers"},
      {"window 0x6 0 \"A\" dpi", "dpi without a number"},
      {"window 0x6 0 \"A\" process explorer.exe", "process without a quoted name"},
      {"window 0x6 0 \"A\" shiny", "unknown option"},
      {"window 0x10000000000000000 0 \"A\"", "expected: window"},
      {"window 18446744073709551616 0 \"A\"", "expected: window"},
      {"window 0x6 0 \"A\\q\"", "unknown escape"},
      {"window 0x6 0 \"A\\x4\"", "two hexadecimal digits"},
      {"window 0x6 0 \"A", "does not end"},
      {"window 0x6 0 \"A\"B", "followed by other characters"},
      {"face 60", "expected: face"},
      {"face 60 20", "second face"},
      {"element 0x9 \"A\" \"B\" \"C\"", "before its taskbar's automation line"},
      {"automation 0x5 found", "second automation line"},
      {"automation 0x7 lost", "expected: automation"},
      {"automation 0x7 found rect 1 2 3 4 5", "nothing but rect"},
      {"decision 0x5 primary bottom sideways", "expected: decision"},
      {"decision 0x5 primary bottom classic clock", "clock without an ID"},
      {"decision 0x5 primary bottom classic", "second decision"},
      {"sellvantorium-window-tree 1", "second header"},
  };
  // Good lines around every bad one: the bad ones must not take the good ones with them.
  std::string text = "sellvantorium-window-tree 1\n# a comment\n\n  \t\nface 60 20\n";
  text += "window 0x5 0 \"A\" rect 0 0 10 10 visible\n";
  text += "automation 0x5 found rect 1 1 2 2\n";
  text += "decision 0x5 primary bottom classic\n";
  const std::size_t firstBad = 9;
  NativeWindow goodId = 0x1000;
  for (const Bad& b : bads) {
    // Each bad line is followed by a good one, which puts bad line i at 9 + 2 * i: 9, 11, 13 and
    // so on. The good IDs are written in decimal, from 4096 up.
    text += b.line + "\nwindow " + std::to_string(goodId++) + " 0x5 \"good\"\n";
  }

  const WindowTreeReadResult read = readWindowTreeText(text);
  // Has to stop the test on a mismatch, because the loop indexes problems by the table's
  // positions. The table must also stay within kMaxTextProblems, beyond which problems are counted
  // but not kept.
  ASSERT_EQ(read.problemCount, std::size(bads)) << describe(read);
  for (std::size_t i = 0; i < std::size(bads); ++i) {
    EXPECT_EQ(read.problems[i].line, firstBad + 2 * i) << bads[i].line;
    EXPECT_NE(read.problems[i].what.find(bads[i].problem), std::string::npos)
        << bads[i].line << " -> " << read.problems[i].what;
  }
  // Window 0x5 and one good window for each bad line; a larger number would mean that a bad line
  // was taken in.
  EXPECT_EQ(read.document.windows.size(), 1 + std::size(bads));
  EXPECT_EQ(read.document.faceSize, (Size{60, 20}));
  ASSERT_EQ(read.document.automation.size(), 1u);
  EXPECT_EQ(read.document.decisions.size(), 1u);
}

TEST(WindowTreeText, TellsAMissingOrForeignHeader) {
  const WindowTreeReadResult none = readWindowTreeText("window 0x1 0 \"Shell_TrayWnd\"\n");
  ASSERT_EQ(none.problemCount, 1u);
  EXPECT_EQ(none.problems[0].line, 1u);
  EXPECT_EQ(none.document.windows.size(), 1u);  // read all the same

  const WindowTreeReadResult other =
      readWindowTreeText("sellvantorium-window-tree 2\nwindow 0x1 0 \"Shell_TrayWnd\"\n");
  ASSERT_EQ(other.problemCount, 1u);
  EXPECT_NE(other.problems[0].what.find("another version"), std::string::npos);
  EXPECT_EQ(other.document.windows.size(), 1u);

  // An empty text still lacks its header, so it counts one problem although it has no line to
  // blame.
  EXPECT_EQ(readWindowTreeText("").problemCount, 1u);
}

TEST(WindowTreeText, KeepsAHundredProblemsAndCountsThemAll) {
  // Starts with the proper header so that the nonsense lines alone make up the count of exactly
  // 1000.
  std::string text(kWindowTreeHeader);
  text += '\n';
  for (int i = 0; i < 1000; ++i) text += "nonsense\n";
  const WindowTreeReadResult read = readWindowTreeText(text);
  EXPECT_EQ(read.problemCount, 1000u);
  EXPECT_EQ(read.problems.size(), kMaxTextProblems);
}

// --- Recording a live tree ----------------------------------------------------------------------

WindowRecord plain(NativeWindow id, NativeWindow parent, std::string cls) {
  // Rect, flags and the remaining fields are the same for every window, leaving ID, parent and
  // class as the only differences between the trees below.
  return WindowRecord{id, parent, std::move(cls), ScreenRect{0, 0, 10, 10}, true, false,
                      "", 0,      std::nullopt};
}

TEST(WindowTreeText, RecordsEachWindowOnceThroughLoops) {
  RecordedWindowTree tree;
  tree.add(plain(1, 0, "Shell_TrayWnd"));
  tree.add(plain(2, 1, "TrayNotifyWnd"));
  tree.add(plain(3, 2, "TrayClockWClass"));
  tree.link(3, 1);  // the clock lists the taskbar as its child
  tree.link(2, 2);  // the notification area lists itself
  // Window 3 now appears 10,000 more times, as a child of window 1, yet it must be recorded once
  // and with window 2 as its parent.
  for (int i = 0; i < 10'000; ++i) tree.link(1, 3);
  tree.link(0, 1);  // the taskbar twice at the top level
  tree.add(plain(4, 0, "Shell_SecondaryTrayWnd"));
  tree.add(plain(5, 0, "Progman"));  // not a taskbar: not recorded

  const WindowTreeDocument doc = recordTaskbarTrees(tree);
  std::vector<std::pair<NativeWindow, NativeWindow>> got;
  for (const WindowRecord& w : doc.windows) got.emplace_back(w.id, w.parent);
  // The order counts too: the first taskbar is followed by its descendants, and only then comes
  // the second taskbar.
  const std::vector<std::pair<NativeWindow, NativeWindow>> want = {{1, 0}, {2, 1}, {3, 2}, {4, 0}};
  EXPECT_EQ(got, want);
}

TEST(WindowTreeText, RecordsBoundedDepthAndCount) {
  RecordedWindowTree deep;
  deep.add(plain(1, 0, "Shell_TrayWnd"));
  // A single chain of 30 windows. The taskbar itself is at depth 0, hence the + 1 in the expected
  // count. Raising kMaxRecordedDepth to 29 or more calls for a longer chain, or the limit is no
  // longer reached.
  for (NativeWindow id = 2; id <= 30; ++id) deep.add(plain(id, id - 1, "Nested"));
  EXPECT_EQ(recordTaskbarTrees(deep).windows.size(), kMaxRecordedDepth + 1);

  RecordedWindowTree wide;
  wide.add(plain(1, 0, "Shell_TrayWnd"));
  for (NativeWindow id = 2; id <= 3000; ++id) wide.add(plain(id, 1, "Button"));
  // Makes 6000 windows in all, 2999 under the taskbar and 3000 under window 2. The tree is only
  // two levels below the taskbar, so it is the limit on the count that ends the recording, not the
  // one on depth.
  for (NativeWindow id = 3001; id <= 6000; ++id) wide.add(plain(id, 2, "Button"));
  EXPECT_EQ(recordTaskbarTrees(wide).windows.size(), kMaxRecordedWindows);
}

}  // namespace
}  // namespace sv
