// The portable half of the UI Automation search for a clock that has no window: which element
// met by a search is the clock, and the answers kept between searches. The platform collects the
// elements on its worker thread and calls pickClockElement there (it touches no shared state);
// the UI thread keeps the answers in AutomationAnswers, which the taskbar locator reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_tree.h"

namespace sv {

// The XAML types that public styling guides name for the taskbar's time: the time text itself,
// and the button that holds the date and time. Neither is trusted alone: the element must also
// show the time.
inline constexpr std::string_view kDateTimeContentClass = "SystemTray.DateTimeIconContent";
inline constexpr std::string_view kOmniButtonClass = "SystemTray.OmniButton";

// A name as it is compared with a time text: the invisible direction marks and isolates that
// the shell puts around numbers are dropped, and no-break and thin spaces become plain spaces.
std::string normaliseClockText(std::string_view text);

// Whether a name shows one of the time texts: the normalised text occurs in the normalised name
// with no digit directly before or after it (so "1:05" is not found in "11:05").
bool showsTime(std::string_view name, const std::vector<std::string>& timeTexts);

// The answer of a search that met `elements`: Found with the rectangle of the first element that
// shows one of the time texts (the system's short time for now, and for a minute ago, made by
// the platform) and has a non-empty rectangle, taking an element of kDateTimeContentClass before
// one of kOmniButtonClass before any other; NotFound when none does. The elements are kept in
// the answer for the report.
ClockAutomationAnswer pickClockElement(std::vector<AutomationElement> elements,
                                       const std::vector<std::string>& timeTexts);

// The last answer for each taskbar, and when to ask again. A search can block for seconds, so a
// taskbar is asked at most every kRefreshMs (kRetryMs after a failure or a time-out), or sooner
// after invalidate(); one search at a time per taskbar, and a search that never answers is given
// up after kGiveUpMs. Times are milliseconds of any monotonic clock.
class AutomationAnswers {
 public:
  static constexpr std::int64_t kRefreshMs = 5'000;
  static constexpr std::int64_t kRetryMs = 30'000;
  static constexpr std::int64_t kGiveUpMs = 60'000;

  // The last answer that arrived for the taskbar; null when none has.
  const ClockAutomationAnswer* find(NativeWindow taskbar) const;
  // Whether to start a search for the taskbar now.
  bool due(NativeWindow taskbar, std::int64_t nowMs) const;
  void markRequested(NativeWindow taskbar, std::int64_t nowMs);
  void store(NativeWindow taskbar, ClockAutomationAnswer answer, std::int64_t nowMs);
  // The shell moved or rebuilt the taskbar: the next check asks again (the answer is kept until
  // the new one arrives).
  void invalidate(NativeWindow taskbar);
  // Forgets every taskbar that is not listed: a window that is gone may give its handle to a
  // new one.
  void keepOnly(const std::vector<NativeWindow>& taskbars);

 private:
  struct Entry {
    NativeWindow taskbar = 0;
    bool answered = false;
    ClockAutomationAnswer answer;
    std::int64_t answeredAt = 0;
    bool pending = false;
    std::int64_t requestedAt = 0;
    bool stale = false;
  };
  const Entry* entry(NativeWindow taskbar) const;
  Entry* entry(NativeWindow taskbar);
  Entry& entryFor(NativeWindow taskbar);

  std::vector<Entry> entries_;
};

}  // namespace sv
