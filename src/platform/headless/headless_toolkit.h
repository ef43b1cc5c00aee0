// An in-memory toolkit: it drives the window logic in tests and tools. It records every window,
// message box, menu and program start; a test fires timers on a simulated clock, clicks menu
// items and buttons, and answers message boxes, also with ticks delivered while a box or the
// menu is open.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace sv {

class HeadlessToolkit;

struct HeadlessOptions {
  // Twips per pixel of the simulated display (15 at 96 dots per inch, 12 at 120).
  float twipsPerPixel = 15.0f;
  Pixel buttonFace = 0x00F0F0F0;
  // The tray clock's rectangle in screen pixels; none means there is no taskbar at all.
  std::optional<ScreenRect> trayClock = ScreenRect{944, 738, 1004, 758};
};

class HeadlessOverlay final : public OverlayWindow {
 public:
  HeadlessOverlay(HeadlessToolkit& tk, OverlayEvents& events);
  ~HeadlessOverlay() override;

  float outerWidthTwips() const override { return outerWidth_; }
  float outerHeightTwips() const override { return outerHeight_; }
  void setOuterWidthTwips(float twips) override { outerWidth_ = twips; }
  void setOuterHeightTwips(float twips) override { outerHeight_ = twips; }
  int innerWidthPixels() const override;
  int innerHeightPixels() const override;
  void setLeftTwips(float twips) override { left_ = twips; }
  void setTopTwips(float twips) override { top_ = twips; }
  void setParent(NativeWindow parent) override { parent_ = parent; }

  void setPicTimeLeft(int pixels) override { picLeft_ = pixels; }
  void setPicTimeTop(int pixels) override { picTop_ = pixels; }
  // A new size loses the picture shown, as a real surface does when it is made anew.
  void setPicTimeWidth(int pixels) override { resizePicTime({pixels, picSize_.height}); }
  void setPicTimeHeight(int pixels) override { resizePicTime({picSize_.width, pixels}); }
  Size picTimeSize() const override { return picSize_; }
  void present(const Bitmap& frame) override;
  void setTooltip(std::string_view text) override { tooltip_ = text; }

  void show() override;
  bool visible() const override { return visible_ && !closed_; }
  void close() override;

  // What a test looks at.
  bool closed() const { return closed_; }
  NativeWindow parent() const { return parent_; }
  float leftTwips() const { return left_; }
  float topTwips() const { return top_; }
  int picTimeLeft() const { return picLeft_; }
  int picTimeTop() const { return picTop_; }
  const Bitmap& lastFrame() const { return lastFrame_; }
  int framesPresented() const { return framesPresented_; }
  const std::string& tooltip() const { return tooltip_; }

  // The platform lost its picture of the face (its surface was made anew): it shows nothing
  // until the next frame and says so.
  void losePicture();

  // What a user does; ignored once the window is closed or the process has ended.
  void mouseDown(MouseButton button);
  void rightClick() { mouseDown(MouseButton::Right); }
  void doubleClick();

 private:
  void resizePicTime(Size size);

  HeadlessToolkit& tk_;
  OverlayEvents& events_;
  // The design size of the window, replaced when it joins the clock.
  float outerWidth_ = 2175.0f, outerHeight_ = 1050.0f;
  float left_ = 0, top_ = 0;
  NativeWindow parent_ = 0;
  int picLeft_ = 0, picTop_ = 0;
  Size picSize_;
  Bitmap lastFrame_;
  int framesPresented_ = 0;
  std::string tooltip_;
  bool visible_ = false;
  bool closed_ = false;
};

class HeadlessSplash final : public SplashWindow {
 public:
  explicit HeadlessSplash(HeadlessToolkit& tk) : tk_(tk) {}
  void show() override;
  void hide() override;
  bool visible() const override { return visible_; }
  int timesShown() const { return timesShown_; }

 private:
  HeadlessToolkit& tk_;
  bool visible_ = false;
  int timesShown_ = 0;
};

class HeadlessChooser final : public ChooserWindow {
 public:
  HeadlessChooser(HeadlessToolkit& tk, ChooserEvents& events) : tk_(tk), events_(events) {}
  ~HeadlessChooser() override;

  void setItems(const std::vector<std::string>& names) override { items_ = names; }
  int itemCount() const override { return static_cast<int>(items_.size()); }
  void select(int index) override;
  std::optional<int> selectedIndex() const override { return selected_; }
  void setChecked(bool checked) override { checked_ = checked; }
  bool checked() const override { return checked_; }
  void setApplyEnabled(bool enabled) override { applyEnabled_ = enabled; }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void show() override;
  bool visible() const override { return visible_ && !closed_; }
  void close() override;

  const std::vector<std::string>& items() const { return items_; }
  bool applyEnabled() const { return applyEnabled_; }
  bool closed() const { return closed_; }
  std::string selectedName() const;

  // What a user does. Each returns false when the click could not be made (a disabled dialog
  // or button takes no clicks).
  bool clickItem(int index);
  bool clickItem(const std::string& name);
  bool clickCheck();
  bool clickButton(int index);
  bool clickOk() { return clickButton(0); }
  bool clickCancel() { return clickButton(1); }
  bool clickApply() { return clickButton(2); }

 private:
  bool takesClicks() const;

  HeadlessToolkit& tk_;
  ChooserEvents& events_;
  std::vector<std::string> items_;
  std::optional<int> selected_;
  bool checked_ = true;  // ticked at design time
  bool applyEnabled_ = true;
  bool enabled_ = true;
  bool visible_ = false;
  bool closed_ = false;
};

class HeadlessAbout final : public AboutWindow {
 public:
  HeadlessAbout(HeadlessToolkit& tk, AboutEvents& events) : tk_(tk), events_(events) {}
  ~HeadlessAbout() override;
  void showFrame(int index) override { frames_.push_back(index); }
  void show() override;
  bool visible() const override { return visible_ && !closed_; }
  void close() override;

  // Every frame drawn since the window was created, in order.
  const std::vector<int>& frames() const { return frames_; }
  bool closed() const { return closed_; }
  bool clickOk();

 private:
  HeadlessToolkit& tk_;
  AboutEvents& events_;
  std::vector<int> frames_;
  bool visible_ = false;
  bool closed_ = false;
};

class HeadlessToolkit final : public Toolkit {
 public:
  explicit HeadlessToolkit(HeadlessOptions options = {});
  ~HeadlessToolkit() override;

  // --- Toolkit ---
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
  void setShellRestartHandler(std::function<void()> handler) override {
    shellRestarted_ = std::move(handler);
  }
  void setPresenceHandler(std::function<void(PresenceEvent)> handler) override {
    presenceChanged_ = std::move(handler);
  }
  Pixel buttonFaceColour() const override { return options_.buttonFace; }
  const AnsiCodec& ansiCodec() const override;

  // --- What a test drives ---
  // Answers each message box as it opens; the handler may advance time meanwhile. Without one,
  // every box is answered Ok (No for a Yes/No box).
  std::function<MessageAnswer(const MessageSpec&)> onMessage;
  // Chooses from the popup menu as it opens; without one, the menu is dismissed.
  std::function<std::optional<MenuChoice>(const PopupMenu&)> onPopupMenu;

  // The taskbar was created anew (the shell restarted).
  void restartShell() {
    if (!ended_ && shellRestarted_) shellRestarted_();
  }
  // The system reports a change of the display or the session.
  void reportPresence(PresenceEvent event) {
    if (ended_ || !presenceChanged_) return;
    const auto handler = presenceChanged_;  // the handler may replace itself
    handler(event);
  }

  // Moves the simulated clock on, firing every timer that falls due, in time order.
  void advance(int ms);
  long long nowMs() const { return nowMs_; }

  // --- What a test looks at ---
  const HeadlessOptions& options() const { return options_; }
  bool processEnded() const { return ended_; }
  const std::vector<MessageSpec>& messages() const { return messages_; }
  const std::vector<PopupMenu>& menusShown() const { return menus_; }
  const std::vector<SystemProgram>& programsStarted() const { return programs_; }
  // Window events in order: "overlay created", "overlay shown", "overlay closed",
  // "splash shown", "splash hidden", "chooser shown", "chooser disabled", "timer 50 ms enabled",
  // ...
  const std::vector<std::string>& log() const { return log_; }
  void note(std::string event) { log_.push_back(std::move(event)); }
  // Forgets the message boxes, menus, program starts and log entries recorded so far, so that a
  // run of many simulated hours can keep its memory flat; windows and timers are not touched.
  void forgetRecords() {
    messages_.clear();
    menus_.clear();
    programs_.clear();
    log_.clear();
  }

  // The window of each kind that is open now (not closed), or null.
  HeadlessOverlay* overlay() const { return overlay_; }
  HeadlessSplash* splash() const { return splash_; }
  HeadlessChooser* chooser() const { return chooser_; }
  HeadlessAbout* about() const { return about_; }
  int overlaysCreated() const { return overlaysCreated_; }

 private:
  friend class HeadlessOverlay;
  friend class HeadlessChooser;
  friend class HeadlessAbout;
  struct TimerState;
  class HeadlessTimer;

  HeadlessOptions options_;
  long long nowMs_ = 0;
  bool ended_ = false;
  std::vector<std::shared_ptr<TimerState>> timers_;
  std::vector<MessageSpec> messages_;
  std::vector<PopupMenu> menus_;
  std::vector<SystemProgram> programs_;
  std::vector<std::string> log_;
  HeadlessOverlay* overlay_ = nullptr;
  HeadlessSplash* splash_ = nullptr;
  HeadlessChooser* chooser_ = nullptr;
  HeadlessAbout* about_ = nullptr;
  int overlaysCreated_ = 0;
  std::function<void()> shellRestarted_;
  std::function<void(PresenceEvent)> presenceChanged_;
};

}  // namespace sv
