// The toolkit contract on the in-memory toolkit: time is its simulated clock, a message box or
// menu is answered from inside the toolkit's call while time passes, and clicks are the window's
// own click calls, which refuse what a real window would refuse.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/headless/headless_toolkit.h"
#include "ui/toolkit_contract.h"

namespace sv::test {

// Named outside an anonymous namespace: CTest shows it in the name of each case.
class HeadlessDriver {
 public:
  static bool available(std::string&) { return true; }

  HeadlessDriver() {
    tk_.onMessage = [this](const MessageSpec& message) { return answer(message); };
    tk_.onPopupMenu = [this](const PopupMenu& menu) { return pick(menu); };
  }

  Toolkit& toolkit() { return tk_; }
  long long nowMs() { return tk_.nowMs(); }
  void pumpFor(int ms) { tk_.advance(ms); }

  bool pumpUntil(int ms, const std::function<bool()>& done) {
    const long long until = tk_.nowMs() + ms;
    // Once the process has ended the clock stands still.
    while (!done() && tk_.nowMs() < until && !tk_.processEnded()) tk_.advance(kStepMs);
    return done();
  }

  void answerNextMessage(MessageAnswer answer, std::function<bool()> ready, int limitMs) {
    nextAnswer_ = Pending<MessageAnswer>{answer, std::move(ready), limitMs};
  }

  void pickFromNextMenu(MenuPick pick, std::function<bool()> ready, int limitMs) {
    nextPick_ = Pending<MenuPick>{pick, std::move(ready), limitMs};
  }

  void clickChooserItem(ChooserWindow& chooser, int index) {
    static_cast<HeadlessChooser&>(chooser).clickItem(index);
  }
  void clickChooserCheck(ChooserWindow& chooser) {
    static_cast<HeadlessChooser&>(chooser).clickCheck();
  }
  void clickChooserButton(ChooserWindow& chooser, int index) {
    static_cast<HeadlessChooser&>(chooser).clickButton(index);
  }
  void clickAboutOk(AboutWindow& about) { static_cast<HeadlessAbout&>(about).clickOk(); }
  void pressOverlay(OverlayWindow& overlay, MouseButton button) {
    static_cast<HeadlessOverlay&>(overlay).mouseDown(button);
  }

  // The in-memory toolkit records the end, returns, and delivers nothing more.
  bool expectProcessEndsIn(const std::function<void()>& body) {
    body();
    EXPECT_TRUE(tk_.processEnded());
    return true;
  }

 private:
  static constexpr int kStepMs = 5;

  template <typename What>
  struct Pending {
    What what;
    std::function<bool()> ready;
    int limitMs = 0;
  };

  MessageAnswer answer(const MessageSpec& message) {
    std::optional<Pending<MessageAnswer>> next = std::exchange(nextAnswer_, std::nullopt);
    if (!next)
      return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    pumpUntil(next->limitMs, next->ready);
    return next->what;
  }

  // What the user's pick in the menu as shown stands for in the model.
  std::optional<MenuChoice> pick(const PopupMenu& menu) {
    std::optional<Pending<MenuPick>> next = std::exchange(nextPick_, std::nullopt);
    if (!next) return std::nullopt;
    pumpUntil(next->limitMs, next->ready);
    const MenuPick& p = next->what;
    switch (p.kind) {
      case MenuPick::Kind::Dismiss:
        return std::nullopt;
      case MenuPick::Kind::Fixed:
        return MenuChoice{p.item, 0};
      case MenuPick::Kind::SkinRow: {
        int row = 0;
        for (std::size_t i = 0; i < menu.skinItems.size(); ++i) {
          if (!menu.skinItems[i].visible) continue;
          if (row++ == p.skinRow) return MenuChoice{MenuItem::SkinName, static_cast<int>(i)};
        }
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  HeadlessToolkit tk_;
  std::optional<Pending<MessageAnswer>> nextAnswer_;
  std::optional<Pending<MenuPick>> nextPick_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, ToolkitContract, HeadlessDriver);

}  // namespace sv::test
