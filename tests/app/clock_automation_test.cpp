// Which element of a UI Automation search is the clock, and when a taskbar is searched again.
#include "app/clock_automation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sv {
namespace {

const std::string kLrm = "\xE2\x80\x8E", kRlm = "\xE2\x80\x8F";
const std::string kNarrowNbsp = "\xE2\x80\xAF", kNbsp = "\xC2\xA0";

TEST(ClockAutomation, MatchesTheTimeTextAsTheShellWritesIt) {
  struct Row {
    std::string name;
    std::vector<std::string> times;
    bool shows;
  };
  const Row rows[] = {
      {kLrm + "12:34" + kRlm + " " + kLrm + "05.06.2024" + kLrm, {"12:34"}, true},
      {"12:34" + kNarrowNbsp + "PM", {"12:34 PM"}, true},
      {"12:34 PM", {"12:34" + kNbsp + "PM"}, true},
      {kLrm + "1" + kLrm + ":05", {"1:05"}, true},  // a mark inside the number
      {"11:05", {"1:05"}, false},                   // not the end of another number
      {"1:050", {"1:05"}, false},
      {"Meeting at 11:05, now 1:05", {"1:05"}, true},  // a later occurrence stands alone
      {"9:41", {"9:40", "9:41"}, true},                // a minute ago, or now
      {"9:41", {"9:40"}, false},
      {"anything", {""}, false},  // an empty time text never matches
      {"", {"9:41"}, false},
      {"\xE2\x80", {"\xE2\x80"}, true},  // a cut sequence is compared as bytes
  };
  for (const Row& r : rows) {
    EXPECT_EQ(showsTime(r.name, r.times), r.shows) << r.name;
  }
}

AutomationElement element(std::string cls, std::string name, std::optional<ScreenRect> rect) {
  return AutomationElement{std::move(cls), "", std::move(name), rect};
}

TEST(ClockAutomation, PicksTheElementThatShowsTheTime) {
  const ScreenRect a{1, 1, 11, 11}, b{2, 2, 12, 12}, c{3, 3, 13, 13};
  struct Row {
    const char* what;
    std::vector<AutomationElement> elements;
    AutomationOutcome outcome;
    ScreenRect clock;
  };
  const Row rows[] = {
      {"the time text's own element first",
       {element("Other", "12:34", a), element(std::string(kOmniButtonClass), "12:34 5.6.2024", b),
        element(std::string(kDateTimeContentClass), "12:34", c)},
       AutomationOutcome::Found,
       c},
      {"the date and time button before any other",
       {element("Other", "12:34", a), element(std::string(kOmniButtonClass), "12:34", b)},
       AutomationOutcome::Found,
       b},
      {"the first of equals",
       {element("Other", "12:34", a), element("Another", "12:34", b)},
       AutomationOutcome::Found,
       a},
      {"a known class that does not show the time is not the clock",
       {element(std::string(kDateTimeContentClass), "", a),
        element(std::string(kOmniButtonClass), "Notifications", b)},
       AutomationOutcome::NotFound,
       {}},
      {"no rectangle, or an empty or inverted one, is no clock",
       {element(std::string(kDateTimeContentClass), "12:34", std::nullopt),
        element(std::string(kOmniButtonClass), "12:34", ScreenRect{5, 5, 5, 9}),
        element("Other", "12:34", ScreenRect{9, 9, 1, 1}), element("Last", "12:34", c)},
       AutomationOutcome::Found,
       c},
      {"nothing met", {}, AutomationOutcome::NotFound, {}},
  };
  for (const Row& r : rows) {
    const ClockAutomationAnswer answer = pickClockElement(r.elements, {"12:34"});
    EXPECT_EQ(answer.outcome, r.outcome) << r.what;
    EXPECT_EQ(answer.clock, r.clock) << r.what;
    EXPECT_TRUE(answer.elements == r.elements) << r.what;  // kept for the report
  }
}

ClockAutomationAnswer answer(AutomationOutcome outcome) {
  ClockAutomationAnswer a;
  a.outcome = outcome;
  return a;
}

TEST(ClockAutomation, AsksEachTaskbarAgainOnlySlowly) {
  AutomationAnswers answers;
  constexpr NativeWindow bar = 7, other = 8;
  EXPECT_TRUE(answers.due(bar, 0));
  EXPECT_EQ(answers.find(bar), nullptr);

  // One search at a time, given up if it never answers.
  answers.markRequested(bar, 1'000);
  EXPECT_FALSE(answers.due(bar, 1'000 + AutomationAnswers::kGiveUpMs - 1));
  EXPECT_TRUE(answers.due(bar, 1'000 + AutomationAnswers::kGiveUpMs));
  EXPECT_TRUE(answers.due(other, 1'000));

  // A found clock is asked again after the refresh period.
  answers.store(bar, answer(AutomationOutcome::Found), 2'000);
  ASSERT_NE(answers.find(bar), nullptr);
  EXPECT_EQ(answers.find(bar)->outcome, AutomationOutcome::Found);
  EXPECT_FALSE(answers.due(bar, 2'000 + AutomationAnswers::kRefreshMs - 1));
  EXPECT_TRUE(answers.due(bar, 2'000 + AutomationAnswers::kRefreshMs));

  // A failure or a time-out waits longer.
  for (const AutomationOutcome o : {AutomationOutcome::Failed, AutomationOutcome::TimedOut}) {
    answers.store(bar, answer(o), 10'000);
    EXPECT_FALSE(answers.due(bar, 10'000 + AutomationAnswers::kRefreshMs));
    EXPECT_FALSE(answers.due(bar, 10'000 + AutomationAnswers::kRetryMs - 1));
    EXPECT_TRUE(answers.due(bar, 10'000 + AutomationAnswers::kRetryMs));
  }

  // A shell event asks again at once, but not while a search runs; the old answer stays.
  answers.store(bar, answer(AutomationOutcome::Found), 50'000);
  answers.invalidate(bar);
  EXPECT_TRUE(answers.due(bar, 50'001));
  EXPECT_NE(answers.find(bar), nullptr);
  answers.markRequested(bar, 50'001);
  EXPECT_FALSE(answers.due(bar, 50'002));
  answers.store(bar, answer(AutomationOutcome::NotFound), 50'003);
  EXPECT_FALSE(answers.due(bar, 50'004));

  // A clock that went backwards counts as long ago.
  EXPECT_TRUE(answers.due(bar, 0));

  // A taskbar that is gone is forgotten.
  answers.store(other, answer(AutomationOutcome::Found), 50'000);
  answers.keepOnly({other});
  EXPECT_EQ(answers.find(bar), nullptr);
  EXPECT_NE(answers.find(other), nullptr);
}

}  // namespace
}  // namespace sv
