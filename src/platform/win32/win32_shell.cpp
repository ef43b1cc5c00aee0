// The shell on Win32: window events, the fullscreen state, the time format.
#include "platform/win32/win32_shell.h"

#include <dwmapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_messages.h"

namespace sv::win {

namespace {

// Which shell a hook belongs to; window events come on the UI thread, as the hooks were set there.
std::vector<std::pair<HWINEVENTHOOK, Win32Shell*>>& hookOwners() {
  static std::vector<std::pair<HWINEVENTHOOK, Win32Shell*>> owners;
  return owners;
}

bool isTaskbarClass(HWND hwnd) {
  wchar_t name[64] = {};
  if (!GetClassNameW(hwnd, name, 64)) return false;
  return std::wcscmp(name, L"Shell_TrayWnd") == 0 ||
         std::wcscmp(name, L"Shell_SecondaryTrayWnd") == 0;
}

}  // namespace

struct Win32Shell::Hook {
  HWINEVENTHOOK handle = nullptr;
  DWORD process = 0;  // 0: the foreground hook, for every process

  Hook(Win32Shell& shell, DWORD first, DWORD last, DWORD pid) : process(pid) {
    handle =
        SetWinEventHook(first, last, nullptr, &Win32Shell::winEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    if (handle) hookOwners().emplace_back(handle, &shell);
  }
  ~Hook() {
    if (!handle) return;
    UnhookWinEvent(handle);
    std::erase_if(hookOwners(), [&](const auto& h) { return h.first == handle; });
  }
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;
};

Win32Shell::Win32Shell(HWND owner,
                       std::function<std::unique_ptr<Timer>(std::function<void()>)> makeTimer,
                       ElementSource source)
    : owner_(owner) {
  std::unique_ptr<Timer> timeLimits = makeTimer([this] {
    if (automation_) automation_->deliverAnswers();
  });
  automation_ = std::make_unique<Win32ClockAutomation>(owner_, messages::kAutomationAnswered,
                                                       std::move(timeLimits), std::move(source));
}

Win32Shell::~Win32Shell() {
  hooks_.clear();
  automation_.reset();
}

void Win32Shell::setChangeHandler(std::function<void(ShellChange)> handler) {
  handler_ = std::move(handler);
}

void Win32Shell::watchWindows(const std::vector<NativeWindow>& windows) {
  watched_.clear();
  std::vector<DWORD> processes;
  for (const NativeWindow w : windows) {
    const HWND hwnd = reinterpret_cast<HWND>(w);
    watched_.push_back(hwnd);
    DWORD pid = 0;
    if (GetWindowThreadProcessId(hwnd, &pid) && pid &&
        std::find(processes.begin(), processes.end(), pid) == processes.end()) {
      processes.push_back(pid);
    }
  }
  // A hook for each process that owns a watched window (the shell's, as a rule), and one for the
  // foreground, while anything is watched.
  std::erase_if(hooks_, [&](const std::unique_ptr<Hook>& h) {
    return h->process ? std::find(processes.begin(), processes.end(), h->process) == processes.end()
                      : watched_.empty();
  });
  for (const DWORD pid : processes) {
    const bool hooked =
        std::any_of(hooks_.begin(), hooks_.end(),
                    [&](const std::unique_ptr<Hook>& h) { return h->process == pid; });
    if (!hooked) {
      hooks_.push_back(
          std::make_unique<Hook>(*this, EVENT_OBJECT_CREATE, EVENT_OBJECT_LOCATIONCHANGE, pid));
    }
  }
  const bool foreground = std::any_of(hooks_.begin(), hooks_.end(),
                                      [](const std::unique_ptr<Hook>& h) { return !h->process; });
  if (!watched_.empty() && !foreground) {
    hooks_.push_back(
        std::make_unique<Hook>(*this, EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, 0));
  }
}

void CALLBACK Win32Shell::winEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object,
                                   LONG child, DWORD, DWORD) {
  if (object != OBJID_WINDOW || child != CHILDID_SELF) return;
  for (const auto& [h, shell] : hookOwners()) {
    if (h == hook) {
      shell->onWinEvent(event, hwnd);
      return;
    }
  }
}

void Win32Shell::onWinEvent(DWORD event, HWND hwnd) {
  if (event == EVENT_SYSTEM_FOREGROUND) {
    post(true);
    return;
  }
  const bool watchedWindow = std::find(watched_.begin(), watched_.end(), hwnd) != watched_.end();
  switch (event) {
    case EVENT_OBJECT_LOCATIONCHANGE:
    case EVENT_OBJECT_HIDE:
    case EVENT_OBJECT_DESTROY:
      if (watchedWindow) post(false);
      break;
    case EVENT_OBJECT_REORDER:
      if (watchedWindow) post(true);
      break;
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_CREATE:
      // A taskbar that comes (a monitor added, the taskbar shown on every display).
      if (watchedWindow || isTaskbarClass(hwnd)) post(false);
      break;
    default:
      break;
  }
}

void Win32Shell::post(bool zOrder) {
  bool& posted = zOrder ? zOrderPosted_ : layoutPosted_;
  if (posted) return;
  posted = PostMessageW(owner_, messages::kShellEvent, zOrder ? 1 : 0, 0) != 0;
}

void Win32Shell::shellEvent(bool zOrder) {
  (zOrder ? zOrderPosted_ : layoutPosted_) = false;
  notify(zOrder ? ShellChange::ZOrder : ShellChange::Layout);
}

void Win32Shell::displayChanged() {
  notify(ShellChange::Layout);
}

void Win32Shell::settingChanged(WPARAM action, LPARAM area) {
  const auto* text = reinterpret_cast<const wchar_t*>(area);
  if (action == SPI_SETWORKAREA || (text && std::wcscmp(text, L"TraySettings") == 0)) {
    notify(ShellChange::Layout);
  }
  // The light or dark mode and the accent ("ImmersiveColorSet"), and high contrast.
  if (action == SPI_SETHIGHCONTRAST || (text && std::wcscmp(text, L"ImmersiveColorSet") == 0)) {
    notify(ShellChange::Colours);
  }
}

void Win32Shell::coloursChanged() {
  notify(ShellChange::Colours);
}

bool Win32Shell::readScreen(const ScreenRect& rect, Bitmap& pixels) {
  const std::int64_t w = std::int64_t{rect.right} - rect.left;
  const std::int64_t h = std::int64_t{rect.bottom} - rect.top;
  // A look reads a strip around a clock: a few thousand pixels, never the screen.
  constexpr std::int64_t kMostPixels = std::int64_t{1} << 20;
  if (w <= 0 || h <= 0 || w * h > kMostPixels) return false;
  if (!screenRead_.resize(static_cast<int>(w), static_cast<int>(h))) return false;
  const WindowDc screen(nullptr);
  // With composition, what the screen DC gives is the composed desktop; CAPTUREBLT takes the
  // layered windows in too (translucent taskbars are drawn that way on some systems).
  BOOL composed = FALSE;
  const DWORD rop =
      SUCCEEDED(DwmIsCompositionEnabled(&composed)) && composed ? SRCCOPY | CAPTUREBLT : SRCCOPY;
  if (!screen || !screenRead_.paintFrom(screen.get(), rect.left, rect.top, rop)) return false;
  screenRead_.copyTo(pixels);
  return true;
}

void Win32Shell::automationAnswered() {
  if (automation_) automation_->deliverAnswers();
}

void Win32Shell::notify(ShellChange change) {
  if (!handler_) return;
  const auto handler = handler_;  // the handler may replace itself
  handler(change);
}

FullscreenState Win32Shell::fullscreenState(NativeWindow window) {
  QUERY_USER_NOTIFICATION_STATE state{};
  if (FAILED(SHQueryUserNotificationState(&state)) || state != QUNS_RUNNING_D3D_FULL_SCREEN) {
    return FullscreenState::None;
  }
  // The state is the foreground program's: it covers the monitor it is on.
  const HWND front = GetForegroundWindow();
  if (!front || !window) return FullscreenState::None;
  return MonitorFromWindow(front, MONITOR_DEFAULTTONEAREST) ==
                 MonitorFromWindow(reinterpret_cast<HWND>(window), MONITOR_DEFAULTTONEAREST)
             ? FullscreenState::D3DFullscreen
             : FullscreenState::None;
}

namespace {

SYSTEMTIME systemTimeOf(const LocalTime& time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(time.year);
  st.wMonth = static_cast<WORD>(time.month);
  st.wDay = static_cast<WORD>(time.day);
  st.wDayOfWeek = static_cast<WORD>(time.weekday - 1);
  st.wHour = static_cast<WORD>(time.hour);
  st.wMinute = static_cast<WORD>(time.minute);
  return st;
}

// A text of the system's formats of `length` characters and its zero, as UTF-8; empty for none.
std::string formatted(const wchar_t* text, int length) {
  return length > 1 ? narrow(std::wstring_view(text, static_cast<std::size_t>(length - 1)))
                    : std::string();
}

}  // namespace

std::string Win32Shell::shortTimeText(const LocalTime& time) {
  const SYSTEMTIME st = systemTimeOf(time);
  wchar_t text[64] = {};
  return formatted(
      text, GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, text, 64));
}

std::string Win32Shell::longDateText(const LocalTime& time) {
  const SYSTEMTIME st = systemTimeOf(time);
  wchar_t text[128] = {};
  return formatted(text, GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_LONGDATE, &st, nullptr,
                                         text, 128, nullptr));
}

std::int64_t Win32Shell::monotonicMs() {
  return static_cast<std::int64_t>(GetTickCount64());
}

}  // namespace sv::win
