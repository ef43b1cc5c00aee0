// Keeps the faces in step with the shell for the whole run: where every taskbar is and how its
// clock is reached (the taskbar locator over the shell's live tree), the UI Automation answers
// kept between the loads of frmView, and when to look again.
//
// Two kinds of look. "Follow" runs the locator and places every face anew: on the platform's word
// that something moved (a taskbar dragged, a monitor added, the work area changed; a burst of
// moves is taken together, kSettleMs after its first) and when a UI Automation answer arrives.
// "Check" compares what the faces rest on (their taskbars' rectangles, visibility, top-most flag,
// their clocks' rectangles) without allocating, and follows only when something differs: every
// kCheckIntervalMs, for what comes without word (under Wine no word comes at all), and on word
// that the z-order changed. While no taskbar exists at all, every kFollowWhileNoneChecks-th check
// follows instead, so a taskbar that appears gets its face. A check wakes the program on a timer
// of its own, unless a wake of the render timer can make it: one that comes when the check is all
// but due, or, in the second half of the interval, one after which the render timer sleeps past
// the check's time. Then the check is made on that wake, and its own timer waits its interval
// again, or half as long again when the render timer wakes within the interval and so carries
// the next check: a face that changes twice a second wakes the program twice a second in all, and
// a face hidden meanwhile is checked within one and a half intervals. While nobody can see the
// screen (the display off, the session locked or gone) no check is made, and waking makes one at
// once.
//
// And the looks at the colours the taskbars show around their clocks (the faces' backdrops): on
// word that the colours changed, kColourLookMs and three times kColourLookMs after it (the shell
// draws its taskbar anew on the same word, and may be late); and every kChecksPerLook-th check,
// the slow look, for what changes without word (a translucent taskbar over a changing
// wallpaper, a shell that sends nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/clock_automation.h"
#include "app/taskbar_faces.h"
#include "app/taskbar_locator.h"
#include "core/bitmap.h"
#include "ui/toolkit.h"

namespace sv {

class ShellWatch {
 public:
  static constexpr int kCheckIntervalMs = 500;
  static constexpr int kSettleMs = 150;
  static constexpr int kFollowWhileNoneChecks = 6;
  // A wake of the render timer makes the check when it is due within this much, or when half the
  // interval has gone by and the render timer sleeps past the check's time.
  static constexpr int kCheckDueWithinMs = 50;

  static constexpr int kColourLookMs = 250;
  static constexpr int kLookIntervalMs = 5000;
  static constexpr int kChecksPerLook = kLookIntervalMs / kCheckIntervalMs;

  // All three run on the UI thread.
  ShellWatch(Toolkit& toolkit, std::function<void()> onFollow, std::function<void()> onCheck,
             std::function<void()> onLook = {});
  ~ShellWatch();
  ShellWatch(const ShellWatch&) = delete;
  ShellWatch& operator=(const ShellWatch&) = delete;

  // Every taskbar and how a face of `faceSize` reaches its clock (a size of 0 gives no fallback
  // rectangle). On the way it starts the UI Automation searches that are due and watches the
  // windows that the placements rest on.
  std::vector<TaskbarPlacement> locate(Size faceSize);
  // Starts the UI Automation searches of the last locate's taskbars that have fallen due (an
  // answer is refreshed every few seconds); allocates nothing when none is due.
  void refreshSearches();
  // What a face rests on has changed (a check saw it): the clocks that UI Automation found may
  // have moved too, so the next look asks again.
  void invalidateAnswers();

  // The render timer woke the program (and composed a frame), and sleeps `nextWakeMs` from now:
  // the check rides on this wake when it is nearly due or would wake the program before the next.
  void renderWoke(std::int64_t nextWakeMs);
  // Nobody can see the screen (true), or somebody can again (false: a check at once).
  void setQuiet(bool quiet);

  const AutomationAnswers& answers() const { return answers_; }
  // The taskbars' colours around their clocks, as last seen; kept for the whole run.
  BackdropMemory& backdrops() { return backdrops_; }

 private:
  struct Search {
    NativeWindow taskbar;
    NativeWindow root;
  };
  void changed(ShellChange change);
  void answered(NativeWindow taskbar, ClockAutomationAnswer answer);
  void checkTick();
  void colourLookTick();
  void look();
  void request(const Search& search, std::int64_t nowMs);

  Toolkit& toolkit_;
  std::function<void()> onFollow_;
  std::function<void()> onCheck_;
  std::function<void()> onLook_;
  AutomationAnswers answers_;
  BackdropMemory backdrops_;
  std::unique_ptr<Timer> settle_;
  std::unique_ptr<Timer> check_;
  std::unique_ptr<Timer> colourLook_;
  int colourLookTicks_ = 0;
  int checksSinceLook_ = 0;
  std::vector<NativeWindow> watched_;
  std::vector<Search> searches_;  // of the last locate
  bool noTaskbar_ = false;        // the last locate found none
  int checksWhileNone_ = 0;
  std::int64_t lastCheckMs_ = 0;
  bool quiet_ = false;
};

// The primary taskbar's placement among the locator's, or null when there is none.
const TaskbarPlacement* primaryPlacement(const std::vector<TaskbarPlacement>& placements);

}  // namespace sv
