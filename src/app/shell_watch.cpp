// The shell watch: the locator's runs, the UI Automation answers, and the timers that say when to
// place the faces again.
#include "app/shell_watch.h"

#include <algorithm>
#include <utility>

namespace sv {

ShellWatch::ShellWatch(Toolkit& toolkit, std::function<void()> onFollow,
                       std::function<void()> onCheck, std::function<void()> onLook)
    : toolkit_(toolkit),
      onFollow_(std::move(onFollow)),
      onCheck_(std::move(onCheck)),
      onLook_(std::move(onLook)) {
  Shell& shell = toolkit_.shell();
  shell.setChangeHandler([this](ShellChange change) { changed(change); });
  if (ClockAutomation* automation = shell.clockAutomation()) {
    automation->setAnswerHandler([this](NativeWindow taskbar, ClockAutomationAnswer answer) {
      answered(taskbar, std::move(answer));
    });
  }
  settle_ = toolkit_.createTimer(kSettleMs, false, [this] {
    settle_->setEnabled(false);
    onFollow_();
  });
  check_ = toolkit_.createTimer(kCheckIntervalMs, true, [this] { checkTick(); });
  lastCheckMs_ = shell.monotonicMs();
  colourLook_ = toolkit_.createTimer(kColourLookMs, false, [this] { colourLookTick(); });
}

ShellWatch::~ShellWatch() {
  Shell& shell = toolkit_.shell();
  shell.setChangeHandler(nullptr);
  if (ClockAutomation* automation = shell.clockAutomation()) automation->setAnswerHandler(nullptr);
  shell.watchWindows({});
}

void ShellWatch::renderWoke(std::int64_t nextWakeMs) {
  if (quiet_) return;
  constexpr std::int64_t kHalf = kCheckIntervalMs / 2;
  const std::int64_t since = toolkit_.shell().monotonicMs() - lastCheckMs_;
  const std::int64_t dueIn = kCheckIntervalMs - since;
  // The next wake of the render timer comes before the check is due: that wake decides.
  if (dueIn > kCheckDueWithinMs && nextWakeMs <= dueIn) return;
  if (dueIn > kCheckDueWithinMs && since < kHalf) {
    // Early in the interval, and the check falls due before the render timer wakes again: the
    // check's own timer waits for that wake, which will carry the check, when it comes soon
    // enough; so the two timers come to wake the program together.
    if (since + nextWakeMs <= kCheckIntervalMs + kHalf) {
      check_->setNextTick(static_cast<int>(nextWakeMs + kHalf));
    }
    return;
  }
  // When the render timer wakes again within the interval, that wake carries the next check, and
  // the check's own timer is only there should it not come (the face hidden meanwhile).
  check_->setNextTick(nextWakeMs <= kCheckIntervalMs ? kCheckIntervalMs + kHalf : kCheckIntervalMs);
  checkTick();
}

void ShellWatch::setQuiet(bool quiet) {
  if (quiet == quiet_) return;
  quiet_ = quiet;
  check_->setEnabled(!quiet);
  if (!quiet) checkTick();
}

void ShellWatch::checkTick() {
  lastCheckMs_ = toolkit_.shell().monotonicMs();
  if (noTaskbar_ && ++checksWhileNone_ >= kFollowWhileNoneChecks) {
    checksWhileNone_ = 0;
    onFollow_();
  } else {
    onCheck_();
  }
  if (++checksSinceLook_ >= kChecksPerLook) look();
}

void ShellWatch::look() {
  checksSinceLook_ = 0;
  if (onLook_) onLook_();
}

void ShellWatch::colourLookTick() {
  // Two looks: one soon after the word, and one when a slow shell has surely drawn anew.
  ++colourLookTicks_;
  if (colourLookTicks_ >= 3) colourLook_->setEnabled(false);
  if (colourLookTicks_ == 1 || colourLookTicks_ == 3) look();
}

void ShellWatch::changed(ShellChange change) {
  if (change == ShellChange::Colours) {
    // A burst of words (a theme change sends several) is taken together, from its last one.
    colourLookTicks_ = 0;
    colourLook_->setEnabled(false);
    colourLook_->setEnabled(true);
    return;
  }
  if (change == ShellChange::ZOrder) {
    // A taskbar raised above a face hides the face until the face is raised too: at once.
    onCheck_();
    return;
  }
  // The clock may have moved with its taskbar: the next look asks UI Automation again.
  invalidateAnswers();
  if (!settle_->enabled()) settle_->setEnabled(true);
}

void ShellWatch::invalidateAnswers() {
  for (const Search& s : searches_) answers_.invalidate(s.taskbar);
}

void ShellWatch::answered(NativeWindow taskbar, ClockAutomationAnswer answer) {
  answers_.store(taskbar, std::move(answer), toolkit_.shell().monotonicMs());
  onFollow_();
}

void ShellWatch::request(const Search& search, std::int64_t nowMs) {
  answers_.markRequested(search.taskbar, nowMs);
  toolkit_.shell().clockAutomation()->requestClock(
      ClockAutomationRequest{search.taskbar, search.root});
}

void ShellWatch::refreshSearches() {
  if (searches_.empty() || !toolkit_.shell().clockAutomation()) return;
  const std::int64_t now = toolkit_.shell().monotonicMs();
  for (const Search& s : searches_) {
    if (answers_.due(s.taskbar, now)) request(s, now);
  }
}

std::vector<TaskbarPlacement> ShellWatch::locate(Size faceSize) {
  Shell& shell = toolkit_.shell();
  std::vector<TaskbarPlacement> placements =
      locateTaskbars(shell.windowTree(), LocatorInput{faceSize, &answers_});

  std::vector<NativeWindow> taskbars;
  std::vector<NativeWindow> watch;
  searches_.clear();
  for (const TaskbarPlacement& p : placements) {
    taskbars.push_back(p.taskbar);
    watch.push_back(p.taskbar);
    if (p.clockWindow) watch.push_back(p.clockWindow);
    if (p.automationRoot) searches_.push_back(Search{p.taskbar, p.automationRoot});
  }
  answers_.keepOnly(taskbars);
  backdrops_.keepOnly(taskbars);
  noTaskbar_ = placements.empty();
  if (!noTaskbar_) checksWhileNone_ = 0;
  refreshSearches();
  if (watch != watched_) {
    watched_ = std::move(watch);
    shell.watchWindows(watched_);
  }
  return placements;
}

const TaskbarPlacement* primaryPlacement(const std::vector<TaskbarPlacement>& placements) {
  const auto it = std::find_if(placements.begin(), placements.end(), [](const TaskbarPlacement& p) {
    return p.kind == TaskbarKind::Primary;
  });
  return it == placements.end() ? nullptr : &*it;
}

}  // namespace sv
