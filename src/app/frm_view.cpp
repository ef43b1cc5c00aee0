#include "app/frm_view.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_setup.h"
#include "app/messages.h"
#include "app/shell_watch.h"
#include "core/paths.h"
#include "overlay/next_change.h"
#include "overlay/tooltip.h"
#include "ui/texts.h"

namespace sv {
namespace {

// Readings of the shell's windows after the first, at most, when they keep disagreeing: a shell
// in the middle of a change settles within a few, and one that never does is followed at its
// next word or check.
constexpr int kMostRereads = 3;

}  // namespace

FrmView::FrmView(Application& app) : app_(app), faces_(app.toolkit(), *this) {}

FrmView::~FrmView() = default;

bool FrmView::load() {
  state_ = State::Loading;
  window_ = app_.toolkit().createOverlayWindow(*this);
  tooltipDate_.reset();  // a new window has no tooltip yet
  nameMinute_.reset();
  timer1_ = SleepingTimer(
      app_.toolkit().createTimer(kRenderTickMs, false, [this] { renderTimerFired(); }),
      app_.presence());
  // Before the skin is loaded the face's size is unknown, so no fallback rectangle yet.
  const std::vector<TaskbarPlacement> placements = app_.shellWatch().locate(Size{});
  const TaskbarPlacement* primary = primaryPlacement(placements);
  const FacePlace joined = attachToTrayClock(primary);
  if (!readSettingsFile()) return false;
  prepareSurfaces(surfaces_, skin_.compositionSize, window_->picTimeSize());
  primaryLook_ = FaceLook{};
  otherLooks_.clear();
  lookCompositions_.clear();
  faces_.adoptPrimary(*window_, surfaces_.picTime, joined, primary ? primary->taskbar : 0);
  faces_.setFaceSize(skin_.compositionSize);
  // The face's size is known now: the fallback rectangle, and the faces of the other taskbars.
  state_ = State::Loaded;
  followShell();
  return true;
}

void FrmView::show() {
  if (state_ == State::Loaded) {
    faces_.show();
  } else if (window_) {
    window_->show();
  }
}

void FrmView::followShell() {
  if (state_ != State::Loaded) return;
  ShellWatch& watch = app_.shellWatch();
  Shell& shell = app_.toolkit().shell();
  std::vector<TaskbarPlacement> placements = watch.locate(skin_.compositionSize);
  faces_.follow(placements, shell, &watch.backdrops());
  // The shell is another process and moves its windows one by one, maybe between the locator's
  // reads and the faces' notes of what they stand on; a face placed from an older read than its
  // note would never look stale. So the tree is read again until two readings agree.
  for (int again = 0; again < kMostRereads; ++again) {
    std::vector<TaskbarPlacement> now = watch.locate(skin_.compositionSize);
    if (now == placements) break;
    placements = std::move(now);
    faces_.follow(placements, shell, &watch.backdrops());
  }
  // Following may have resized picTime and cleared it.
  forgetFrame(surfaces_);
  setFacesVisible(faces_.anyVisible());
  // A face that moved stands beside other parts of its taskbar, and one that came has not read
  // its taskbar yet.
  if (!timer1_.reasons().asleep()) faces_.lookAtBackdrops(shell, watch.backdrops());
  presentLastFrame();
}

void FrmView::lookAtBackdrops() {
  // Only while a face is seen: never while the display is off or the session locked.
  if (state_ != State::Loaded || timer1_.reasons().asleep()) return;
  // A face whose taskbar's colour is not known stands on the button face: a new one is a new
  // face.
  if (app_.toolkit().buttonFaceColour() != composedButtonFace_) wakeSoon();
  // A new colour is a new ground, and maybe another set: the faces that show it are composed
  // once more.
  if (faces_.lookAtBackdrops(app_.toolkit().shell(), app_.shellWatch().backdrops())) {
    presentLastFrame();
  }
}

void FrmView::presentLastFrame() {
  // Before the first frame there is nothing to show again; the first frame draws every face.
  if (state_ != State::Loaded || framesComposed_ == 0) return;
  const bool drawn = composeLooks(false);
  if (drawn || presenter_.stale()) presenter_.present(*window_, surfaces_.picTime);
  faces_.presentToOthers(lookCompositions_, skin_);
}

bool FrmView::composeLooks(bool atTick) {
  SkinState& state = app_.skinState;
  const bool animation = app_.settings.animationEnabled;
  const FixedClock clock(tickTime_);
  RandomSource& random = app_.random();
  // Where the state ends: off the tick, where it stands now (the tick, and any catching up
  // since), whatever is composed once more; at the tick, where its primary composition leaves it.
  FrameProgress end = progressOf(state);

  const FaceLook primary = faces_.look(0, skin_);
  bool composed = false;
  if (atTick) {
    tickStartMask_ = surfaces_.picMask;
    tickStartPic_ = surfaces_.picPic;
  }
  if (atTick || primary != primaryLook_) {
    restoreProgress(state, tickStart_);
    surfaces_.picMask = tickStartMask_;
    surfaces_.picPic = tickStartPic_;
    composed = composeFrame(FrameInputs{state, *primary.images, animation, clock, random,
                                        primary.ground, faces_.scale(0)},
                            surfaces_);
    primaryLook_ = primary;
  }
  if (atTick) end = progressOf(state);
  if (composed) surfaces_.presentation.reset();
  const bool drawn = presentAgain(surfaces_, primary.ground, faces_.scale(0));
  lookCompositions_.clear();
  lookCompositions_.push_back(LookComposition{primary, &surfaces_.picTempTime, composed});

  // Every other look that a face shows, once: a face on a taskbar of its own colour, or of its
  // own kind, has a composition of its own.
  for (const auto& other : otherLooks_) other->used = false;
  for (std::size_t i = 1; i < faces_.count(); ++i) {
    if (faces_.hidden(i)) continue;
    const FaceLook look = faces_.look(i, skin_);
    if (look == primary) continue;
    auto it = std::ranges::find_if(otherLooks_, [&look](const auto& o) { return o->look == look; });
    if (it == otherLooks_.end()) {
      auto made = std::make_unique<OtherLook>();
      made->look = look;
      prepareSurfaces(made->surfaces, skin_.compositionSize, Size{});
      otherLooks_.push_back(std::move(made));
      it = otherLooks_.end() - 1;
    }
    OtherLook& o = **it;
    if (o.used) continue;
    o.used = true;
    o.drawn = false;
    if (atTick || o.fresh) {
      restoreProgress(state, tickStart_);
      o.drawn = composeFrame(FrameInputs{state, *look.images, animation, clock, random,
                                         look.ground},
                             o.surfaces);
      o.fresh = false;
    }
    lookCompositions_.push_back(LookComposition{look, &o.surfaces.picTempTime, o.drawn});
  }
  restoreProgress(state, end);
  std::erase_if(otherLooks_, [](const auto& o) { return !o->used; });
  return drawn;
}

void FrmView::checkShell() {
  if (state_ != State::Loaded) return;
  ShellWatch& watch = app_.shellWatch();
  if (faces_.stale(app_.toolkit().shell())) {
    watch.invalidateAnswers();
    followShell();
  } else {
    watch.refreshSearches();
    faces_.keepAbove();
  }
}

void FrmView::unload() {
  timer1_.reset();
  presenceQuiet();
  faces_.close();
  if (window_) window_->close();
  // The images and surfaces live until the unload. This object may still be running the handler
  // that unloads it, which touches none of them afterwards; letting them go now keeps a switch
  // from holding two skins' pictures at once.
  lookCompositions_.clear();
  otherLooks_.clear();
  primaryLook_ = FaceLook{};
  tickStartMask_.forget();
  tickStartPic_.forget();
  surfaces_ = OverlaySurfaces{};
  skin_ = LoadedSkin{};
  state_ = State::Unloaded;
}

FacePlace FrmView::attachToTrayClock(const TaskbarPlacement* primary) {
  Toolkit& tk = app_.toolkit();
  OverlayWindow& w = *window_;
  const bool overRect = primary && faceHostOf(primary->method) == FaceHost::TopLevel;
  // 1. picTime at the inner origin.
  w.setPicTimeLeft(0);
  w.setPicTimeTop(0);
  // 2 to 4. The chain taskbar > notification area > clock; 0 where a step finds nothing. Other
  // programs make "Shell_TrayWnd" windows too, and one may lie above the shell's: the chain
  // starts at the taskbar the locator chose.
  NativeWindow taskbar = tk.findWindow("Shell_TrayWnd");
  if (primary && primary->method == ClockMethod::Classic) taskbar = primary->taskbar;
  const NativeWindow notifyArea = tk.findWindowEx(taskbar, "TrayNotifyWnd");
  const NativeWindow clock = tk.findWindowEx(notifyArea, "TrayClockWClass");
  // 5. The clock's rectangle in screen pixels; all zeros when it cannot be read. A clock that no
  // window gives has the locator's rectangle.
  const ScreenRect rect =
      overRect ? primary->clockRect : tk.windowRect(clock).value_or(ScreenRect{});
  // 6. The top-left corner of the current parent.
  w.setTopTwips(0);
  w.setLeftTwips(0);
  // 7 and 8. Outer size = outer size x clock pixels / inner pixels: the window has no border, so
  // this makes it exactly as many pixels as the clock. A zero inner size skips the step, and so
  // does a difference that does not fit 32 bits.
  const auto scaled = [](float outerTwips, std::int64_t clockPixels,
                         int innerPixels) -> std::optional<float> {
    if (innerPixels == 0 || clockPixels < INT32_MIN || clockPixels > INT32_MAX) return std::nullopt;
    return static_cast<float>(static_cast<double>(outerTwips) * static_cast<double>(clockPixels) /
                              static_cast<double>(innerPixels));
  };
  if (const auto h = scaled(w.outerHeightTwips(), std::int64_t{rect.bottom} - rect.top,
                            w.innerHeightPixels())) {
    w.setOuterHeightTwips(*h);
  }
  if (const auto width =
          scaled(w.outerWidthTwips(), std::int64_t{rect.right} - rect.left, w.innerWidthPixels())) {
    w.setOuterWidthTwips(*width);
  }
  // 9. A child of the clock, covering it exactly; a window over a rectangle stays top-level.
  w.setParent(overRect ? 0 : clock);
  // 10. picTime fills the window.
  w.setPicTimeHeight(w.innerHeightPixels());
  w.setPicTimeWidth(w.innerWidthPixels());

  const Size size{w.innerWidthPixels(), w.innerHeightPixels()};
  if (overRect) {
    // Then over the clock's rectangle, above the taskbar.
    w.coverRect(primary->clockRect);
    return FacePlace{FaceHost::TopLevel, 0, primary->clockRect, size};
  }
  if (!clock) return FacePlace{FaceHost::NoFace, 0, ScreenRect{}, size};
  return FacePlace{FaceHost::ChildOfClock, clock, ScreenRect{}, size};
}

bool FrmView::readSettingsFile() {
  // A package tried out writes no qx.ini: where the default file would be written, its text is
  // read as it would be, and the file stays missing.
  const bool trying = app_.tryStillShowable();
  std::string unwrittenDefault;
  const auto writeDefault = [this, trying, &unwrittenDefault] {
    FrmMain* frmMain = app_.frmMain();  // its first use may end the process (no skin)
    if (!frmMain) return false;
    if (trying) {
      unwrittenDefault = settingsFileText(frmMain->selectFirstSkin(), true, app_.codec());
    } else {
      writeSettingsFile(app_.appFolder(), frmMain->selectFirstSkin(), true, app_.codec());
    }
    return true;
  };
  SettingsReadResult read =
      sv::readSettingsFile(app_.appFolder(), app_.settings, app_.codec(), writeDefault);
  if (read.outcome == SettingsRead::ProcessEnded) return false;
  if (!unwrittenDefault.empty()) {
    read.skinNameOfPass = readSettingsText(unwrittenDefault, app_.settings, app_.codec());
  }

  // The second half: tick the current skin, then load the skin named in this pass. The package
  // tried out is none of the menu's skins: no item is ticked while it is shown.
  FrmMain* frmMain = app_.frmMain();
  if (!frmMain) return false;
  frmMain->tickSkinItems(trying ? std::string() : app_.settings.skinFileName);

  const std::filesystem::path package =
      trying ? app_.triedPackage()
             : appPath(app_.appFolder(), std::string(kSkinsPrefix) + read.skinNameOfPass);
  LoadEnvironment environment{app_.appFolder(), app_.codec()};
  // A tried package that went between its check and its load (its author's tool replaced it)
  // ends the try; the user's skin and qx.ini are none of its business.
  if (trying) environment.whenMissing = WhenMissing::TellTheCaller;
  const LoadOutcome outcome = loadSkin(environment, package, app_.skinState, skin_, *this);
  if (outcome == LoadOutcome::Missing) {
    app_.endTry();
    return readSettingsFile();
  }
  if (outcome != LoadOutcome::Loaded) return false;
  // The skin is in memory: the face may be drawn, the chooser may take input again, and the
  // splash of a restart goes.
  enableRenderTimer();
  settleChooserDialog();
  hideSplash();
  return !app_.ended();
}

void FrmView::renderTimerFired() {
  if (state_ != State::Loaded) return;
  ++wakeUps_;
  if (app_.renderSchedule() == RenderSchedule::EveryTick) {
    timer1Timer();
    return;
  }
  // The tick of the grid that has come. A system that fires a little before the tick asked for
  // has brought nothing to compose yet: it is asked again for the rest of the wait.
  const std::int64_t nowMs = app_.toolkit().shell().monotonicMs();
  const std::int64_t tick = grid_.tickAtOrBefore(nowMs);
  if (tick < nextTick_) {
    scheduleNextTick(nextTick_, nowMs);
    return;
  }
  composeTick(tick);
}

void FrmView::timer1Timer() {
  if (state_ != State::Loaded) return;
  composeTick(lastTick_ + 1);
}

void FrmView::composeTick(std::int64_t tick) {
  // The ticks slept through move the counters as they would have, in one step.
  const bool animation = app_.settings.animationEnabled;
  if (tick - lastTick_ > 1) advanceCounters(app_.skinState, animation, tick - lastTick_ - 1);
  lastTick_ = tick;
  // One reading of the clock a tick: the frame, the tooltip and the accessible name show the same
  // moment, and the system is asked once.
  const FixedClock tickClock(app_.clock().now());
  const std::int64_t nowMs = app_.toolkit().shell().monotonicMs();
  const Pixel buttonFace = app_.toolkit().buttonFaceColour();
  composedButtonFace_ = buttonFace;
  faces_.setButtonFace(buttonFace);
  tickTime_ = tickClock.now();
  tickStart_ = progressOf(app_.skinState);
  const bool drawn = composeLooks(true);
  ++framesComposed_;
  // A frame that drew nothing equals the last one, which every window shows already, unless one
  // has lost its picture meanwhile.
  if (drawn || presenter_.stale()) presenter_.present(*window_, surfaces_.picTime);
  faces_.presentToOthers(lookCompositions_, skin_);
  updateDateTooltip(tickClock.now());
  updateAccessibleName(tickClock.now());
  std::int64_t nextWakeMs = kRenderTickMs;
  if (app_.renderSchedule() == RenderSchedule::WhenChanged) {
    const bool scratchCarried =
        surfaces_.scratchCarried ||
        std::ranges::any_of(otherLooks_, [](const auto& o) { return o->surfaces.scratchCarried; });
    nextTick_ = nextChangeTick(ComposedTick{app_.skinState, animation, scratchCarried,
                                            tickClock.now(), nowMs, tick, grid_});
    scheduleNextTick(nextTick_, nowMs);
    nextWakeMs = grid_.msOf(nextTick_) - nowMs;
  }
  // Last: a check may place the faces again.
  app_.shellWatch().renderWoke(nextWakeMs);
}

void FrmView::scheduleNextTick(std::int64_t tick, std::int64_t nowMs) {
  const std::int64_t wait = grid_.msOf(tick) - nowMs;
  timer1_.setNextTick(static_cast<int>(std::clamp<std::int64_t>(wait, 1, INT32_MAX)));
}

void FrmView::startGrid() {
  grid_.originMs = app_.toolkit().shell().monotonicMs();
  lastTick_ = 0;
  nextTick_ = 1;
}

void FrmView::wakeSoon() {
  if (state_ != State::Loaded || !timer1_.running() ||
      app_.renderSchedule() == RenderSchedule::EveryTick) {
    return;
  }
  // The next tick of the grid composes, whatever the rule said: something outside the face's own
  // state changed.
  const std::int64_t nowMs = app_.toolkit().shell().monotonicMs();
  nextTick_ = std::max(lastTick_ + 1, grid_.tickAtOrBefore(nowMs) + 1);
  scheduleNextTick(nextTick_, nowMs);
}

void FrmView::timeChanged() {
  // The accessible name and the tooltip are made again in the (new) formats, whatever the minute.
  nameMinute_.reset();
  tooltipDate_.reset();
  wakeSoon();
}

void FrmView::presenceChanged(PresenceEvent event) {
  // The ticks until now move the counters, whether the timer stops now or not.
  catchUp();
  // Waking composes at once with the time of now, so the face is never stale; the ticks go on
  // from there. Back from sleep, too, when the sleep went unreported: the timers stood still.
  const bool woke = timer1_.apply(event);
  if (woke || (event == PresenceEvent::Resumed && timer1_.running())) wakeNow();
  presenceQuiet();
}

void FrmView::setFacesVisible(bool visible) {
  catchUp();
  if (timer1_.set(SleepReason::NoFaceVisible, !visible)) wakeNow();
}

void FrmView::catchUp() {
  if (state_ != State::Loaded || !timer1_.running() ||
      app_.renderSchedule() == RenderSchedule::EveryTick) {
    return;
  }
  // Every tick of the grid up to now would have moved the counters; a sleep that begins now
  // must find them there, as a timer ticking every 50 ms would have left them.
  const std::int64_t tick = grid_.tickAtOrBefore(app_.toolkit().shell().monotonicMs());
  if (tick <= lastTick_) return;
  advanceCounters(app_.skinState, app_.settings.animationEnabled, tick - lastTick_);
  lastTick_ = tick;
}

void FrmView::wakeNow() {
  if (state_ != State::Loaded) return;
  startGrid();
  lastTick_ = -1;
  timer1_.restart();
  composeTick(0);
}

void FrmView::presenceQuiet() {
  // While the display is off or the session locked or gone, nothing need follow the shell
  // either; a fullscreen program that hides every face is no such reason, as its end must be
  // seen.
  const SleepReasons& r = timer1_.reasons();
  app_.shellWatch().setQuiet(
      state_ == State::Loaded &&
      (r.holds(SleepReason::DisplayOff) || r.holds(SleepReason::SessionLocked) ||
       r.holds(SleepReason::SessionDisconnected) || r.holds(SleepReason::Suspended)));
}

void FrmView::updateDateTooltip(const LocalTime& now) {
  // The text follows the date alone: it is made again only when the date changes, so a tick
  // allocates nothing.
  const TooltipDate date{now.year, now.month, now.day, now.weekday};
  if (tooltipDate_ == date) return;
  tooltipDate_ = date;
  // In Russian the program writes the date itself, as it always has; in every other language it
  // is the user's long date, as the system's own clock shows it.
  if (app_.texts().language() == kRussianDateLanguage) {
    faces_.setTooltip(dateTooltipText(now));
    return;
  }
  const std::string text = app_.toolkit().shell().longDateText(now);
  faces_.setTooltip(text.empty() ? isoDateText(now) : text);
}

void FrmView::updateAccessibleName(const LocalTime& now) {
  // Once a minute, like the tooltip once a day: a tick allocates nothing.
  const std::pair<int, int> minute{now.hour, now.minute};
  if (nameMinute_ == minute) return;
  nameMinute_ = minute;
  faces_.setAccessibleName(app_.toolkit().shell().shortTimeText(now));
}

void FrmView::picTimeMouseDown(MouseButton button, int, int) {
  if (button != MouseButton::Right) return;
  // The chosen command may unload this window; nothing here runs after it.
  if (FrmMain* frmMain = app_.frmMain()) frmMain->popUpMenu();
}

void FrmView::picTimeDoubleClick() {
  app_.toolkit().startProgram(
      {std::string(texts::kControlPanelProgram), std::string(texts::kControlPanelArguments)});
}

void FrmView::report(const LoadEvent& event) {
  if (const auto* version = std::get_if<VersionMismatch>(&event)) {
    if (version->warning != VersionWarning::None) {
      app_.toolkit().showMessage(versionWarningMessage(app_.texts(), version->warning));
    }
  } else if (const auto* missing = std::get_if<PackageMissing>(&event)) {
    app_.toolkit().showMessage(missingPackageMessage(app_.texts(), missing->packagePath));
  } else if (std::holds_alternative<ProcessEnd>(event)) {
    app_.endProcess();
  }
}

void FrmView::enableRenderTimer() {
  startGrid();
  timer1_.setEnabled(true);
  presenceQuiet();
}

void FrmView::settleChooserDialog() {
  FrmSetup* setup = app_.frmSetup();
  if (!setup) return;
  if (setup->visible()) {
    setup->enable();
  } else {
    setup->close();
  }
}

void FrmView::hideSplash() {
  if (FrmMain* frmMain = app_.frmMain()) frmMain->hide();
}

}  // namespace sv
