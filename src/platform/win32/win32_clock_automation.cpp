// The UI Automation search on its worker thread, and the hand-over of its answers.
#include "platform/win32/win32_clock_automation.h"

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>

#include "app/clock_automation.h"
#include "core/text_codec.h"

namespace sv::win {

// --- The UI Automation client interfaces --------------------------------------------------------
// mingw-w64 declares the property IDs of UI Automation but not its client interfaces, so the few
// used here are declared in their vtable order (that of UIAutomationClient.idl); a slot that is
// never called is only held open.
namespace uia {

using PropertyId = int;
constexpr PropertyId kBoundingRectangle = 30001;
constexpr PropertyId kName = 30005;
constexpr PropertyId kAutomationId = 30011;
constexpr PropertyId kClassName = 30012;
constexpr int kTreeScopeElement = 0x1;
constexpr int kTreeScopeDescendants = 0x4;

// {FF48DBA4-60EF-4201-AA87-54103EEF594E}
constexpr CLSID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {30CBE57D-D9D0-452A-AB13-7AC5AC4825EE}
constexpr IID kIidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

// Conditions are only passed on as pointers, so none of their own methods are declared.
struct Condition : IUnknown {};

// Only AddProperty and put_TreeScope are called. The slots between them must stay, since a call
// goes by position in the vtable; those after the last one used can be left out.
struct CacheRequest : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AddProperty(PropertyId id) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddPattern(int) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(CacheRequest**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TreeScope(int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TreeScope(int scope) = 0;
};

struct ElementArray;

// FindAllBuildCache and GetCachedPropertyValue are the calls in use. Removing or reordering a
// method before them would send the call to another function, whereas the parameter types of the
// uncalled ones do not matter.
struct Element : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void*) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirst(int, Condition*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAll(int, Condition*, ElementArray**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, Condition*, CacheRequest*,
                                                        Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int scope, Condition* condition,
                                                      CacheRequest* cache,
                                                      ElementArray** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(CacheRequest*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PropertyId, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(PropertyId, BOOL, VARIANT*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(PropertyId id, VARIANT* value) = 0;
};

struct ElementArray : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetElement(int index, Element** element) = 0;
};

struct Automation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements(Element*, Element*, BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void*, void*, BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElement(Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND hwnd, Element** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPoint(POINT, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache(CacheRequest*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache(HWND, CacheRequest*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache(POINT, CacheRequest*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache(CacheRequest*, Element**) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(Condition*, void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(void**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition(Condition**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition(Condition**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition(Condition**) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest(CacheRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(Condition** condition) = 0;
};

// A COM pointer that releases what it holds.
template <typename T>
class Ptr {
 public:
  Ptr() = default;
  ~Ptr() { reset(); }
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what is held before giving out the address, so a pointer used for a second call does
  // not leak its first object, and a failed call that writes nothing leaves it null.
  T** out() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// A VARIANT that is cleared when it goes.
struct Variant {
  VARIANT v;
  // Initialised at once, so that clearing it is valid even when the call meant to fill it failed.
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// A failed read, a value of another type and a null string all give an empty text, so the caller
// cannot tell a missing property from an empty one.
std::string cachedText(Element& e, PropertyId id) {
  Variant value;
  if (FAILED(e.GetCachedPropertyValue(id, &value.v)) || value.v.vt != VT_BSTR || !value.v.bstrVal) {
    return {};
  }
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(value.v.bstrVal),
                                         SysStringLen(value.v.bstrVal)));
}

// BoundingRectangle: left, top, width and height as doubles, in screen pixels.
std::optional<ScreenRect> cachedRect(Element& e) {
  Variant value;
  if (FAILED(e.GetCachedPropertyValue(kBoundingRectangle, &value.v)) ||
      value.v.vt != (VT_ARRAY | VT_R8) || !value.v.parray || SafeArrayGetDim(value.v.parray) != 1) {
    return std::nullopt;
  }
  LONG low = 0, high = -1;
  SafeArrayGetLBound(value.v.parray, 1, &low);
  SafeArrayGetUBound(value.v.parray, 1, &high);
  // The array may start at any index, so the count comes from both bounds: 0 and 3 give 4. If
  // neither bound can be read, the starting values 0 and -1 give 0 and the rectangle is refused.
  if (high - low + 1 != 4) return std::nullopt;
  double r[4] = {};
  for (LONG i = 0; i < 4; ++i) {
    LONG at = low + i;
    if (FAILED(SafeArrayGetElement(value.v.parray, &at, &r[i]))) return std::nullopt;
  }
  const auto pixel = [](double d) {
    // Casting a double outside the 32-bit range is undefined, so it is clamped first: 3000000000.0
    // becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
  };
  // The edges are added up as doubles, where a large left and width cannot overflow an integer. A
  // left of 1800 and a width of 100 give a right edge of 1900.
  const double right = r[0] + r[2], bottom = r[1] + r[3];
  return ScreenRect{pixel(r[0]), pixel(r[1]), pixel(right), pixel(bottom)};
}

// The descendants of one window's element, appended to `out` (up to the bound).
bool readDescendants(Automation& automation, HWND window, std::vector<AutomationElement>& out) {
  // Each failure that returns false comes before the first element is appended, so `out` is then
  // unchanged. True with nothing appended means that the search worked but found no descendants.
  Ptr<Element> root;
  if (!window || FAILED(automation.ElementFromHandle(window, root.out())) || !root) return false;
  Ptr<CacheRequest> cache;
  Ptr<Condition> all;
  if (FAILED(automation.CreateCacheRequest(cache.out())) || !cache ||
      FAILED(automation.CreateTrueCondition(all.out())) || !all) {
    return false;
  }
  // Each property read from the found elements later must be requested here, or its cached read
  // fails. Caching brings the values along with the search instead of asking the shell for each
  // one.
  for (const PropertyId id : {kClassName, kAutomationId, kName, kBoundingRectangle}) {
    if (FAILED(cache->AddProperty(id))) return false;
  }
  // The scope is relative to each element found: its own properties are cached, not those of its
  // children, which the search finds as elements of their own.
  cache->put_TreeScope(kTreeScopeElement);
  Ptr<ElementArray> found;
  if (FAILED(root->FindAllBuildCache(kTreeScopeDescendants, all.get(), cache.get(), found.out())) ||
      !found) {
    return false;
  }
  int length = 0;
  if (FAILED(found->get_Length(&length))) return false;
  // The bound applies to the whole of `out`, so a second window read into the same list only gets
  // the room that the first one left.
  for (int i = 0; i < length && out.size() < kMaxAutomationElements; ++i) {
    Ptr<Element> e;
    // One element that cannot be fetched is passed over; the others are still of use.
    if (FAILED(found->GetElement(i, e.out())) || !e) continue;
    out.push_back(AutomationElement{cachedText(*e, kClassName), cachedText(*e, kAutomationId),
                                    cachedText(*e, kName), cachedRect(*e)});
  }
  return true;
}

}  // namespace uia

std::optional<std::vector<AutomationElement>> uiAutomationElements(
    const ClockAutomationRequest& request) {
  // COM must be initialised on the calling thread; work() does this before its loop.
  uia::Ptr<uia::Automation> automation;
  if (FAILED(CoCreateInstance(uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                              uia::kIidIUIAutomation,
                              reinterpret_cast<void**>(automation.out()))) ||
      !automation) {
    return std::nullopt;
  }
  std::vector<AutomationElement> elements;
  const bool fromRoot =
      uia::readDescendants(*automation, reinterpret_cast<HWND>(request.root), elements);
  // Where the bridge's own elements show no time, the clock may hang below the taskbar itself.
  bool fromTaskbar = false;
  // The second read appends to the same list, behind the root's elements. It is left out when both
  // handles are equal, as it would only repeat the first.
  if (request.taskbar != request.root &&
      pickClockElement(elements, clockTimeTexts()).outcome != AutomationOutcome::Found) {
    fromTaskbar =
        uia::readDescendants(*automation, reinterpret_cast<HWND>(request.taskbar), elements);
  }
  // No value means that neither window could be read, which the worker reports as Failed. An empty
  // list is a successful read and goes on to pickClockElement.
  if (!fromRoot && !fromTaskbar) return std::nullopt;
  return elements;
}

// Gives the time of the current minute and of the one before, as the user's locale writes it
// without seconds. At 14:05:00 a clock that has not turned yet still shows 14:04, and that text is
// listed too. A minute that cannot be converted is left out, so the list may be empty.
std::vector<std::string> clockTimeTexts() {
  std::vector<std::string> texts;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  for (int minutesAgo = 0; minutesAgo < 2; ++minutesAgo) {
    ULARGE_INTEGER then = t;
    // FILETIME counts units of 100 ns, 10,000,000 to the second, so one minute back is 600,000,000
    // units.
    then.QuadPart -= static_cast<ULONGLONG>(minutesAgo) * 60ull * 10'000'000ull;
    FILETIME utc{then.LowPart, then.HighPart}, local{};
    SYSTEMTIME st{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) continue;
    wchar_t text[64] = {};
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, text, 64);
    // The returned length includes the closing null: "14:05" gives 6, of which 5 characters are
    // kept. 0 is a failure and 1 an empty text.
    if (n > 1) {
      texts.push_back(utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text),
                                                      static_cast<std::size_t>(n - 1))));
    }
  }
  return texts;
}

// --- The worker --------------------------------------------------------------------------------

// The lock and the conditions are the system's slim ones: unlike a std::mutex of this runtime,
// they never make a kernel object, not even the first time two threads meet at the lock.
struct Win32ClockAutomation::Shared {
  // Guards queue, done, stop and finished. The source, owner and message are set before the worker
  // starts and only read afterwards, so they need no lock.
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
  std::deque<std::pair<ClockAutomationRequest, std::int64_t>> queue;  // with its deadline
  std::vector<std::pair<NativeWindow, ClockAutomationAnswer>> done;
  bool stop = false;
  bool finished = false;
  CONDITION_VARIABLE finishedCv = CONDITION_VARIABLE_INIT;
  ElementSource source;
  HWND owner = nullptr;
  UINT message = 0;
};

namespace {

std::int64_t nowMs() {
  // The 64-bit tick count does not wrap after 49.7 days as the 32-bit one does, and it is the same
  // for both threads, so a deadline set on one can be tested on the other.
  return static_cast<std::int64_t>(GetTickCount64());
}

class Locked {
 public:
  // A slim lock is not recursive: a thread that already holds it must not make a second Locked on
  // it.
  explicit Locked(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Locked() { ReleaseSRWLockExclusive(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  // Waits on `condition` until `done` holds or `ms` milliseconds have passed; true when it holds.
  template <typename Done>
  bool waitFor(CONDITION_VARIABLE& condition, Done done, DWORD ms = INFINITE) {
    // The end is fixed once, so wake-ups that come too early do not lengthen the wait.
    const std::int64_t until = ms == INFINITE ? 0 : nowMs() + ms;
    while (!done()) {
      DWORD wait = INFINITE;
      if (ms != INFINITE) {
        const std::int64_t left = until - nowMs();
        if (left <= 0) return false;
        wait = static_cast<DWORD>(left);
      }
      // Frees the lock while asleep and takes it again before returning. It can wake without
      // cause, so the loop tests the condition each time and ignores the result.
      SleepConditionVariableSRW(&condition, &lock_, wait, 0);
    }
    return true;
  }

 private:
  SRWLOCK& lock_;
};

// The thread keeps its own copy of the shared pointer, so the state outlives a
// Win32ClockAutomation that is destroyed during a search.
void work(const std::shared_ptr<Win32ClockAutomation::Shared>& shared) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  for (;;) {
    ClockAutomationRequest request;
    bool expired = false;
    {
      Locked lock(shared->lock);
      lock.waitFor(shared->wake, [&] { return shared->stop || !shared->queue.empty(); });
      // Stop comes before the queue, so requests still waiting are dropped. Leaving the block
      // frees the lock, which is taken again after the loop.
      if (shared->stop) break;
      const auto [next, deadline] = shared->queue.front();
      shared->queue.pop_front();
      request = next;
      // A request that waited out its time behind a search that blocked has been answered
      // TimedOut already: it is only handed back, so that its taskbar may be asked again.
      expired = nowMs() >= deadline;
    }
    ClockAutomationAnswer answer;
    answer.outcome = AutomationOutcome::TimedOut;
    if (!expired) {
      // The search runs without the lock, so the owner can queue requests and collect answers
      // while it blocks.
      const std::optional<std::vector<AutomationElement>> elements =
          shared->source ? shared->source(request) : uiAutomationElements(request);
      if (elements) {
        answer = pickClockElement(*elements, clockTimeTexts());
      } else {
        answer.outcome = AutomationOutcome::Failed;
      }
    }
    {
      const Locked lock(shared->lock);
      // Stop may have been set during the search; the result is then dropped and no message is
      // posted.
      if (shared->stop) break;
      shared->done.emplace_back(request.taskbar, std::move(answer));
    }
    // The message carries no data. One deliverAnswers() call takes everything in `done`, so a
    // later message may find it empty.
    PostMessageW(shared->owner, shared->message, 0, 0);
  }
  // Each successful CoInitializeEx needs its counterpart, a failed one must have none. It comes
  // before `finished` is set, so the destructor's wait covers it too.
  if (SUCCEEDED(com)) CoUninitialize();
  const Locked lock(shared->lock);
  shared->finished = true;
  WakeAllConditionVariable(&shared->finishedCv);
}

}  // namespace

Win32ClockAutomation::Win32ClockAutomation(HWND owner, UINT answerMessage,
                                           std::unique_ptr<Timer> timeLimits, ElementSource source)
    : owner_(owner),
      answerMessage_(answerMessage),
      timeLimits_(std::move(timeLimits)),
      shared_(std::make_shared<Shared>()) {
  shared_->source = std::move(source);
  shared_->owner = owner;
  shared_->message = answerMessage;
}

Win32ClockAutomation::~Win32ClockAutomation() {
  // Without a first request there is no worker to stop, and waiting for it would only use up the
  // time limit.
  if (!started_) return;
  Locked lock(shared_->lock);
  shared_->stop = true;
  WakeAllConditionVariable(&shared_->wake);
  // A search blocked inside the shell is not waited for long: the worker holds its own share of
  // the state and ends by itself once the search returns.
  lock.waitFor(shared_->finishedCv, [&] { return shared_->finished; }, 500);
}

void Win32ClockAutomation::setAnswerHandler(
    std::function<void(NativeWindow taskbar, ClockAutomationAnswer answer)> handler) {
  handler_ = std::move(handler);
}

void Win32ClockAutomation::requestClock(const ClockAutomationRequest& request) {
  // A taskbar whose search has timed out but not come back still counts as running, so repeated
  // requests cannot pile up behind a blocked shell.
  const bool running = std::any_of(pending_.begin(), pending_.end(),
                                   [&](const Pending& p) { return p.taskbar == request.taskbar; });
  if (running || !request.taskbar) return;
  if (!started_) {
    // The worker starts with the first search: a shell without a Windows 11 taskbar never needs
    // one.
    std::thread(work, shared_).detach();
    started_ = true;
  }
  // The same deadline goes to the pending list and to the queue, so both sides agree on when the
  // request has expired.
  const std::int64_t deadline = nowMs() + kTimeLimitMs;
  // The worker never touches pending_, which is why it is changed outside the lock.
  pending_.push_back(Pending{request.taskbar, deadline, false});
  {
    const Locked lock(shared_->lock);
    shared_->queue.emplace_back(request, deadline);
  }
  WakeConditionVariable(&shared_->wake);
  // A blocked search posts no message, so its time limit needs a wake-up of its own.
  if (timeLimits_) timeLimits_->setEnabled(true);
}

// Gives each accepted request at most one answer. With a deadline of 5000, a call at 5200 without
// a result answers TimedOut and keeps the entry; a result at 9000 then removes the entry and is
// dropped as late.
void Win32ClockAutomation::deliverAnswers() {
  std::vector<std::pair<NativeWindow, ClockAutomationAnswer>> done;
  {
    const Locked lock(shared_->lock);
    done.swap(shared_->done);
  }
  std::vector<std::pair<NativeWindow, ClockAutomationAnswer>> answers;
  for (auto& [taskbar, answer] : done) {
    const auto p = std::find_if(pending_.begin(), pending_.end(),
                                [&](const Pending& e) { return e.taskbar == taskbar; });
    if (p == pending_.end()) continue;
    // Read before the erase, which makes the iterator invalid.
    const bool late = p->timedOut;
    pending_.erase(p);
    if (!late) answers.emplace_back(taskbar, std::move(answer));
  }
  const std::int64_t now = nowMs();
  // Results were matched first, so one that finished past its deadline is still delivered if no
  // earlier call had marked it as timed out.
  for (Pending& p : pending_) {
    if (p.timedOut || now < p.deadline) continue;
    p.timedOut = true;
    answers.emplace_back(p.taskbar, ClockAutomationAnswer{AutomationOutcome::TimedOut, {}, {}});
  }
  // A timed-out search stays listed until the worker is done with it: one search at a time.
  const bool waiting =
      std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.timedOut; });
  if (timeLimits_ && !waiting) timeLimits_->setEnabled(false);
  // The handler may ask again, which changes pending_: it runs last.
  const auto handler = handler_;
  for (auto& [taskbar, answer] : answers) {
    if (handler) handler(taskbar, std::move(answer));
  }
}

}  // namespace sv::win
