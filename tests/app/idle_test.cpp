// The idle cost of the face: a frame goes to the window only when it differs from the one the
// window shows (or the window lost its picture), and the render timer sleeps while nobody can see
// the face, waking with a frame of the current time.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/frame_presenter.h"
#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_view.h"
#include "app/render_sleep.h"
#include "core/text_codec.h"
#include "face.h"
#include "forge.h"
#include "pack.h"
#include "platform/headless/headless_toolkit.h"
#include "support/app_scene.h"
#include "support/skin_builder.h"
#include "support/temp_dir.h"

namespace sv {
namespace {

constexpr int kTickMs = 50;

// --- The present-on-change rule ---------------------------------------------------------------

struct NoEvents : OverlayEvents {
  void picTimeMouseDown(MouseButton, int, int) override {}
  void picTimeDoubleClick() override {}
};

TEST(FramePresenter, PresentsAFrameOnlyWhenItDiffersFromTheOneOnScreenOrARepaintIsNeeded) {
  const Bitmap teal(8, 4, rgb(0, 96, 112));
  Bitmap lastPixel = teal;
  lastPixel.set(7, 3, rgb(0, 96, 113));
  Bitmap firstPixel = teal;
  firstPixel.set(0, 0, kBlack);
  const Bitmap wider(9, 4, rgb(0, 96, 112));

  struct Step {
    const char* what;
    const Bitmap* frame;  // null: a repaint request
    bool presented;
  };
  const std::vector<Step> steps = {
      {"the first frame of a new window", &teal, true},
      {"the same picture again", &teal, false},
      {"and again", &teal, false},
      {"one pixel differs, the last one", &lastPixel, true},
      {"the same picture as the one on screen now", &lastPixel, false},
      {"back to the earlier picture", &teal, true},
      {"one pixel differs, the first one", &firstPixel, true},
      {"a repaint request", nullptr, false},
      {"the picture on screen, after the request", &firstPixel, true},
      {"the same picture, the request served", &firstPixel, false},
      {"a frame of another size, alike where they overlap", &wider, true},
      {"that frame again", &wider, false},
  };

  HeadlessToolkit tk;
  NoEvents events;
  auto window = tk.createOverlayWindow(events);
  auto& overlay = static_cast<HeadlessOverlay&>(*window);
  FramePresenter presenter;
  int expectedPresents = 0;
  for (const Step& step : steps) {
    if (!step.frame) {
      presenter.repaintNeeded();
      EXPECT_TRUE(presenter.stale()) << step.what;
      continue;
    }
    EXPECT_EQ(presenter.present(*window, *step.frame), step.presented) << step.what;
    expectedPresents += step.presented ? 1 : 0;
    EXPECT_EQ(overlay.framesPresented(), expectedPresents) << step.what;
    EXPECT_EQ(presenter.framesPresented(), expectedPresents) << step.what;
    // Whatever was decided, the window shows the frame of this step.
    EXPECT_EQ(overlay.lastFrame(), *step.frame) << step.what;
    EXPECT_EQ(presenter.onScreen(), *step.frame) << step.what;
  }
}

// The program over the in-memory toolkit with one of the project's skins, its clock running.
struct SkinScene {
  explicit SkinScene(std::string_view recipe, LocalTime start = LocalTime{2003, 1, 1, 4, 9, 59, 55},
                     RenderSchedule when = RenderSchedule::WhenChanged)
      : clock(tk, start), schedule(when), package(app / "skins" / (std::string(recipe) + ".qxs")) {
    std::filesystem::create_directories(app / "skins");
    const forge::SkinRecipe* r = forge::findRecipe(recipe);
    EXPECT_NE(r, nullptr) << recipe;
    if (!r) return;
    EXPECT_EQ(forge::writeSkinSource(r->make(), app / "source"), "");
    EXPECT_EQ(qxskin::packFolder(app / "source", package, cp1251Codec()), "");
    std::filesystem::remove_all(app / "source");
  }

  bool start() {
    application =
        std::make_unique<Application>(AppEnvironment{tk, app.path(), clock, random, schedule});
    return application->start();
  }
  FrmView& view() { return *application->frmView(); }
  const Bitmap& onScreen() const { return tk.overlay()->lastFrame(); }

  // The face as a fresh load of the package draws it at `t` inside the headless clock: what the
  // window must show after one tick at that time, for a skin without animations.
  Bitmap freshFace(const LocalTime& t) {
    std::ostringstream err;
    const auto face = qxskin::ToolFace::load(package, Size{60, 20}, "test", err);
    EXPECT_NE(face, nullptr) << err.str();
    if (!face) return {};
    face->tick(t, true, tk.options().buttonFace);
    return face->clock();
  }

  test::TempDir app;
  HeadlessToolkit tk;
  test::RunningClock clock;
  RenderSchedule schedule;
  SplitMixRandom random;
  std::filesystem::path package;
  std::unique_ptr<Application> application;
};

// Ten seconds of each bundled skin, across a change of the minute and of the hour, beside the
// same skin ticking every 50 ms: at every tick the window shows the frame the ticking one shows,
// as many frames are presented as there were distinct pictures in a row, and the program wakes
// for its changes and its checks of the shell, not twenty times a second.
TEST(FrameCounts, EachBundledSkinShowsTheFramesOfEveryTickWakingOnlyForItsChanges) {
  for (const forge::SkinRecipe& recipe : forge::skinRecipes()) {
    SCOPED_TRACE(std::string(recipe.name));
    SkinScene s(recipe.name);
    SkinScene ticking(recipe.name, LocalTime{2003, 1, 1, 4, 9, 59, 55}, RenderSchedule::EveryTick);
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(ticking.start());
    int changes = 0;
    Bitmap previous;
    for (int tick = 1; tick <= 200; ++tick) {
      s.tk.advance(kTickMs);
      ticking.tk.advance(kTickMs);
      const Bitmap& shown = ticking.onScreen();
      if (shown != previous) ++changes;
      previous = shown;
      ASSERT_EQ(s.onScreen(), shown) << "the window shows another frame at tick " << tick;
    }
    const FrmView::FrameCounts counts = s.view().frameCounts();
    EXPECT_EQ(ticking.view().frameCounts().composed, 200);
    EXPECT_EQ(counts.presented, changes);
    EXPECT_EQ(s.tk.overlay()->framesPresented(), changes);
    EXPECT_LE(counts.composed, 200);
    EXPECT_EQ(counts.wakeUps, counts.composed) << "each wake of the render timer composes";
    const long long wakeUps = s.tk.wakeUps();
    if (recipe.name == "ink") {
      // H:MM and nothing that moves: the first frame and the one of 10:00, and no more; the
      // checks of the shell and its slow looks at the taskbar's colour wake it besides.
      EXPECT_EQ(counts.composed, 2);
      EXPECT_EQ(counts.presented, 2);
      EXPECT_LE(wakeUps, 3 * 10) << "at most 3 wake-ups a second";
    } else if (recipe.name == "amber") {
      // HH:MM and the lamps, which go on and off every half second.
      EXPECT_GE(counts.presented, 19);
      EXPECT_LE(counts.presented, 22);
      EXPECT_LE(counts.composed, counts.presented + 1);
      EXPECT_LE(wakeUps, counts.presented + 2 * 10) << "its changes a second plus 2 at most";
    }
  }
}

TEST(FrameCounts, AWindowThatLostItsPictureGetsTheNextFrameEvenWhenNothingChanged) {
  SkinScene s("ink", LocalTime{2003, 1, 1, 4, 9, 5, 7});
  ASSERT_TRUE(s.start());
  s.tk.advance(10 * kTickMs);
  ASSERT_EQ(s.view().frameCounts().presented, 1);
  const Bitmap shown = s.onScreen();

  s.tk.overlay()->losePicture();
  EXPECT_TRUE(s.onScreen().empty());
  s.tk.advance(kTickMs);
  EXPECT_EQ(s.view().frameCounts().presented, 2);
  EXPECT_EQ(s.onScreen(), shown);
  s.tk.advance(5 * kTickMs);
  EXPECT_EQ(s.view().frameCounts().presented, 2) << "one repaint, not one per tick";
}

// --- Sleeping while nobody can see the face ---------------------------------------------------

TEST(SleepReasons, EachReportHoldsOrReleasesItsOwnReason) {
  using E = PresenceEvent;
  struct Case {
    const char* what;
    std::vector<E> events;
    std::vector<bool> asleepAfter;
  };
  const std::vector<Case> cases = {
      {"display off, then on", {E::DisplayOff, E::DisplayOn}, {true, false}},
      {"a dimmed display is still seen",
       {E::DisplayDimmed, E::DisplayOff, E::DisplayDimmed},
       {false, true, false}},
      {"locked, then unlocked", {E::SessionLocked, E::SessionUnlocked}, {true, false}},
      {"from the console to a remote client",
       {E::ConsoleDisconnected, E::RemoteConnected},
       {true, false}},
      {"from a remote client back to the console",
       {E::RemoteDisconnected, E::ConsoleConnected},
       {true, false}},
      {"off and locked: on is not enough",
       {E::DisplayOff, E::SessionLocked, E::DisplayOn, E::SessionUnlocked},
       {true, true, true, false}},
      {"a report twice over changes nothing",
       {E::SessionLocked, E::SessionLocked, E::SessionUnlocked, E::SessionUnlocked},
       {true, true, false, false}},
      {"releases without a hold",
       {E::DisplayOn, E::SessionUnlocked, E::ConsoleConnected},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SleepReasons reasons;
    bool asleep = false;
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      const bool changed = reasons.apply(c.events[i]);
      EXPECT_EQ(reasons.asleep(), c.asleepAfter[i]) << c.what << ", report " << i;
      EXPECT_EQ(changed, c.asleepAfter[i] != asleep) << c.what << ", report " << i;
      asleep = c.asleepAfter[i];
    }
  }
  SleepReasons hidden;
  EXPECT_TRUE(hidden.set(SleepReason::NoFaceVisible, true));
  EXPECT_FALSE(hidden.apply(PresenceEvent::DisplayOn));
  EXPECT_TRUE(hidden.holds(SleepReason::NoFaceVisible));
  EXPECT_TRUE(hidden.set(SleepReason::NoFaceVisible, false));
}

// How a case puts the face to sleep and wakes it: reports of the system or the face windows.
struct SleepCase {
  const char* what;
  std::function<void(SkinScene&)> sleep;
  std::function<void(SkinScene&)> stillAsleep;  // may be empty
  std::function<void(SkinScene&)> wake;
};

void report(SkinScene& s, PresenceEvent e) {
  s.tk.reportPresence(e);
}

std::vector<SleepCase> sleepCases() {
  using E = PresenceEvent;
  return {
      {"the display goes off and on", [](SkinScene& s) { report(s, E::DisplayOff); }, nullptr,
       [](SkinScene& s) { report(s, E::DisplayOn); }},
      {"the display goes off and is dimmed", [](SkinScene& s) { report(s, E::DisplayOff); },
       nullptr, [](SkinScene& s) { report(s, E::DisplayDimmed); }},
      {"the session is locked and unlocked", [](SkinScene& s) { report(s, E::SessionLocked); },
       nullptr, [](SkinScene& s) { report(s, E::SessionUnlocked); }},
      {"the session goes to a remote client",
       [](SkinScene& s) { report(s, E::ConsoleDisconnected); }, nullptr,
       [](SkinScene& s) { report(s, E::RemoteConnected); }},
      {"every face is hidden and shown again",
       [](SkinScene& s) { s.view().setFacesVisible(false); }, nullptr,
       [](SkinScene& s) { s.view().setFacesVisible(true); }},
      {"locked with the display off, the display comes on first",
       [](SkinScene& s) {
         report(s, E::SessionLocked);
         report(s, E::DisplayOff);
       },
       [](SkinScene& s) { report(s, E::DisplayOn); },
       [](SkinScene& s) { report(s, E::SessionUnlocked); }},
      {"hidden during a lock, the lock ends first",
       [](SkinScene& s) {
         s.view().setFacesVisible(false);
         report(s, E::SessionLocked);
       },
       [](SkinScene& s) { report(s, E::SessionUnlocked); },
       [](SkinScene& s) { s.view().setFacesVisible(true); }},
  };
}

TEST(RenderSleep, TheRenderTimerSleepsAndWakesWithAFrameOfTheCurrentTime) {
  for (const SleepCase& c : sleepCases()) {
    SCOPED_TRACE(c.what);
    SkinScene s("ink", LocalTime{2003, 1, 1, 4, 9, 5, 7});
    ASSERT_TRUE(s.start());
    s.tk.advance(4 * kTickMs);
    const Bitmap before = s.onScreen();
    ASSERT_EQ(before, s.freshFace(s.clock.now()));

    c.sleep(s);
    EXPECT_FALSE(s.view().renderTimerRunning());
    EXPECT_TRUE(s.view().timer1Enabled()) << "the logic's switch stays as the loader set it";
    const auto asleep = s.view().frameCounts();
    s.tk.advance(40 * kTickMs);
    s.clock.shift(90 * 1000);  // 09:06:39 and more: another minute
    if (c.stillAsleep) {
      c.stillAsleep(s);
      s.tk.advance(10 * kTickMs);
      EXPECT_FALSE(s.view().renderTimerRunning());
    }
    EXPECT_EQ(s.view().frameCounts().composed, asleep.composed) << "no frame while asleep";
    EXPECT_EQ(s.onScreen(), before);

    // Waking composes at once, before any tick is due, with the time of now.
    c.wake(s);
    EXPECT_TRUE(s.view().renderTimerRunning());
    EXPECT_EQ(s.view().frameCounts().composed, asleep.composed + 1);
    EXPECT_EQ(s.view().frameCounts().presented, asleep.presented + 1);
    EXPECT_EQ(s.clock.now().minute, 6);
    EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));
    // And it sleeps on from there to the face's next change, the next minute.
    const LocalTime woke = s.clock.now();
    const int toMinute = (59 - woke.second) * 1000 + (1000 - woke.millisecond);
    // The first tick of the timer (started at the wake) at or after the minute.
    const int tickAt = (toMinute + kTickMs - 1) / kTickMs * kTickMs;
    s.tk.advance(tickAt - 1);
    EXPECT_EQ(s.view().frameCounts().composed, asleep.composed + 1);
    s.tk.advance(1);
    EXPECT_EQ(s.view().frameCounts().composed, asleep.composed + 2);
    EXPECT_EQ(s.clock.now().minute, 7);
    EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));
  }
}

// A face asleep until its next minute shows a changed system time at the next tick, and the time
// after a sleep of the machine at once, as it resumes.
TEST(RenderSleep, ATimeChangeAndAResumeShowTheNewTimeAtOnce) {
  SkinScene s("ink", LocalTime{2003, 1, 1, 4, 9, 5, 7});
  ASSERT_TRUE(s.start());
  s.tk.advance(2 * kTickMs);
  ASSERT_EQ(s.view().frameCounts().composed, 1);

  // The user sets the clock two hours and a quarter on; the system says so.
  s.clock.shift((2 * 60 + 15) * 60 * 1000);
  s.tk.reportTimeChange();
  s.tk.advance(kTickMs);
  EXPECT_EQ(s.view().frameCounts().composed, 2);
  EXPECT_EQ(s.clock.now().hour, 11);
  EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));

  // And back by five hours.
  s.clock.shift(-5 * 60 * 60 * 1000);
  s.tk.reportTimeChange();
  s.tk.advance(kTickMs);
  EXPECT_EQ(s.clock.now().hour, 6);
  EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));

  // The machine sleeps 40 minutes; its clock runs on meanwhile. Resumed, a frame at once.
  const auto before = s.view().frameCounts();
  s.tk.reportPresence(PresenceEvent::Suspending);
  s.tk.suspend(40 * 60 * 1000);
  s.tk.reportPresence(PresenceEvent::Resumed);
  EXPECT_EQ(s.view().frameCounts().composed, before.composed + 1);
  EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));
  // The timer that fell due in the sleep comes once, and the face sleeps on to its minute.
  s.tk.advance(kTickMs);
  EXPECT_LE(s.view().frameCounts().composed, before.composed + 2);
  EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));
}

TEST(RenderSleep, AReloadWhileAsleepStaysAsleepAndWakesWithAFrame) {
  SkinScene s("ink", LocalTime{2003, 1, 1, 4, 9, 5, 7});
  ASSERT_TRUE(s.start());
  s.tk.advance(2 * kTickMs);
  s.tk.reportPresence(PresenceEvent::DisplayOff);
  s.tk.reportPresence(PresenceEvent::SessionLocked);
  // The shell restarts meanwhile: frmMain's timer brings a new overlay, which loads its skin,
  // but nobody sees it, so its render timer does not start.
  s.tk.restartShell();
  s.tk.advance(20 * kTickMs);
  ASSERT_NE(s.tk.overlay(), nullptr);
  EXPECT_TRUE(s.tk.overlay()->visible());
  EXPECT_FALSE(s.application->frmMain()->timer1Enabled()) << "frmMain's timer did its work";
  EXPECT_TRUE(s.view().timer1Enabled());
  EXPECT_FALSE(s.view().renderTimerRunning());
  EXPECT_EQ(s.view().frameCounts().composed, 0);

  s.tk.reportPresence(PresenceEvent::DisplayOn);
  EXPECT_EQ(s.view().frameCounts().composed, 0);
  s.clock.shift(60 * 1000);
  s.tk.reportPresence(PresenceEvent::SessionUnlocked);
  EXPECT_EQ(s.view().frameCounts().composed, 1);
  EXPECT_EQ(s.onScreen(), s.freshFace(s.clock.now()));
}

TEST(RenderSleep, TheAboutBoxRestsWithTheDisplayAndGoesOnWithTheNextFrame) {
  SkinScene s("ink");
  ASSERT_TRUE(s.start());
  s.application->showFrmAbout();
  s.tk.advance(250);  // frames 1 and 2
  ASSERT_NE(s.tk.about(), nullptr);
  EXPECT_EQ(s.tk.about()->frames(), (std::vector<int>{1, 2}));

  s.tk.reportPresence(PresenceEvent::DisplayOff);
  s.tk.advance(1000);
  EXPECT_EQ(s.tk.about()->frames(), (std::vector<int>{1, 2}));
  s.tk.reportPresence(PresenceEvent::DisplayOn);
  s.tk.advance(200);
  EXPECT_EQ(s.tk.about()->frames(), (std::vector<int>{1, 2, 3, 0}));

  // Faces hidden by a fullscreen program are no reason for the about box: it is a window of its
  // own.
  s.view().setFacesVisible(false);
  s.tk.advance(100);
  EXPECT_EQ(s.tk.about()->frames(), (std::vector<int>{1, 2, 3, 0, 1}));

  // A box opened while the session is locked rests from the start.
  s.tk.about()->clickOk();
  s.tk.reportPresence(PresenceEvent::SessionLocked);
  s.application->showFrmAbout();
  s.tk.advance(500);
  ASSERT_NE(s.tk.about(), nullptr);
  EXPECT_EQ(s.tk.about()->frames(), std::vector<int>{});
  s.tk.reportPresence(PresenceEvent::SessionUnlocked);
  s.tk.advance(100);
  EXPECT_EQ(s.tk.about()->frames(), std::vector<int>{2});
}

}  // namespace
}  // namespace sv
