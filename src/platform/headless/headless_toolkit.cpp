#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sv {

// --- Timers --------------------------------------------------------------------------------

struct HeadlessToolkit::TimerState {
  int intervalMs = 0;
  bool enabled = false;
  bool alive = true;
  long long dueMs = 0;
  std::function<void()> onTick;
};

class HeadlessToolkit::HeadlessTimer final : public Timer {
 public:
  HeadlessTimer(HeadlessToolkit& tk, std::shared_ptr<TimerState> state)
      : tk_(tk), state_(std::move(state)) {}
  ~HeadlessTimer() override { state_->alive = false; }

  void setEnabled(bool enabled) override {
    if (enabled != state_->enabled) {
      tk_.note("timer " + std::to_string(state_->intervalMs) + " ms " +
               (enabled ? "enabled" : "disabled"));
    }
    if (enabled && !state_->enabled) state_->dueMs = tk_.nowMs_ + state_->intervalMs;
    state_->enabled = enabled;
  }
  bool enabled() const override { return state_->enabled; }

 private:
  HeadlessToolkit& tk_;
  std::shared_ptr<TimerState> state_;
};

HeadlessToolkit::HeadlessToolkit(HeadlessOptions options) : options_(options) {}

HeadlessToolkit::~HeadlessToolkit() = default;

std::unique_ptr<Timer> HeadlessToolkit::createTimer(int intervalMs, bool enabled,
                                                    std::function<void()> onTick) {
  auto state = std::make_shared<TimerState>();
  state->intervalMs = std::max(1, intervalMs);
  state->enabled = enabled;
  state->dueMs = nowMs_ + state->intervalMs;
  state->onTick = std::move(onTick);
  timers_.push_back(state);
  return std::make_unique<HeadlessTimer>(*this, std::move(state));
}

void HeadlessToolkit::advance(int ms) {
  const long long target = nowMs_ + std::max(0, ms);
  while (!ended_) {
    // The earliest due timer; on a tie the one created first. A handler may create or drop
    // timers, or advance time itself from inside a message box.
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
    std::shared_ptr<TimerState> next;
    for (const auto& t : timers_) {
      if (t->enabled && t->dueMs <= target && (!next || t->dueMs < next->dueMs)) next = t;
    }
    if (!next) break;
    nowMs_ = std::max(nowMs_, next->dueMs);
    next->dueMs = nowMs_ + next->intervalMs;
    auto tick = next->onTick;  // the timer may be dropped while it ticks
    tick();
  }
  if (!ended_) nowMs_ = std::max(nowMs_, target);
}

// --- Modal boxes, the menu, processes -----------------------------------------------------------

MessageAnswer HeadlessToolkit::showMessage(const MessageSpec& message) {
  if (ended_) return MessageAnswer::Ok;
  messages_.push_back(message);
  log_.push_back("message " + message.title);
  if (onMessage) return onMessage(message);
  return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

std::optional<MenuChoice> HeadlessToolkit::popupMenu(const PopupMenu& menu) {
  if (ended_) return std::nullopt;
  menus_.push_back(menu);
  log_.push_back("menu");
  return onPopupMenu ? onPopupMenu(menu) : std::nullopt;
}

void HeadlessToolkit::startProgram(const SystemProgram& program) {
  if (ended_) return;
  programs_.push_back(program);
}

void HeadlessToolkit::endProcess() {
  if (ended_) return;
  ended_ = true;
  log_.push_back("process ended");
}

// --- The tray clock ------------------------------------------------------------------------------

namespace {
constexpr NativeWindow kTaskbar = 0x10, kNotifyArea = 0x20, kClock = 0x30;
}  // namespace

NativeWindow HeadlessToolkit::findWindow(std::string_view className) {
  return options_.trayClock && className == "Shell_TrayWnd" ? kTaskbar : 0;
}

NativeWindow HeadlessToolkit::findWindowEx(NativeWindow parent, std::string_view className) {
  if (parent == kTaskbar && className == "TrayNotifyWnd") return kNotifyArea;
  if (parent == kNotifyArea && className == "TrayClockWClass") return kClock;
  return 0;
}

std::optional<ScreenRect> HeadlessToolkit::windowRect(NativeWindow window) {
  if (window == kClock && options_.trayClock) return *options_.trayClock;
  return std::nullopt;
}

const AnsiCodec& HeadlessToolkit::ansiCodec() const {
  return cp1251Codec();
}

// --- Windows -------------------------------------------------------------------------------------

std::unique_ptr<OverlayWindow> HeadlessToolkit::createOverlayWindow(OverlayEvents& events) {
  ++overlaysCreated_;
  log_.push_back("overlay created");
  auto w = std::make_unique<HeadlessOverlay>(*this, events);
  overlay_ = w.get();
  return w;
}

std::unique_ptr<SplashWindow> HeadlessToolkit::createSplashWindow() {
  log_.push_back("splash created");
  auto w = std::make_unique<HeadlessSplash>(*this);
  splash_ = w.get();
  return w;
}

std::unique_ptr<ChooserWindow> HeadlessToolkit::createChooserWindow(ChooserEvents& events) {
  log_.push_back("chooser created");
  auto w = std::make_unique<HeadlessChooser>(*this, events);
  chooser_ = w.get();
  return w;
}

std::unique_ptr<AboutWindow> HeadlessToolkit::createAboutWindow(AboutEvents& events) {
  log_.push_back("about created");
  auto w = std::make_unique<HeadlessAbout>(*this, events);
  about_ = w.get();
  return w;
}

HeadlessOverlay::HeadlessOverlay(HeadlessToolkit& tk, OverlayEvents& events)
    : tk_(tk), events_(events) {}

HeadlessOverlay::~HeadlessOverlay() {
  if (tk_.overlay_ == this) tk_.overlay_ = nullptr;
}

int HeadlessOverlay::innerWidthPixels() const {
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

void HeadlessOverlay::resizePicTime(Size size) {
  if (size == picSize_) return;
  picSize_ = size;
  losePicture();
}

void HeadlessOverlay::losePicture() {
  if (closed_) return;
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
  if (tk_.overlay_ == this) tk_.overlay_ = nullptr;
}

void HeadlessOverlay::mouseDown(MouseButton button) {
  if (closed_ || !visible_ || tk_.ended_) return;
  events_.picTimeMouseDown(button, picSize_.width / 2, picSize_.height / 2);
}

void HeadlessOverlay::doubleClick() {
  if (closed_ || !visible_ || tk_.ended_) return;
  // A double click arrives as a left-button press first.
  events_.picTimeMouseDown(MouseButton::Left, picSize_.width / 2, picSize_.height / 2);
  if (tk_.ended_) return;
  events_.picTimeDoubleClick();
}

void HeadlessSplash::show() {
  ++timesShown_;
  if (!visible_) tk_.note("splash shown");
  visible_ = true;
}

void HeadlessSplash::hide() {
  if (visible_) tk_.note("splash hidden");
  visible_ = false;
}

HeadlessChooser::~HeadlessChooser() {
  if (tk_.chooser_ == this) tk_.chooser_ = nullptr;
}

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

bool HeadlessChooser::takesClicks() const {
  return !closed_ && visible_ && enabled_ && !tk_.ended_;
}

bool HeadlessChooser::clickItem(int index) {
  if (!takesClicks() || index < 0 || index >= itemCount()) return false;
  selected_ = index;
  events_.file1Click();
  return true;
}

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
  if (tk_.about_ == this) tk_.about_ = nullptr;
}

bool HeadlessAbout::clickOk() {
  if (closed_ || !visible_ || tk_.ended_) return false;
  events_.command1Click();
  return true;
}

}  // namespace sv
