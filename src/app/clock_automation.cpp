// Picking the clock among the elements of a UI Automation search, and the answers kept between
// searches.
#include "app/clock_automation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace sv {

namespace {

// Three-byte UTF-8 sequences of the marks that the shell and the time formats put around
// numbers; they are dropped.
constexpr std::array<std::string_view, 12> kDroppedMarks = {
    "\xE2\x80\x8B",  // zero width space
    "\xE2\x80\x8E",  // left-to-right mark
    "\xE2\x80\x8F",  // right-to-left mark
    "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD",
    "\xE2\x80\xAE",  // embeddings and overrides
    "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8",
    "\xE2\x81\xA9",  // isolates
};
// Spaces that become a plain space.
constexpr std::array<std::string_view, 4> kOddSpaces = {
    "\xC2\xA0",      // no-break space
    "\xE2\x80\xAF",  // narrow no-break space
    "\xE2\x80\x89",  // thin space
    "\xE2\x80\x87",  // figure space
};

// Compares against ASCII only, so the bytes of multi-byte UTF-8 characters do not count as digits,
// whatever the locale or the sign of char.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool hasArea(const ScreenRect& r) {
  return std::int64_t{r.right} > r.left && std::int64_t{r.bottom} > r.top;
}

// Lower is taken first.
int classRank(std::string_view className) {
  if (className == kDateTimeContentClass) return 0;
  if (className == kOmniButtonClass) return 1;
  return 2;
}

}  // namespace

// Copies the text byte by byte, dropping the marks and turning odd spaces into plain ones, so that
// a name and a time text written with different invisible characters compare equal. A sequence cut
// off at the end of the text matches nothing and is copied as it is.
std::string normaliseClockText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const auto startsWith = [&](std::string_view s) { return rest.substr(0, s.size()) == s; };
    if (std::any_of(kDroppedMarks.begin(), kDroppedMarks.end(), startsWith)) {
      // Every entry of kDroppedMarks is three bytes long; the odd spaces are two or three, hence
      // size() there.
      i += 3;
      continue;
    }
    const auto space = std::find_if(kOddSpaces.begin(), kOddSpaces.end(), startsWith);
    if (space != kOddSpaces.end()) {
      out.push_back(' ');
      i += space->size();
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// A time counts only where it is not part of a longer number: "1:23" is refused inside "11:23",
// because a digit stands right before its first digit, but accepted in "Clock 1:23".
bool showsTime(std::string_view name, const std::vector<std::string>& timeTexts) {
  const std::string haystack = normaliseClockText(name);
  for (const std::string& time : timeTexts) {
    const std::string needle = normaliseClockText(time);
    // An empty needle would be found at the start of any name, and has no last character for the
    // digit test.
    if (needle.empty()) continue;
    // A refused match does not end the search: in "11:23 1:23" the needle "1:23" fails at 1 and is
    // accepted at 6.
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
      const std::size_t end = at + needle.size();
      const bool digitBefore = at > 0 && isDigit(haystack[at - 1]) && isDigit(needle.front());
      const bool digitAfter =
          end < haystack.size() && isDigit(haystack[end]) && isDigit(needle.back());
      if (!digitBefore && !digitAfter) return true;
    }
  }
  return false;
}

ClockAutomationAnswer pickClockElement(std::vector<AutomationElement> elements,
                                       const std::vector<std::string>& timeTexts) {
  ClockAutomationAnswer answer;
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const AutomationElement& e = elements[i];
    if (!e.rect || !hasArea(*e.rect) || !showsTime(e.name, timeTexts)) continue;
    // Strictly lower, so among elements of equal rank the first one in the search order wins.
    if (!best || classRank(e.className) < classRank(elements[*best].className)) best = i;
  }
  if (best) {
    answer.outcome = AutomationOutcome::Found;
    answer.clock = *elements[*best].rect;
  }
  // Moved only now, because the loop and the chosen rectangle read the elements through `best`.
  answer.elements = std::move(elements);
  return answer;
}

// --- AutomationAnswers ---------------------------------------------------------------------------

namespace {
template <class Entries>
auto* findEntry(Entries& entries, NativeWindow taskbar) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const auto& e) { return e.taskbar == taskbar; });
  return it == entries.end() ? nullptr : &*it;
}
}  // namespace

const AutomationAnswers::Entry* AutomationAnswers::entry(NativeWindow taskbar) const {
  return findEntry(entries_, taskbar);
}

AutomationAnswers::Entry* AutomationAnswers::entry(NativeWindow taskbar) {
  return findEntry(entries_, taskbar);
}

// Entries are added only here and after a failed lookup, which keeps them to one per taskbar.
AutomationAnswers::Entry& AutomationAnswers::entryFor(NativeWindow taskbar) {
  if (Entry* e = entry(taskbar)) return *e;
  entries_.push_back(Entry{});
  entries_.back().taskbar = taskbar;
  return entries_.back();
}

// An earlier answer is still returned while a new search is pending or after invalidate; null
// means that none has been stored yet.
const ClockAutomationAnswer* AutomationAnswers::find(NativeWindow taskbar) const {
  const Entry* e = entry(taskbar);
  return e && e->answered ? &e->answer : nullptr;
}

bool AutomationAnswers::due(NativeWindow taskbar, std::int64_t nowMs) const {
  const Entry* e = entry(taskbar);
  if (!e) return true;
  // A clock that runs backwards (a test, a changed clock) counts as "long ago".
  const auto since = [&](std::int64_t t) { return nowMs < t ? kGiveUpMs : nowMs - t; };
  // A pending request holds back another one, even for a stale answer, until kGiveUpMs has passed;
  // then a lost search no longer blocks the taskbar.
  if (e->pending && since(e->requestedAt) < kGiveUpMs) return false;
  if (!e->answered || e->stale) return true;
  const bool failed = e->answer.outcome == AutomationOutcome::Failed ||
                      e->answer.outcome == AutomationOutcome::TimedOut;
  // Only Failed and TimedOut use the retry interval; a search that ended without finding a clock
  // waits for the ordinary refresh.
  return since(e->answeredAt) >= (failed ? kRetryMs : kRefreshMs);
}

void AutomationAnswers::markRequested(NativeWindow taskbar, std::int64_t nowMs) {
  Entry& e = entryFor(taskbar);
  e.pending = true;
  e.requestedAt = nowMs;
  // Cleared at the request and not in store, so an invalidate that arrives during the search
  // survives its answer and makes the taskbar due again.
  e.stale = false;
}

void AutomationAnswers::store(NativeWindow taskbar, ClockAutomationAnswer answer,
                              std::int64_t nowMs) {
  Entry& e = entryFor(taskbar);
  e.answered = true;
  e.answer = std::move(answer);
  e.answeredAt = nowMs;
  e.pending = false;
}

void AutomationAnswers::invalidate(NativeWindow taskbar) {
  // A taskbar without an entry needs no mark, since due already returns true for it.
  if (Entry* e = entry(taskbar)) e->stale = true;
}

void AutomationAnswers::keepOnly(const std::vector<NativeWindow>& taskbars) {
  // Pending requests go with their entries; an answer stored later for a removed taskbar creates
  // its entry again, until the next call here.
  std::erase_if(entries_, [&](const Entry& e) {
    return std::find(taskbars.begin(), taskbars.end(), e.taskbar) == taskbars.end();
  });
}

}  // namespace sv
