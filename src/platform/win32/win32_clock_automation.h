// The UI Automation search for a clock that has no window (a Windows 11 taskbar's XAML clock), on
// a worker thread of its own: the UI thread hands a request over and returns at once; the worker
// reads the elements of the taskbar's clock area (IUIAutomation, COM in the multithreaded
// apartment), picks the one that shows the time (app/clock_automation.h) and posts the answer to
// the owner window, which hands it to the logic from the event loop. A search that has not
// answered within kTimeLimitMs is answered TimedOut; what it finds later is dropped. A system
// without UI Automation, or one that gives nothing (this Wine), answers Failed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace sv::win {

// Reads the elements that a search meets, on the worker thread: none when the search failed.
// The program's is the UI Automation search (uiAutomationElements); a stand-in shell gives its own.
using ElementSource =
    std::function<std::optional<std::vector<AutomationElement>>(const ClockAutomationRequest&)>;

// The most elements one search reads.
inline constexpr std::size_t kMaxAutomationElements = 1024;

// The UI Automation search: the descendants of the request's root window (and of the taskbar,
// when the root's hold no clock), each with its class name, AutomationId, name and rectangle,
// read in one cached request. Runs on a thread that has joined the multithreaded apartment.
std::optional<std::vector<AutomationElement>> uiAutomationElements(
    const ClockAutomationRequest& request);

// The texts a clock element's name is matched against: the user's short time (no seconds) for
// now and for a minute ago, so that a name read just before the minute changed still counts.
std::vector<std::string> clockTimeTexts();

class Win32ClockAutomation final : public ClockAutomation {
 public:
  static constexpr std::int64_t kTimeLimitMs = 2000;

  // Answers arrive as `answerMessage` posted to `owner`, whose handler calls deliverAnswers;
  // `timeLimits` is a timer of the event loop that calls it too while a search runs. An empty
  // source is the UI Automation search.
  Win32ClockAutomation(HWND owner, UINT answerMessage, std::unique_ptr<Timer> timeLimits,
                       ElementSource source);
  ~Win32ClockAutomation() override;
  Win32ClockAutomation(const Win32ClockAutomation&) = delete;
  Win32ClockAutomation& operator=(const Win32ClockAutomation&) = delete;

  void requestClock(const ClockAutomationRequest& request) override;
  void setAnswerHandler(
      std::function<void(NativeWindow taskbar, ClockAutomationAnswer answer)> handler) override;

  // Hands the finished answers to the handler, and TimedOut for every search past its limit.
  void deliverAnswers();

  struct Shared;

 private:
  struct Pending {
    NativeWindow taskbar = 0;
    std::int64_t deadline = 0;
    bool timedOut = false;  // answered TimedOut already; a late answer is dropped
  };

  HWND owner_;
  UINT answerMessage_;
  std::unique_ptr<Timer> timeLimits_;
  std::shared_ptr<Shared> shared_;
  bool started_ = false;
  std::vector<Pending> pending_;
  std::function<void(NativeWindow, ClockAutomationAnswer)> handler_;
};

}  // namespace sv::win
