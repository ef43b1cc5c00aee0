#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <cwchar>

#include "app/instance.h"
#include "platform/win32/about_window.h"
#include "platform/win32/appearance.h"
#include "platform/win32/chooser_window.h"
#include "platform/win32/handles.h"
#include "platform/win32/language_inputs.h"
#include "platform/win32/overlay_window.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/presence.h"
#include "platform/win32/resource_report.h"
#include "platform/win32/resources/resource_ids.h"
#include "platform/win32/splash_window.h"
#include "platform/win32/system_api.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/window.h"
#include "platform/win32/window_messages.h"

namespace sv::win {

// --- The owner window ----------------------------------------------------------------------------

// A hidden top-level window: it receives the timers' ticks, owns the popup menu while it is up,
// and hears the taskbar's broadcast when the shell starts again and the system's when the display,
// the work area, the colours or the time change (broadcasts reach top-level windows only, so no
// message-only window would do), and the system's reports of the display's power, of sleep and of
// the session; the shell's window events and the UI Automation answers come to it too. A later
// start of the program finds it by its class and title and hands its command line over to it; the
// uninstaller asks it to close.
class OwnerWindow final : public Window {
 public:
  OwnerWindow(Win32Toolkit& toolkit, HINSTANCE instance) : toolkit_(toolkit) {
    create({classes::kOwner, kOwnerWindowTitle, WS_POPUP, WS_EX_TOOLWINDOW, RECT{0, 0, 0, 0},
            nullptr, instance});
    // An elevated process would otherwise not hear the broadcast of an ordinary shell, nor the
    // hand-over of an ordinary start (whose bytes are checked whole before anything uses them).
    if (alive()) {
      ChangeWindowMessageFilterEx(hwnd(), toolkit_.taskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
      ChangeWindowMessageFilterEx(hwnd(), WM_COPYDATA, MSGFLT_ALLOW, nullptr);
      presence_ = std::make_unique<PresenceNotifications>(hwnd());
    }
  }
  ~OwnerWindow() override {
    presence_.reset();  // given back while the window still exists
    destroy();
  }
  using Window::hwnd;
  const PresenceNotifications* presence() const { return presence_.get(); }

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (const std::optional<PresenceEvent> event = presenceEventOf(message, wParam, lParam)) {
      Win32Toolkit& toolkit = toolkit_;
      toolkit.presenceChanged(*event);
      return message == WM_POWERBROADCAST ? TRUE : 0;
    }
    if (message == WM_TIMER) {
      Win32Toolkit& toolkit = toolkit_;
      toolkit.timerFired(wParam);
      return 0;
    }
    if (message != 0 && message == toolkit_.taskbarCreatedMessage()) {
      Win32Toolkit& toolkit = toolkit_;
      toolkit.shellRestarted();
      return 0;
    }
    if (message == WM_COPYDATA) {
      // The sender waits for the answer: the bytes are only queued here.
      return toolkit_.queueHandOver(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    }
    if (message == messages::kHandOverQueued) return 0;  // it only woke the message loop
    if (message == WM_CLOSE) {
      // Never the default, which would destroy this window and leave the program running
      // without its timers.
      Win32Toolkit& toolkit = toolkit_;
      toolkit.endRequested();
      return 0;
    }
    // Each of these ends in the logic, which may do anything: nothing of this object after.
    switch (message) {
      case WM_DISPLAYCHANGE:
        toolkit_.win32Shell().displayChanged();
        return 0;
      case WM_SETTINGCHANGE: {
        // The user's formats ("intl"): the time of the accessible name may be written otherwise.
        const auto* area = reinterpret_cast<const wchar_t*>(lParam);
        const bool formats = area && std::wcscmp(area, L"intl") == 0;
        Win32Toolkit& toolkit = toolkit_;
        if (appearanceSettingChanged(wParam, lParam)) toolkit.appearanceMayHaveChanged();
        toolkit.win32Shell().settingChanged(wParam, lParam);
        if (formats) toolkit.timeChanged();
        return 0;
      }
      case WM_TIMECHANGE:
        toolkit_.timeChanged();
        return 0;
      // The taskbars are drawn in other colours now, or soon.
      case WM_THEMECHANGED:
      case WM_SYSCOLORCHANGE:
      case WM_DWMCOLORIZATIONCOLORCHANGED: {
        Win32Toolkit& toolkit = toolkit_;
        // The own windows' colours come from the system's in the light and high-contrast looks.
        if (message != WM_DWMCOLORIZATIONCOLORCHANGED) toolkit.appearanceMayHaveChanged();
        toolkit.win32Shell().coloursChanged();
        return 0;
      }
      case messages::kShellEvent:
        toolkit_.win32Shell().shellEvent(wParam != 0);
        return 0;
      case messages::kAutomationAnswered:
        toolkit_.win32Shell().automationAnswered();
        return 0;
      default:
        break;
    }
    return defaultHandling(message, wParam, lParam);
  }

  Win32Toolkit& toolkit_;
  std::unique_ptr<PresenceNotifications> presence_;
};

// --- Timers --------------------------------------------------------------------------------------

struct TimerSlot {
  UINT intervalMs = 0;
  bool enabled = false;
  // What the system timer was last set to: the interval, or the wait of setNextTick; and how many
  // times it was set, so that a tick can tell whether its handler set it again.
  UINT armedMs = 0;
  unsigned arms = 0;
  bool inTick = false;  // its handler runs
  std::function<void()> onTick;
};

namespace {
// A wait this close to the period the system timer runs at needs no new system timer from the
// handler of its own tick: the timer comes again after its period anyway. (Asking the system
// again on every wake of a face that changes on every tick costs a request to it each time.)
constexpr int kSamePeriodSlackMs = 5;
}  // namespace

class Win32Toolkit::Win32Timer final : public Timer {
 public:
  Win32Timer(Win32Toolkit& toolkit, UINT_PTR id, std::shared_ptr<TimerSlot> slot)
      : toolkit_(toolkit), id_(id), slot_(std::move(slot)) {}
  ~Win32Timer() override {
    if (slot_->enabled) KillTimer(toolkit_.ownerWindow(), id_);
    slot_->enabled = false;
    toolkit_.timers_.erase(id_);
  }

  void setEnabled(bool enabled) override {
    if (enabled == slot_->enabled) return;  // an enabled timer keeps its phase
    slot_->enabled = enabled;
    if (enabled) {
      arm(toolkit_, id_, *slot_, slot_->intervalMs);
    } else {
      KillTimer(toolkit_.ownerWindow(), id_);
    }
  }
  bool enabled() const override { return slot_->enabled; }
  void setNextTick(int ms) override {
    const UINT wait = static_cast<UINT>(ms > 0 ? ms : 1);
    const int off = static_cast<int>(wait) - static_cast<int>(slot_->armedMs);
    if (slot_->inTick && slot_->enabled && off >= -kSamePeriodSlackMs &&
        off <= kSamePeriodSlackMs) {
      ++slot_->arms;  // as asked: the timer runs on at the period it has
      return;
    }
    slot_->enabled = true;
    // One millisecond more: the system's timer and GetTickCount64 round apart, and a tick read a
    // millisecond early would be the one before the tick asked for.
    arm(toolkit_, id_, *slot_, wait + 1);
  }

  // Sets the system timer of `slot` to fire after `ms`, and every `ms` after.
  static void arm(Win32Toolkit& toolkit, UINT_PTR id, TimerSlot& slot, UINT ms) {
    slot.armedMs = ms;
    ++slot.arms;
    // The system may batch this wake-up with others by a little, never bring it forward.
    startWindowTimer(toolkit.ownerWindow(), id, ms, coalescingToleranceMs(ms));
  }

 private:
  Win32Toolkit& toolkit_;
  UINT_PTR id_;
  std::shared_ptr<TimerSlot> slot_;
};

ULONG coalescingToleranceMs(UINT intervalMs) {
  // A tenth of the interval (5 ms of the render timer's 50), but never more than most of one
  // render tick: a face that sleeps to the next minute must still change at its tick.
  constexpr UINT kMostMs = 30;
  return intervalMs >= 10 ? std::min(intervalMs / 10, kMostMs) : 1;
}

// --- The toolkit ---------------------------------------------------------------------------------

Win32Toolkit::Win32Toolkit(HINSTANCE instance, ElementSource automationSource) {
  // The UI thread is a single-threaded apartment: the face windows hand accessible objects to
  // screen readers through COM.
  comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  context_.instance = instance;
  context_.display = Display::screen();
  appearance_ = std::make_unique<Appearance>();
  context_.appearance = appearance_.get();
  context_.appIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
  if (!context_.appIcon) context_.appIcon = LoadIconW(nullptr, IDI_APPLICATION);

  const auto face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  const HICON icon = context_.appIcon;
  Window::registerClass(instance, {classes::kOwner});
  Window::registerClass(instance, {classes::kOverlay, CS_DBLCLKS, face});
  // picTime keeps its device context, so a frame is drawn without getting one each time.
  Window::registerClass(instance, {classes::kPicTime, CS_DBLCLKS | CS_OWNDC});
  Window::registerClass(
      instance, {classes::kSplash, 0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), icon});
  Window::registerClass(instance, {classes::kChooser, 0, face, icon});
  Window::registerClass(instance, {classes::kButtonFrame, 0, face});
  Window::registerClass(instance, {classes::kAbout, 0, face, icon});
  Window::registerClass(instance, {classes::kPicture});

  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  owner_ = std::make_unique<OwnerWindow>(*this, instance);
  shell_ = std::make_unique<Win32Shell>(
      ownerWindow(),
      [this](std::function<void()> onTick) { return createTimer(250, false, std::move(onTick)); },
      std::move(automationSource));
}

Win32Toolkit::~Win32Toolkit() {
  shell_.reset();
  for (const auto& [id, slot] : timers_) {
    if (slot->enabled) KillTimer(ownerWindow(), id);
    slot->enabled = false;
  }
  owner_.reset();
  if (comInitialised_) CoUninitialize();
}

Shell& Win32Toolkit::shell() {
  return *shell_;
}

void Win32Toolkit::appearanceMayHaveChanged() {
  if (appearance_) appearance_->refresh();
}

HWND Win32Toolkit::ownerWindow() const {
  return owner_ ? owner_->hwnd() : nullptr;
}

std::unique_ptr<OverlayWindow> Win32Toolkit::createOverlayWindow(OverlayEvents& events) {
  return std::make_unique<Win32Overlay>(context_, events);
}

std::unique_ptr<SplashWindow> Win32Toolkit::createSplashWindow() {
  return std::make_unique<Win32Splash>(context_);
}

std::unique_ptr<ChooserWindow> Win32Toolkit::createChooserWindow(ChooserEvents& events,
                                                                 const Texts& texts) {
  return std::make_unique<Win32Chooser>(context_, events, texts);
}

std::unique_ptr<AboutWindow> Win32Toolkit::createAboutWindow(AboutEvents& events,
                                                             const Texts& texts) {
  return std::make_unique<Win32About>(context_, events, texts);
}

LanguageInputs Win32Toolkit::languageInputs() {
  return systemLanguageInputs();
}

std::unique_ptr<Timer> Win32Toolkit::createTimer(int intervalMs, bool enabled,
                                                 std::function<void()> onTick) {
  auto slot = std::make_shared<TimerSlot>();
  slot->intervalMs = static_cast<UINT>(intervalMs > 0 ? intervalMs : 1);
  slot->onTick = std::move(onTick);
  const UINT_PTR id = nextTimerId_++;
  timers_.emplace(id, slot);
  auto timer = std::make_unique<Win32Timer>(*this, id, std::move(slot));
  timer->setEnabled(enabled);
  return timer;
}

void Win32Toolkit::timerFired(UINT_PTR id) {
  const auto it = timers_.find(id);
  // A tick may still be queued for a timer that was stopped or dropped since.
  if (it == timers_.end() || !it->second->enabled) return;
  // The handler may drop its own timer; the slot, and the function in it, live on until here.
  const std::shared_ptr<TimerSlot> slot = it->second;
  // Timers that fall due together wake the thread once: ticks within a few milliseconds of the
  // last one counted are that same wake-up.
  const ULONGLONG now = GetTickCount64();
  if (timerWakeUps_ == 0 || now - lastWakeMs_ > kSameWakeMs) ++timerWakeUps_;
  lastWakeMs_ = now;
  const unsigned arms = slot->arms;
  slot->inTick = true;
  slot->onTick();
  slot->inTick = false;
  // A wait of setNextTick fires once; unless the handler set the next one, the interval again.
  if (slot->enabled && slot->arms == arms && slot->armedMs != slot->intervalMs &&
      timers_.count(id) != 0) {
    Win32Timer::arm(*this, id, *slot, slot->intervalMs);
  }
}

void Win32Toolkit::setShellRestartHandler(std::function<void()> handler) {
  shellRestart_ = std::move(handler);
}

void Win32Toolkit::setHandOverHandler(std::function<void(std::span<const std::uint8_t>)> handler) {
  handOver_ = std::move(handler);
}

void Win32Toolkit::setEndRequestHandler(std::function<void()> handler) {
  endRequest_ = std::move(handler);
}

bool Win32Toolkit::queueHandOver(const COPYDATASTRUCT* data) {
  if (!data || data->dwData != kHandOverTag || data->cbData > kHandOverMaxBytes ||
      (data->cbData != 0 && !data->lpData) || pendingHandOvers_.size() >= kMaxPendingHandOvers) {
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
  pendingHandOvers_.emplace_back(bytes, bytes + data->cbData);
  PostMessageW(ownerWindow(), messages::kHandOverQueued, 0, 0);
  return true;
}

void Win32Toolkit::deliverHandOvers() {
  // Only here, between the messages of the outer loop: a modal box or the popup menu runs a loop
  // of its own, and a handler that is running has not returned to this one.
  if (deliveringHandOver_) return;
  deliveringHandOver_ = true;
  while (!pendingHandOvers_.empty()) {
    const std::vector<std::uint8_t> payload = std::move(pendingHandOvers_.front());
    pendingHandOvers_.pop_front();
    // A request for the counts of this process is the platform's own: the application never
    // sees it, nor one that names the option wrongly (no start of ours sends such a one).
    if (const std::optional<CommandLine> asked = decodeHandOver(payload);
        asked && !asked->arguments.empty() && asked->arguments[0] == kResourcesOption) {
      if (const std::optional<std::filesystem::path> file = resourceReportFile(*asked)) {
        writeResourceReport(*file);
      }
      continue;
    }
    if (handOver_) {
      const auto handler = handOver_;
      handler(payload);
    }
  }
  deliveringHandOver_ = false;
}

void Win32Toolkit::endRequested() {
  if (!endRequest_) {
    PostQuitMessage(0);
    return;
  }
  const std::function<void()> handler = endRequest_;
  handler();
}

void Win32Toolkit::setPresenceHandler(std::function<void(PresenceEvent)> handler) {
  presenceChanged_ = std::move(handler);
}

void Win32Toolkit::setTimeChangeHandler(std::function<void()> handler) {
  timeChanged_ = std::move(handler);
}

void Win32Toolkit::timeChanged() {
  if (!timeChanged_) return;
  const std::function<void()> handler = timeChanged_;
  handler();
}

void Win32Toolkit::presenceChanged(PresenceEvent event) {
  if (!presenceChanged_) return;
  const std::function<void(PresenceEvent)> handler = presenceChanged_;
  handler(event);
}

bool Win32Toolkit::presenceRegistered() const {
  const PresenceNotifications* p = owner_ ? owner_->presence() : nullptr;
  return p && p->displayRegistered() && p->sessionRegistered();
}

void Win32Toolkit::shellRestarted() {
  if (!shellRestart_) return;
  const std::function<void()> handler = shellRestart_;
  handler();
}

MessageAnswer Win32Toolkit::showMessage(const MessageSpec& message) {
  UINT flags = MB_TASKMODAL | MB_SETFOREGROUND;
  switch (message.icon) {
    case MessageIcon::Critical:
      flags |= MB_ICONERROR;
      break;
    case MessageIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MessageIcon::Exclamation:
      flags |= MB_ICONWARNING;
      break;
    case MessageIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
  }
  flags |= message.buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
  // Task-modal with no owner: every window of ours waits for the answer, and timers keep
  // ticking through the box's own message loop.
  const int answer =
      MessageBoxW(nullptr, widen(message.text).c_str(), widen(message.title).c_str(), flags);
  switch (answer) {
    case IDYES:
      return MessageAnswer::Yes;
    case IDNO:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Ok;
  }
}

std::optional<MenuChoice> Win32Toolkit::popupMenu(const PopupMenu& menu) {
  const Menu native = buildPopupMenu(menu);
  const HWND owner = ownerWindow();
  if (!native || !owner) return std::nullopt;
  POINT at{};
  GetCursorPos(&at);
  // Without the foreground the menu would not close when the user clicks elsewhere, and the
  // WM_NULL afterwards makes a second popup work at once.
  SetForegroundWindow(owner);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(native.get(), TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  return choiceOf(command, menu);
}

std::wstring commandLineFor(const std::wstring& path, const std::wstring& arguments) {
  // The program's name is read up to the closing quote, without escapes (a path holds no quote
  // character); the arguments follow as they are.
  std::wstring line = L"\"" + path + L"\"";
  if (!arguments.empty()) line.append(L" ").append(arguments);
  return line;
}

void Win32Toolkit::startProgram(const SystemProgram& program) {
  // The program of the system folder by its full path: the search path (and a planted
  // rundll32.exe beside us) never decides what runs.
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring path = std::wstring(folder, length) + L"\\" + widen(program.program);
  std::wstring commandLine = commandLineFor(path, widen(program.arguments));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return;  // nothing happens
  }
  const KernelHandle process(started.hProcess);
  const KernelHandle thread(started.hThread);
  // The new window is to take the focus, which the system grants only with our leave.
  AllowSetForegroundWindow(started.dwProcessId);
}

void Win32Toolkit::endProcess() {
  ExitProcess(0);
}

NativeWindow Win32Toolkit::findWindow(std::string_view className) {
  const std::string name(className);
  return reinterpret_cast<NativeWindow>(FindWindowA(name.c_str(), nullptr));
}

NativeWindow Win32Toolkit::findWindowEx(NativeWindow parent, std::string_view className) {
  const std::string name(className);
  return reinterpret_cast<NativeWindow>(
      FindWindowExA(reinterpret_cast<HWND>(parent), nullptr, name.c_str(), nullptr));
}

std::optional<ScreenRect> Win32Toolkit::windowRect(NativeWindow window) {
  RECT r{};
  if (!window || !GetWindowRect(reinterpret_cast<HWND>(window), &r)) return std::nullopt;
  return ScreenRect{r.left, r.top, r.right, r.bottom};
}

Pixel Win32Toolkit::buttonFaceColour() const {
  // COLORREF is 0x00BBGGRR, the order of Pixel.
  return static_cast<Pixel>(GetSysColor(COLOR_BTNFACE));
}

bool Win32Toolkit::dispatch(MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  // Tab and the arrow keys between the controls of the chooser and the about box. Most of the
  // time neither is open, and the render timer's tick needs no look-up of its window's root.
  const HWND root =
      msg.hwnd && !context_.dialogWindows.empty() ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root &&
      std::find(context_.dialogWindows.begin(), context_.dialogWindows.end(), root) !=
          context_.dialogWindows.end() &&
      IsDialogMessageW(root, &msg)) {
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

int Win32Toolkit::runMessageLoop() {
  MSG msg{};
  for (;;) {
    // Also before the first wait: a hand-over may have come while a modal loop ran outside any
    // message of this loop (a message box of the start).
    deliverHandOvers();
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    dispatch(msg);
  }
  return static_cast<int>(msg.wParam);
}

bool Win32Toolkit::pumpMessages() {
  MSG msg{};
  deliverHandOvers();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!dispatch(msg)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    deliverHandOvers();
  }
  return true;
}

}  // namespace sv::win
