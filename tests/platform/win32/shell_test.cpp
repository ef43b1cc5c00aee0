// The Win32 shell under Wine: the window tree the locator reads, the UI Automation worker and its
// time limit, word of the shell's changes, the taskbar report, the top-level face over a
// rectangle above its taskbar, and what screen readers read on a face.
// clang-format off
#include <windows.h>
#include <oleacc.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/recorded_window_tree.h"
#include "app/window_tree_text.h"
#include "platform/win32/overlay_window.h"
#include "platform/win32/taskbar_report.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clock_automation.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/window_messages.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

using test::haveDisplay;
using test::pumpFor;
using test::pumpUntil;

// mingw-w64's oleacc import library has IID_IAccessible as an import thunk, not the GUID.
// {618736E0-3C3D-11CF-810C-00AA00389B71}
constexpr IID kIidIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The window tree and the logic know windows as plain numbers, so handles are turned into the same
// form for comparison.
NativeWindow idOf(HWND h) {
  return reinterpret_cast<NativeWindow>(h);
}

// If the window is gone the call leaves the rectangle as it was, all zeros.
RECT rectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Whether `upper` lies above `lower` in the z-order.
bool above(HWND upper, HWND lower) {
  // Walks upwards from `lower` to the top of its siblings. A window is not above itself, and one
  // with another parent is not met.
  for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    if (w == upper) return true;
  }
  return false;
}

// A stand-in Windows 11 taskbar of this process: "Shell_TrayWnd" with a bridge and an empty
// notification area, along the bottom of the screen.
class StandInWindows11 {
 public:
  // On a screen of 1024 by 768 with the default thickness the bar covers 0, 728 to 1024, 768. The
  // tests take their clock rectangles from `rect`, so they follow the real screen size.
  explicit StandInWindows11(int thickness = 40) {
    const HINSTANCE inst = GetModuleHandleW(nullptr);
    for (const wchar_t* cls :
         {L"Shell_TrayWnd", L"Windows.UI.Composition.DesktopWindowContentBridge",
          L"TrayNotifyWnd"}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = inst;
      wc.lpszClassName = cls;
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
      RegisterClassW(&wc);
    }
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    rect = RECT{0, h - thickness, w, h};
    // Top-most like the real taskbar, so a face has to be top-most as well to lie above it.
    taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"",
                              WS_POPUP | WS_VISIBLE, 0, h - thickness, w, thickness, nullptr,
                              nullptr, inst, nullptr);
    // The bridge fills the whole bar; it is the root that the automation requests below name for
    // their search.
    bridge =
        CreateWindowExW(0, L"Windows.UI.Composition.DesktopWindowContentBridge", L"",
                        WS_CHILD | WS_VISIBLE, 0, 0, w, thickness, taskbar, nullptr, inst, nullptr);
    // The last 200 pixels at the right end, 824 to 1024 on a screen 1024 wide.
    notify = CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD | WS_VISIBLE, w - 200, 0, 200,
                             thickness, taskbar, nullptr, inst, nullptr);
  }
  // Destroying the bar takes its child windows with it, so a test may destroy `notify` earlier
  // without harm here.
  ~StandInWindows11() { DestroyWindow(taskbar); }
  // A copy would hold the same handle and destroy the window a second time.
  StandInWindows11(const StandInWindows11&) = delete;
  StandInWindows11& operator=(const StandInWindows11&) = delete;

  RECT rect{};
  HWND taskbar = nullptr, bridge = nullptr, notify = nullptr;
};

// The elements a Windows 11 taskbar shows around its clock, the clock's name with the time now.
std::vector<AutomationElement> clockElements(const ScreenRect& clock) {
  // The name has to show the present time, because the clock is recognised by it. Without any text
  // for the time it becomes "?", and a test that expects the clock fails.
  const std::vector<std::string> times = clockTimeTexts();
  // The network icon is there as a wrong choice: it has a rectangle and a name, but no time in it.
  return {
      AutomationElement{"SystemTray.NotifyIconView", "", "Network", ScreenRect{600, 730, 640, 768}},
      AutomationElement{"SystemTray.OmniButton", "NotificationCenterButton",
                        (times.empty() ? std::string("?") : times[0]) + " 01.01.2003", clock},
  };
}

class ShellTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the body of the test from running, so the cases need no check for a
  // display of their own.
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display to create windows on";
  }
};

// --- The window tree --------------------------------------------------------------------------

TEST_F(ShellTest, TheTreeReadsClassesChildrenRectanglesAndFlagsOfLiveWindows) {
  StandInWindows11 bar;
  Win32WindowTree tree;
  const std::vector<NativeWindow> taskbars = tree.topLevelWindows("Shell_TrayWnd", 64);
  EXPECT_NE(std::find(taskbars.begin(), taskbars.end(), idOf(bar.taskbar)), taskbars.end());
  EXPECT_EQ(tree.topLevelWindows("Shell_TrayWnd", 0), std::vector<NativeWindow>{});

  // The children in z-order, as FindWindowEx meets them.
  std::vector<NativeWindow> expected;
  // The expected order is read from the system itself, so the test does not depend on where a new
  // child is placed among its siblings.
  for (HWND c = GetWindow(bar.taskbar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    expected.push_back(idOf(c));
  }
  EXPECT_EQ(tree.children(idOf(bar.taskbar), 64), expected);
  EXPECT_EQ(expected.size(), 2u);
  // The second argument is a limit: of two children one is returned, and above a limit of 0 gave
  // an empty list.
  EXPECT_EQ(tree.children(idOf(bar.taskbar), 1).size(), 1u);
  EXPECT_EQ(tree.children(idOf(bar.notify), 64), std::vector<NativeWindow>{});

  EXPECT_EQ(tree.className(idOf(bar.bridge)), "Windows.UI.Composition.DesktopWindowContentBridge");
  const auto r = tree.windowRect(idOf(bar.taskbar));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (ScreenRect{bar.rect.left, bar.rect.top, bar.rect.right, bar.rect.bottom}));
  EXPECT_TRUE(tree.visible(idOf(bar.taskbar)));
  EXPECT_TRUE(tree.topMost(idOf(bar.taskbar)));
  // The flag is the window's own: a child of a top-most window does not count as top-most.
  EXPECT_FALSE(tree.topMost(idOf(bar.bridge)));
  EXPECT_EQ(tree.dpi(idOf(bar.taskbar)), 96);
  const auto monitor = tree.monitorRect(idOf(bar.taskbar));
  ASSERT_TRUE(monitor);
  EXPECT_EQ(monitor->right, GetSystemMetrics(SM_CXSCREEN));
  // The process is this test's executable.
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Only the file names are compared, so it makes no difference in which form the folder is given.
  const std::string process = tree.processName(idOf(bar.taskbar));
  EXPECT_EQ(std::filesystem::path(widen(process)).filename(),
            std::filesystem::path(self).filename())
      << process;

  // A window that has gone answers nothing.
  const NativeWindow gone = idOf(bar.notify);
  DestroyWindow(bar.notify);
  EXPECT_EQ(tree.className(gone), "");
  EXPECT_EQ(tree.windowRect(gone), std::nullopt);
  EXPECT_FALSE(tree.visible(gone));
  EXPECT_EQ(tree.processName(gone), "");
  EXPECT_EQ(tree.monitorRect(gone), std::nullopt);
  EXPECT_EQ(tree.children(gone, 8), std::vector<NativeWindow>{});
}

// --- The UI Automation worker
// ---------------------------------------------------------------------

struct Answers {
  std::vector<std::pair<NativeWindow, ClockAutomationAnswer>> got;
  void attach(ClockAutomation& automation) {
    automation.setAnswerHandler([this](NativeWindow taskbar, ClockAutomationAnswer answer) {
      got.emplace_back(taskbar, std::move(answer));
    });
  }
};

TEST_F(ShellTest, ASearchAnswersFromTheEventLoopWithTheElementThatShowsTheTime) {
  StandInWindows11 bar;
  const ScreenRect clock{900, bar.rect.top, 1000, bar.rect.bottom};
  // Atomic because the search function writes them on the worker's thread while the test reads
  // them on its own.
  std::atomic<int> searches{0};
  std::atomic<DWORD> searchThread{0};
  // The function given here takes the place of the system's UI Automation, so the test decides
  // what a search finds and how long it takes.
  Win32Toolkit tk(GetModuleHandleW(nullptr), [&](const ClockAutomationRequest& request) {
    ++searches;
    searchThread = GetCurrentThreadId();
    EXPECT_EQ(request.root, idOf(bar.bridge));
    return std::optional(clockElements(clock));
  });
  ClockAutomation& automation = *tk.shell().clockAutomation();
  Answers answers;
  answers.attach(automation);
  const ClockAutomationRequest request{idOf(bar.taskbar), idOf(bar.bridge)};
  automation.requestClock(request);
  automation.requestClock(request);  // one search at a time for a taskbar
  EXPECT_TRUE(answers.got.empty()) << "never from inside requestClock";
  ASSERT_TRUE(pumpUntil(tk, 3000, [&] { return !answers.got.empty(); }));
  // The first answer is in; this further time would bring a second one if the doubled request had
  // started two searches.
  pumpFor(tk, 100);
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(searches, 1);
  EXPECT_NE(searchThread, GetCurrentThreadId()) << "off the UI thread";
  EXPECT_EQ(answers.got[0].first, idOf(bar.taskbar));
  EXPECT_EQ(answers.got[0].second.outcome, AutomationOutcome::Found);
  EXPECT_EQ(answers.got[0].second.clock, clock);
  EXPECT_EQ(answers.got[0].second.elements.size(), 2u);

  // The next request searches again; a source that gives nothing is a failed search.
  automation.requestClock(request);
  ASSERT_TRUE(pumpUntil(tk, 3000, [&] { return answers.got.size() == 2; }));
  EXPECT_EQ(searches, 2);
}

TEST_F(ShellTest, ASearchPastItsTimeLimitIsTimedOutAndWhatItFindsLaterIsDropped) {
  StandInWindows11 bar;
  const ScreenRect clock{900, bar.rect.top, 1000, bar.rect.bottom};
  std::atomic<int> searches{0};
  Win32Toolkit tk(GetModuleHandleW(nullptr), [&](const ClockAutomationRequest&) {
    // The first search blocks inside the shell for longer than the limit.
    if (++searches == 1) Sleep(static_cast<DWORD>(Win32ClockAutomation::kTimeLimitMs + 800));
    return std::optional(clockElements(clock));
  });
  ClockAutomation& automation = *tk.shell().clockAutomation();
  Answers answers;
  answers.attach(automation);
  const auto start = std::chrono::steady_clock::now();
  automation.requestClock(ClockAutomationRequest{idOf(bar.taskbar), idOf(bar.bridge)});
  // The wait is longer than the limit, and the answer has to come while the worker is still
  // asleep, so it cannot be the worker that gives it.
  ASSERT_TRUE(pumpUntil(tk, 4000, [&] { return !answers.got.empty(); }));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  EXPECT_EQ(answers.got[0].second.outcome, AutomationOutcome::TimedOut);
  // The limit and this measurement need not use the same clock, so 50 ms of difference are
  // allowed.
  EXPECT_GE(waited, Win32ClockAutomation::kTimeLimitMs - 50);
  // Meanwhile the UI thread went on: the blocked search's late answer is dropped.
  pumpFor(tk, 1500);
  EXPECT_EQ(answers.got.size(), 1u);
  // Once it is done, the taskbar may be searched again.
  automation.requestClock(ClockAutomationRequest{idOf(bar.taskbar), idOf(bar.bridge)});
  ASSERT_TRUE(pumpUntil(tk, 3000, [&] { return answers.got.size() == 2; }));
  EXPECT_EQ(answers.got[1].second.outcome, AutomationOutcome::Found);
}

TEST_F(ShellTest, TheSystemsSearchOfAWindowWithoutAClockEndsWithoutAClock) {
  // The real UI Automation (partial under this Wine) over the stand-in: whatever it manages, it
  // answers within its limit and finds no clock there.
  StandInWindows11 bar;
  // Without a search function the toolkit uses the system's own search.
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  ClockAutomation& automation = *tk.shell().clockAutomation();
  Answers answers;
  answers.attach(automation);
  automation.requestClock(ClockAutomationRequest{idOf(bar.taskbar), idOf(bar.bridge)});
  ASSERT_TRUE(pumpUntil(tk, 4000, [&] { return !answers.got.empty(); }));
  // Not found, failed and timed out all pass, since that depends on how much the system supports.
  // The outcome is printed so that a run shows which it was.
  EXPECT_NE(answers.got[0].second.outcome, AutomationOutcome::Found);
  std::cout << "[ shell ] the system's search here: "
            << static_cast<int>(answers.got[0].second.outcome) << " (0 found, 1 not found, "
            << "2 failed, 3 timed out), " << answers.got[0].second.elements.size() << " elements\n";
}

// --- Word of changes, the time format -----------------------------------------------------------

TEST_F(ShellTest, TheDisplayTheWorkAreaAndTheTaskbarsSettingsChangeTheLayout) {
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  std::vector<ShellChange> changes;
  // The messages below are sent, not posted, so the handler has noted each change by the time
  // SendMessageW returns.
  tk.shell().setChangeHandler([&](ShellChange c) { changes.push_back(c); });
  const HWND owner = tk.ownerWindow();
  SendMessageW(owner, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  SendMessageW(owner, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  SendMessageW(owner, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"TraySettings"));
  SendMessageW(owner, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  SendMessageW(owner, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  // Five messages, three changes: the regional settings ("intl") and the wallpaper leave the
  // taskbar's layout alone and are not reported.
  EXPECT_EQ(changes, (std::vector<ShellChange>{ShellChange::Layout, ShellChange::Layout,
                                               ShellChange::Layout}));
  // A window event of the shell reaches the logic from the loop.
  changes.clear();
  // Posted, so unlike the messages above it arrives only when the loop is pumped.
  PostMessageW(owner, messages::kShellEvent, 1, 0);
  pumpFor(tk, 20);
  EXPECT_EQ(changes, std::vector<ShellChange>{ShellChange::ZOrder});
  // The handler refers to `changes`, which is destroyed before the toolkit. Taking it out also
  // shows that a change without a handler is simply passed over: the size stays at 1.
  tk.shell().setChangeHandler(nullptr);
  SendMessageW(owner, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(changes.size(), 1u);
}

// Every word that the taskbars may be drawn in other colours, and nothing else, is Colours.
TEST_F(ShellTest, ThemeColourAndContrastChangesAreWordThatTheColoursChanged) {
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  std::vector<ShellChange> changes;
  tk.shell().setChangeHandler([&](ShellChange c) { changes.push_back(c); });
  const HWND owner = tk.ownerWindow();
  SendMessageW(owner, WM_THEMECHANGED, 0, 0);
  SendMessageW(owner, WM_SYSCOLORCHANGE, 0, 0);
  SendMessageW(owner, WM_DWMCOLORIZATIONCOLORCHANGED, 0xFF336699, 1);
  SendMessageW(owner, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  SendMessageW(owner, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  SendMessageW(owner, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  SendMessageW(owner, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  // Seven messages, five changes: "intl" and the wallpaper are again the two that must not count.
  EXPECT_EQ(changes, std::vector<ShellChange>(5, ShellChange::Colours));
  tk.shell().setChangeHandler(nullptr);
}

// What the screen shows of a window, read back: its colour, red in the lowest byte, and every
// pixel of the rectangle; a rectangle of no size, or one beyond all reason, reads nothing.
TEST_F(ShellTest, AScreenReadGivesThePixelsAWindowShows) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = inst;
  wc.lpszClassName = L"SvScreenReadTest";
  wc.hbrBackground = CreateSolidBrush(RGB(0, 90, 158));
  RegisterClassW(&wc);
  const HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"SvScreenReadTest", L"",
                                 WS_POPUP | WS_VISIBLE, 100, 120, 40, 20, nullptr, nullptr, inst,
                                 nullptr);
  ASSERT_TRUE(w);
  // Paints the window now instead of whenever the next paint message is handled.
  UpdateWindow(w);
  Bitmap pixels;
  // The window covers 100, 120 to 140, 140. This rectangle lies at least 4 pixels inside it and is
  // 134 - 104 = 30 wide and 136 - 124 = 12 high.
  const ScreenRect inner{104, 124, 134, 136};
  // The screen may show the window a little after it was painted, so the read is repeated until
  // every pixel has the colour or two seconds are over. The three channels differ, so red and blue
  // in the wrong order would not match.
  const bool read = pumpUntil(tk, 2000, [&] {
    return tk.shell().readScreen(inner, pixels) && pixels.size() == Size{30, 12} &&
           std::ranges::all_of(pixels.pixels(), [](Pixel p) { return p == rgb(0, 90, 158); });
  });
  EXPECT_TRUE(read) << "first pixel 0x" << std::hex << (pixels.empty() ? 0u : pixels.at(0, 0));
  // Left and right are both 10, which makes the width 0.
  EXPECT_FALSE(tk.shell().readScreen(ScreenRect{10, 10, 10, 20}, pixels));
  EXPECT_FALSE(tk.shell().readScreen(ScreenRect{0, 0, 100000, 100000}, pixels));
  DestroyWindow(w);
  UnregisterClassW(L"SvScreenReadTest", inst);
  DeleteObject(wc.hbrBackground);
}

// The user's format decides the text, so the test looks for its parts: the minute with its zero,
// and the hour as 21 or, on a twelve-hour clock, as 9. The 47 seconds occur in neither, so finding
// them means that seconds were shown.
TEST_F(ShellTest, TheShortTimeHasTheHourAndMinuteButNoSeconds) {
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  LocalTime t;
  t.hour = 21;
  t.minute = 5;
  t.second = 47;
  const std::string text = tk.shell().shortTimeText(t);
  EXPECT_NE(text.find("05"), std::string::npos) << text;
  EXPECT_TRUE(text.find("21") != std::string::npos || text.find('9') != std::string::npos) << text;
  EXPECT_EQ(text.find("47"), std::string::npos) << text;
  // Window 0 is no taskbar, and for it no fullscreen program is reported.
  EXPECT_EQ(tk.shell().fullscreenState(0), FullscreenState::None);
}

// --- The taskbar report
// ---------------------------------------------------------------------------

TEST_F(ShellTest, TheReportHoldsTheTreeTheElementsAndTheDecisionOfTheLiveShell) {
  StandInWindows11 bar;
  const ScreenRect clock{900, bar.rect.top, 1000, bar.rect.bottom};
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "sv-taskbar-report-test.txt";
  // The report runs the search through the function given here, so the elements in the file are
  // known exactly.
  ASSERT_EQ(writeTaskbarReport(
                GetModuleHandleW(nullptr), file, Size{72, 24},
                [&](const ClockAutomationRequest&) { return std::optional(clockElements(clock)); }),
            kReportWritten);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Closed here because the second report below goes to the same path, and Windows can refuse to
  // write a file that is still open.
  in.close();
  const WindowTreeReadResult read = readWindowTreeText(text.str());
  // The report is read back with the program's own reader; no problems means that writer and
  // reader agree on the format.
  EXPECT_EQ(read.problemCount, 0u);
  const WindowTreeDocument& d = read.document;
  EXPECT_EQ(d.faceSize, (Size{72, 24}));
  const auto has = [&](HWND h, std::string_view cls) {
    // Handle and class must match in the same record, so a foreign window of the same class does
    // not pass.
    return std::any_of(d.windows.begin(), d.windows.end(), [&](const WindowRecord& w) {
      return w.id == idOf(h) && w.className == cls;
    });
  };
  EXPECT_TRUE(has(bar.taskbar, "Shell_TrayWnd"));
  EXPECT_TRUE(has(bar.bridge, "Windows.UI.Composition.DesktopWindowContentBridge"));
  EXPECT_TRUE(has(bar.notify, "TrayNotifyWnd"));
  // The stand-in is the one visible taskbar: its clock is the element that showed the time.
  ASSERT_EQ(d.decisions.size(), 1u);
  EXPECT_EQ(d.decisions[0].taskbar, idOf(bar.taskbar));
  EXPECT_EQ(d.decisions[0].method, ClockMethod::Automation);
  EXPECT_EQ(d.decisions[0].clockRect, clock);
  ASSERT_EQ(d.automation.size(), 1u);
  EXPECT_EQ(d.automation[0].answer.elements, clockElements(clock));
  // Replayed, the report decides the same.
  EXPECT_EQ(replayLocator(d), d.decisions);

  // With a search that fails, the report says so and decides for the far end.
  ASSERT_EQ(writeTaskbarReport(GetModuleHandleW(nullptr), file, Size{72, 24},
                               [](const ClockAutomationRequest&) {
                                 // An optional without a value means that the search failed, which
                                 // is not the same as a list without elements.
                                 return std::optional<std::vector<AutomationElement>>();
                               }),
            kReportWritten);
  std::ifstream again(file, std::ios::binary);
  std::stringstream text2;
  text2 << again.rdbuf();
  again.close();
  // The path is the one used before, so this also shows that a new report replaces the old: the
  // decision is now Fallback, where the first one was Automation.
  const WindowTreeDocument d2 = readWindowTreeText(text2.str()).document;
  ASSERT_EQ(d2.decisions.size(), 1u);
  EXPECT_EQ(d2.decisions[0].method, ClockMethod::Fallback);
  ASSERT_EQ(d2.automation.size(), 1u);
  EXPECT_EQ(d2.automation[0].answer.outcome, AutomationOutcome::Failed);
  std::filesystem::remove(file);
}

// --- A top-level face
// -----------------------------------------------------------------------------

struct NoEvents : OverlayEvents {
  void picTimeMouseDown(MouseButton, int, int) override {}
  void picTimeDoubleClick() override {}
};

TEST_F(ShellTest, ATopLevelFaceCoversItsRectangleAboveItsTaskbarAndGoesBackIntoAClock) {
  StandInWindows11 bar;
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  NoEvents events;
  auto overlay = tk.createOverlayWindow(events);
  // The toolkit returns the general interface; the window handle is known only to the Win32 class,
  // which is what this toolkit creates.
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  const HWND face = w->windowHandle();
  // 72 by 24 pixels, 12 from the right end of the bar and 8 below its top: on a screen of 1024 by
  // 768 that is 940, 736 to 1012, 760.
  const ScreenRect r{bar.rect.right - 84, bar.rect.top + 8, bar.rect.right - 12, bar.rect.top + 32};
  overlay->coverRect(r);
  overlay->setPicTimeWidth(72);
  overlay->setPicTimeHeight(24);
  overlay->show();
  const RECT got = rectOf(face);
  EXPECT_EQ((ScreenRect{got.left, got.top, got.right, got.bottom}), r);
  EXPECT_EQ(overlay->innerWidthPixels(), 72);
  // For a top-level window GetParent would name an owner, so null means that the face has neither
  // parent nor owner.
  EXPECT_EQ(GetParent(face), nullptr);
  const LONG_PTR ex = GetWindowLongPtrW(face, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(face, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(above(face, bar.taskbar));
  EXPECT_NE(GetForegroundWindow(), face) << "never activated";

  // The shell raises its taskbar: the face goes above it again; when it is above already,
  // nothing moves.
  SetWindowPos(bar.taskbar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(above(bar.taskbar, face));
  overlay->keepAbove(idOf(bar.taskbar));
  EXPECT_TRUE(above(face, bar.taskbar));

  // Hidden for a fullscreen program, shown after: above the taskbar that came back meanwhile.
  overlay->hide();
  EXPECT_FALSE(overlay->visible());
  // Raises the bar while the face is hidden, so show itself has to restore the order: keepAbove is
  // not called here.
  SetWindowPos(bar.taskbar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  overlay->show();
  EXPECT_TRUE(overlay->visible());
  EXPECT_TRUE(above(face, bar.taskbar));

  // A clock window again: its child at its top-left corner, its size, no longer top-most.
  const HWND clock = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 700, 4, 90, 30,
                                     bar.taskbar, nullptr, GetModuleHandleW(nullptr), nullptr);
  overlay->joinClock(idOf(clock), Size{90, 30});
  EXPECT_EQ(GetParent(face), clock);
  EXPECT_TRUE(GetWindowLongPtrW(face, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLongPtrW(face, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Both rectangles are in screen coordinates, so equal corners mean position 0, 0 inside the
  // clock.
  const RECT joined = rectOf(face), c = rectOf(clock);
  EXPECT_EQ(joined.left, c.left);
  EXPECT_EQ(joined.top, c.top);
  EXPECT_EQ(joined.right - joined.left, 90);
  EXPECT_EQ(overlay->innerHeightPixels(), 30);
  // And out over a rectangle once more.
  overlay->coverRect(r);
  EXPECT_EQ(GetParent(face), nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(face, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(rectOf(face).left, r.left);
  overlay->close();
}

TEST_F(ShellTest, ScreenReadersReadTheTimeAsTheFacesNameAndTheDateAsItsHelp) {
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  NoEvents events;
  auto overlay = tk.createOverlayWindow(events);
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  overlay->setPicTimeWidth(60);
  overlay->setPicTimeHeight(20);
  overlay->setAccessibleName("9:05");
  overlay->setAccessibleHelp("Среда, 1 января 2003 г.");
  // A screen reader may ask the face's outer window or the picture window inside it, so both must
  // give the same answers.
  for (const HWND h : {w->windowHandle(), w->picTimeHandle()}) {
    wchar_t text[64] = {};
    GetWindowTextW(h, text, 64);
    EXPECT_EQ(std::wstring(text), L"9:05");
    IAccessible* acc = nullptr;
    // On success the caller receives a reference of its own, released at the end of the round.
    ASSERT_EQ(AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), kIidIAccessible,
                                         reinterpret_cast<void**>(&acc)),
              S_OK);
    ASSERT_NE(acc, nullptr);
    VARIANT self;
    self.vt = VT_I4;
    // Asks about the object itself, not about one of its child elements.
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr, help = nullptr;
    EXPECT_EQ(acc->get_accName(self, &name), S_OK);
    EXPECT_EQ(acc->get_accHelp(self, &help), S_OK);
    // A null BSTR counts as an empty string, but a wstring must not be built from a null pointer.
    // With the replacement a missing name fails the comparison and does not crash the test.
    EXPECT_EQ(std::wstring(name ? name : L""), L"9:05");
    EXPECT_EQ(narrow(help ? help : L""), "Среда, 1 января 2003 г.");
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(acc->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLOCK);
    // Strings returned by these calls belong to the caller and are freed with SysFreeString.
    SysFreeString(name);
    SysFreeString(help);
    acc->Release();
  }
  // The next minute.
  overlay->setAccessibleName("9:06");
  wchar_t text[64] = {};
  GetWindowTextW(w->windowHandle(), text, 64);
  EXPECT_EQ(std::wstring(text), L"9:06");
  overlay->close();
}

}  // namespace
}  // namespace sv::win
