// The real toolkit: the four windows, timers, message boxes, the popup menu, process start and
// end, the tray clock calls and the taskbar's restart message, on user32, gdi32, comctl32 and
// shell32 with the wide-character API.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/win32/toolkit_context.h"
#include "platform/win32/wide_text.h"
#include "ui/toolkit.h"

namespace sv::win {

class OwnerWindow;
struct TimerSlot;

class Win32Toolkit final : public Toolkit {
 public:
  explicit Win32Toolkit(HINSTANCE instance);
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  std::unique_ptr<OverlayWindow> createOverlayWindow(OverlayEvents& events) override;
  std::unique_ptr<SplashWindow> createSplashWindow() override;
  std::unique_ptr<ChooserWindow> createChooserWindow(ChooserEvents& events) override;
  std::unique_ptr<AboutWindow> createAboutWindow(AboutEvents& events) override;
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
  void setPresenceHandler(std::function<void(PresenceEvent)> handler) override;

  Pixel buttonFaceColour() const override;
  const AnsiCodec& ansiCodec() const override { return codec_; }

  // Runs the message loop until WM_QUIT; returns its exit code.
  int runMessageLoop();
  // Dispatches what is queued now and returns (tests and the leak check drive the loop so).
  // False once WM_QUIT was seen.
  bool pumpMessages();

  const ToolkitContext& context() const { return context_; }
  HWND ownerWindow() const;
  // Called by the owner window.
  void timerFired(UINT_PTR id);
  void shellRestarted();
  void presenceChanged(PresenceEvent event);
  UINT taskbarCreatedMessage() const { return taskbarCreated_; }
  // Whether the owner window hears the display's power state and the session's changes.
  bool presenceRegistered() const;

 private:
  class Win32Timer;
  friend class Win32Timer;
  bool dispatch(MSG& msg);

  ToolkitContext context_;
  SystemAnsiCodec codec_;
  UINT taskbarCreated_ = 0;
  std::unique_ptr<OwnerWindow> owner_;
  std::map<UINT_PTR, std::shared_ptr<TimerSlot>> timers_;
  UINT_PTR nextTimerId_ = 1;
  std::function<void()> shellRestart_;
  std::function<void(PresenceEvent)> presenceChanged_;
};

// How late the system may deliver a tick of a timer of this interval to batch wake-ups.
ULONG coalescingToleranceMs(UINT intervalMs);

// A command line that starts `path` with `arguments`: the path in quotes, so that a folder with
// blanks stays one argument.
std::wstring commandLineFor(const std::wstring& path, const std::wstring& arguments);

}  // namespace sv::win
