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
// follows instead, so a taskbar that appears gets its face.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/clock_automation.h"
#include "app/taskbar_locator.h"
#include "core/bitmap.h"
#include "ui/toolkit.h"

namespace sv {

class ShellWatch {
 public:
  static constexpr int kCheckIntervalMs = 500;
  static constexpr int kSettleMs = 150;
  static constexpr int kFollowWhileNoneChecks = 6;

  // Both run on the UI thread.
  ShellWatch(Toolkit& toolkit, std::function<void()> onFollow, std::function<void()> onCheck);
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

  const AutomationAnswers& answers() const { return answers_; }

 private:
  struct Search {
    NativeWindow taskbar;
    NativeWindow root;
  };
  void changed(ShellChange change);
  void answered(NativeWindow taskbar, ClockAutomationAnswer answer);
  void checkTick();
  void request(const Search& search, std::int64_t nowMs);

  Toolkit& toolkit_;
  std::function<void()> onFollow_;
  std::function<void()> onCheck_;
  AutomationAnswers answers_;
  std::unique_ptr<Timer> settle_;
  std::unique_ptr<Timer> check_;
  std::vector<NativeWindow> watched_;
  std::vector<Search> searches_;  // of the last locate
  bool noTaskbar_ = false;        // the last locate found none
  int checksWhileNone_ = 0;
};

// The primary taskbar's placement among the locator's, or null when there is none.
const TaskbarPlacement* primaryPlacement(const std::vector<TaskbarPlacement>& placements);

}  // namespace sv
