// The promises of the toolkit interface (ui/toolkit.h) that the window logic builds on, written
// once and run on every toolkit: the in-memory one natively (and under ASan), the Win32 one under
// Wine. Include it in one test file per toolkit and instantiate it there with that toolkit's
// driver:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Headless, ToolkitContract, HeadlessDriver);
//
// A driver owns its toolkit and does to it what the user and the passing of time do:
//
//   static bool available(std::string& why);  false: the suite skips, `why` says why
//   Toolkit& toolkit();
//   long long nowMs();                         the clock the timers keep, in milliseconds
//   void pumpFor(int ms);                      lets `ms` pass, delivering whatever falls due
//   bool pumpUntil(int ms, const std::function<bool()>& done);  true once `done` holds
//
//   // The next message box gets `answer`, the next popup menu `pick`, as soon as `ready` holds
//   // while it is open (after `limitMs` at the latest, so that a broken toolkit fails instead of
//   // hanging). `ready` may be called from another thread: it reads atomics only.
//   void answerNextMessage(MessageAnswer answer, std::function<bool()> ready, int limitMs);
//   void pickFromNextMenu(MenuPick pick, std::function<bool()> ready, int limitMs);
//
//   // Clicks the way the user makes them; what they reach has arrived when the call returns.
//   void clickChooserItem(ChooserWindow& chooser, int index);
//   void clickChooserCheck(ChooserWindow& chooser);
//   void clickChooserButton(ChooserWindow& chooser, int index);  // 0 Ok, 1 Cancel, 2 Apply
//   void clickAboutOk(AboutWindow& about);
//   void pressOverlay(OverlayWindow& overlay, MouseButton button);
//
//   // Runs `body`, in which the toolkit is asked to end the process, and checks that the process
//   // ends as this toolkit ends it. True when the test lives on to look at what happened after
//   // (an in-memory toolkit records the end and returns); false when the process really ended.
//   bool expectProcessEndsIn(const std::function<void()>& body);
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ui/menu_template.h"
#include "ui/texts.h"
#include "ui/toolkit.h"

namespace sv::test {

// What the user does with an open popup menu: chooses a fixed item, chooses the item in row
// `skinRow` of the "Оболочка" submenu (which shows the visible skin items only), or dismisses it.
struct MenuPick {
  enum class Kind { Dismiss, Fixed, SkinRow };
  Kind kind = Kind::Dismiss;
  MenuItem item = MenuItem::Exit;
  int skinRow = 0;

  static MenuPick dismiss() { return {}; }
  static MenuPick fixed(MenuItem item) { return {Kind::Fixed, item, 0}; }
  static MenuPick skin(int row) { return {Kind::SkinRow, MenuItem::SkinName, row}; }
};

// The longest a modal box or menu waits for its moment before the driver acts regardless.
inline constexpr int kModalLimitMs = 3000;

struct ChooserClicks : ChooserEvents {
  std::vector<std::string> log;
  std::function<void()> then;  // runs after each event is logged
  void file1Click() override { record("file1"); }
  void check1Click() override { record("check1"); }
  void command2Click(int index) override { record("command2 " + std::to_string(index)); }
  void record(std::string event) {
    log.push_back(std::move(event));
    if (then) then();
  }
};

struct AboutClicks : AboutEvents {
  int clicks = 0;
  std::function<void()> then;
  void command1Click() override {
    ++clicks;
    if (then) then();
  }
};

struct OverlayPresses : OverlayEvents {
  std::vector<MouseButton> presses;
  int doubleClicks = 0;
  int repaintsNeeded = 0;
  std::function<void()> then;
  void picTimeMouseDown(MouseButton button, int, int) override {
    presses.push_back(button);
    if (then) then();
  }
  void picTimeDoubleClick() override { ++doubleClicks; }
  void picTimeRepaintNeeded() override { ++repaintsNeeded; }
};

template <typename Driver>
class ToolkitContract : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!Driver::available(why)) GTEST_SKIP() << why;
    driver_ = std::make_unique<Driver>();
  }
  Driver& d() { return *driver_; }
  Toolkit& tk() { return driver_->toolkit(); }
  // An overlay of 40 x 20 pixels showing one teal frame.
  std::unique_ptr<OverlayWindow> shownOverlay(OverlayEvents& events) {
    auto overlay = tk().createOverlayWindow(events);
    overlay->setPicTimeWidth(40);
    overlay->setPicTimeHeight(20);
    overlay->present(Bitmap(40, 20, rgb(0, 96, 112)));
    overlay->show();
    return overlay;
  }

 private:
  std::unique_ptr<Driver> driver_;
};

TYPED_TEST_SUITE_P(ToolkitContract);

// --- Timers in modal loops ---------------------------------------------------------------------

// The face goes on while the program asks something: the render timer ticks inside the box.
TYPED_TEST_P(ToolkitContract, ATimerTicksWhileAMessageBoxIsOpen) {
  for (const auto& [buttons, answer] : {std::tuple{MessageButtons::Ok, MessageAnswer::Ok},
                                        std::tuple{MessageButtons::YesNo, MessageAnswer::Yes},
                                        std::tuple{MessageButtons::YesNo, MessageAnswer::No}}) {
    // No time passes before the box opens, so every tick counted comes from inside it.
    std::atomic<int> ticks{0};
    auto timer = this->tk().createTimer(20, true, [&] { ++ticks; });
    this->d().answerNextMessage(
        answer, [&] { return ticks >= 3; }, kModalLimitMs);
    const MessageAnswer got = this->tk().showMessage(
        {"Текст вопроса", "Sellvantorium contract", MessageIcon::Question, buttons});
    EXPECT_EQ(got, answer);
    EXPECT_GE(ticks, 3) << "the timer did not tick while the box was open";
  }
}

TYPED_TEST_P(ToolkitContract, ATimerTicksWhileThePopupMenuIsOpen) {
  PopupMenu menu;
  menu.entries = popupMenuEntries(textsFor("ru"));
  menu.skinItems = {{"a.qxs", true, true}, {"b.qxs", false, true}};
  std::atomic<int> ticks{0};
  auto timer = this->tk().createTimer(20, true, [&] { ++ticks; });
  this->d().pickFromNextMenu(
      MenuPick::dismiss(), [&] { return ticks >= 3; }, kModalLimitMs);
  EXPECT_EQ(this->tk().popupMenu(menu), std::nullopt);
  EXPECT_GE(ticks, 3) << "the timer did not tick while the menu was open";
}

// --- Enabling and disabling timers -------------------------------------------------------------

// frmView stops its timer while it restarts and enables it again: the ticks come back at the
// interval the timer was made with, the first one a whole interval after enabling.
TYPED_TEST_P(ToolkitContract, AReenabledTimerKeepsItsInterval) {
  constexpr int kInterval = 100;
  std::vector<long long> ticks;
  auto timer = this->tk().createTimer(kInterval, true, [&] { ticks.push_back(this->d().nowMs()); });
  ASSERT_TRUE(this->d().pumpUntil(3000, [&] { return ticks.size() >= 2; }));
  timer->setEnabled(false);
  EXPECT_FALSE(timer->enabled());
  const std::size_t stopped = ticks.size();
  this->d().pumpFor(3 * kInterval);
  EXPECT_EQ(ticks.size(), stopped) << "a disabled timer ticked";

  timer->setEnabled(true);
  EXPECT_TRUE(timer->enabled());
  const long long enabledAt = this->d().nowMs();
  ASSERT_TRUE(this->d().pumpUntil(3000, [&] { return ticks.size() >= stopped + 4; }));
  // Four intervals to the fourth tick: never early (a tick is never due before its time), and
  // late by no more than a busy machine makes it.
  const long long elapsed = ticks[stopped + 3] - enabledAt;
  EXPECT_GE(elapsed, 4 * kInterval - 10);
  EXPECT_LE(elapsed, 4 * kInterval + 300);
}

// The logic enables timers that may already run (frmMain's, each time it is shown): that must not
// start the interval again, or a timer enabled more often than it ticks would never tick.
TYPED_TEST_P(ToolkitContract, EnablingAnEnabledTimerKeepsItsPhase) {
  constexpr int kInterval = 100, kSpan = 700;
  int ticks = 0;
  auto timer = this->tk().createTimer(kInterval, true, [&] { ++ticks; });
  const long long start = this->d().nowMs();
  while (this->d().nowMs() - start < kSpan) {
    this->d().pumpFor(20);
    timer->setEnabled(true);
  }
  EXPECT_GE(ticks, 4) << "enabling the running timer started its interval again";
  EXPECT_LE(ticks, kSpan / kInterval + 1) << "enabling the running timer made it tick";
}

// --- The popup menu ------------------------------------------------------------------------------

TYPED_TEST_P(ToolkitContract, ThePopupMenuReturnsTheChosenCommand) {
  PopupMenu menu;
  menu.entries = popupMenuEntries(textsFor("ru"));
  // b.qxs is hidden, so the submenu's rows are a, c, d and the second row is index 2.
  menu.skinItems = {{"a.qxs", false, true},
                    {"b.qxs", false, false},
                    {"c.qxs", true, true},
                    {"d.qxs", false, true}};
  const std::vector<std::pair<MenuPick, std::optional<MenuChoice>>> cases = {
      {MenuPick::skin(0), MenuChoice{MenuItem::SkinName, 0}},
      {MenuPick::skin(1), MenuChoice{MenuItem::SkinName, 2}},
      {MenuPick::skin(2), MenuChoice{MenuItem::SkinName, 3}},
      {MenuPick::fixed(MenuItem::SetDateTime), MenuChoice{MenuItem::SetDateTime, 0}},
      {MenuPick::fixed(MenuItem::Setup), MenuChoice{MenuItem::Setup, 0}},
      {MenuPick::fixed(MenuItem::About), MenuChoice{MenuItem::About, 0}},
      {MenuPick::fixed(MenuItem::Exit), MenuChoice{MenuItem::Exit, 0}},
      {MenuPick::dismiss(), std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [pick, expected] = cases[i];
    this->d().pickFromNextMenu(
        pick, [] { return true; }, kModalLimitMs);
    const std::optional<MenuChoice> got = this->tk().popupMenu(menu);
    ASSERT_EQ(got.has_value(), expected.has_value()) << "case " << i;
    if (!got) continue;
    EXPECT_EQ(got->item, expected->item) << "case " << i;
    EXPECT_EQ(got->skinIndex, expected->skinIndex) << "case " << i;
  }
}

// --- A handler may close its own window ---------------------------------------------------------

// The chooser's Ok closes the chooser from inside its click handler, and so may any control's
// handler; the list reports directly, the buttons through their frames.
TYPED_TEST_P(ToolkitContract, AChooserHandlerMayCloseTheChooser) {
  enum class Control { ListItem, OkButton, CancelButton };
  for (const Control control : {Control::ListItem, Control::OkButton, Control::CancelButton}) {
    ChooserClicks events;
    auto chooser = this->tk().createChooserWindow(events, textsFor("ru"));
    chooser->setItems({"alpha.qxs", "beta.qxs"});
    chooser->show();
    events.then = [&] { chooser->close(); };
    switch (control) {
      case Control::ListItem:
        this->d().clickChooserItem(*chooser, 1);
        EXPECT_EQ(events.log, std::vector<std::string>{"file1"});
        break;
      case Control::OkButton:
        this->d().clickChooserButton(*chooser, 0);
        EXPECT_EQ(events.log, std::vector<std::string>{"command2 0"});
        break;
      case Control::CancelButton:
        this->d().clickChooserButton(*chooser, 1);
        EXPECT_EQ(events.log, std::vector<std::string>{"command2 1"});
        break;
    }
    EXPECT_FALSE(chooser->visible());
    // The closed chooser takes further calls and stays closed.
    events.then = nullptr;
    chooser->setItems({"gamma.qxs"});
    chooser->select(0);
    chooser->setEnabled(true);
    chooser->show();
    EXPECT_FALSE(chooser->visible());
    this->d().pumpFor(50);
  }
}

TYPED_TEST_P(ToolkitContract, TheAboutBoxsOkMayCloseIt) {
  AboutClicks events;
  auto about = this->tk().createAboutWindow(events, textsFor("ru"));
  about->showFrame(0);
  about->show();
  events.then = [&] { about->close(); };
  this->d().clickAboutOk(*about);
  EXPECT_EQ(events.clicks, 1);
  EXPECT_FALSE(about->visible());
  about->showFrame(1);
  about->show();
  EXPECT_FALSE(about->visible());
  this->d().pumpFor(50);
}

TYPED_TEST_P(ToolkitContract, TheOverlaysMouseHandlerMayCloseIt) {
  OverlayPresses events;
  auto overlay = this->shownOverlay(events);
  events.then = [&] { overlay->close(); };
  this->d().pressOverlay(*overlay, MouseButton::Right);
  EXPECT_EQ(events.presses, std::vector<MouseButton>{MouseButton::Right});
  EXPECT_FALSE(overlay->visible());
  overlay->present(Bitmap(40, 20));
  overlay->setTooltip("Среда, 1 января 2003 г.");
  overlay->show();
  EXPECT_FALSE(overlay->visible());
  this->d().pumpFor(50);
}

// --- A face over a rectangle ---------------------------------------------------------------------

// Where no clock window exists the face is a top-level window over the clock's rectangle, above
// the taskbar: the clicks there are its own. Hidden while a fullscreen program runs, it takes none
// (they go to the program), and shown again it takes them once more.
TYPED_TEST_P(ToolkitContract, AFaceOverARectangleTakesTheClicksThereUnlessItIsHidden) {
  OverlayPresses events;
  auto overlay = this->tk().createOverlayWindow(events);
  overlay->coverRect(ScreenRect{300, 300, 372, 324});
  overlay->setPicTimeLeft(0);
  overlay->setPicTimeTop(0);
  overlay->setPicTimeHeight(24);
  overlay->setPicTimeWidth(72);
  EXPECT_EQ(overlay->picTimeSize(), (Size{72, 24}));
  EXPECT_EQ(overlay->innerWidthPixels(), 72);
  EXPECT_EQ(overlay->innerHeightPixels(), 24);
  overlay->present(Bitmap(72, 24, rgb(0, 96, 112)));
  overlay->show();
  overlay->keepAbove(0);  // no taskbar: nothing to do
  EXPECT_TRUE(overlay->visible());
  this->d().pressOverlay(*overlay, MouseButton::Right);
  EXPECT_EQ(events.presses, std::vector<MouseButton>{MouseButton::Right});

  overlay->hide();
  EXPECT_FALSE(overlay->visible());
  this->d().pressOverlay(*overlay, MouseButton::Right);
  EXPECT_EQ(events.presses.size(), 1u) << "a hidden face took a click";

  overlay->show();
  EXPECT_TRUE(overlay->visible());
  this->d().pressOverlay(*overlay, MouseButton::Left);
  EXPECT_EQ(events.presses, (std::vector<MouseButton>{MouseButton::Right, MouseButton::Left}));
  this->d().pumpFor(50);
}

// --- What the overlay keeps of a frame -----------------------------------------------------------

// frmView presents a frame only when it differs from the last one, trusting the window to keep
// showing that one; a window that loses it (picTime made anew at another size) must say so.
TYPED_TEST_P(ToolkitContract, AnOverlayThatLosesItsPictureAsksForTheNextFrame) {
  OverlayPresses events;
  auto overlay = this->shownOverlay(events);
  this->d().pumpFor(50);
  const int before = events.repaintsNeeded;
  // Presenting, showing, time passing and sizes that do not change keep the picture.
  overlay->present(Bitmap(40, 20, rgb(0, 96, 112)));
  overlay->setPicTimeWidth(40);
  overlay->setPicTimeHeight(20);
  this->d().pumpFor(100);
  EXPECT_EQ(events.repaintsNeeded, before);
  overlay->setPicTimeWidth(48);
  EXPECT_EQ(events.repaintsNeeded, before + 1) << "a new size loses the picture";
  overlay->setPicTimeHeight(24);
  EXPECT_EQ(events.repaintsNeeded, before + 2);
  overlay->close();
}

// --- A disabled window --------------------------------------------------------------------------

// frmSetup disables the chooser while a skin loads: clicks on it then reach nothing. The same
// clicks reach it once it is enabled again, so they are clicks that would have counted.
TYPED_TEST_P(ToolkitContract, ADisabledChooserTakesNoClicks) {
  ChooserClicks events;
  auto chooser = this->tk().createChooserWindow(events, textsFor("ru"));
  chooser->setItems({"alpha.qxs", "beta.qxs", "gamma.qxs"});
  chooser->show();
  const auto clickEverything = [&] {
    this->d().clickChooserItem(*chooser, 2);
    this->d().clickChooserCheck(*chooser);
    for (int i = 0; i < 3; ++i) this->d().clickChooserButton(*chooser, i);
  };

  chooser->setEnabled(false);
  EXPECT_FALSE(chooser->enabled());
  clickEverything();
  EXPECT_EQ(events.log, std::vector<std::string>{});
  EXPECT_EQ(chooser->selectedIndex(), std::nullopt);
  EXPECT_TRUE(chooser->checked());  // as it was made

  chooser->setEnabled(true);
  EXPECT_TRUE(chooser->enabled());
  clickEverything();
  EXPECT_EQ(events.log, (std::vector<std::string>{"file1", "check1", "command2 0", "command2 1",
                                                  "command2 2"}));
  EXPECT_EQ(chooser->selectedIndex(), 2);
  EXPECT_FALSE(chooser->checked());
}

// --- The end of the process ---------------------------------------------------------------------

// "Выход" ends the process from a handler: after that no timer ticks and no click reaches a
// handler, whatever else was due.
TYPED_TEST_P(ToolkitContract, NothingRunsAfterTheEndOfTheProcess) {
  bool ended = false;
  int ticks = 0, ticksAfterEnd = 0;
  ChooserClicks events;
  auto chooser = this->tk().createChooserWindow(events, textsFor("ru"));
  chooser->setItems({"alpha.qxs"});
  chooser->show();
  // A second timer falls due together with the one that ends the process.
  auto other = this->tk().createTimer(10, true, [&] { ticksAfterEnd += ended ? 1 : 0; });
  auto ender = this->tk().createTimer(10, true, [&] {
    if (ended) {
      ++ticksAfterEnd;
      return;
    }
    if (++ticks < 3) return;
    ended = true;
    std::fputs("the toolkit is asked to end the process\n", stderr);
    this->tk().endProcess();
  });
  const bool livesOn = this->d().expectProcessEndsIn([&] {
    this->d().pumpUntil(3000, [&] { return ended; });
    this->d().pumpFor(200);
    this->d().clickChooserButton(*chooser, 1);
    this->d().pumpFor(50);
  });
  if (!livesOn) return;
  EXPECT_TRUE(ended);
  EXPECT_EQ(ticksAfterEnd, 0);
  EXPECT_EQ(events.log, std::vector<std::string>{});
}

REGISTER_TYPED_TEST_SUITE_P(ToolkitContract, ATimerTicksWhileAMessageBoxIsOpen,
                            ATimerTicksWhileThePopupMenuIsOpen, AReenabledTimerKeepsItsInterval,
                            EnablingAnEnabledTimerKeepsItsPhase,
                            ThePopupMenuReturnsTheChosenCommand, AChooserHandlerMayCloseTheChooser,
                            TheAboutBoxsOkMayCloseIt, TheOverlaysMouseHandlerMayCloseIt,
                            AFaceOverARectangleTakesTheClicksThereUnlessItIsHidden,
                            AnOverlayThatLosesItsPictureAsksForTheNextFrame,
                            ADisabledChooserTakesNoClicks, NothingRunsAfterTheEndOfTheProcess);

}  // namespace sv::test
