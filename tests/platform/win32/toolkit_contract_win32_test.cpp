// The toolkit contract on the Win32 toolkit, under Wine: time is the real clock with the message
// loop running, clicks are real mouse input through SendInput (so the system decides what a
// click reaches, and a disabled window takes none), a message box is answered by a click on its
// button and the popup menu by keys, both from a second thread while the test's thread sits in
// the modal loop, and the end of the process is watched from outside, in a death test.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/about_window.h"
#include "platform/win32/chooser_window.h"
#include "platform/win32/overlay_window.h"
#include "platform/win32/win32_toolkit.h"
#include "ui/menu_template.h"
#include "ui/toolkit_contract.h"
#include "win32_test_support.h"

namespace sv::test {
namespace {

using win::test::UserThread;

// The row of a top-level entry of the popup menu as the keyboard counts it (separators are
// skipped; the first Down selects row 1).
int menuRow(MenuEntryKind kind, MenuItem item) {
  int row = 0;
  for (const MenuTemplateEntry& e : kPopupMenuTemplate) {
    if (e.kind == MenuEntryKind::Separator) continue;
    ++row;
    if (e.kind == kind && (kind == MenuEntryKind::SkinSubmenu || e.item == item)) return row;
  }
  return 0;
}

}  // namespace

// Named outside an anonymous namespace: CTest shows it in the name of each case.
class Win32Driver {
 public:
  static bool available(std::string& why) {
    if (win::test::haveDisplay()) return true;
    why = "no display to create windows on";
    return false;
  }

  Win32Driver() : tk_(GetModuleHandleW(nullptr)), thread_(GetCurrentThreadId()) {}

  Toolkit& toolkit() { return tk_; }

  long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void pumpFor(int ms) { win::test::pumpFor(tk_, ms); }
  bool pumpUntil(int ms, const std::function<bool()>& done) {
    return win::test::pumpUntil(tk_, ms, done);
  }

  // A click on the box's button, as the user answers it.
  void answerNextMessage(MessageAnswer answer, std::function<bool()> ready, int limitMs) {
    const int id = answer == MessageAnswer::Yes ? IDYES : answer == MessageAnswer::No ? IDNO : IDOK;
    user_.start(std::move(ready), limitMs, [thread = thread_, id] {
      const HWND box = win::test::findThreadWindow(thread, L"#32770");
      const HWND button = box ? GetDlgItem(box, id) : nullptr;
      RECT r{};
      if (!button || !IsWindowVisible(button) || !GetWindowRect(button, &r)) return false;
      win::test::clickScreenAt(win::test::centreOf(r));
      return true;
    });
  }

  // Keys, as the user picks from the menu with the keyboard: Down to the row and Return; Right
  // opens "Оболочка" with its first row selected; Escape dismisses.
  void pickFromNextMenu(MenuPick pick, std::function<bool()> ready, int limitMs) {
    std::vector<WORD> keys;
    const auto down = [&keys](int n) {
      keys.insert(keys.end(), static_cast<std::size_t>(n), VK_DOWN);
    };
    switch (pick.kind) {
      case MenuPick::Kind::Dismiss:
        keys = {VK_ESCAPE};
        break;
      case MenuPick::Kind::Fixed:
        down(menuRow(MenuEntryKind::Command, pick.item));
        keys.push_back(VK_RETURN);
        break;
      case MenuPick::Kind::SkinRow:
        down(menuRow(MenuEntryKind::SkinSubmenu, MenuItem::SkinName));
        keys.push_back(VK_RIGHT);
        down(pick.skinRow);
        keys.push_back(VK_RETURN);
        break;
    }
    user_.start(std::move(ready), limitMs, [thread = thread_, keys] {
      const HWND menu = win::test::findThreadWindow(thread, L"#32768");
      if (!menu) return false;
      for (const WORD key : keys) win::test::postKey(menu, key);
      return true;
    });
  }

  void clickChooserItem(ChooserWindow& chooser, int index) {
    const HWND list = static_cast<win::Win32Chooser&>(chooser).listHandle();
    RECT item{};
    if (!list || SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                              reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
      ADD_FAILURE() << "the chooser has no list item " << index;
      return;
    }
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    click(POINT{item.left + 3, (item.top + item.bottom) / 2});
  }
  void clickChooserCheck(ChooserWindow& chooser) {
    clickCentre(static_cast<win::Win32Chooser&>(chooser).checkHandle());
  }
  void clickChooserButton(ChooserWindow& chooser, int index) {
    clickCentre(static_cast<win::Win32Chooser&>(chooser).buttonHandle(index));
  }
  void clickAboutOk(AboutWindow& about) {
    clickCentre(static_cast<win::Win32About&>(about).okHandle());
  }
  void pressOverlay(OverlayWindow& overlay, MouseButton button) {
    clickCentre(static_cast<win::Win32Overlay&>(overlay).picTimeHandle(), button);
  }

  // The Win32 toolkit ends the process from inside endProcess: the body runs in a child process,
  // which must end with exit code 0 from there; had endProcess returned, the body would run to
  // its end and the death test would fail.
  bool expectProcessEndsIn(const std::function<void()>& body) {
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "the toolkit is asked to end the process");
    return false;
  }

 private:
  void clickCentre(HWND control, MouseButton button = MouseButton::Left) {
    RECT r{};
    if (!control || !GetWindowRect(control, &r)) {
      ADD_FAILURE() << "nothing to click";
      return;
    }
    click(win::test::centreOf(r), button);
  }

  void click(POINT at, MouseButton button = MouseButton::Left) {
    win::test::clickScreenAt(at, button);
    win::test::pumpInput(tk_);
  }

  win::Win32Toolkit tk_;
  DWORD thread_;
  UserThread user_;  // ends before the toolkit goes
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ToolkitContract, Win32Driver);

}  // namespace sv::test
