// The light, dark and system looks of the own windows under Wine, by their pixels: the windows
// open in the look of the moment and take each new one as the system changes it; and the
// chooser's rows with their faces, a face too tall for a row shown smaller by a whole factor.
#include "platform/win32/appearance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/dialog_layout.h"
#include "core/colour.h"
#include "platform/win32/about_window.h"
#include "platform/win32/chooser_window.h"
#include "platform/win32/splash_window.h"
#include "platform/win32/system_api.h"
#include "platform/win32/win32_toolkit.h"
#include "ui/texts.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

using test::haveDisplay;
using test::pumpFor;
using test::pumpUntil;

const AppearanceInputs kDark{RegistryDword::present(0), false, false};
const AppearanceInputs kLight{RegistryDword::present(1), false, false};
const AppearanceInputs kHighContrast{RegistryDword::present(0), true, false};

COLORREF pixelOf(HWND window, int x, int y) {
  const WindowDc dc(window);
  return GetPixel(dc.get(), x, y);
}

SIZE clientSize(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return SIZE{r.right, r.bottom};
}

// The pixel the system draws where applyFace reads, on a push button of the same size and font
// in a window of its own.
COLORREF systemButtonFace(HWND like) {
  const SIZE sz = clientSize(like);
  const HWND parent =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 600, 500, sz.cx + 20, sz.cy + 20,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND button =
      CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, sz.cx, sz.cy,
                      parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  UpdateWindow(parent);
  RedrawWindow(button, nullptr, nullptr, RDW_UPDATENOW);
  const COLORREF c = pixelOf(button, 6, sz.cy / 2 - 6);
  DestroyWindow(parent);
  return c;
}

struct NoChooserEvents : ChooserEvents {
  void file1Click() override {}
  void check1Click() override {}
  void command2Click(int) override {}
  void rowsInView(int first, int last) override { rows.push_back({first, last}); }
  std::vector<std::pair<int, int>> rows;
};
struct NoAboutEvents : AboutEvents {
  void command1Click() override {}
};

class AppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display to create windows on";
    tk = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
  }
  // Takes `inputs` as what the system says now.
  bool look(const AppearanceInputs& inputs) {
    tk->appearance().setSource([inputs] { return inputs; });
    return tk->appearance().refresh();
  }
  void settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpFor(*tk, 60);
  }
  std::unique_ptr<Win32Toolkit> tk;
};

TEST_F(AppearanceTest, TheOpenWindowsTakeEachLookAsTheSystemChangesIt) {
  look(kDark);
  NoChooserEvents ce;
  NoAboutEvents ae;
  auto chooser = tk->createChooserWindow(ce, textsFor("ru"));
  auto about = tk->createAboutWindow(ae, textsFor("ru"));
  auto splash = tk->createSplashWindow();
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  auto* a = static_cast<Win32About*>(about.get());
  auto* s = static_cast<Win32Splash*>(splash.get());
  chooser->show();
  about->show();
  splash->show();

  // Points of each window's own ground, of a button and of the splash's frame.
  const auto chooserGround = [&] {
    return pixelOf(c->windowHandle(), 1, clientSize(c->windowHandle()).cy - 2);
  };
  const auto aboutGround = [&] {
    const SIZE sz = clientSize(a->windowHandle());
    return pixelOf(a->windowHandle(), sz.cx - 2, sz.cy - 2);
  };
  const auto applyFace = [&] {
    const HWND apply = c->buttonHandle(2);
    return pixelOf(apply, 6, clientSize(apply).cy / 2 - 6);
  };
  const auto checkBox = [&] {
    return pixelOf(c->checkHandle(), 0, clientSize(c->checkHandle()).cy / 2);
  };
  const auto splashGround = [&] { return pixelOf(s->windowHandle(), 4, 4); };
  const auto splashFrame = [&] {
    const SIZE sz = clientSize(s->windowHandle());
    return pixelOf(s->windowHandle(), sz.cx - 1, sz.cy / 2);
  };
  const auto settleAll = [&] {
    for (const HWND h : {c->windowHandle(), a->windowHandle(), s->windowHandle()}) settle(h);
  };
  settleAll();
  EXPECT_EQ(chooserGround(), RGB(32, 32, 32));
  EXPECT_EQ(aboutGround(), RGB(32, 32, 32));
  EXPECT_EQ(applyFace(), RGB(51, 51, 51)) << "the program draws the buttons in the dark";
  EXPECT_EQ(checkBox(), RGB(120, 120, 120)) << "and the check box's square";
  EXPECT_EQ(splashGround(), RGB(0, 0, 0));
  EXPECT_EQ(splashFrame(), RGB(0, 176, 0));

  // Light: as the windows always were.
  EXPECT_TRUE(look(kLight));
  settleAll();
  EXPECT_EQ(chooserGround(), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(aboutGround(), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(applyFace(), systemButtonFace(c->buttonHandle(2))) << "the system draws the buttons";
  EXPECT_EQ(splashGround(), RGB(0, 0, 0));
  EXPECT_EQ(splashFrame(), RGB(0, 128, 0));
  EXPECT_FALSE(look(kLight)) << "nothing changed, nothing is drawn again";

  // High contrast: the system's colours, the splash's too.
  EXPECT_TRUE(look(kHighContrast));
  settleAll();
  EXPECT_EQ(chooserGround(), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(splashGround(), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(splashFrame(), GetSysColor(COLOR_WINDOWTEXT));

  // And dark again, on the system's word (WM_SETTINGCHANGE "ImmersiveColorSet").
  tk->appearance().setSource([] { return kDark; });
  SendMessageW(tk->ownerWindow(), WM_SETTINGCHANGE, 0,
               reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  settleAll();
  EXPECT_EQ(chooserGround(), RGB(32, 32, 32));
  EXPECT_EQ(aboutGround(), RGB(32, 32, 32));

  // High contrast on, as the system says it (WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST).
  tk->appearance().setSource([] { return kHighContrast; });
  SendMessageW(tk->ownerWindow(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  settleAll();
  EXPECT_EQ(tk->appearance().mode(), AppearanceMode::HighContrast);
  EXPECT_EQ(splashGround(), GetSysColor(COLOR_WINDOW));
}

// The contrast ratio of two colours of the palette (COLORREF is 0x00BBGGRR, as Pixel).
double contrast(COLORREF a, COLORREF b) {
  return contrastRatio(static_cast<Pixel>(a), static_cast<Pixel>(b));
}

TEST(Palette, EveryTextOfTheDarkLookStandsOutFromItsGroundBy4_5To1) {
  const Palette p = paletteOf(Scheme::Dark);
  struct Pair {
    const char* what;
    COLORREF text, ground;
  };
  const Pair pairs[] = {
      {"labels", p.text, p.ground},
      {"the contact line", p.link, p.ground},
      {"names in the list", p.listText, p.listGround},
      {"the selected name", p.selectedText, p.selectedGround},
      {"a caption", p.buttonText, p.buttonGround},
      {"a caption under the mouse", p.buttonText, p.buttonHot},
      {"a caption held down", p.buttonText, p.buttonPressed},
      {"a disabled caption", p.disabledText, p.buttonGround},
      {"a disabled check box", p.disabledText, p.ground},
      {"the splash", p.splashInk, p.splashGround},
  };
  for (const Pair& pair : pairs) {
    EXPECT_GE(contrast(pair.text, pair.ground), 4.5) << pair.what;
  }
  // The light look is what the windows always had: the splash's dark green on black, the blue
  // contact line, the system's colours.
  const Palette light = paletteOf(Scheme::Light);
  EXPECT_EQ(light.splashInk, RGB(0, 128, 0));
  EXPECT_EQ(light.splashGround, RGB(0, 0, 0));
  EXPECT_EQ(light.link, RGB(0, 0, 255));
  EXPECT_EQ(light.ground, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(light.text, GetSysColor(COLOR_WINDOWTEXT));
  // High contrast takes every colour from the system.
  const Palette system = paletteOf(Scheme::System);
  EXPECT_EQ(system.link, GetSysColor(COLOR_HOTLIGHT));
  EXPECT_EQ(system.splashInk, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(system.selectedGround, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(AppearanceTest, WhereTheSystemHasNoDarkThemesTheProgramStillPaintsItsOwn) {
  // This Wine's uxtheme has no entry points of the dark menus, and its version is older than
  // the builds that give them their meaning: they are never called, and the menus are the
  // system's.
  EXPECT_FALSE(systemDarkThemesAvailable());
  EXPECT_FALSE(Appearance::readSystem().systemDarkThemes);
  look(kDark);
  EXPECT_FALSE(tk->appearance().plan().darkMenu);
  EXPECT_EQ(tk->appearance().plan().chooser.colours, Scheme::Dark);
  EXPECT_TRUE(tk->appearance().plan().chooser.drawsOwnControls);
}

// A face source of one picture for every row, and a mark for row 1.
class OneFace final : public ChooserFaceSource {
 public:
  OneFace(Size size, Pixel colour) : picture(size.width, size.height, colour) {
    // A column of another colour every third pixel, to see which pixels a smaller face keeps.
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; x += 3) picture.set(x, y, 0x00FFFFFF);
    }
  }
  Size faceSize() const override { return picture.size(); }
  ChooserFace face(int index) const override {
    if (index == 1) return {ChooserFace::Kind::Unloadable, nullptr, 0};
    return {ChooserFace::Kind::Picture, &picture, 0};
  }
  Bitmap picture;
};

TEST_F(AppearanceTest, EachRowShowsItsFaceSmallerByAWholeFactorWhereItIsTooTall) {
  look(kLight);
  NoChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  chooser->setItems({"alpha.qxs", "broken.qxs", "gamma.qxs"});
  struct Case {
    Size face;
    int divisor;  // at 96 DPI, where a row allows 48 pixels
  };
  for (const Case& k : {Case{{72, 24}, 1}, Case{{90, 48}, 1}, Case{{60, 100}, 3}}) {
    SCOPED_TRACE(k.face.height);
    OneFace source(k.face, 0x00336699);
    chooser->setFaceSource(&source);
    chooser->show();
    settle(c->windowHandle());
    RECT row{};
    SendMessageW(c->listHandle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    const int shownW = (k.face.width + k.divisor - 1) / k.divisor;
    const int shownH = (k.face.height + k.divisor - 1) / k.divisor;
    EXPECT_EQ(row.bottom - row.top, shownH + 4) << "the row holds the face and its padding";
    const int left = row.left + 2, top = row.top + 2;
    // Each pixel shown is the middle one of its block: white columns where x * d + d / 2 is a
    // multiple of three.
    for (int x = 0; x < shownW; ++x) {
      const int sx = std::min(x * k.divisor + k.divisor / 2, k.face.width - 1);
      const COLORREF want = sx % 3 == 0 ? RGB(255, 255, 255) : RGB(0x99, 0x66, 0x33);
      EXPECT_EQ(pixelOf(c->listHandle(), left + x, top + shownH / 2), want) << "x " << x;
    }
    EXPECT_NE(pixelOf(c->listHandle(), left + shownW, top + shownH / 2), RGB(0x99, 0x66, 0x33))
        << "nothing of the face beyond its shown width";
    // The package that cannot be loaded: its mark's frame, in the light palette's red.
    SendMessageW(c->listHandle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(pixelOf(c->listHandle(), row.left + 2, row.top + 2 + shownH / 2), RGB(192, 0, 0));
  }
  // The list has said which rows it shows.
  ASSERT_FALSE(events.rows.empty());
  EXPECT_EQ(events.rows.back(), std::make_pair(0, 2));

  // A changed face is drawn again.
  OneFace source({72, 24}, 0x00336699);
  chooser->setFaceSource(&source);
  settle(c->windowHandle());
  source.picture.fill(0x000000FF);
  chooser->faceChanged(0);
  settle(c->windowHandle());
  RECT row{};
  SendMessageW(c->listHandle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(pixelOf(c->listHandle(), row.left + 10, row.top + 10), RGB(255, 0, 0));
  chooser->setFaceSource(nullptr);
  chooser->close();
}

RECT rectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(AppearanceTest, TheChooserOpensAsLargeAsItsFacesNeedAndCanBeResized) {
  look(kLight);
  NoChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  const HWND h = c->windowHandle();
  const ChooserLayout design = c->layoutAt(Display::ofWindow(h));
  std::vector<std::string> names;
  for (int i = 0; i < 9; ++i) names.push_back("skin" + std::to_string(i) + ".qxs");
  names.push_back("a skin whose name is a good deal longer than the others.qxs");
  chooser->setItems(names);
  EXPECT_EQ(clientSize(h).cy, design.client.height) << "names alone fit the design's list";
  OneFace source({90, 30}, 0x00336699);
  chooser->setFaceSource(&source);
  chooser->show();
  settle(h);

  // Eight rows whole, and the longest name beside its face.
  const HWND list = c->listHandle();
  RECT listClient{};
  GetClientRect(list, &listClient);
  RECT row{};
  SendMessageW(list, LB_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.bottom, listClient.bottom) << "eight rows of " << row.bottom - row.top;
  EXPECT_GT(clientSize(h).cx, design.client.width);
  {
    const WindowDc dc(list);
    const Selected font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const std::wstring longest = L"a skin whose name is a good deal longer than the others.qxs";
    GetTextExtentPoint32W(dc.get(), longest.c_str(), static_cast<int>(longest.size()), &extent);
    EXPECT_GE(listClient.right, 2 + 90 + 8 + extent.cx) << "the longest name is whole";
  }

  // Larger: the list takes the room, the check box keeps to the left, the buttons to the right.
  const SIZE before = clientSize(h);
  const RECT listBefore = rectInParent(list), checkBefore = rectInParent(c->checkHandle());
  const RECT applyBefore = rectInParent(GetParent(c->buttonHandle(2)));
  RECT outer{};
  GetWindowRect(h, &outer);
  SetWindowPos(h, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  settle(h);
  ASSERT_EQ(clientSize(h).cx, before.cx + 100);
  const RECT listAfter = rectInParent(list), checkAfter = rectInParent(c->checkHandle());
  const RECT applyAfter = rectInParent(GetParent(c->buttonHandle(2)));
  EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 100);
  EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 60);
  EXPECT_EQ(checkAfter.left, checkBefore.left);
  EXPECT_EQ(checkAfter.top, checkBefore.top + 60);
  EXPECT_EQ(applyAfter.left, applyBefore.left + 100);
  EXPECT_EQ(applyAfter.top, applyBefore.top + 60);

  // Never smaller than its row and two rows of the list.
  SetWindowPos(h, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  settle(h);
  EXPECT_EQ(clientSize(h).cx, design.client.width);
  GetClientRect(list, &listClient);
  EXPECT_GE(listClient.bottom, 2 * (row.bottom - row.top));
  chooser->setFaceSource(nullptr);
  chooser->close();
}

// What a screen reader reads of the list: the system's list box, whose items hold the names of
// the packages as their strings, faces drawn beside them or not. (The system's accessibility
// proxy of a list box reads those strings; this Wine's oleacc has none and answers for a list box
// as for any window, so the strings and the class are what can be seen here.)
TEST_F(AppearanceTest, TheListIsTheSystemsListBoxOfTheNamesWithTheFacesDrawnBeside) {
  look(kDark);
  NoChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  chooser->setItems({"alpha.qxs", "broken.qxs", "gamma.qxs"});
  OneFace source({72, 24}, 0x00336699);
  chooser->setFaceSource(&source);
  chooser->show();
  settle(c->windowHandle());
  wchar_t cls[32] = {};
  GetClassNameW(c->listHandle(), cls, 32);
  EXPECT_EQ(std::wstring(cls), L"ListBox");
  const LONG_PTR style = GetWindowLongPtrW(c->listHandle(), GWL_STYLE);
  EXPECT_TRUE(style & LBS_HASSTRINGS);
  EXPECT_TRUE(style & LBS_OWNERDRAWFIXED);
  const wchar_t* names[] = {L"alpha.qxs", L"broken.qxs", L"gamma.qxs"};
  for (int i = 0; i < 3; ++i) {
    wchar_t text[64] = {};
    SendMessageW(c->listHandle(), LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), names[i]);
  }
  chooser->setFaceSource(nullptr);
  chooser->close();
}

}  // namespace
}  // namespace sv::win
