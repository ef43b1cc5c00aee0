// The one place that holds the light or dark mode of the program's own windows and their colours.
// The chooser, the about box, the splash and the popup menu ask it how to look (the rule is
// app/appearance.h), paint with its palette and draw their buttons and check box through it; no
// window carries colours of its own. It reads the system at the start and again when the system
// says the mode, the colours or high contrast changed, and then tells every open window.
#pragma once

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <utility>
#include <vector>

#include "app/appearance.h"
#include "platform/win32/handles.h"

namespace sv::win {

// The colours of one scheme, as the windows use them.
struct Palette {
  COLORREF ground;  // a dialog's client area
  COLORREF text;    // labels and the check box's caption
  COLORREF link;    // the about box's contact line
  COLORREF listGround;
  COLORREF listText;
  COLORREF selectedGround;
  COLORREF selectedText;
  COLORREF buttonGround;
  COLORREF buttonHot;      // under the mouse
  COLORREF buttonPressed;  // held down, and a ticked check box's square
  COLORREF buttonBorder;   // and the check box's square
  COLORREF buttonText;
  COLORREF disabledText;
  COLORREF splashGround;
  COLORREF splashInk;  // the splash's frame and its labels
  COLORREF mark;       // the mark of a package the chooser cannot show
  friend bool operator==(const Palette&, const Palette&) = default;
};

// The colours of a scheme now: the light and the system's from the system's colours (the light
// ones are what the windows always had), the dark ones the program's own.
Palette paletteOf(Scheme scheme);

// The own windows, for Appearance::look.
enum class OwnWindow { Chooser, About, Splash };

class Appearance {
 public:
  // What the system says now: AppsUseLightTheme, high contrast, the dark-theme entry points.
  static AppearanceInputs readSystem();

  Appearance();
  Appearance(const Appearance&) = delete;
  Appearance& operator=(const Appearance&) = delete;

  // Reads the system again (or the source tests set); true when the plan or a colour changed, and
  // then every window that listens has been told and the menus follow.
  bool refresh();
  // Tests (and nothing else) put another reading in place of the system's; an empty one gives the
  // system back. The next refresh uses it.
  void setSource(std::function<AppearanceInputs()> source) { source_ = std::move(source); }

  const AppearanceInputs& inputs() const { return inputs_; }
  const AppearancePlan& plan() const { return plan_; }
  AppearanceMode mode() const { return plan_.mode; }
  const WindowLook& look(OwnWindow window) const;
  const Palette& palette(OwnWindow window) const;
  // Brushes of the window's ground and of the chooser's list, kept until the next change.
  HBRUSH groundBrush(OwnWindow window) const;
  HBRUSH listBrush(OwnWindow window) const;
  // The answer to WM_ERASEBKGND of a window of `which` (or of a frame within it): its client
  // area in the window's ground.
  LRESULT eraseGround(HWND window, WPARAM dc, OwnWindow which) const;

  // The title bar and the controls of a top-level window as its look says (at creation, and
  // again after every change). `controls` are the system-drawn controls that take the system's
  // dark themes (the list, for its scroll bar).
  void applyTo(HWND window, OwnWindow which, const std::vector<HWND>& controls = {}) const;

  // A window that repaints itself in the new look; called on the UI thread after a change.
  using Listener = std::function<void()>;
  class Subscription;
  // The listener is called until the subscription goes.
  [[nodiscard]] Subscription listen(Listener listener);

  // The system's dark menus, as the plan says, before a popup menu is shown.
  void prepareMenus() const;

  // Paints a push button (BS_PUSHBUTTON) or a check box (BS_AUTOCHECKBOX) of a window that draws
  // its own controls: the answer to its NM_CUSTOMDRAW. Returns what the window procedure returns.
  LRESULT drawControl(const NMCUSTOMDRAW& draw, OwnWindow which) const;
  // From now on, while `which` draws its own controls, the sunken edge of `control` (a list box
  // with WS_EX_CLIENTEDGE) is drawn in the palette's colours instead of the system's light ones.
  void drawEdgeOf(HWND control, OwnWindow which);

 private:
  void takePalettes();

  std::function<AppearanceInputs()> source_;
  AppearanceInputs inputs_;
  AppearancePlan plan_;
  Palette chooser_{}, about_{}, splash_{};
  Brush chooserGround_, aboutGround_, splashGround_, chooserList_;
  void stopListening(int id);
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

// A window's place among the listeners of an appearance; move-only.
class Appearance::Subscription {
 public:
  Subscription() = default;
  Subscription(Appearance* appearance, int id) : appearance_(appearance), id_(id) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept
      : appearance_(std::exchange(other.appearance_, nullptr)), id_(other.id_) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      appearance_ = std::exchange(other.appearance_, nullptr);
      id_ = other.id_;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void reset() {
    if (appearance_) appearance_->stopListening(id_);
    appearance_ = nullptr;
  }

 private:
  Appearance* appearance_ = nullptr;
  int id_ = 0;
};

// Whether a WM_SETTINGCHANGE may change how the windows look: the light or dark mode
// ("ImmersiveColorSet") or high contrast.
bool appearanceSettingChanged(WPARAM wParam, LPARAM lParam);

}  // namespace sv::win
