// The taskbar locator: its decision table over recorded trees of today's shells and over trees
// made to break it, the edge and fallback geometry, and the fullscreen rule.
#include "app/taskbar_locator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/recorded_window_tree.h"
#include "app/window_tree_text.h"
#include "recorded_taskbars.h"

namespace sv {
namespace {

// The two ends of the coordinate range. A rectangle from kMin to kMax is 4294967295 units across,
// more than a signed 32-bit number can hold, so the cases using it break if the locator computes a
// width or a centre in 32 bits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Looks a tree up by exact name and parses it anew on each call, so a caller may change its copy
// without touching another case. The checks are the non-fatal kind because gtest's fatal ones
// can't be used in a function that returns a value; an unknown name marks the test failed and
// yields an empty document.
WindowTreeDocument recorded(std::string_view name) {
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    if (f.name != name) continue;
    WindowTreeReadResult read = readWindowTreeText(f.bytes);
    // The streamed message is evaluated only when the comparison fails, so problems.at(0) isn't
    // reached for a tree that parsed without a problem.
    EXPECT_EQ(read.problemCount, 0u)
        << name << " line " << read.problems.at(0).line << ": " << read.problems.at(0).what;
    // The document is a member of the local result, not the local itself, so without the move it
    // would be copied.
    return std::move(read.document);
  }
  ADD_FAILURE() << "no recorded tree " << name;
  return {};
}

// Returns a reference into d.windows so that a tweak edits the document in place. Adding or
// erasing windows may invalidate it, so use it at once.
WindowRecord& windowOf(WindowTreeDocument& d, NativeWindow id) {
  for (WindowRecord& w : d.windows) {
    if (w.id == id) return w;
  }
  ADD_FAILURE() << "no window " << id;
  // A reference has to be returned even for an unknown id, and it must outlive the call, hence the
  // static. The test is already marked failed by then, so what a tweak writes here can't turn it
  // into a pass.
  static WindowRecord none;
  return none;
}

// Gives every recorded search the same outcome and wipes its rectangle, so a failed or timed-out
// answer leaves no usable clock position behind.
void setOutcomes(WindowTreeDocument& d, AutomationOutcome outcome) {
  for (AutomationRecord& a : d.automation) {
    a.answer.outcome = outcome;
    a.answer.clock = ScreenRect{};
  }
}

// A lone Windows 11 taskbar (a bridge, an empty notification area) for which no search has
// answered yet: its face can only go to the far end.
WindowTreeDocument loneTaskbar(ScreenRect taskbar, ScreenRect monitor, int dpi,
                               Size face = Size{60, 20}) {
  WindowTreeDocument d;
  d.faceSize = face;
  // Parent 0 puts the taskbar at the top level; the two windows below name 0x100 as their parent.
  d.windows.push_back(
      WindowRecord{0x100, 0, "Shell_TrayWnd", taskbar, true, true, "explorer.exe", dpi, monitor});
  // The bridge covers the whole taskbar, so it isn't taken for the clock itself. The expected
  // lines name it, 0x102, as the automation root.
  d.windows.push_back(WindowRecord{
      0x102, 0x100, std::string(kContentBridgeClass), taskbar, true, false, "", 0, {}});
  d.windows.push_back(WindowRecord{0x104, 0x100, "TrayNotifyWnd", taskbar, true, false, "", 0, {}});
  return d;
}

// Returns a function instead of a tree, so that the file is read while the test runs and a read
// failure is reported under its case, not during static initialisation. Name and tweak are
// captured by value because the arguments are gone by the time the function is called.
std::function<WindowTreeDocument()> file(std::string name,
                                         std::function<void(WindowTreeDocument&)> tweak = {}) {
  return [name, tweak] {
    WindowTreeDocument d = recorded(name);
    // Most cases pass no tweak, and calling an empty std::function would throw.
    if (tweak) tweak(d);
    return d;
  };
}

// One row of the table: a recipe for a tree and the complete list of decisions expected from it.
// An empty list means that no taskbar may be reported at all.
struct DecisionCase {
  const char* what;
  std::function<WindowTreeDocument()> tree;
  std::vector<std::string> decisions;  // as the report writes them, the primary first
};

// Win11 empty notification area: the primary's far end at 125 %, and the secondary's (whose one
// bridge is its whole content, so not a clock) at 100 %.
const std::string kWin11PrimaryAtFarEnd =
    "decision 0x10150 primary bottom fallback taskbar 0 1020 1920 1080 rect 1845 1040 1905 1060 "
    "dpi 120 topmost windows11 automation-root 0x10152";
// The gap to the taskbar's end is 12 pixels at 96 DPI: 3200 - 12 = 3188 on the right, and 3188 -
// 60 = 3128 on the left. Across the bar the face is centred: 976 + (48 - 20) / 2 = 990. At 120 DPI
// the primary's gap grows to 15, which gives its right edge of 1905.
const std::string kWin11SecondaryAtFarEnd =
    "decision 0x30160 secondary bottom fallback taskbar 1920 976 3200 1024 rect 3128 990 3188 1010 "
    "dpi 96 topmost windows11 automation-root 0x30162";

// Several rows copy the two strings above while the table is built. Objects in one source file are
// initialised in the order they are defined, so those strings must stay above the table.
const DecisionCase kDecisionCases[] = {
    // --- The classic chain ---
    {"Windows XP",
     file("xp-classic.txt"),
     {"decision 0x10030 primary bottom classic taskbar 0 738 1024 768 clock 0x10038 "
      "rect 961 740 1020 768 dpi 96 topmost"}},
    {"Windows 7",
     file("win7-classic.txt"),
     {"decision 0x20086 primary bottom classic taskbar 0 728 1366 768 clock 0x2008c "
      "rect 1274 728 1336 768 dpi 96 topmost"}},
    {"the classic clock sticking out of the taskbar: its rectangle is clipped",
     file("xp-classic.txt",
          [](WindowTreeDocument& d) {
            // Reaches out of the taskbar (0 738 1024 768) at the top, right and bottom. The
            // intersection keeps the left edge: 961 738 1024 768.
            windowOf(d, 0x10038).rect = ScreenRect{961, 700, 1100, 800};
          }),
     {"decision 0x10030 primary bottom classic taskbar 0 738 1024 768 clock 0x10038 "
      "rect 961 738 1024 768 dpi 96 topmost"}},
    {"the classic clock with an inverted rectangle: still the classic join, no rectangle",
     file("xp-classic.txt",
          [](WindowTreeDocument& d) {
            // Left is greater than right and top greater than bottom. The method remains classic
            // and no rectangle is reported; the locator must not switch to the far end, since the
            // clock window itself was found.
            windowOf(d, 0x10038).rect = ScreenRect{1020, 768, 961, 740};
          }),
     {"decision 0x10030 primary bottom classic taskbar 0 738 1024 768 clock 0x10038 dpi 96 "
      "topmost"}},
    {"the Windows 10 taskbar restored on Windows 11: the chain beside a bridge",
     file("win11-restored-win10.txt"),
     {"decision 0x10170 primary bottom classic taskbar 0 1040 1920 1080 clock 0x1017a "
      "rect 1838 1040 1905 1080 dpi 96 topmost windows11"}},

    // --- Windows 10 secondary taskbars ---
    {"Windows 10 with two secondary taskbars",
     file("win10-two-secondary.txt"),
     {"decision 0x100d2 primary bottom classic taskbar 0 1040 1920 1080 clock 0x100e2 "
      "rect 1838 1040 1905 1080 dpi 96 topmost",
      "decision 0x30112 secondary bottom clock-button taskbar 1920 1380 4480 1440 clock 0x3011a "
      "rect 4337 1380 4458 1440 dpi 144 topmost",
      "decision 0x4020e secondary top clock-button taskbar -1280 0 0 40 clock 0x40216 "
      "rect -144 0 -15 40 dpi 96 topmost"}},
    {"a hidden ClockButton on Windows 10: no face on that taskbar, none stood in for it",
     file("win10-two-secondary.txt",
          [](WindowTreeDocument& d) { windowOf(d, 0x3011a).visible = false; }),
     {"decision 0x100d2 primary bottom classic taskbar 0 1040 1920 1080 clock 0x100e2 "
      "rect 1838 1040 1905 1080 dpi 96 topmost",
      "decision 0x30112 secondary bottom none taskbar 1920 1380 4480 1440 dpi 144 topmost",
      "decision 0x4020e secondary top clock-button taskbar -1280 0 0 40 clock 0x40216 "
      "rect -144 0 -15 40 dpi 96 topmost"}},

    // --- Windows 11 ---
    {"Windows 11 with the clock bridge",
     file("win11-bridge.txt"),
     {"decision 0x10120 primary bottom clock-bridge taskbar 0 1368 2560 1440 clock 0x10132 "
      "rect 2370 1368 2538 1440 dpi 144 topmost windows11",
      "decision 0x30140 secondary bottom clock-bridge taskbar 2560 1032 4480 1080 clock 0x30148 "
      "rect 4350 1032 4468 1080 dpi 96 topmost windows11"}},
    {"a clock bridge with an empty rectangle: the search's turn, and till then the far end",
     file("win11-bridge.txt",
          [](WindowTreeDocument& d) { windowOf(d, 0x10132).rect = ScreenRect{}; }),
     {"decision 0x10120 primary bottom fallback taskbar 0 1368 2560 1440 rect 2482 1394 2542 1414 "
      "dpi 144 topmost windows11 automation-root 0x10128",
      "decision 0x30140 secondary bottom clock-bridge taskbar 2560 1032 4480 1080 clock 0x30148 "
      "rect 4350 1032 4468 1080 dpi 96 topmost windows11"}},
    {"Windows 11 with an empty notification area and the search's rectangle",
     file("win11-empty-notify.txt"),
     {"decision 0x10150 primary bottom automation taskbar 0 1020 1920 1080 rect 1780 1020 1890 "
      "1080 "
      "dpi 120 topmost windows11 automation-root 0x10152",
      kWin11SecondaryAtFarEnd}},
    {"the same with the search failing",
     file("win11-empty-notify.txt",
          [](WindowTreeDocument& d) { setOutcomes(d, AutomationOutcome::Failed); }),
     {kWin11PrimaryAtFarEnd, kWin11SecondaryAtFarEnd}},
    {"the same with the search timing out",
     file("win11-empty-notify.txt",
          [](WindowTreeDocument& d) { setOutcomes(d, AutomationOutcome::TimedOut); }),
     {kWin11PrimaryAtFarEnd, kWin11SecondaryAtFarEnd}},
    {"the same before any search has answered",
     file("win11-empty-notify.txt", [](WindowTreeDocument& d) { d.automation.clear(); }),
     {kWin11PrimaryAtFarEnd, kWin11SecondaryAtFarEnd}},
    {"the same with an answer from before the taskbar moved (off the taskbar now)",
     file("win11-empty-notify.txt",
          [](WindowTreeDocument& d) {
            // Spans y 0 to 60 while the taskbar starts at y 1020, so the two don't meet. A
            // successful answer is thus still checked against the taskbar's present rectangle
            // before it is used.
            d.automation.at(0).answer.clock = ScreenRect{1780, 0, 1890, 60};
          }),
     {kWin11PrimaryAtFarEnd, kWin11SecondaryAtFarEnd}},
    {"the same with an answer as long as the whole taskbar",
     file("win11-empty-notify.txt",
          [](WindowTreeDocument& d) {
            // Equal to the taskbar's own rectangle. It lies fully inside, so an overlap check
            // alone would accept it; the length has to be checked too.
            d.automation.at(0).answer.clock = ScreenRect{0, 1020, 1920, 1080};
          }),
     {kWin11PrimaryAtFarEnd, kWin11SecondaryAtFarEnd}},

    // --- Which "Shell_TrayWnd" ---
    {"a decoy of another program on top, and Wine's hidden 0 x 0 one",
     file("decoy.txt"),
     {"decision 0x50030 primary bottom classic taskbar 0 738 1024 768 clock 0x50034 "
      "rect 950 740 1010 766 dpi 96 topmost"}},
    {"the decoy alone (beside the hidden one) is the taskbar there is",
     file("decoy.txt",
          [](WindowTreeDocument& d) {
            // Drops the shell's taskbar and every other window from 0x50030 up, leaving the decoy
            // 0x50010. It has no bridge, so its line has neither windows11 nor an automation root,
            // yet as the primary it still gets a far-end face: 1024 - 12 = 1012 on the right, (30
            // - 20) / 2 = 5 from the top.
            std::erase_if(d.windows, [](const WindowRecord& w) { return w.id >= 0x50030; });
          }),
     {"decision 0x50010 primary top fallback taskbar 0 0 1024 30 rect 952 5 1012 25 dpi 96 "
      "topmost"}},
    {"Wine's hidden 0 x 0 one alone: no taskbar", file("wine-explorer.txt"), {}},

    // --- The far end on every edge ---
    {"bottom, 96 DPI",
     [] {
       // Along the bar the face ends at 1920 - 12 = 1908 and starts at 1848. Across it, (40 - 20)
       // / 2 = 10 gives 1050 to 1070.
       return loneTaskbar({0, 1040, 1920, 1080}, {0, 0, 1920, 1080}, 96);
     },
     {"decision 0x100 primary bottom fallback taskbar 0 1040 1920 1080 rect 1848 1050 1908 1070 "
      "dpi 96 topmost windows11 automation-root 0x102"}},
    {"top, 96 DPI",
     [] {
       return loneTaskbar({0, 0, 1920, 40}, {0, 0, 1920, 1080}, 96);
     },
     {"decision 0x100 primary top fallback taskbar 0 0 1920 40 rect 1848 10 1908 30 dpi 96 "
      "topmost windows11 automation-root 0x102"}},
    {"left, 96 DPI",
     [] {
       // On a vertical taskbar the far end is the lower one: the face ends at 1080 - 12 = 1068.
       // Its width of 60 is centred in 62, one pixel from each side.
       return loneTaskbar({0, 0, 62, 1080}, {0, 0, 1920, 1080}, 96);
     },
     {"decision 0x100 primary left fallback taskbar 0 0 62 1080 rect 1 1048 61 1068 dpi 96 "
      "topmost windows11 automation-root 0x102"}},
    {"right, 96 DPI",
     [] {
       return loneTaskbar({1858, 0, 1920, 1080}, {0, 0, 1920, 1080}, 96);
     },
     {"decision 0x100 primary right fallback taskbar 1858 0 1920 1080 rect 1859 1048 1919 1068 "
      "dpi 96 topmost windows11 automation-root 0x102"}},
    // A monitor left of the primary one; odd thicknesses put the centre on a half pixel, which
    // rounds to even.
    {"bottom, 144 DPI",
     [] {
       // The gap scales with the DPI, 12 * 144 / 96 = 18, but the face size doesn't: it remains 60
       // by 20. The right edge is 0 - 18 = -18, so negative coordinates must go through the same
       // sums.
       return loneTaskbar({-2880, 1548, 0, 1620}, {-2880, 0, 0, 1620}, 144);
     },
     {"decision 0x100 primary bottom fallback taskbar -2880 1548 0 1620 rect -78 1574 -18 1594 "
      "dpi 144 topmost windows11 automation-root 0x102"}},
    {"top, 144 DPI, 73 pixels thick",
     [] {
       // (73 - 20) / 2 = 26.5, which becomes 26; rounding half up would give 27.
       return loneTaskbar({-2880, 0, 0, 73}, {-2880, 0, 0, 1620}, 144);
     },
     {"decision 0x100 primary top fallback taskbar -2880 0 0 73 rect -78 26 -18 46 dpi 144 "
      "topmost windows11 automation-root 0x102"}},
    {"left, 144 DPI, 93 pixels thick",
     [] {
       // (93 - 60) / 2 = 16.5, which becomes 16, so the face starts at -2880 + 16 = -2864.
       return loneTaskbar({-2880, 0, -2787, 1620}, {-2880, 0, 0, 1620}, 144);
     },
     {"decision 0x100 primary left fallback taskbar -2880 0 -2787 1620 rect -2864 1582 -2804 1602 "
      "dpi 144 topmost windows11 automation-root 0x102"}},
    {"right, 144 DPI, 93 pixels thick",
     [] {
       // The same 16 counted from the taskbar's left edge: -93 + 16 = -77. The offset is rounded
       // before it is added.
       return loneTaskbar({-93, 0, 0, 1620}, {-2880, 0, 0, 1620}, 144);
     },
     {"decision 0x100 primary right fallback taskbar -93 0 0 1620 rect -77 1582 -17 1602 dpi 144 "
      "topmost windows11 automation-root 0x102"}},
    {"an auto-hidden taskbar, mostly below its monitor",
     [] {
       // Only two rows of the bar are on the monitor. The edge is still bottom, and the face is
       // clipped to the taskbar, not to the monitor: it runs from 1088 to 1108, below the
       // monitor's 1080.
       return loneTaskbar({0, 1078, 1920, 1118}, {0, 0, 1920, 1080}, 96);
     },
     {"decision 0x100 primary bottom fallback taskbar 0 1078 1920 1118 rect 1848 1088 1908 1108 "
      "dpi 96 topmost windows11 automation-root 0x102"}},
    {"a face thicker than the taskbar is clipped to it",
     [] {
       // Centring 60 in 40 gives 1030 to 1090, which is then cut back to the bar's 1040 to 1080.
       return loneTaskbar({0, 1040, 1920, 1080}, {0, 0, 1920, 1080}, 96, Size{60, 60});
     },
     {"decision 0x100 primary bottom fallback taskbar 0 1040 1920 1080 rect 1848 1040 1908 1080 "
      "dpi 96 topmost windows11 automation-root 0x102"}},
    {"no face size yet: no face",
     [] {
       // One zero side is enough to count as no size. The method becomes none, but the automation
       // root is still reported.
       return loneTaskbar({0, 1040, 1920, 1080}, {0, 0, 1920, 1080}, 96, Size{0, 20});
     },
     {"decision 0x100 primary bottom none taskbar 0 1040 1920 1080 dpi 96 topmost windows11 "
      "automation-root 0x102"}},
    {"a DPI beyond reason counts as 96, a monitor without area as none",
     [] {
       // The ignored DPI shows in the gap, which is the 12 pixels of 96 DPI. With the empty
       // monitor ignored, the edge comes from the taskbar's shape alone: wider than tall, so
       // bottom.
       return loneTaskbar({0, 1040, 1920, 1080}, {5, 5, 5, 5}, 100000);
     },
     {"decision 0x100 primary bottom fallback taskbar 0 1040 1920 1080 rect 1848 1050 1908 1070 "
      "dpi 96 topmost windows11 automation-root 0x102"}},
    {"the whole 32-bit plane",
     [] {
       // The right edge is 2147483647 - 12 = 2147483635 and the left one lies 2147483647 before
       // it, at -12. Across, half of 4294967295 - 2147483647 is 1073741824, which added to kMin
       // gives the top, -1073741824. The DPI of kMax counts as 96 as well.
       return loneTaskbar({kMin, kMin, kMax, kMax}, {kMin, kMin, kMax, kMax}, kMax,
                          Size{kMax, kMax});
     },
     {"decision 0x100 primary bottom fallback taskbar -2147483648 -2147483648 2147483647 "
      "2147483647 rect -12 -1073741824 2147483635 1073741823 dpi 96 topmost windows11 "
      "automation-root 0x102"}},
};

TEST(TaskbarLocator, DecidesByOneTable) {
  for (const DecisionCase& c : kDecisionCases) {
    // Set before the tree is built, so that a failure inside recorded() or windowOf() also names
    // its case.
    SCOPED_TRACE(c.what);
    const WindowTreeDocument doc = c.tree();
    std::vector<std::string> decided;
    // Comparing whole report lines checks the method, the rectangle, the DPI and the flags
    // together. Comparing the vectors also catches a missing, surplus or misplaced taskbar.
    for (const TaskbarPlacement& p : replayLocator(doc)) decided.push_back(decisionLine(p));
    EXPECT_EQ(decided, c.decisions);
  }
}

// --- Trees made to break it ------------------------------------------------------------------

// Counts what the locator asks, to show that every walk stays bounded.
class CountingTree final : public WindowTree {
 public:
  // Keeps a reference only, so the wrapped tree must outlive this object.
  explicit CountingTree(WindowTree& inner) : inner_(inner) {}

  // childEntries sums the entries handed back by children(), classNames counts calls, and
  // largestLimit is the highest limit asked for in either kind of listing. Entries of top-level
  // lists aren't counted.
  std::size_t childEntries = 0, classNames = 0, largestLimit = 0;

  std::vector<NativeWindow> topLevelWindows(std::string_view cls, std::size_t limit) override {
    largestLimit = std::max(largestLimit, limit);
    return inner_.topLevelWindows(cls, limit);
  }
  std::vector<NativeWindow> children(NativeWindow parent, std::size_t limit) override {
    largestLimit = std::max(largestLimit, limit);
    auto c = inner_.children(parent, limit);
    childEntries += c.size();
    return c;
  }
  std::string className(NativeWindow w) override {
    ++classNames;
    return inner_.className(w);
  }
  std::optional<ScreenRect> windowRect(NativeWindow w) override { return inner_.windowRect(w); }
  bool visible(NativeWindow w) override { return inner_.visible(w); }
  std::string processName(NativeWindow w) override { return inner_.processName(w); }
  bool topMost(NativeWindow w) override { return inner_.topMost(w); }
  int dpi(NativeWindow w) override { return inner_.dpi(w); }
  std::optional<ScreenRect> monitorRect(NativeWindow w) override { return inner_.monitorRect(w); }

 private:
  WindowTree& inner_;
};

// A visible, topmost window of the shell's own process at 96 DPI with its monitor left empty.
// Tests that need another owner change the record before adding it.
WindowRecord window(NativeWindow id, NativeWindow parent, std::string_view cls, ScreenRect rect) {
  return WindowRecord{id, parent, std::string(cls), rect, true, true, "explorer.exe", 96, {}};
}

TEST(TaskbarLocator, StaysBoundedOnLoopingAndHugeChildLists) {
  RecordedWindowTree tree;
  const ScreenRect bar{0, 1040, 1920, 1080};
  ASSERT_TRUE(tree.add(window(1, 0, kPrimaryTaskbarClass, bar)));
  ASSERT_TRUE(tree.add(window(2, 1, kNotifyAreaClass, bar)));
  // The notification area lists the taskbar, itself and a window that does not exist, a
  // hundred thousand times over, before its clock; the taskbar lists itself as often.
  for (int i = 0; i < 100'000; ++i) {
    tree.link(2, 1);
    tree.link(2, 2);
    tree.link(2, 0xDEAD);
    tree.link(1, 1);
  }
  // Added after the links on purpose: 300,000 entries of the notification area's list come before
  // it.
  ASSERT_TRUE(tree.add(window(3, 2, kClassicClockClass, {1800, 1040, 1900, 1080})));
  // The top level lists the taskbar again and again too.
  for (int i = 0; i < 10'000; ++i) tree.link(0, 1);

  CountingTree counting(tree);
  const auto placements = locateTaskbars(counting, LocatorInput{Size{60, 20}, nullptr});
  // The top level lists the taskbar 10,001 times, yet it must be placed once. The check is fatal
  // because placements[0] is read next.
  ASSERT_EQ(placements.size(), 1u);
  // The clock sits beyond the bound of the notification area's list, so it is not found: the
  // primary falls back to the far end.
  EXPECT_EQ(placements[0].method, ClockMethod::Fallback);
  // No listing may be requested without a limit, or with one above this, whatever the tree holds.
  EXPECT_LE(counting.largestLimit, kMaxChildren);
  // Enough for one full child list of the taskbar and one of the notification area. Following the
  // links back to the taskbar again and again would exceed it.
  EXPECT_LE(counting.childEntries, 2 * kMaxChildren);
  // Allows one class name for each entry of two full child lists and of two full top-level lists.
  EXPECT_LE(counting.classNames, 2 * kMaxChildren + 2 * kMaxTopLevelOfClass);
}

// A thousand secondary taskbars without a primary, laid side by side: id 1 covers x 100 to 200, id
// 2 covers 200 to 300. The result must stop at the bound.
TEST(TaskbarLocator, ReportsAtMostTheBoundOfSecondaryTaskbars) {
  RecordedWindowTree tree;
  for (NativeWindow id = 1; id <= 1000; ++id) {
    const auto x = static_cast<std::int32_t>(id * 100);
    tree.add(window(id, 0, kSecondaryTaskbarClass, {x, 1040, x + 100, 1080}));
    tree.link(0, id);  // every one listed twice
  }
  const auto placements = locateTaskbars(tree, LocatorInput{Size{60, 20}, nullptr});
  ASSERT_EQ(placements.size(), kMaxSecondaryTaskbars);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    // The ids must run 1, 2, 3 without repeats. Since each taskbar is listed twice, this also
    // shows that a duplicate neither appears again nor uses up one of the limited places.
    EXPECT_EQ(placements[i].taskbar, i + 1);
    // An older shell's secondary taskbar without a ClockButton has no clock to stand in for.
    EXPECT_EQ(placements[i].method, ClockMethod::None);
  }
}

TEST(TaskbarLocator, PrefersTheShellsSecondaryTaskbars) {
  RecordedWindowTree tree;
  // Added first, so a locator that simply took windows in list order would report it. Once a
  // taskbar of the shell exists, this one is left out altogether instead of being placed second.
  WindowRecord other = window(1, 0, kSecondaryTaskbarClass, {0, 1040, 1920, 1080});
  other.process = "othertray.exe";
  tree.add(other);
  tree.add(window(2, 0, kSecondaryTaskbarClass, {1920, 1040, 3840, 1080}));
  tree.add(window(3, 2, kClockButtonClass, {3700, 1040, 3800, 1080}));
  const auto placements = locateTaskbars(tree, LocatorInput{Size{60, 20}, nullptr});
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_EQ(placements[0].taskbar, 2u);
  EXPECT_EQ(placements[0].method, ClockMethod::ClockButton);
}

// --- Geometry and the fullscreen rule --------------------------------------------------------

TEST(TaskbarLocator, TellsTheEdgeFromTheMonitor) {
  struct Row {
    ScreenRect taskbar;
    std::optional<ScreenRect> monitor;
    TaskbarEdge edge;
  };
  // With a monitor, the nearer side decides. The bar at 380 to 420 is 380 from the top and 800 -
  // 420 = 380 from the bottom, and a tie goes to bottom; the one at 470 to 530 is 470 from both
  // sides and goes to left. Without a monitor only the shape counts, so even a bar at x 940 is
  // taken as left.
  const ScreenRect m{0, 0, 1000, 800};
  const Row rows[] = {
      {{0, 760, 1000, 800}, m, TaskbarEdge::Bottom},
      {{0, 0, 1000, 40}, m, TaskbarEdge::Top},
      {{0, 0, 60, 800}, m, TaskbarEdge::Left},
      {{940, 0, 1000, 800}, m, TaskbarEdge::Right},
      {{0, 380, 1000, 420}, m, TaskbarEdge::Bottom},  // across the middle: a tie
      {{470, 0, 530, 800}, m, TaskbarEdge::Left},     // a tie
      {{0, 0, 1000, 40}, std::nullopt, TaskbarEdge::Bottom},
      {{940, 0, 1000, 800}, std::nullopt, TaskbarEdge::Left},
      {{0, 0, 50, 50}, m, TaskbarEdge::Top},  // square: taken as horizontal
      {{kMin, kMin, kMax, kMax}, ScreenRect{kMin, kMin, kMax, kMax}, TaskbarEdge::Bottom},
  };
  for (const Row& r : rows) {
    // The rows have no names, so the rectangle is printed to tell which one failed.
    EXPECT_EQ(taskbarEdge(r.taskbar, r.monitor), r.edge)
        << r.taskbar.left << ' ' << r.taskbar.top << ' ' << r.taskbar.right << ' '
        << r.taskbar.bottom;
  }
}

TEST(TaskbarLocator, HidesOnlyTopLevelFacesForFullscreen) {
  struct Row {
    FaceHost host;
    bool topMost;
    FullscreenState state;
    bool hidden;
  };
  // A top-level face is hidden when its topmost flag is gone or when the state is D3DFullscreen;
  // either is enough. The last two rows would meet both conditions, yet stay unhidden because the
  // host isn't TopLevel.
  const Row rows[] = {
      {FaceHost::TopLevel, true, FullscreenState::None, false},
      {FaceHost::TopLevel, false, FullscreenState::None, true},
      {FaceHost::TopLevel, true, FullscreenState::D3DFullscreen, true},
      {FaceHost::ChildOfClock, false, FullscreenState::D3DFullscreen, false},
      {FaceHost::NoFace, false, FullscreenState::D3DFullscreen, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(faceHiddenForFullscreen(r.host, r.topMost, r.state), r.hidden)
        << static_cast<int>(r.host) << ' ' << r.topMost << ' ' << static_cast<int>(r.state);
  }
  EXPECT_EQ(faceHostOf(ClockMethod::Classic), FaceHost::ChildOfClock);
  EXPECT_EQ(faceHostOf(ClockMethod::ClockButton), FaceHost::ChildOfClock);
  // The bridge is a window too, and the decision lines give its id as the clock, but the face
  // isn't made its child. It therefore falls under the fullscreen rule above, as the automation
  // and fallback faces do.
  EXPECT_EQ(faceHostOf(ClockMethod::ClockBridge), FaceHost::TopLevel);
  EXPECT_EQ(faceHostOf(ClockMethod::Automation), FaceHost::TopLevel);
  EXPECT_EQ(faceHostOf(ClockMethod::Fallback), FaceHost::TopLevel);
  EXPECT_EQ(faceHostOf(ClockMethod::None), FaceHost::NoFace);
}

}  // namespace
}  // namespace sv
