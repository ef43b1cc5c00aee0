// frmView: the window over the tray clock. Its load joins the clock, reads the settings and
// loads the skin; its timer composes the face of a tick of 50 ms, at the ticks at which the face
// can change (overlay/next_change.h), and sleeps through the others.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/frame_presenter.h"
#include "app/render_sleep.h"
#include "app/taskbar_faces.h"
#include "app/taskbar_locator.h"
#include "overlay/next_change.h"
#include "overlay/render_frame.h"
#include "skin/load_skin.h"
#include "ui/toolkit.h"

namespace sv {

class Application;

class FrmView final : public OverlayEvents, public LoadEventHost {
 public:
  explicit FrmView(Application& app);
  ~FrmView() override;

  // Form_Load. False when the process ended during it.
  bool load();
  // Shows the faces (frmView's own window and those of the other taskbars), but not one that a
  // fullscreen program hides.
  void show();
  // Destroys the windows and stops the timer; the taskbar clocks show their own faces again.
  void unload();
  // The shell changed: the faces follow their clocks (app/taskbar_faces.h).
  void followShell();
  // The shell may have changed: the faces follow when what they rest on differs, and the
  // top-level ones stay above their taskbars. Allocates nothing when nothing changed.
  void checkShell();
  // Reads the colour each seen face's taskbar shows around its clock, and shows the faces on
  // their new colours where one changed; nothing while nobody can see a face.
  void lookAtBackdrops();

  bool loading() const { return state_ == State::Loading; }
  bool loaded() const { return state_ == State::Loaded; }
  bool visible() const { return window_ && state_ == State::Loaded && window_->visible(); }
  // Timer1.Enabled as the logic set it; the timer ticks only while nothing holds it asleep.
  bool timer1Enabled() const { return timer1_.enabled(); }
  bool renderTimerRunning() const { return timer1_.running(); }

  // What the window holds of the loaded skin, and its surfaces (for tests and tools).
  const LoadedSkin& skin() const { return skin_; }
  const OverlaySurfaces& surfaces() const { return surfaces_; }
  const TaskbarFaces& faces() const { return faces_; }

  // The handlers. timer1Timer is one tick of the render timer: the tick after the last one
  // composed, at once.
  void timer1Timer();
  void picTimeMouseDown(MouseButton button, int x, int y) override;
  void picTimeDoubleClick() override;

  // --- Presenting only what changed, and sleeping while nobody sees the face ---
  // A window lost its picture: the next tick of the grid shows the face on it again.
  void picTimeRepaintNeeded() override {
    presenter_.repaintNeeded();
    faces_.repaintNeeded();
    wakeSoon();
  }
  // What the system reported (the application passes each report on).
  void presenceChanged(PresenceEvent event);
  // The system time, its zone or the time format changed: the next tick composes.
  void timeChanged();
  // Something outside the face's own state changed what it may show (the button-face colour, a
  // window that lost its picture): the next tick of the grid composes, whatever the rule said.
  void wakeSoon();
  // Whether any face window can be seen (false while a fullscreen program covers every one).
  void setFacesVisible(bool visible);
  const SleepReasons& sleepReasons() const { return timer1_.reasons(); }
  // Frames composed by the render timer, those handed to the window because they differed, and
  // the times the render timer woke the program.
  struct FrameCounts {
    std::int64_t composed = 0;
    std::int64_t presented = 0;
    std::int64_t wakeUps = 0;
  };
  FrameCounts frameCounts() const {
    return {framesComposed_, presenter_.framesPresented(), wakeUps_};
  }

 private:
  enum class State { Created, Loading, Loaded, Unloaded };

  // The join of the load. On the primary taskbar's classic chain, or with no taskbar found, the
  // classic steps; where the locator reaches the clock by a rectangle, the same steps with that
  // rectangle and no clock window, and the window then covers the rectangle. Says where the
  // window stands after.
  FacePlace attachToTrayClock(const TaskbarPlacement* primary);
  // Both halves; false when the process ended.
  bool readSettingsFile();
  void updateDateTooltip(const LocalTime& now);
  // The render timer's own tick: the tick of the grid that has come, composed (or, ticking every
  // 50 ms, the next one).
  void renderTimerFired();
  // Tick `tick` of the grid: the counters brought on to it, the frame composed and shown, and the
  // next tick at which the face can change asked for.
  void composeTick(std::int64_t tick);
  void scheduleNextTick(std::int64_t tick, std::int64_t nowMs);
  // The grid starts now, with tick 0.
  void startGrid();
  // Awake again (the display on, unlocked, a face seen again, back from sleep): a frame at once,
  // as tick 0 of a grid that starts now.
  void wakeNow();
  // Tells the shell watch whether anybody can see the screen at all.
  void presenceQuiet();
  // Moves the counters on by the ticks of the grid slept through up to now, without composing.
  void catchUp();
  // The last composed face again on every face window that does not show it as it should now
  // (another backdrop, a picTime made anew); a face whose look changed (its taskbar's colour or
  // kind) or that had none of its own gets the last tick composed once more for its look. No
  // counter moves.
  void presentLastFrame();
  // Composes the last tick for the faces' looks (TaskbarFaces::look): each look once, the
  // primary face's on surfaces_, the others' on surfaces of their own, every one from the skin
  // state the tick started with, which is left as the tick left it. `atTick`: the tick itself,
  // every look; otherwise only a look that is new, or the primary face's when it changed. Fills
  // lookCompositions_; true when the primary face's picTime was drawn.
  bool composeLooks(bool atTick);
  // The accessible name of the faces, made again when the minute changes.
  void updateAccessibleName(const LocalTime& now);

  // What the skin load tells this window: the message boxes it asks for, and the end of the
  // process.
  void report(const LoadEvent& event) override;
  // The window side of a load that ended with every image in memory.
  void enableRenderTimer();
  // Enables the chooser dialog when it is open and shown; closes it otherwise.
  void settleChooserDialog();
  void hideSplash();

  Application& app_;
  State state_ = State::Created;
  std::unique_ptr<OverlayWindow> window_;
  SleepingTimer timer1_;
  TickGrid grid_;
  std::int64_t lastTick_ = 0;  // the tick composed last
  std::int64_t nextTick_ = 1;  // the tick asked for
  std::int64_t wakeUps_ = 0;
  Pixel composedButtonFace_ = 0;  // the ground of the last composition where no colour is known
  FramePresenter presenter_;
  std::int64_t framesComposed_ = 0;
  LoadedSkin skin_;
  OverlaySurfaces surfaces_;  // the primary face's composition and picTime
  FaceLook primaryLook_;      // what surfaces_ holds the composition of
  // The last tick: the time it read, the skin state and the primary face's scratch surfaces as
  // it started, so that it can be composed once more for another look exactly as it was.
  LocalTime tickTime_;
  FrameProgress tickStart_;
  ScratchSurface tickStartMask_{kPicMaskFill};
  ScratchSurface tickStartPic_{kPicPicFill};
  // The looks of the other faces that differ from the primary face's, each with its surfaces.
  struct OtherLook {
    FaceLook look;
    OverlaySurfaces surfaces;
    bool drawn = false;  // composed anew by the last composeLooks
    bool fresh = true;   // nothing composed yet
    bool used = false;
  };
  std::vector<std::unique_ptr<OtherLook>> otherLooks_;
  std::vector<LookComposition> lookCompositions_;  // of the last composeLooks, primary's first
  // The date the tooltip was last made for: year, month, day, weekday.
  using TooltipDate = std::array<int, 4>;
  std::optional<TooltipDate> tooltipDate_;
  TaskbarFaces faces_;
  // The hour and minute the accessible name was last made for.
  std::optional<std::pair<int, int>> nameMinute_;
};

}  // namespace sv
