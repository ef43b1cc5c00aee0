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

#include "app/recorded_window_tree.h"
#include "app/window_tree_text.h"
#include "ui/instance_gate.h"
#include "ui/toolkit.h"

namespace sv {

class HeadlessToolkit;

struct HeadlessOptions {
  // Twips per pixel of the simulated display (15 at 96 dots per inch, 12 at 120).
  float twipsPerPixel = 15.0f;
  Pixel buttonFace = 0x00F0F0F0;
  // The tray clock's rectangle in screen pixels; none means there is no taskbar at all. The
  // shell's tree is a classic taskbar around it (classicShellTree), until a test sets another.
  std::optional<ScreenRect> trayClock = ScreenRect{944, 738, 1004, 758};
  // What the program's language is chosen from: by default the user's value "ru", so that a test
  // reads the texts as the program was designed whatever else it sets.
  LanguageInputs language{std::string("ru"), {}};
};

// The window IDs of the classic tree.
inline constexpr NativeWindow kHeadlessTaskbar = 0x10, kHeadlessNotifyArea = 0x20,
                              kHeadlessClock = 0x30;

// A primary taskbar along the bottom of a screen, explorer's, with the chain "Shell_TrayWnd" >
// "TrayNotifyWnd" > "TrayClockWClass" and the clock at `clock`; an empty tree for none.
WindowTreeDocument classicShellTree(const std::optional<ScreenRect>& clock);

// The UI Automation search of the in-memory shell: it records each request, and a test hands
// the answer over when it likes (from "the event loop", never from inside requestClock).
class HeadlessClockAutomation final : public ClockAutomation {
 public:
  void requestClock(const ClockAutomationRequest& request) override;
  void setAnswerHandler(
      std::function<void(NativeWindow taskbar, ClockAutomationAnswer answer)> handler) override {
    handler_ = std::move(handler);
  }
  // The searches asked for and not answered yet, oldest first.
  const std::vector<ClockAutomationRequest>& pending() const { return pending_; }
  int requests() const { return requests_; }
  // Answers the search for `taskbar` (whether or not one was asked for).
  void answer(NativeWindow taskbar, ClockAutomationAnswer answer);

 private:
  std::function<void(NativeWindow, ClockAutomationAnswer)> handler_;
  std::vector<ClockAutomationRequest> pending_;
  int requests_ = 0;
};

// The shell of the in-memory toolkit: a window tree a test sets and changes, word of changes a
// test sends, the fullscreen state a test sets for a monitor's taskbar.
class HeadlessShell final : public Shell {
 public:
  explicit HeadlessShell(HeadlessToolkit& tk) : tk_(tk) {}

  WindowTree& windowTree() override { return tree_; }
  ClockAutomation* clockAutomation() override { return automationOn_ ? &automation_ : nullptr; }
  void setChangeHandler(std::function<void(ShellChange)> handler) override {
    handler_ = std::move(handler);
  }
  void watchWindows(const std::vector<NativeWindow>& windows) override { watched_ = windows; }
  FullscreenState fullscreenState(NativeWindow window) override;
  std::string shortTimeText(const LocalTime& time) override;
  // The user's long date format; by default English's, "Monday, January 4, 2027".
  std::string longDateText(const LocalTime& time) override;
  std::int64_t monotonicMs() override;
  bool readScreen(const ScreenRect& rect, Bitmap& pixels) override;

  // --- What a test drives ---
  // What the screen shows from now on: the colour of each pixel, in screen coordinates. Until a
  // test sets one, every read fails.
  void setScreen(std::function<Pixel(int x, int y)> screen) { screen_ = std::move(screen); }
  // Reads fail while this is false, as they may on a real system (a secure desktop, no display).
  void setScreenReadable(bool readable) { screenReadable_ = readable; }
  // The reads made so far, and the last one's rectangle.
  int screenReads() const { return screenReads_; }
  const ScreenRect& lastScreenRead() const { return lastScreenRead_; }
  // The shell's windows from now on (a taskbar moved, one came or went).
  void setTree(const WindowTreeDocument& document);
  const WindowTreeDocument& document() const { return document_; }
  // A window of the tree that moves while the program reads it (RecordedWindowTree).
  void moveAfterReads(NativeWindow window, int reads, const ScreenRect& rect) {
    tree_.moveAfterReads(window, reads, rect);
  }
  bool movesPending() const { return tree_.movesPending(); }
  // Sends word of a change, as the platform does from its event loop.
  void change(ShellChange change);
  // Exclusive fullscreen on the monitor of `taskbar`, or none.
  void setFullscreen(NativeWindow taskbar, FullscreenState state);
  // Another long date format from now on (an empty text: one the system cannot write).
  void setLongDateFormat(std::function<std::string(const LocalTime&)> format) {
    longDate_ = std::move(format);
  }
  // How often the long date was asked for.
  int longDateCalls() const { return longDateCalls_; }
  // Without UI Automation, as on a platform that has none.
  void setAutomationAvailable(bool on) { automationOn_ = on; }
  HeadlessClockAutomation& automation() { return automation_; }
  const std::vector<NativeWindow>& watched() const { return watched_; }

 private:
  HeadlessToolkit& tk_;
  WindowTreeDocument document_;
  RecordedWindowTree tree_;
  HeadlessClockAutomation automation_;
  bool automationOn_ = true;
  std::function<void(ShellChange)> handler_;
  std::vector<NativeWindow> watched_;
  std::vector<std::pair<NativeWindow, FullscreenState>> fullscreen_;
  std::function<Pixel(int, int)> screen_;
  std::function<std::string(const LocalTime&)> longDate_;
  int longDateCalls_ = 0;
  bool screenReadable_ = true;
  int screenReads_ = 0;
  ScreenRect lastScreenRead_;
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
  void setParent(NativeWindow parent) override {
    parent_ = parent;
    ++placements_;
  }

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

  void joinClock(NativeWindow clock, Size size) override;
  void coverRect(const ScreenRect& rect) override;
  void keepAbove(NativeWindow taskbar) override;
  void hide() override;
  void setAccessibleName(std::string_view text) override;
  void setAccessibleHelp(std::string_view text) override { accessibleHelp_ = text; }

  // What a test looks at.
  bool closed() const { return closed_; }
  NativeWindow parent() const { return parent_; }
  // The screen rectangle a top-level face covers (none while it is a child, or before).
  const std::optional<ScreenRect>& coveredRect() const { return covered_; }
  // The calls that put the window somewhere: setParent, joinClock and coverRect.
  int placements() const { return placements_; }
  bool topMost() const { return topMost_; }
  // The taskbars keepAbove was asked about, the last one first; and how often.
  NativeWindow keptAbove() const { return keptAbove_; }
  int keepAboveCalls() const { return keepAboveCalls_; }
  const std::string& accessibleName() const { return accessibleName_; }
  const std::string& accessibleHelp() const { return accessibleHelp_; }
  int accessibleNameChanges() const { return accessibleNameChanges_; }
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
  std::optional<ScreenRect> covered_;
  int placements_ = 0;
  bool topMost_ = false;
  NativeWindow keptAbove_ = 0;
  int keepAboveCalls_ = 0;
  std::string accessibleName_;
  std::string accessibleHelp_;
  int accessibleNameChanges_ = 0;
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
  HeadlessChooser(HeadlessToolkit& tk, ChooserEvents& events, const Texts& texts)
      : tk_(tk), events_(events), texts_(texts) {}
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
  void setFaceSource(const ChooserFaceSource* source) override { faces_ = source; }
  void faceChanged(int index) override;

  const std::vector<std::string>& items() const { return items_; }
  // The texts the dialog was made with: its caption, check box and buttons.
  const Texts& texts() const { return texts_; }
  bool applyEnabled() const { return applyEnabled_; }
  // The rows a user sees: they are told to the logic, as a real list tells the rows it drew.
  void scrollTo(int first, int last);
  // What row `index` shows beside its name now (Pending without a source).
  ChooserFace face(int index) const;
  const ChooserFaceSource* faceSource() const { return closed_ ? nullptr : faces_; }
  // How many times each row was asked to be drawn again, since it opened.
  int facesChanged(int index) const;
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
  const Texts& texts_;
  std::vector<std::string> items_;
  std::optional<int> selected_;
  bool checked_ = true;  // ticked at design time
  bool applyEnabled_ = true;
  bool enabled_ = true;
  bool visible_ = false;
  bool closed_ = false;
  const ChooserFaceSource* faces_ = nullptr;
  std::vector<int> facesChanged_;
};

class HeadlessAbout final : public AboutWindow {
 public:
  HeadlessAbout(HeadlessToolkit& tk, AboutEvents& events, const Texts& texts)
      : tk_(tk), events_(events), texts_(texts) {}
  ~HeadlessAbout() override;
  void showFrame(int index) override { frames_.push_back(index); }
  void show() override;
  bool visible() const override { return visible_ && !closed_; }
  void close() override;

  // Every frame drawn since the window was created, in order.
  const std::vector<int>& frames() const { return frames_; }
  // The texts the box was made with.
  const Texts& texts() const { return texts_; }
  bool closed() const { return closed_; }
  bool clickOk();

 private:
  HeadlessToolkit& tk_;
  AboutEvents& events_;
  const Texts& texts_;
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
  void setShellRestartHandler(std::function<void()> handler) override {
    shellRestarted_ = std::move(handler);
  }
  void setHandOverHandler(std::function<void(std::span<const std::uint8_t>)> handler) override {
    handOver_ = std::move(handler);
  }
  void setEndRequestHandler(std::function<void()> handler) override {
    endRequested_ = std::move(handler);
  }
  HeadlessShell& shell() override { return shell_; }
  void setPresenceHandler(std::function<void(PresenceEvent)> handler) override {
    presenceChanged_ = std::move(handler);
  }
  void setTimeChangeHandler(std::function<void()> handler) override {
    timeChanged_ = std::move(handler);
  }
  Pixel buttonFaceColour() const override { return options_.buttonFace; }
  const AnsiCodec& ansiCodec() const override;
  LanguageInputs languageInputs() override {
    ++languageReads_;
    return options_.language;
  }
  // How often the program asked what to choose its language from.
  int languageReads() const { return languageReads_; }
  // The user's value and display languages from now on.
  void setLanguageInputs(LanguageInputs inputs) { options_.language = std::move(inputs); }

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
  // Another start handed these bytes over; they arrive as the event loop would pass them on,
  // between events. False when nothing took them (no handler, or the process has ended).
  bool receiveHandOver(std::span<const std::uint8_t> payload) {
    if (ended_ || !handOver_) return false;
    const auto handler = handOver_;
    handler(payload);
    return true;
  }
  // Something outside asks the program to end.
  void requestEnd() {
    if (ended_ || !endRequested_) return;
    const auto handler = endRequested_;
    handler();
  }

  // The system reports a change of the display or the session.
  void reportPresence(PresenceEvent event) {
    if (ended_ || !presenceChanged_) return;
    const auto handler = presenceChanged_;  // the handler may replace itself
    handler(event);
  }

  // The system time, its zone or the time format changed.
  void reportTimeChange() {
    if (ended_ || !timeChanged_) return;
    const auto handler = timeChanged_;
    handler();
  }

  // How many times a timer woke the program so far: timers that fire at the same moment wake it
  // once, as a system hands a thread every timer that is due when it wakes.
  long long wakeUps() const { return wakeUps_; }
  // Moves the simulated clock on, firing every timer that falls due, in time order.
  void advance(int ms);
  // The machine sleeps for `ms`: the clock moves on and no timer fires; a timer that fell due
  // meanwhile fires once as the machine wakes (the next advance), as a system's does. Reports
  // nothing: the test reports PresenceEvent::Resumed when it likes.
  void suspend(int ms);
  long long nowMs() const { return nowMs_; }

  // --- What a test looks at ---
  const HeadlessOptions& options() const { return options_; }
  // The user picks other system colours.
  void setButtonFace(Pixel colour) { options_.buttonFace = colour; }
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

  // The window of each kind that is open now (not closed), or null; of the overlays the one made
  // first (frmView's own window: it is made before the faces of the other taskbars).
  HeadlessOverlay* overlay() const { return overlays_.empty() ? nullptr : overlays_.front(); }
  // Every overlay that is open, in the order they were made.
  const std::vector<HeadlessOverlay*>& overlays() const { return overlays_; }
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
  long long wakeUps_ = 0;
  long long lastWakeMs_ = -1;
  int languageReads_ = 0;
  std::vector<MessageSpec> messages_;
  std::vector<PopupMenu> menus_;
  std::vector<SystemProgram> programs_;
  std::vector<std::string> log_;
  std::vector<HeadlessOverlay*> overlays_;
  HeadlessSplash* splash_ = nullptr;
  HeadlessChooser* chooser_ = nullptr;
  HeadlessAbout* about_ = nullptr;
  int overlaysCreated_ = 0;
  std::function<void()> shellRestarted_;
  std::function<void(PresenceEvent)> presenceChanged_;
  std::function<void()> timeChanged_;
  std::function<void(std::span<const std::uint8_t>)> handOver_;
  std::function<void()> endRequested_;
  HeadlessShell shell_{*this};
};

// The user session of simulated starts: one instance of the program holds its claim, and a later
// start reaches that instance's toolkit.
class HeadlessSession {
 public:
  // The toolkit of the instance that holds the claim, or null.
  HeadlessToolkit* holder() const { return holder_; }

 private:
  friend class HeadlessInstanceGate;
  HeadlessToolkit* holder_ = nullptr;
};

// One start's view of the session; the claim it takes goes with it.
class HeadlessInstanceGate final : public InstanceGate {
 public:
  HeadlessInstanceGate(HeadlessSession& session, HeadlessToolkit& toolkit)
      : session_(session), toolkit_(toolkit) {}
  ~HeadlessInstanceGate() override {
    if (session_.holder_ == &toolkit_) session_.holder_ = nullptr;
  }
  HeadlessInstanceGate(const HeadlessInstanceGate&) = delete;
  HeadlessInstanceGate& operator=(const HeadlessInstanceGate&) = delete;

  bool claim() override {
    if (session_.holder_ && session_.holder_ != &toolkit_) return false;
    session_.holder_ = &toolkit_;
    return true;
  }
  bool handOver(std::span<const std::uint8_t> payload) override {
    ++handOvers_;
    return session_.holder_ && session_.holder_ != &toolkit_ &&
           session_.holder_->receiveHandOver(payload);
  }
  int handOvers() const { return handOvers_; }

 private:
  HeadlessSession& session_;
  HeadlessToolkit& toolkit_;
  int handOvers_ = 0;
};

}  // namespace sv
