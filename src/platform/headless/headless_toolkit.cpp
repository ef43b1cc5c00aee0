/*
 * Stands in for a desktop in memory, so that the program can be driven step by step and its
 * effects read back. Time is virtual: advance() moves it from tick to tick and runs the handlers
 * on the caller's stack, while suspend() jumps over a span without running them. The windows keep
 * the state they are given and write notable changes to the toolkit's log; their click and press
 * methods call the event interfaces passed in at creation. Callers own the windows, and the
 * toolkit keeps plain pointers to them. Once endProcess() has run, user input and shell changes
 * are no longer delivered.
 */
#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace sv {

// --- Timers --------------------------------------------------------------------------------

struct HeadlessToolkit::TimerState {
  int intervalMs = 0;
  bool enabled = false;
  // Cleared when the handle is destroyed. The toolkit's list shares this state, and advance()
  // sweeps out dead entries before it picks a tick.
  bool alive = true;
  // The virtual time of the next tick. It counts only while the timer is enabled, and enabling a
  // stopped timer sets it anew.
  long long dueMs = 0;
  std::function<void()> onTick;
};

// The caller's handle on a timer; the schedule lives in the shared TimerState. The toolkit is held
// by reference and must outlive the handle.
class HeadlessToolkit::HeadlessTimer final : public Timer {
 public:
  HeadlessTimer(HeadlessToolkit& tk, std::shared_ptr<TimerState> state)
      : tk_(tk), state_(std::move(state)) {}
  // Only marks the state and leaves the list alone, so a handler may destroy its own timer while
  // advance() is running it.
  ~HeadlessTimer() override { state_->alive = false; }

  void setEnabled(bool enabled) override {
    if (enabled != state_->enabled) {
      tk_.note("timer " + std::to_string(state_->intervalMs) + " ms " +
               (enabled ? "enabled" : "disabled"));
    }
    // Enabling a running timer again keeps its schedule. A stopped 1000 ms timer enabled at 400 is
    // due at 1400, and a second call at 900 leaves it at 1400.
    if (enabled && !state_->enabled) state_->dueMs = tk_.nowMs_ + state_->intervalMs;
    state_->enabled = enabled;
  }
  bool enabled() const override { return state_->enabled; }
  // Moves just the coming tick, starting the timer if it was stopped; after that tick advance()
  // returns to the normal interval.
  void setNextTick(int ms) override {
    if (!state_->enabled) {
      tk_.note("timer " + std::to_string(state_->intervalMs) + " ms enabled");
    }
    state_->enabled = true;
    // At least 1 ms ahead: a handler asking for 0 on every tick would otherwise hold advance() at
    // one instant for ever.
    state_->dueMs = tk_.nowMs_ + std::max(1, ms);
  }

 private:
  HeadlessToolkit& tk_;
  std::shared_ptr<TimerState> state_;
};

HeadlessToolkit::HeadlessToolkit(HeadlessOptions options) : options_(options) {
  shell_.setTree(classicShellTree(options_.trayClock));
}

HeadlessToolkit::~HeadlessToolkit() = default;

std::unique_ptr<Timer> HeadlessToolkit::createTimer(int intervalMs, bool enabled,
                                                    std::function<void()> onTick) {
  auto state = std::make_shared<TimerState>();
  // An interval of 0 would make the timer due again at the same instant, and the loop in advance()
  // would not end.
  state->intervalMs = std::max(1, intervalMs);
  state->enabled = enabled;
  state->dueMs = nowMs_ + state->intervalMs;
  state->onTick = std::move(onTick);
  timers_.push_back(state);
  return std::make_unique<HeadlessTimer>(*this, std::move(state));
}

// No handler runs in here; the ticks wait for the next advance(). A 1000 ms timer due at 1000 and
// suspended from 0 to 5000 ticks once in a following advance(0), then is due at 6000.
void HeadlessToolkit::suspend(int ms) {
  const long long resume = nowMs_ + std::max(0, ms);
  // Every timer that falls due meanwhile comes due at the wake-up, once.
  for (const auto& t : timers_) {
    if (t->dueMs <= resume) t->dueMs = resume;
  }
  nowMs_ = resume;
}

// Runs the ticks in order of their due times. From 0, with timers of 300 and 500 ms, advance(1000)
// ticks at 300, 500, 600, 900 and 1000.
void HeadlessToolkit::advance(int ms) {
  const long long target = nowMs_ + std::max(0, ms);
  // Checked before each tick, so a handler that ends the process stops the loop and the time stays
  // where it was.
  while (!ended_) {
    // The earliest due timer; on a tie the one created first. A handler may create or drop
    // timers, or advance time itself from inside a message box.
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
    // A shared reference of its own: a nested advance() may erase the entry from the list while
    // this tick is still running.
    std::shared_ptr<TimerState> next;
    for (const auto& t : timers_) {
      if (t->enabled && t->dueMs <= target && (!next || t->dueMs < next->dueMs)) next = t;
    }
    if (!next) break;
    nowMs_ = std::max(nowMs_, next->dueMs);
    // Set before the handler runs, so that its own setNextTick() or setEnabled() has the last word
    // and a nested advance() does not run this tick again.
    next->dueMs = nowMs_ + next->intervalMs;
    auto tick = next->onTick;  // the timer may be dropped while it ticks
    // Counts instants, not ticks: two timers due at the same millisecond make one wake-up.
    if (nowMs_ != lastWakeMs_) ++wakeUps_;
    lastWakeMs_ = nowMs_;
    tick();
  }
  // A handler may have advanced further than this call's target. If advance(100) from 0 ticks at
  // 50 and the handler calls advance(200), the time is 250 and must not fall back to 100.
  if (!ended_) nowMs_ = std::max(nowMs_, target);
}

// --- Modal boxes, the menu, processes -----------------------------------------------------------

MessageAnswer HeadlessToolkit::showMessage(const MessageSpec& message) {
  if (ended_) return MessageAnswer::Ok;
  messages_.push_back(message);
  log_.push_back("message " + message.title);
  if (onMessage) return onMessage(message);
  // With no handler set, a yes/no question is declined and other boxes are acknowledged.
  return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

std::optional<MenuChoice> HeadlessToolkit::popupMenu(const PopupMenu& menu) {
  if (ended_) return std::nullopt;
  menus_.push_back(menu);
  log_.push_back("menu");
  // Without a handler the menu yields no choice, the same result as after the process has ended.
  return onPopupMenu ? onPopupMenu(menu) : std::nullopt;
}

void HeadlessToolkit::startProgram(const SystemProgram& program) {
  if (ended_) return;
  programs_.push_back(program);
}

void HeadlessToolkit::endProcess() {
  // Later calls do nothing, so the end is logged once.
  if (ended_) return;
  ended_ = true;
  log_.push_back("process ended");
}

// --- The tray clock and the shell
// -----------------------------------------------------------------

WindowTreeDocument classicShellTree(const std::optional<ScreenRect>& clock) {
  WindowTreeDocument d;
  // Without a clock the tree stays empty, and a search for the taskbar finds nothing.
  if (!clock) return d;
  // The surrounding windows are derived from the clock. A clock at (900, 740) to (1000, 760) gives
  // a taskbar from (0, 730) to (1024, 770) and a notification area from (860, 738) to (1004, 762).
  const ScreenRect taskbar{0, clock->top - 10, std::max(1024, clock->right + 20),
                           clock->bottom + 10};
  const ScreenRect notify{clock->left - 40, clock->top - 2, clock->right + 4, clock->bottom + 2};
  // Ends where the taskbar ends, which puts the taskbar along the monitor's bottom edge.
  const ScreenRect monitor{0, 0, taskbar.right, taskbar.bottom};
  d.windows.push_back(WindowRecord{kHeadlessTaskbar, 0, "Shell_TrayWnd", taskbar, true, true,
                                   "explorer.exe", 96, monitor});
  d.windows.push_back(WindowRecord{kHeadlessNotifyArea, kHeadlessTaskbar, "TrayNotifyWnd", notify,
                                   true, false, "", 0, std::nullopt});
  d.windows.push_back(WindowRecord{kHeadlessClock, kHeadlessNotifyArea, "TrayClockWClass", *clock,
                                   true, false, "", 0, std::nullopt});
  return d;
}

// As FindWindowA does: the first top-level window of the class in the z-order, shown or not.
NativeWindow HeadlessToolkit::findWindow(std::string_view className) {
  const std::vector<NativeWindow> found = shell_.windowTree().topLevelWindows(className, 1);
  return found.empty() ? 0 : found.front();
}

// As FindWindowExA does: the first child of the class, or for parent 0 the first top-level one.
NativeWindow HeadlessToolkit::findWindowEx(NativeWindow parent, std::string_view className) {
  if (parent == 0) return findWindow(className);
  WindowTree& tree = shell_.windowTree();
  for (const NativeWindow child : tree.children(parent, 4096)) {
    if (tree.className(child) == className) return child;
  }
  return 0;
}

std::optional<ScreenRect> HeadlessToolkit::windowRect(NativeWindow window) {
  return window ? shell_.windowTree().windowRect(window) : std::nullopt;
}

void HeadlessClockAutomation::requestClock(const ClockAutomationRequest& request) {
  ++requests_;
  // One pending request per taskbar: a repeat is counted in requests_ but not queued until
  // answer() has cleared the first.
  const bool running = std::any_of(pending_.begin(), pending_.end(),
                                   [&](const auto& r) { return r.taskbar == request.taskbar; });
  if (!running) pending_.push_back(request);
}

void HeadlessClockAutomation::answer(NativeWindow taskbar, ClockAutomationAnswer answer) {
  // Removed before the handler is called, so that the handler can request the same taskbar again
  // and have it queued.
  std::erase_if(pending_, [&](const auto& r) { return r.taskbar == taskbar; });
  if (handler_) handler_(taskbar, std::move(answer));
}

void HeadlessShell::setTree(const WindowTreeDocument& document) {
  // The tree is built from the member, so the member has to be replaced first. Nobody is notified
  // here; change() does that.
  document_ = document;
  tree_ = RecordedWindowTree(document_);
}

void HeadlessShell::change(ShellChange change) {
  if (!tk_.processEnded() && handler_) handler_(change);
}

void HeadlessShell::setFullscreen(NativeWindow taskbar, FullscreenState state) {
  // Keeps at most one entry per taskbar. None is stored as the absence of an entry, which
  // fullscreenState() reads back as None.
  std::erase_if(fullscreen_, [&](const auto& f) { return f.first == taskbar; });
  if (state != FullscreenState::None) fullscreen_.emplace_back(taskbar, state);
}

FullscreenState HeadlessShell::fullscreenState(NativeWindow window) {
  for (const auto& [taskbar, state] : fullscreen_) {
    if (taskbar == window) return state;
  }
  return FullscreenState::None;
}

std::string HeadlessShell::shortTimeText(const LocalTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", time.hour, time.minute);
  return text;
}

std::string HeadlessShell::longDateText(const LocalTime& time) {
  // Counted before the injected formatter is tried, so calls answered by it count too.
  ++longDateCalls_;
  if (longDate_) return longDate_(time);
  static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  // Guards the table lookups below; numbers outside them give an empty text. An injected formatter
  // receives the time unchecked.
  if (time.weekday < 1 || time.weekday > 7 || time.month < 1 || time.month > 12) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%s, %s %d, %d", kWeekdays[time.weekday - 1],
                kMonths[time.month - 1], time.day, time.year);
  return text;
}

// The same virtual time the timers run on, so spans measured with it agree with their ticks.
std::int64_t HeadlessShell::monotonicMs() {
  return tk_.nowMs();
}

bool HeadlessShell::readScreen(const ScreenRect& rect, Bitmap& pixels) {
  // Failed reads are counted and remembered as well.
  ++screenReads_;
  lastScreenRead_ = rect;
  // In 64 bits, because the difference of two far-apart 32-bit coordinates may not fit in an int.
  const std::int64_t w = std::int64_t{rect.right} - rect.left;
  const std::int64_t h = std::int64_t{rect.bottom} - rect.top;
  // Every refusal comes before the resize, so on false `pixels` is left as it was. The limit of
  // 2^24 pixels admits a square of 4096 x 4096.
  if (tk_.processEnded() || !screen_ || !screenReadable_ || w <= 0 || h <= 0 ||
      w * h > (std::int64_t{1} << 24)) {
    return false;
  }
  pixels.resize(static_cast<int>(w), static_cast<int>(h));
  for (int y = 0; y < pixels.height(); ++y) {
    // The source is asked in screen coordinates: pixel (0, 0) of the bitmap is the rectangle's
    // left top corner.
    for (int x = 0; x < pixels.width(); ++x) pixels.set(x, y, screen_(rect.left + x, rect.top + y));
  }
  return true;
}

const AnsiCodec& HeadlessToolkit::ansiCodec() const {
  return cp1251Codec();
}

// --- Windows -------------------------------------------------------------------------------------

std::unique_ptr<OverlayWindow> HeadlessToolkit::createOverlayWindow(OverlayEvents& events) {
  ++overlaysCreated_;
  log_.push_back("overlay created");
  auto w = std::make_unique<HeadlessOverlay>(*this, events);
  // A plain pointer beside the caller's ownership; close() or the destructor takes it out again.
  overlays_.push_back(w.get());
  return w;
}

std::unique_ptr<SplashWindow> HeadlessToolkit::createSplashWindow() {
  log_.push_back("splash created");
  auto w = std::make_unique<HeadlessSplash>(*this);
  splash_ = w.get();
  return w;
}

std::unique_ptr<ChooserWindow> HeadlessToolkit::createChooserWindow(ChooserEvents& events,
                                                                    const Texts& texts) {
  log_.push_back("chooser created");
  auto w = std::make_unique<HeadlessChooser>(*this, events, texts);
  chooser_ = w.get();
  return w;
}

std::unique_ptr<AboutWindow> HeadlessToolkit::createAboutWindow(AboutEvents& events,
                                                                const Texts& texts) {
  log_.push_back("about created");
  auto w = std::make_unique<HeadlessAbout>(*this, events, texts);
  about_ = w.get();
  return w;
}

HeadlessOverlay::HeadlessOverlay(HeadlessToolkit& tk, OverlayEvents& events)
    : tk_(tk), events_(events) {}

HeadlessOverlay::~HeadlessOverlay() {
  // Finds nothing to erase when close() has already removed the overlay.
  std::erase(tk_.overlays_, this);
}

int HeadlessOverlay::innerWidthPixels() const {
  // Sizes are kept in twips as floats. Rounding rather than truncating keeps a quotient just under
  // a whole number, such as 99.99999, from losing a pixel.
  return static_cast<int>(std::nearbyint(outerWidth_ / tk_.options_.twipsPerPixel));
}

int HeadlessOverlay::innerHeightPixels() const {
  return static_cast<int>(std::nearbyint(outerHeight_ / tk_.options_.twipsPerPixel));
}

void HeadlessOverlay::present(const Bitmap& frame) {
  if (closed_) return;
  lastFrame_ = frame;
  ++framesPresented_;
}

// The same size keeps the picture and asks for no repaint. A new one is stored before the repaint
// event, so the handler already sees it.
void HeadlessOverlay::resizePicTime(Size size) {
  if (size == picSize_) return;
  picSize_ = size;
  losePicture();
}

void HeadlessOverlay::losePicture() {
  if (closed_) return;
  // Emptied before the event: a handler that presents a frame at once would otherwise have it
  // wiped.
  lastFrame_ = Bitmap();
  events_.picTimeRepaintNeeded();
}

void HeadlessOverlay::show() {
  if (closed_ || visible_) return;
  visible_ = true;
  tk_.log_.push_back("overlay shown");
}

void HeadlessOverlay::close() {
  if (closed_) return;
  closed_ = true;
  visible_ = false;
  tk_.log_.push_back("overlay closed");
  std::erase(tk_.overlays_, this);
}

// Places the overlay as a child of the clock, at its origin and not topmost. It undoes what
// coverRect() set, so the two placements never mix.
void HeadlessOverlay::joinClock(NativeWindow clock, Size size) {
  if (closed_) return;
  ++placements_;
  parent_ = clock;
  covered_.reset();
  topMost_ = false;
  left_ = top_ = 0;
  outerWidth_ = static_cast<float>(std::max(0, size.width)) * tk_.options_.twipsPerPixel;
  outerHeight_ = static_cast<float>(std::max(0, size.height)) * tk_.options_.twipsPerPixel;
}

// The counterpart of joinClock(): a topmost window without a parent, in screen coordinates. At 15
// twips per pixel, (900, 740) to (1000, 760) becomes left 13500, top 11100, width 1500 and height
// 300; an inverted rectangle gets size 0.
void HeadlessOverlay::coverRect(const ScreenRect& rect) {
  if (closed_) return;
  ++placements_;
  parent_ = 0;
  covered_ = rect;
  topMost_ = true;
  const float tpp = tk_.options_.twipsPerPixel;
  left_ = static_cast<float>(rect.left) * tpp;
  top_ = static_cast<float>(rect.top) * tpp;
  outerWidth_ = static_cast<float>(std::max(0, rect.right - rect.left)) * tpp;
  outerHeight_ = static_cast<float>(std::max(0, rect.bottom - rect.top)) * tpp;
}

void HeadlessOverlay::keepAbove(NativeWindow taskbar) {
  if (closed_) return;
  keptAbove_ = taskbar;
  ++keepAboveCalls_;
}

void HeadlessOverlay::hide() {
  if (closed_ || !visible_) return;
  visible_ = false;
  tk_.log_.push_back("overlay hidden");
}

void HeadlessOverlay::setAccessibleName(std::string_view text) {
  // An unchanged text is not counted, so accessibleNameChanges_ tells real changes from repeated
  // calls.
  if (text == accessibleName_) return;
  accessibleName_ = text;
  ++accessibleNameChanges_;
}

void HeadlessOverlay::mouseDown(MouseButton button) {
  if (closed_ || !visible_ || tk_.ended_) return;
  events_.picTimeMouseDown(button, picSize_.width / 2, picSize_.height / 2);
}

void HeadlessOverlay::doubleClick() {
  if (closed_ || !visible_ || tk_.ended_) return;
  // A double click arrives as a left-button press first.
  events_.picTimeMouseDown(MouseButton::Left, picSize_.width / 2, picSize_.height / 2);
  // The handler of the first press may end the process, and then the double click must not follow.
  if (tk_.ended_) return;
  events_.picTimeDoubleClick();
}

void HeadlessSplash::show() {
  // Counts each call, whereas the log notes only the change from hidden to shown.
  ++timesShown_;
  if (!visible_) tk_.note("splash shown");
  visible_ = true;
}

void HeadlessSplash::hide() {
  if (visible_) tk_.note("splash hidden");
  visible_ = false;
}

HeadlessChooser::~HeadlessChooser() {
  // A chooser created later may have taken the place; the comparison keeps its pointer from being
  // cleared.
  if (tk_.chooser_ == this) tk_.chooser_ = nullptr;
}

// Sets the selection without raising an event, unlike clickItem(). An index outside the list keeps
// the old selection.
void HeadlessChooser::select(int index) {
  if (index >= 0 && index < itemCount()) selected_ = index;
}

std::string HeadlessChooser::selectedName() const {
  return selected_ ? items_[static_cast<std::size_t>(*selected_)] : std::string();
}

void HeadlessChooser::show() {
  if (closed_) return;
  if (!visible_) tk_.note("chooser shown");
  visible_ = true;
}

void HeadlessChooser::setEnabled(bool enabled) {
  if (enabled != enabled_) tk_.note(enabled ? "chooser enabled" : "chooser disabled");
  enabled_ = enabled;
}

void HeadlessChooser::close() {
  if (closed_) return;
  closed_ = true;
  visible_ = false;
  tk_.note("chooser closed");
  if (tk_.chooser_ == this) tk_.chooser_ = nullptr;
}

// Counts changes per item and grows the list on demand: index 4 on an empty list makes five
// counts, the last of them 1. facesChanged() reads 0 beyond the end.
void HeadlessChooser::faceChanged(int index) {
  if (index < 0) return;
  if (facesChanged_.size() <= static_cast<std::size_t>(index)) {
    facesChanged_.resize(static_cast<std::size_t>(index) + 1);
  }
  ++facesChanged_[static_cast<std::size_t>(index)];
}

int HeadlessChooser::facesChanged(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < facesChanged_.size()
             ? facesChanged_[static_cast<std::size_t>(index)]
             : 0;
}

// Needs neither a visible nor an enabled chooser, and passes the rows on as given.
void HeadlessChooser::scrollTo(int first, int last) {
  if (closed_ || tk_.ended_) return;
  events_.rowsInView(first, last);
}

// Asked of the source on each call, so it shows the source's present state; without a source the
// face is a default one.
ChooserFace HeadlessChooser::face(int index) const {
  const ChooserFaceSource* source = faceSource();
  return source ? source->face(index) : ChooserFace{};
}

// The common gate of the click methods, which return false and raise no event when it is shut.
bool HeadlessChooser::takesClicks() const {
  return !closed_ && visible_ && enabled_ && !tk_.ended_;
}

bool HeadlessChooser::clickItem(int index) {
  if (!takesClicks() || index < 0 || index >= itemCount()) return false;
  // Stored before the event, so that the handler reads the new selection; clickCheck() flips its
  // box first for the same reason.
  selected_ = index;
  events_.file1Click();
  return true;
}

// Picks the first item of that name; an unknown name is a click that did not happen.
bool HeadlessChooser::clickItem(const std::string& name) {
  const auto it = std::find(items_.begin(), items_.end(), name);
  return it != items_.end() && clickItem(static_cast<int>(it - items_.begin()));
}

bool HeadlessChooser::clickCheck() {
  if (!takesClicks()) return false;
  checked_ = !checked_;
  events_.check1Click();
  return true;
}

bool HeadlessChooser::clickButton(int index) {
  // Button 2 has an enabled state of its own, applyEnabled_, on top of the window's.
  if (!takesClicks() || (index == 2 && !applyEnabled_)) return false;
  events_.command2Click(index);
  return true;
}

HeadlessAbout::~HeadlessAbout() {
  if (tk_.about_ == this) tk_.about_ = nullptr;
}

void HeadlessAbout::show() {
  if (closed_) return;
  if (!visible_) tk_.note("about shown");
  visible_ = true;
}

void HeadlessAbout::close() {
  if (closed_) return;
  closed_ = true;
  visible_ = false;
  tk_.note("about closed");
  // As with the chooser, a newer about window keeps its place.
  if (tk_.about_ == this) tk_.about_ = nullptr;
}

bool HeadlessAbout::clickOk() {
  if (closed_ || !visible_ || tk_.ended_) return false;
  events_.command1Click();
  return true;
}

}  // namespace sv
