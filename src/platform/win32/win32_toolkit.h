// The real toolkit: the four windows, timers, message boxes, the popup menu, process start and
// end, the tray clock calls and the taskbar's restart message, on user32, gdi32, comctl32 and
// shell32 with the wide-character API.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/toolkit_context.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clock_automation.h"
#include "ui/toolkit.h"

namespace sv::win {

class Appearance;
class OwnerWindow;
class Win32Shell;
struct TimerSlot;

class Win32Toolkit final : public Toolkit {
 public:
  // `automationSource` stands in for the UI Automation search (a stand-in shell's); empty, the
  // search is the system's.
  explicit Win32Toolkit(HINSTANCE instance, ElementSource automationSource = {});
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  std::unique_ptr<OverlayWindow> createOverlayWindow(OverlayEvents& events) override;
  std::unique_ptr<SplashWindow> createSplashWindow() override;
  std::unique_ptr<ChooserWindow> createChooserWindow(ChooserEvents& events,
                                                     const Texts& texts) override;
  std::unique_ptr<AboutWindow> createAboutWindow(AboutEvents& events, const Texts& texts) override;
  std::unique_ptr<Timer> createTimer(int intervalMs, bool enabled,
                                     std::function<void()> onTick) override;

  MessageAnswer showMessage(const MessageSpec& message) override;
  std::optional<MenuChoice> popupMenu(const PopupMenu& menu) override;
  void startProgram(const SystemProgram& program) override;
  void endProcess() override;

  NativeWindow findWindow(std::string_view className) override;
  NativeWindow findWindowEx(NativeWindow parent, std::string_view className) override;
  std::optional<ScreenRect> windowRect(NativeWindow window) override;
  void setShellRestartHandler(std::function<void()> handler) override;
  void setHandOverHandler(std::function<void(std::span<const std::uint8_t>)> handler) override;
  void setEndRequestHandler(std::function<void()> handler) override;
  Shell& shell() override;
  void setPresenceHandler(std::function<void(PresenceEvent)> handler) override;
  void setTimeChangeHandler(std::function<void()> handler) override;

  Pixel buttonFaceColour() const override;
  const AnsiCodec& ansiCodec() const override { return codec_; }
  LanguageInputs languageInputs() override;

  // Runs the message loop until WM_QUIT; returns its exit code.
  int runMessageLoop();
  // Dispatches what is queued now and returns (tests and the leak check drive the loop so).
  // False once WM_QUIT was seen.
  bool pumpMessages();

  const ToolkitContext& context() const { return context_; }
  HWND ownerWindow() const;
  // The times a timer woke the program so far (ticks that come together are one wake-up).
  long long timerWakeUps() const { return timerWakeUps_; }
  // Called by the owner window.
  void timerFired(UINT_PTR id);
  void timeChanged();
  void shellRestarted();
  void presenceChanged(PresenceEvent event);
  UINT taskbarCreatedMessage() const { return taskbarCreated_; }
  // A WM_COPYDATA: queued when it carries a hand-over's tag within the limits; true when it was.
  bool queueHandOver(const COPYDATASTRUCT* data);
  // WM_CLOSE: ends the program through the end-request handler.
  void endRequested();
  Win32Shell& win32Shell() { return *shell_; }
  // The light or dark look of the own windows (platform/win32/appearance.h).
  Appearance& appearance() { return *appearance_; }
  // The system said the mode, the colours or high contrast may have changed: the look is read
  // again, and the open windows follow.
  void appearanceMayHaveChanged();
  // Whether the owner window hears the display's power state and the session's changes.
  bool presenceRegistered() const;

 private:
  class Win32Timer;
  friend class Win32Timer;
  bool dispatch(MSG& msg);
  // Passes queued hand-overs to the handler; the message loops call it between messages.
  void deliverHandOvers();

  // More than this many waiting is no user's double clicks.
  static constexpr std::size_t kMaxPendingHandOvers = 32;

  ToolkitContext context_;
  SystemAnsiCodec codec_;
  UINT taskbarCreated_ = 0;
  bool comInitialised_ = false;
  std::unique_ptr<Appearance> appearance_;
  std::unique_ptr<OwnerWindow> owner_;
  std::unique_ptr<Win32Shell> shell_;
  std::map<UINT_PTR, std::shared_ptr<TimerSlot>> timers_;
  UINT_PTR nextTimerId_ = 1;
  std::function<void()> shellRestart_;
  std::function<void(std::span<const std::uint8_t>)> handOver_;
  std::function<void()> endRequest_;
  std::deque<std::vector<std::uint8_t>> pendingHandOvers_;
  bool deliveringHandOver_ = false;
  std::function<void(PresenceEvent)> presenceChanged_;
  std::function<void()> timeChanged_;
  long long timerWakeUps_ = 0;
  ULONGLONG lastWakeMs_ = 0;
  static constexpr ULONGLONG kSameWakeMs = 5;
};

// How late the system may deliver a tick of a timer of this interval to batch wake-ups.
ULONG coalescingToleranceMs(UINT intervalMs);

// A command line that starts `path` with `arguments`: the path in quotes, so that a folder with
// blanks stays one argument.
std::wstring commandLineFor(const std::wstring& path, const std::wstring& arguments);

}  // namespace sv::win
