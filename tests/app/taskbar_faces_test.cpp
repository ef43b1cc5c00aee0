// The faces of every taskbar over the in-memory toolkit: one composition a tick shown on each,
// the menu from any face, the faces following the shell (a taskbar moved, a clock resized, a
// taskbar that comes and goes), a top-level face hidden while a fullscreen program covers its
// monitor, the UI Automation answers, and the accessible name that follows the minute.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_view.h"
#include "app/shell_watch.h"
#include "app/window_tree_text.h"
#include "platform/headless/headless_toolkit.h"
#include "recorded_taskbars.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

using test::writeFile;

constexpr Pixel kTeal = rgb(0, 96, 112);
constexpr Pixel kButtonFace = HeadlessOptions{}.buttonFace;
constexpr ScreenRect kMonitor{0, 0, 1920, 1080};

// --- Trees -------------------------------------------------------------------------------------

WindowRecord taskbarWindow(NativeWindow id, std::string_view cls, ScreenRect rect,
                           std::string process = "explorer.exe") {
  return WindowRecord{id, 0, std::string(cls), rect, true, true, std::move(process), 96, kMonitor};
}
WindowRecord child(NativeWindow id, NativeWindow parent, std::string_view cls, ScreenRect rect) {
  return WindowRecord{id, parent, std::string(cls), rect, true, false, "", 0, std::nullopt};
}

constexpr NativeWindow kTaskbar = 0x100, kBridge = 0x102, kNotify = 0x104, kClockBridge = 0x106;
constexpr ScreenRect kBottom{0, 1032, 1920, 1080}, kTop{0, 0, 1920, 48};

// Windows 11 from build 22621.1344: an empty notification area, the clock inside the bridge.
WindowTreeDocument win11(ScreenRect taskbar) {
  WindowTreeDocument d;
  d.windows.push_back(taskbarWindow(kTaskbar, kPrimaryTaskbarClass, taskbar));
  d.windows.push_back(child(kBridge, kTaskbar, kContentBridgeClass, taskbar));
  d.windows.push_back(child(kNotify, kTaskbar, kNotifyAreaClass,
                            ScreenRect{1700, taskbar.top, 1920, taskbar.bottom}));
  return d;
}

// Windows 11 before it: the clock is a bridge window inside the notification area.
WindowTreeDocument win11Bridge(ScreenRect clock) {
  WindowTreeDocument d = win11(kBottom);
  d.windows.push_back(child(kClockBridge, kNotify, kContentBridgeClass, clock));
  return d;
}

WindowTreeDocument recorded(std::string_view name) {
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    if (f.name == name) return readWindowTreeText(f.bytes).document;
  }
  ADD_FAILURE() << "no recorded tree " << name;
  return {};
}

// The face (the plain skin, 60 x 20) at the far end of a 48 px high taskbar of a 96 dpi monitor.
constexpr ScreenRect kFallbackBottom{1848, 1046, 1908, 1066};
constexpr ScreenRect kFallbackTop{1848, 14, 1908, 34};

Size sizeOf(const ScreenRect& r) {
  return {r.right - r.left, r.bottom - r.top};
}

// The colour at the middle of what an overlay shows now.
Pixel middle(const HeadlessOverlay& o) {
  const Bitmap& f = o.lastFrame();
  return f.empty() ? 0xFFFFFFFF : f.at(f.width() / 2, f.height() / 2);
}

// A skin without a background whose face is the cycling colour: red climbing by 5 a tick.
std::string redRampSkin() {
  const std::string setTxt = test::plainSetTxt()
                                 .set("backOn", "0")
                                 .set("colorCycleOn", "1")
                                 .set("redMode", "1")
                                 .set("redDirection", "+")
                                 .set("redStep", "  5")
                                 .set("redLimit", "255")
                                 .bytes();
  return test::plainSkinPackage({kTeal, {60, 20}, setTxt});
}

class FacesTest : public ::testing::Test, public test::AppScene {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(app / "skins");
    writeFile(app / "skins" / "a.qxs", test::plainSkinPackage({kTeal}));
  }
  void startWith(const WindowTreeDocument& tree) {
    tk.shell().setTree(tree);
    ASSERT_TRUE(start());
  }
  const TaskbarFaces& faces() { return application->frmView()->faces(); }
};

// --- Several taskbars ---------------------------------------------------------------------------

TEST_F(FacesTest, EveryTaskbarWithAClockGetsAFaceJoinedToItsClock) {
  startWith(recorded("win10-two-secondary.txt"));
  const std::vector<HeadlessOverlay*>& overlays = tk.overlays();
  ASSERT_EQ(overlays.size(), 3u);
  // frmView's own window on the classic clock, the others on each ClockButton, sized to it.
  const std::vector<std::pair<NativeWindow, Size>> expected = {
      {0x100e2, {67, 40}}, {0x3011a, {121, 60}}, {0x40216, {129, 40}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(overlays[i]->parent(), expected[i].first) << i;
    EXPECT_EQ(overlays[i]->picTimeSize(), expected[i].second) << i;
    EXPECT_EQ(overlays[i]->innerWidthPixels(), expected[i].second.width) << i;
    EXPECT_TRUE(overlays[i]->visible()) << i;
    EXPECT_EQ(overlays[i]->coveredRect(), std::nullopt) << i;
  }
  EXPECT_EQ(overlays[0], tk.overlay()) << "the primary face is frmView's own window";
}

// Each face is scaled by its own taskbar's DPI and clock: the whole factor of the DPI where the
// scaled face fits, else the largest that does, never below 1.
TEST_F(FacesTest, EachFaceIsScaledByTheWholeFactorOfItsTaskbarsDpiThatFitsItsClock) {
  WindowTreeDocument tree = recorded("win10-two-secondary.txt");
  for (WindowRecord& w : tree.windows) {
    if (w.id == 0x100d2) w.dpi = 192;  // the primary clock, 67 x 40: 2x (120 x 40) is too wide
    if (w.id == 0x30112) w.dpi = 288;  // 121 x 60: 3x is too large, 2x fits
    if (w.id == 0x4020e) w.dpi = 192;  // 129 x 40: 2x fits
  }
  startWith(tree);
  tk.advance(50);
  const std::vector<HeadlessOverlay*>& overlays = tk.overlays();
  ASSERT_EQ(overlays.size(), 3u);
  const int scales[] = {1, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(faces().scale(i), scales[i]) << i;
    // The plain 60 x 20 face at its scale in the middle of the clock, the button face around.
    const Bitmap& f = overlays[i]->lastFrame();
    ASSERT_EQ(f.size(), overlays[i]->picTimeSize()) << i;
    const int w = 60 * scales[i], h = 20 * scales[i];
    const int x0 = centringOffset(f.width(), w), y0 = centringOffset(f.height(), h);
    EXPECT_EQ(f.at(x0, y0), kTeal) << i;
    EXPECT_EQ(f.at(x0 + w - 1, y0 + h - 1), kTeal) << i;
    if (x0 + w < f.width()) {
      EXPECT_EQ(f.at(x0 + w, y0 + h / 2), kButtonFace) << i;
    }
    if (y0 + h < f.height()) {
      EXPECT_EQ(f.at(x0 + w / 2, y0 + h), kButtonFace) << i;
    }
    if (x0 > 0) {
      EXPECT_EQ(f.at(x0 - 1, y0), kButtonFace) << i;
    }
    if (y0 > 0) {
      EXPECT_EQ(f.at(x0, y0 - 1), kButtonFace) << i;
    }
  }

  // The taskbar's monitor changes its DPI: the next slow check sees it without word from the
  // shell, and the face is shown anew at its new scale.
  WindowTreeDocument back = tk.shell().document();
  for (WindowRecord& w : back.windows) {
    if (w.id == 0x4020e) w.dpi = 96;
  }
  tk.shell().setTree(back);
  tk.advance(ShellWatch::kCheckIntervalMs + 50);
  EXPECT_EQ(faces().scale(2), 1);
  const Bitmap& f = overlays[2]->lastFrame();
  EXPECT_EQ(f.at(centringOffset(f.width(), 60) + 60, f.height() / 2), kButtonFace);
}

TEST_F(FacesTest, OneCompositionATickIsShownOnEveryFaceCentredInItsOwnClock) {
  // The whole face is the cycling colour: red climbs by 5 each time a frame is composed, so a
  // second composition in a tick would show as a step of 10.
  writeFile(app / "skins" / "a.qxs", redRampSkin());
  startWith(recorded("win10-two-secondary.txt"));
  ASSERT_EQ(tk.overlays().size(), 3u);
  for (int tick = 1; tick <= 4; ++tick) {
    tk.advance(50);
    for (const HeadlessOverlay* o : tk.overlays()) {
      EXPECT_EQ(o->framesPresented(), tick);
      // The composed face (40 x 19 without a background) in the middle of each clock, the button
      // face around it.
      const Bitmap& f = o->lastFrame();
      ASSERT_EQ(f.size(), o->picTimeSize());
      EXPECT_EQ(f.at(f.width() / 2, f.height() / 2), rgb(static_cast<std::uint8_t>(5 * tick), 0, 0))
          << "tick " << tick;
      EXPECT_EQ(f.at(0, 0), kButtonFace);
      const int x0 = centringOffset(f.width(), 40), y0 = centringOffset(f.height(), 19);
      EXPECT_EQ(f.at(x0, y0), rgb(static_cast<std::uint8_t>(5 * tick), 0, 0));
      EXPECT_EQ(f.at(x0 - 1, y0), kButtonFace);
      EXPECT_EQ(f.at(x0 + 40, y0), kButtonFace);
    }
  }
}

// A face that shows the same picture tick after tick is drawn and presented once; when a window
// lost its picture every face is presented afresh (the windows tell so as one), and a new
// button-face colour (around each face) goes to every one.
TEST_F(FacesTest, TicksThatChangeNothingPresentNothingWhileEveryFaceKeepsTheFrameOfNow) {
  startWith(recorded("win10-two-secondary.txt"));
  const std::vector<HeadlessOverlay*> overlays = tk.overlays();
  ASSERT_EQ(overlays.size(), 3u);
  const auto presented = [&] {
    std::vector<int> counts;
    for (const HeadlessOverlay* o : overlays) counts.push_back(o->framesPresented());
    return counts;
  };
  tk.advance(10 * 50);
  EXPECT_EQ(presented(), (std::vector<int>{1, 1, 1}));
  for (const HeadlessOverlay* o : overlays) EXPECT_EQ(middle(*o), kTeal);

  overlays[2]->losePicture();
  tk.advance(50);
  EXPECT_EQ(presented(), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(middle(*overlays[2]), kTeal);
  overlays[0]->losePicture();
  tk.advance(3 * 50);
  EXPECT_EQ(presented(), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(middle(*overlays[0]), kTeal);

  // The user picks other system colours, and the system says so.
  constexpr Pixel kOtherFace = rgb(20, 30, 40);
  tk.setButtonFace(kOtherFace);
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(presented(), (std::vector<int>{4, 4, 4}));
  for (const HeadlessOverlay* o : overlays) {
    EXPECT_EQ(o->lastFrame().at(0, 0), kOtherFace);
    EXPECT_EQ(middle(*o), kTeal);
  }
  // The first frame, one for each lost picture and one for the new colour: no tick in between.
  EXPECT_EQ(application->frmView()->frameCounts().composed, 4);
}

// Following the shell may give a face's surface a new place at the same size, which clears it;
// the next frame draws it again, so what the window shows when it next needs a picture is the
// face, not the cleared surface.
TEST_F(FacesTest, AFaceMovedAtItsSizeShowsItsFaceWhenItNextNeedsAPicture) {
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  tk.advance(50);
  HeadlessOverlay& o = *tk.overlay();
  ASSERT_EQ(o.coveredRect(), kFallbackBottom);
  ASSERT_EQ(middle(o), kTeal);
  tk.shell().setTree(win11(kTop));
  tk.advance(ShellWatch::kCheckIntervalMs);
  ASSERT_EQ(o.coveredRect(), kFallbackTop) << "the same 60 x 20 at the other edge";
  o.losePicture();
  tk.advance(50);
  EXPECT_EQ(middle(o), kTeal);
  EXPECT_EQ(o.lastFrame(), application->frmView()->surfaces().picTime);
}

TEST_F(FacesTest, ARightClickOnAnyFaceOpensTheMenuAndADoubleClickThePanel) {
  startWith(recorded("win10-two-secondary.txt"));
  ASSERT_EQ(tk.overlays().size(), 3u);
  tk.overlays()[2]->rightClick();
  tk.overlays()[1]->rightClick();
  EXPECT_EQ(tk.menusShown().size(), 2u);
  tk.overlays()[1]->mouseDown(MouseButton::Left);
  EXPECT_EQ(tk.menusShown().size(), 2u) << "only the right button";
  tk.overlays()[2]->doubleClick();
  ASSERT_EQ(tk.programsStarted().size(), 1u);
  EXPECT_EQ(tk.programsStarted()[0].arguments, "shell32.dll,Control_RunDLL Timedate.cpl");

  // A skin chosen from a secondary face's menu restarts every face.
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 0}; };
  tk.overlays()[1]->rightClick();
  EXPECT_TRUE(tk.overlays().empty()) << "every face closed for the restart";
  EXPECT_TRUE(tk.splash()->visible());
  tk.advance(50);
  EXPECT_EQ(tk.overlays().size(), 3u);
  EXPECT_EQ(tk.overlaysCreated(), 6);
}

TEST_F(FacesTest, ATaskbarThatComesGetsAFaceAndOneThatGoesTakesItsFaceAlong) {
  WindowTreeDocument tree = recorded("win10-two-secondary.txt");
  WindowTreeDocument one = tree;
  std::erase_if(one.windows, [](const WindowRecord& w) {
    return w.id == 0x4020e || w.parent == 0x4020e || w.parent == 0x40212;
  });
  startWith(one);
  tk.advance(100);
  ASSERT_EQ(tk.overlays().size(), 2u);
  // A monitor is added: the shell says so, and its taskbar gets a face, shown with today's
  // tooltip and the time as its name.
  tk.shell().setTree(tree);
  tk.shell().change(ShellChange::Layout);
  tk.advance(ShellWatch::kSettleMs);
  ASSERT_EQ(tk.overlays().size(), 3u);
  const HeadlessOverlay& added = *tk.overlays()[2];
  EXPECT_EQ(added.parent(), 0x40216u);
  EXPECT_TRUE(added.visible());
  EXPECT_EQ(added.tooltip(), "Среда, 1 января 2003 г.");
  EXPECT_EQ(added.accessibleHelp(), "Среда, 1 января 2003 г.");
  EXPECT_EQ(added.accessibleName(), "9:05");
  tk.advance(50);
  EXPECT_EQ(middle(added), kTeal);

  // The monitor goes again: the next check sees its taskbar gone.
  tk.shell().setTree(one);
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_EQ(tk.overlays().size(), 2u);
  EXPECT_TRUE(added.closed());
  EXPECT_EQ(tk.overlays()[1]->parent(), 0x3011au);
}

// Every recorded tree (and every report from a machine dropped beside them) run through the whole
// program: each taskbar the locator gives a clock gets its face there, joined or covering.
TEST(FacesOverRecordedTrees, EveryDecidedTaskbarGetsItsFaceWhereTheLocatorSays) {
  for (const test::EmbeddedFile& f : test::recordedTaskbars()) {
    SCOPED_TRACE(std::string(f.name));
    const WindowTreeDocument doc = readWindowTreeText(f.bytes).document;
    test::AppScene scene;
    std::filesystem::create_directory(scene.app / "skins");
    const Size face = doc.faceSize.value_or(Size{60, 20});
    writeFile(scene.app / "skins" / "a.qxs", test::plainSkinPackage({kTeal, face}));
    scene.tk.shell().setTree(doc);
    ASSERT_TRUE(scene.start());
    // The answers the search gave on that machine arrive.
    for (const AutomationRecord& a : doc.automation) {
      scene.tk.shell().automation().answer(a.taskbar, a.answer);
    }
    scene.tk.advance(50);
    std::vector<TaskbarPlacement> expected = replayLocator(doc);
    std::erase_if(expected, [](const TaskbarPlacement& p) {
      return faceHostOf(p.method) == FaceHost::NoFace;
    });
    // The primary's face is frmView's own window, made first; one without a clock stays.
    std::vector<HeadlessOverlay*> overlays = scene.tk.overlays();
    const bool primaryFace = !expected.empty() && expected[0].kind == TaskbarKind::Primary;
    if (!primaryFace && !overlays.empty()) overlays.erase(overlays.begin());
    ASSERT_EQ(overlays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const TaskbarPlacement& p = expected[i];
      const HeadlessOverlay& o = *overlays[i];
      if (faceHostOf(p.method) == FaceHost::ChildOfClock) {
        EXPECT_EQ(o.parent(), p.clockWindow) << decisionLine(p);
      } else {
        EXPECT_EQ(o.coveredRect(), p.clockRect) << decisionLine(p);
        EXPECT_EQ(o.picTimeSize(), sizeOf(p.clockRect)) << decisionLine(p);
      }
      EXPECT_EQ(middle(o), kTeal) << decisionLine(p);
    }
  }
}

// --- Windows 11: a face over a rectangle -------------------------------------------------------//
// --- Windows 11: a face over a rectangle -------------------------------------------------------

TEST_F(FacesTest, AClockBridgeIsCoveredByFrmViewsOwnWindowAsATopLevelFace) {
  const ScreenRect bridge{1780, 1032, 1890, 1080};
  startWith(win11Bridge(bridge));
  ASSERT_EQ(tk.overlays().size(), 1u);
  const HeadlessOverlay& o = *tk.overlay();
  EXPECT_EQ(o.parent(), 0u) << "not a child of the bridge";
  EXPECT_EQ(o.coveredRect(), bridge);
  EXPECT_EQ(o.placements(), 2) << "the load's steps, which leave it top-level, then the cover";
  EXPECT_TRUE(o.topMost());
  EXPECT_EQ(o.picTimeSize(), sizeOf(bridge));
  EXPECT_EQ(o.picTimeLeft(), 0);
  EXPECT_TRUE(o.visible());
  EXPECT_EQ(o.keptAbove(), kTaskbar);
  tk.advance(50);
  EXPECT_EQ(o.lastFrame().size(), sizeOf(bridge));
  EXPECT_EQ(middle(o), kTeal);
}

TEST_F(FacesTest, WithoutAClockWindowTheFaceTakesTheFallbackOnceTheSkinHasSizedIt) {
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  const HeadlessOverlay& o = *tk.overlay();
  EXPECT_EQ(o.coveredRect(), kFallbackBottom);
  EXPECT_EQ(o.picTimeSize(), (Size{60, 20}));
  tk.advance(50);
  EXPECT_EQ(o.lastFrame().at(0, 0), kTeal) << "the face fills its rectangle";
}

TEST_F(FacesTest, TheUiAutomationAnswerPlacesTheFaceAndAFailureLeavesTheFallback) {
  startWith(win11(kBottom));
  HeadlessClockAutomation& uia = tk.shell().automation();
  ASSERT_EQ(uia.pending().size(), 1u);
  EXPECT_EQ(uia.pending()[0].taskbar, kTaskbar);
  EXPECT_EQ(uia.pending()[0].root, kBridge);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackBottom) << "no answer yet: the far end";

  const ScreenRect element{1700, 1032, 1810, 1080};
  uia.answer(kTaskbar, ClockAutomationAnswer{AutomationOutcome::Found, element, {}});
  EXPECT_EQ(tk.overlay()->coveredRect(), element);
  EXPECT_EQ(tk.overlay()->picTimeSize(), sizeOf(element));

  // The answer is kept across a restart: the new frmView covers the clock from its load on.
  application->restartCycle();
  tk.advance(50);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_EQ(tk.overlay()->coveredRect(), element);

  // Asked again after a while; a failed search falls back to the far end.
  tk.advance(static_cast<int>(AutomationAnswers::kRefreshMs));
  ASSERT_EQ(uia.pending().size(), 1u);
  uia.answer(kTaskbar, ClockAutomationAnswer{AutomationOutcome::TimedOut, {}, {}});
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackBottom);

  // The taskbar moves: the clock moved with it, so it is asked at once, not half a minute on.
  uia.answer(kTaskbar, ClockAutomationAnswer{AutomationOutcome::Found, element, {}});
  tk.shell().setTree(win11(kTop));
  tk.advance(ShellWatch::kCheckIntervalMs);
  ASSERT_EQ(uia.pending().size(), 1u);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackTop) << "the old answer lies off the taskbar";
  const ScreenRect moved{1700, 0, 1810, 48};
  uia.answer(kTaskbar, ClockAutomationAnswer{AutomationOutcome::Found, moved, {}});
  EXPECT_EQ(tk.overlay()->coveredRect(), moved);
}

TEST_F(FacesTest, TheFaceFollowsItsTaskbarToAnotherEdgeWithOrWithoutWordFromTheShell) {
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  ASSERT_EQ(tk.overlay()->coveredRect(), kFallbackBottom);
  const int created = tk.overlaysCreated();

  // Without word (as under Wine): the next check sees the taskbar's new rectangle.
  tk.shell().setTree(win11(kTop));
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackTop);
  // With word: within the settling time.
  tk.shell().setTree(win11(kBottom));
  tk.shell().change(ShellChange::Layout);
  tk.advance(ShellWatch::kSettleMs);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackBottom);
  EXPECT_EQ(tk.overlaysCreated(), created) << "the same window, moved";
  tk.advance(50);
  EXPECT_EQ(tk.overlay()->lastFrame().size(), (Size{60, 20}));

  // A thinner taskbar: the face is centred across it again.
  tk.shell().setTree(win11(ScreenRect{0, 1040, 1920, 1080}));
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_EQ(tk.overlay()->coveredRect(), (ScreenRect{1848, 1050, 1908, 1070}));
}

// The shell is another process: it may move a window between the locator's reading of it and the
// face's note of what it was placed from. Whichever read the move comes at, the face ends where
// the clock is, and stays there.
TEST_F(FacesTest, AClockThatMovesWhileItIsReadEndsCoveredWhereItIs) {
  const ScreenRect before{1780, 1040, 1868, 1064}, after{1780, 1036, 1868, 1076};
  startWith(win11Bridge(before));
  ASSERT_EQ(tk.overlay()->coveredRect(), before);
  for (int reads = 0; reads <= 16; ++reads) {
    SCOPED_TRACE("the move at read " + std::to_string(reads + 1));
    tk.shell().setTree(win11Bridge(before));
    tk.advance(ShellWatch::kCheckIntervalMs);
    ASSERT_EQ(tk.overlay()->coveredRect(), before);
    tk.shell().moveAfterReads(kClockBridge, reads, after);
    tk.shell().change(ShellChange::Layout);
    tk.advance(ShellWatch::kSettleMs);
    // Once the clock has moved, within one check.
    for (int checks = 0; checks < 20 && tk.shell().movesPending(); ++checks) {
      tk.advance(ShellWatch::kCheckIntervalMs);
    }
    ASSERT_FALSE(tk.shell().movesPending());
    tk.advance(ShellWatch::kCheckIntervalMs);
    EXPECT_EQ(tk.overlay()->coveredRect(), after);
    tk.advance(ShellWatch::kCheckIntervalMs * 4);
    EXPECT_EQ(tk.overlay()->coveredRect(), after) << "and stays there";
  }
}

// The shell checks wake the program on a timer of their own, but ride on the render timer's
// wakes when they are nearly due; while nobody can see the screen none is made, and waking makes
// one at once.
TEST_F(FacesTest, TheChecksRideOnTheRenderWakesAndRestWhileNobodyCanSeeTheScreen) {
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  tk.advance(1000);
  const FrmView& view = *application->frmView();
  ASSERT_TRUE(view.renderTimerRunning());
  // A face of hours and minutes: the render timer sleeps to the next minute, the checks wake.
  long long before = tk.wakeUps();
  tk.advance(1000);
  EXPECT_EQ(tk.wakeUps() - before, 1000 / ShellWatch::kCheckIntervalMs) << "the checks alone";
  tk.shell().setTree(win11(kTop));
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackTop) << "the check's own timer made it";

  tk.reportPresence(PresenceEvent::DisplayOff);
  ASSERT_FALSE(view.renderTimerRunning());
  before = tk.wakeUps();
  tk.shell().setTree(win11(kBottom));
  tk.advance(3000);
  EXPECT_EQ(tk.wakeUps() - before, 0) << "nothing wakes while the display is off";
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackTop);
  tk.reportPresence(PresenceEvent::DisplayOn);
  ASSERT_TRUE(view.renderTimerRunning());
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackBottom) << "waking checks at once";
  EXPECT_EQ(middle(*tk.overlay()), kTeal);
}

TEST_F(FacesTest, AFaceThatChangesEveryTickWakesForItsTicksAloneAndCarriesTheChecks) {
  writeFile(app / "skins" / "a.qxs", redRampSkin());
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  tk.advance(1000);
  const long long before = tk.wakeUps();
  tk.advance(1000);
  EXPECT_EQ(tk.wakeUps() - before, 1000 / kRenderTickMs) << "the render ticks alone";
  tk.shell().setTree(win11(kTop));
  tk.advance(ShellWatch::kCheckIntervalMs);
  ASSERT_TRUE(tk.overlay()->coveredRect());
  EXPECT_LT(tk.overlay()->coveredRect()->bottom, kTop.bottom) << "a render wake made the check";
}

// A render timer that wakes twice a second carries every check, whatever the phase of its wakes
// against the check's own timer: the program wakes twice a second in all, and is checked as
// often; a render timer that stops leaves the checks to their own timer again.
TEST(ShellWatchTest, TheChecksRideOnTheRenderWakesWhateverTheirPhase) {
  for (const int offset : {0, 50, 120, 249, 250, 380, 450, 499}) {
    SCOPED_TRACE(offset);
    HeadlessToolkit tk;
    int checks = 0;
    ShellWatch watch(
        tk, [] {}, [&checks] { ++checks; });
    const auto render = tk.createTimer(500, false, [&watch] { watch.renderWoke(500); });
    tk.advance(offset);
    render->setEnabled(true);
    tk.advance(2000);
    const long long wakeUps = tk.wakeUps();
    const int checked = checks;
    tk.advance(10'000);
    EXPECT_EQ(tk.wakeUps() - wakeUps, 20) << "the render wakes alone";
    EXPECT_EQ(checks - checked, 20);
    render->setEnabled(false);
    tk.advance(ShellWatch::kCheckIntervalMs * 3 / 2);
    EXPECT_GE(checks - checked, 21) << "the check's own timer, within one and a half intervals";
  }
}

TEST_F(FacesTest, AFullscreenProgramHidesATopLevelFaceAndItComesBackAboveTheTaskbar) {
  tk.shell().setAutomationAvailable(false);
  startWith(win11(kBottom));
  HeadlessOverlay& o = *tk.overlay();
  ASSERT_TRUE(o.visible());
  tk.advance(50);
  const FrmView& view = *application->frmView();

  // The shell drops the taskbar's top-most flag while a fullscreen window covers the monitor.
  WindowTreeDocument covered = win11(kBottom);
  covered.windows[0].topMost = false;
  tk.shell().setTree(covered);
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_FALSE(o.visible());
  EXPECT_TRUE(view.timer1Enabled());
  EXPECT_FALSE(view.renderTimerRunning()) << "no face to see: the render timer sleeps";
  // The splash's timer must not show it again meanwhile.
  application->showFrmView();
  EXPECT_FALSE(o.visible());

  const int keptBefore = o.keepAboveCalls();
  tk.shell().setTree(win11(kBottom));
  tk.shell().change(ShellChange::ZOrder);
  EXPECT_TRUE(o.visible()) << "word of the z-order is acted on at once";
  EXPECT_GT(o.keepAboveCalls(), keptBefore) << "and the face goes above the taskbar again";

  // Exclusive fullscreen tells itself by the monitor's state alone.
  tk.shell().setFullscreen(kTaskbar, FullscreenState::D3DFullscreen);
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_FALSE(o.visible());
  EXPECT_FALSE(view.renderTimerRunning());
  const std::int64_t composedAsleep = view.frameCounts().composed;
  tk.shell().setFullscreen(kTaskbar, FullscreenState::None);
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_TRUE(o.visible());
  EXPECT_TRUE(view.renderTimerRunning());
  EXPECT_EQ(view.frameCounts().composed, composedAsleep + 1) << "woken, it composes at once";
  EXPECT_EQ(middle(o), kTeal);
  EXPECT_EQ(o.coveredRect(), kFallbackBottom);
}

TEST_F(FacesTest, AFullscreenProgramLeavesAJoinedFaceAlone) {
  WindowTreeDocument covered = classicShellTree(HeadlessOptions{}.trayClock);
  covered.windows[0].topMost = false;
  startWith(covered);
  tk.shell().setFullscreen(kHeadlessTaskbar, FullscreenState::D3DFullscreen);
  tk.advance(ShellWatch::kCheckIntervalMs * 2);
  EXPECT_TRUE(tk.overlay()->visible()) << "it hides and shows with its taskbar by itself";
}

// --- The classic join ----------------------------------------------------------------------------

TEST_F(FacesTest, AJoinedFaceTakesTheNewSizeOfItsClockAndStaysItsChild) {
  ASSERT_TRUE(start());
  tk.advance(50);
  ASSERT_EQ(tk.overlay()->picTimeSize(), (Size{60, 20}));
  WindowTreeDocument wider = tk.shell().document();
  wider.windows[2].rect = ScreenRect{924, 738, 1004, 760};  // 80 x 22
  tk.shell().setTree(wider);
  tk.advance(ShellWatch::kCheckIntervalMs);
  const HeadlessOverlay& o = *tk.overlay();
  EXPECT_EQ(o.parent(), kHeadlessClock);
  EXPECT_EQ(o.leftTwips(), 0);
  EXPECT_EQ(o.topTwips(), 0);
  EXPECT_EQ(o.innerWidthPixels(), 80);
  EXPECT_EQ(o.innerHeightPixels(), 22);
  EXPECT_EQ(o.picTimeSize(), (Size{80, 22}));
  EXPECT_EQ(tk.overlaysCreated(), 1) << "no restart";
  EXPECT_EQ(o.placements(), 2) << "the load's join, then the new size";
  tk.advance(50);
  // The 60 x 20 face in the middle, the button face around it.
  EXPECT_EQ(o.lastFrame().size(), (Size{80, 22}));
  EXPECT_EQ(o.lastFrame().at(10, 1), kTeal);
  EXPECT_EQ(o.lastFrame().at(9, 1), kButtonFace);
  EXPECT_EQ(o.lastFrame().at(40, 0), kButtonFace);
}

TEST_F(FacesTest, TheClassicJoinTakesTheShellsTaskbarNotADecoyAboveIt) {
  // Another program's "Shell_TrayWnd", first in the z-order, with a chain of its own.
  WindowTreeDocument tree = classicShellTree(HeadlessOptions{}.trayClock);
  const ScreenRect decoyRect{0, 0, 400, 30};
  tree.windows.insert(tree.windows.begin(),
                      {taskbarWindow(0x900, kPrimaryTaskbarClass, decoyRect, "decoy.exe"),
                       child(0x902, 0x900, kNotifyAreaClass, decoyRect),
                       child(0x904, 0x902, kClassicClockClass, ScreenRect{300, 5, 390, 25})});
  startWith(tree);
  ASSERT_EQ(tk.findWindow("Shell_TrayWnd"), 0x900u) << "the decoy is what FindWindowA meets";
  EXPECT_EQ(tk.overlay()->parent(), kHeadlessClock);
  EXPECT_EQ(tk.overlay()->placements(), 1) << "joined by the load itself, not put right after";
  EXPECT_EQ(tk.overlay()->picTimeSize(), (Size{60, 20}));
}

// --- No taskbar at all ---------------------------------------------------------------------------

TEST_F(FacesTest, WithNoTaskbarTheProgramRunsWithoutAFaceAndPlacesItWhenOneComes) {
  tk.shell().setAutomationAvailable(false);
  startWith(WindowTreeDocument{});
  tk.advance(1000);
  ASSERT_NE(tk.overlay(), nullptr);
  EXPECT_EQ(tk.overlay()->innerWidthPixels(), 0);
  EXPECT_EQ(tk.overlay()->parent(), 0u);
  EXPECT_EQ(tk.overlay()->coveredRect(), std::nullopt);
  EXPECT_FALSE(tk.processEnded());

  // A taskbar appears without a word: the slow check finds it within a few seconds.
  tk.shell().setTree(win11(kBottom));
  tk.advance(ShellWatch::kCheckIntervalMs * ShellWatch::kFollowWhileNoneChecks);
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackBottom);
  EXPECT_TRUE(tk.overlay()->visible());
  tk.advance(50);
  EXPECT_EQ(middle(*tk.overlay()), kTeal);

  // It goes again: the top-level face hides; it comes back: the face with it.
  tk.shell().setTree(WindowTreeDocument{});
  tk.advance(ShellWatch::kCheckIntervalMs);
  EXPECT_FALSE(tk.overlay()->visible());
  tk.shell().setTree(win11(kTop));
  tk.shell().change(ShellChange::Layout);
  tk.advance(ShellWatch::kSettleMs);
  EXPECT_TRUE(tk.overlay()->visible());
  EXPECT_EQ(tk.overlay()->coveredRect(), kFallbackTop);
}

TEST_F(FacesTest, WithNoTaskbarAClassicOneThatComesIsJoined) {
  startWith(WindowTreeDocument{});
  tk.shell().setTree(classicShellTree(HeadlessOptions{}.trayClock));
  tk.shell().change(ShellChange::Layout);
  tk.advance(ShellWatch::kSettleMs);
  EXPECT_EQ(tk.overlay()->parent(), kHeadlessClock);
  EXPECT_EQ(tk.overlay()->picTimeSize(), (Size{60, 20}));
  tk.advance(50);
  EXPECT_EQ(middle(*tk.overlay()), kTeal);
}

// --- The taskbar's colour around each face -----------------------------------------------------

constexpr Pixel kDark = rgb(32, 32, 40), kAccent = rgb(0, 90, 158), kLight = rgb(238, 238, 238);
constexpr Pixel kClockOwn = rgb(255, 0, 255);  // what a taskbar's own clock shows under a face
constexpr Pixel kOrange = rgb(240, 140, 20);   // the dark set's background

bool inside(const ScreenRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A screen on which each taskbar of `tree` shows its colour, and its clock its own face; the
// taskbars in the order of `colours` (the tree's taskbars, in its order), the desktop black.
std::function<Pixel(int, int)> screenOf(const WindowTreeDocument& tree,
                                        std::vector<Pixel> colours) {
  std::vector<std::pair<ScreenRect, Pixel>> areas;  // the last that holds a pixel wins
  std::size_t next = 0;
  for (const WindowRecord& w : tree.windows) {
    if (w.parent == 0 && w.rect && next < colours.size()) {
      areas.emplace_back(*w.rect, colours[next++]);
    }
  }
  for (const WindowRecord& w : tree.windows) {
    if (!w.rect) continue;
    if (w.className == kClassicClockClass || w.className == kClockButtonClass ||
        (w.className == kContentBridgeClass && w.parent != 0 &&
         w.rect->right - w.rect->left < 400)) {
      areas.emplace_back(*w.rect, kClockOwn);
    }
  }
  return [areas](int x, int y) {
    Pixel p = kBlack;
    for (const auto& [r, c] : areas) {
      if (inside(r, x, y)) p = c;
    }
    return p;
  };
}

class BackdropTest : public FacesTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(app / "skins");
    writeFile(app / "skins" / "a.qxs", test::plainSkinPackage({kTeal, {40, 16}}));
    writeFile(app / "skins" / "b.qxs", test::plainSkinPackage({kAccent, {40, 16}}));
  }
  // A classic taskbar whose clock, 60 x 20, leaves margins around the 40 x 16 face.
  void startClassic(Pixel bar) {
    tree = classicShellTree(ScreenRect{944, 738, 1004, 758});
    tk.shell().setScreen(screenOf(tree, {bar}));
    startWith(tree);
    tk.advance(50);
  }
  // The colour of each face's top-left pixel, in a margin.
  Pixel margin(std::size_t i = 0) const {
    const Bitmap& f = tk.overlays()[i]->lastFrame();
    return f.empty() ? 0xFFFFFFFF : f.at(0, 0);
  }
  void repaint(Pixel bar) { tk.shell().setScreen(screenOf(tree, {bar})); }
  // The pixel (x, y) of the 40 x 16 face, centred in what overlay `o` shows now.
  static Pixel onFace(const HeadlessOverlay& o, int x, int y) {
    const Bitmap& f = o.lastFrame();
    if (f.empty()) return 0xFFFFFFFF;
    return f.at(centringOffset(f.width(), 40) + x, centringOffset(f.height(), 16) + y);
  }

  WindowTreeDocument tree;
};

// Every kind of face reads its own taskbar: the joined faces of a classic and of two secondary
// Windows 10 taskbars, and the top-level face over a Windows 11 clock bridge. The face itself
// is as the skin draws it, whatever the margins show.
TEST_F(BackdropTest, EachFacesMarginsTakeTheColourOfItsOwnTaskbarAroundItsClock) {
  struct Case {
    const char* what;
    WindowTreeDocument tree;
    std::vector<Pixel> colours;
  };
  const std::vector<Case> cases = {
      {"classic", classicShellTree(ScreenRect{944, 738, 1004, 758}), {kDark}},
      {"Windows 10 with two secondary taskbars",
       recorded("win10-two-secondary.txt"),
       {kDark, kAccent, kLight}},
      {"Windows 11, a clock bridge", win11Bridge(ScreenRect{1780, 1036, 1890, 1076}), {kAccent}},
  };
  for (const Case& c : cases) {
    test::AppScene scene;
    std::filesystem::create_directory(scene.app / "skins");
    writeFile(scene.app / "skins" / "a.qxs", test::plainSkinPackage({kTeal, {40, 16}}));
    scene.tk.shell().setTree(c.tree);
    scene.tk.shell().setScreen(screenOf(c.tree, c.colours));
    ASSERT_TRUE(scene.start()) << c.what;
    scene.tk.advance(50);
    const std::vector<HeadlessOverlay*>& overlays = scene.tk.overlays();
    ASSERT_EQ(overlays.size(), c.colours.size()) << c.what;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
      const Bitmap& f = overlays[i]->lastFrame();
      ASSERT_FALSE(f.empty()) << c.what << " face " << i;
      const int scale = scene.application->frmView()->faces().scale(i);
      const int x0 = centringOffset(f.width(), 40 * scale);
      const int y0 = centringOffset(f.height(), 16 * scale);
      ASSERT_GT(x0, 0) << c.what << " face " << i << " has margins";
      for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x) {
          const bool onFace = x >= x0 && x < x0 + 40 * scale && y >= y0 && y < y0 + 16 * scale;
          ASSERT_EQ(f.at(x, y), onFace ? kTeal : c.colours[i])
              << c.what << " face " << i << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(BackdropTest, AColourMessageShowsTheNewColourWithinASecondAndTheSlowLookCatchesASilentOne) {
  startClassic(kDark);
  EXPECT_EQ(margin(), kDark);
  EXPECT_EQ(middle(*tk.overlay()), kTeal);

  // No read per tick: over four seconds of frames, at most the one slow look.
  int reads = tk.shell().screenReads();
  tk.advance(4000);
  EXPECT_LE(tk.shell().screenReads() - reads, 1);

  // Just after a slow look (one every kLookIntervalMs from the start), so that only the word
  // can bring the next colour within a second.
  tk.advance(ShellWatch::kLookIntervalMs - 4000);
  // The taskbar turns accent and says so: shown within a second, by two reads at most.
  repaint(kAccent);
  reads = tk.shell().screenReads();
  const int presented = tk.overlay()->framesPresented();
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(margin(), kAccent);
  EXPECT_LE(tk.shell().screenReads() - reads, 2);
  EXPECT_EQ(tk.overlay()->framesPresented(), presented + 1) << "one frame, for the new colour";

  // It turns light without a word: the slow look finds it.
  repaint(kLight);
  tk.advance(ShellWatch::kLookIntervalMs + ShellWatch::kCheckIntervalMs);
  EXPECT_EQ(margin(), kLight);

  // A look that finds the colour it knows presents nothing.
  const int before = tk.overlay()->framesPresented();
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(tk.overlay()->framesPresented(), before);
}

// A taskbar that moves stands on other ground: the face reads it where it goes, without a word
// of colours.
TEST_F(BackdropTest, ATaskbarThatMovesIsReadWhereItGoes) {
  startClassic(kDark);
  ASSERT_EQ(margin(), kDark);
  // The taskbar goes to the top, where the screen shows it in the accent colour.
  tree = classicShellTree(ScreenRect{944, 10, 1004, 30});
  tk.shell().setTree(tree);
  tk.shell().setScreen(screenOf(tree, {kAccent}));
  tk.shell().change(ShellChange::Layout);
  tk.advance(ShellWatch::kSettleMs + 50);
  EXPECT_EQ(middle(*tk.overlay()), kTeal);
  EXPECT_EQ(margin(), kAccent);
}

TEST_F(BackdropTest, AReadThatFailsKeepsTheLastGoodColourAndWithoutOneTheButtonFace) {
  tk.shell().setScreenReadable(false);
  startClassic(kDark);
  EXPECT_EQ(margin(), kButtonFace) << "nothing read yet";
  tk.shell().setScreenReadable(true);
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(margin(), kDark);
  // Reads fail from now on, and the bar changes meanwhile: the last good colour stays.
  tk.shell().setScreenReadable(false);
  repaint(kAccent);
  tk.shell().change(ShellChange::Colours);
  tk.advance(2 * ShellWatch::kLookIntervalMs);
  EXPECT_EQ(margin(), kDark);
  // A read that gives only our own face (a taskbar with no room around its clock) tells nothing.
  tk.shell().setScreenReadable(true);
  tk.shell().setScreen([](int, int) { return kClockOwn; });
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(margin(), kClockOwn) << "read as any colour would be";
}

TEST_F(BackdropTest, NoLookWhileNobodyCanSeeAFace) {
  startClassic(kDark);
  for (const PresenceEvent off : {PresenceEvent::DisplayOff, PresenceEvent::SessionLocked}) {
    tk.reportPresence(off);
    const int reads = tk.shell().screenReads();
    repaint(kAccent);
    tk.shell().change(ShellChange::Colours);
    tk.advance(3 * ShellWatch::kLookIntervalMs);
    EXPECT_EQ(tk.shell().screenReads(), reads) << static_cast<int>(off);
    tk.reportPresence(off == PresenceEvent::DisplayOff ? PresenceEvent::DisplayOn
                                                       : PresenceEvent::SessionUnlocked);
    tk.advance(ShellWatch::kLookIntervalMs + ShellWatch::kCheckIntervalMs);
    EXPECT_EQ(margin(), kAccent) << "the next look after waking";
    repaint(kDark);
    tk.shell().change(ShellChange::Colours);
    tk.advance(1000);
  }
}

TEST_F(BackdropTest, AFaceMadeAnewStartsInItsTaskbarsColour) {
  startClassic(kDark);
  ASSERT_EQ(margin(), kDark);
  // The bar is drawn dark, but from now on reads fail: the new frmView of a skin change must
  // take the colour it knew, not show the button face.
  tk.shell().setScreenReadable(false);
  tk.onPopupMenu = [](const PopupMenu&) { return MenuChoice{MenuItem::SkinName, 1}; };
  tk.overlay()->rightClick();
  tk.advance(200);
  ASSERT_EQ(middle(*tk.overlay()), kAccent) << "the other skin";
  EXPECT_EQ(tk.overlay()->framesPresented(), 1);
  EXPECT_EQ(margin(), kDark);
}

// On the classic theme the taskbar is drawn in the button-face colour, and every frame is what
// it was before the faces read their taskbars at all: through a hole in the face too, and from
// the first set of a skin that has one for dark taskbars.
TEST_F(BackdropTest, OnTheClassicThemeEveryFrameIsAsBefore) {
  const std::string holed = test::holedSkinPackage({kTeal, {40, 16}, {10, 4}, kOrange});
  test::AppScene unread;
  std::filesystem::create_directory(unread.app / "skins");
  writeFile(unread.app / "skins" / "a.qxs", holed);
  writeFile(app / "skins" / "a.qxs", holed);
  unread.tk.shell().setTree(classicShellTree(ScreenRect{944, 738, 1004, 758}));
  ASSERT_TRUE(unread.start());
  startClassic(kButtonFace);
  for (int t = 0; t < 40; ++t) {
    tk.advance(50);
    unread.tk.advance(50);
    ASSERT_TRUE(tk.overlay()->lastFrame() == unread.tk.overlay()->lastFrame()) << t;
  }
  EXPECT_EQ(margin(), kButtonFace);
  EXPECT_EQ(onFace(*tk.overlay(), 0, 0), kButtonFace) << "the hole";
  EXPECT_EQ(onFace(*tk.overlay(), 20, 10), kTeal) << "the first set";
  EXPECT_EQ(tk.overlay()->framesPresented(), unread.tk.overlay()->framesPresented());
}

// Every face shows its own taskbar through the holes of its skin, and the skin's set for its
// taskbar's kind: a dark primary taskbar and a light and an accent secondary one at once, each a
// composition of its own. Ticks that change no pixel present nothing; a theme change shows within
// a second, on the faces whose taskbars changed and no other.
TEST_F(BackdropTest, EachFaceShowsItsTaskbarThroughItsHolesAndTheSetOfItsKind) {
  writeFile(app / "skins" / "a.qxs", test::holedSkinPackage({kTeal, {40, 16}, {10, 4}, kOrange}));
  tree = recorded("win10-two-secondary.txt");
  std::vector<Pixel> bars = {kDark, kLight, kAccent};
  tk.shell().setScreen(screenOf(tree, bars));
  startWith(tree);
  tk.advance(50);
  const std::vector<HeadlessOverlay*>& overlays = tk.overlays();
  ASSERT_EQ(overlays.size(), 3u);
  const auto expectFaces = [&](const char* when) {
    for (std::size_t i = 0; i < overlays.size(); ++i) {
      const bool dark = bars[i] != kLight;
      EXPECT_EQ(onFace(*overlays[i], 0, 0), bars[i]) << when << ": the hole of face " << i;
      EXPECT_EQ(onFace(*overlays[i], 9, 3), bars[i]) << when << ": the hole of face " << i;
      EXPECT_EQ(onFace(*overlays[i], 10, 3), dark ? kOrange : kTeal) << when << ": face " << i;
      EXPECT_EQ(onFace(*overlays[i], 39, 15), dark ? kOrange : kTeal) << when << ": face " << i;
      EXPECT_EQ(margin(i), bars[i]) << when << ": face " << i;
    }
  };
  expectFaces("at the start");
  std::vector<std::int64_t> presented;
  for (const HeadlessOverlay* o : overlays) presented.push_back(o->framesPresented());
  EXPECT_EQ(presented, (std::vector<std::int64_t>{1, 1, 1}));

  tk.advance(3000);
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    EXPECT_EQ(overlays[i]->framesPresented(), presented[i]) << "nothing changed on face " << i;
  }

  // The theme turns: the primary taskbar light, the first secondary one dark; the accent one stays.
  bars = {kLight, kDark, kAccent};
  tk.shell().setScreen(screenOf(tree, bars));
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  expectFaces("a second after the theme changed");
  EXPECT_EQ(overlays[0]->framesPresented(), presented[0] + 1);
  EXPECT_EQ(overlays[1]->framesPresented(), presented[1] + 1);
  EXPECT_EQ(overlays[2]->framesPresented(), presented[2]) << "its taskbar did not change";
}

// A translucent taskbar over a wallpaper that changes: its colour wavers about the middle, the
// hole follows every colour read and the set stays, until the colour is clearly of the other kind.
TEST_F(BackdropTest, AColourWaveringAboutTheMiddleKeepsTheSetTheFaceShows) {
  writeFile(app / "skins" / "a.qxs", test::holedSkinPackage({kTeal, {40, 16}, {10, 4}, kOrange}));
  const auto grey = [](int v) {
    return rgb(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
               static_cast<std::uint8_t>(v));
  };
  startClassic(grey(114));  // just dark: black text would read worse than white on it
  EXPECT_EQ(onFace(*tk.overlay(), 20, 10), kOrange);
  for (const int v : {122, 112, 124, 117, 125}) {
    repaint(grey(v));
    tk.shell().change(ShellChange::Colours);
    tk.advance(1000);
    EXPECT_EQ(onFace(*tk.overlay(), 0, 0), grey(v));
    EXPECT_EQ(onFace(*tk.overlay(), 20, 10), kOrange) << "grey " << v << ": still the dark set";
  }
  repaint(grey(132));
  tk.shell().change(ShellChange::Colours);
  tk.advance(1000);
  EXPECT_EQ(onFace(*tk.overlay(), 20, 10), kTeal) << "clearly light: the first set";
  EXPECT_EQ(application->frmView()->faces().tone(0), TaskbarTone::Light);
}

// --- What screen readers read ------------------------------------------------------------------

TEST_F(FacesTest, EveryFaceIsNamedByTheTimeItShowsFromMinuteToMinute) {
  // The clock runs: the first frame, 50 ms after the start, is at 09:05:58.000.
  runningClock = std::make_unique<test::RunningClock>(tk, LocalTime{2003, 1, 1, 4, 9, 5, 57, 950});
  startWith(recorded("win10-two-secondary.txt"));
  tk.advance(50);
  for (const HeadlessOverlay* o : tk.overlays()) {
    EXPECT_EQ(o->accessibleName(), "9:05");
    EXPECT_EQ(o->accessibleHelp(), "Среда, 1 января 2003 г.");
    EXPECT_EQ(o->accessibleNameChanges(), 1);
  }
  tk.advance(1950);
  for (const HeadlessOverlay* o : tk.overlays()) EXPECT_EQ(o->accessibleName(), "9:05");
  // The tick at 09:06:00.000 names the new minute, with no word from anybody.
  tk.advance(50);
  for (const HeadlessOverlay* o : tk.overlays()) {
    EXPECT_EQ(o->accessibleName(), "9:06");
    EXPECT_EQ(o->accessibleNameChanges(), 2) << "made again only when the minute changed";
  }
  // A change of the time format makes the frame and the name again at the next tick (the name
  // in the new format; here the format stays, so the text does too).
  const std::int64_t composed = application->frmView()->frameCounts().composed;
  tk.reportTimeChange();
  tk.advance(50);
  EXPECT_EQ(application->frmView()->frameCounts().composed, composed + 1);
}

}  // namespace
}  // namespace sv
