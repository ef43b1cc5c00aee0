// Tests of the Win32 toolkit itself, run under Wine: text conversion, the display's scale, DIB
// presentation, the popup menu's table, command lines, timers inside modal loops, and the windows'
// layout and events. Tests that need windows skip when there is no display.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <wtsapi32.h>
// clang-format on
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/text_codec.h"
#include "platform/win32/about_window.h"
#include "platform/win32/chooser_window.h"
#include "platform/win32/dib_surface.h"
#include "platform/win32/display.h"
#include "platform/win32/handles.h"
#include "platform/win32/language_inputs.h"
#include "platform/win32/overlay_window.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/presence.h"
#include "platform/win32/splash_window.h"
#include "platform/win32/system_api.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_toolkit.h"
#include "ui/menu_template.h"
#include "ui/texts.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

// --- Helpers -------------------------------------------------------------------------------------

using test::haveDisplay;
using test::moveToDpi;
using test::pumpFor;
using test::pumpUntil;

// Despite its name this gives the outer rectangle of a child, borders included, in the client
// coordinates of its parent. GetWindowRect answers in screen coordinates, and MapWindowPoints with
// a null source window reads the RECT as two points to carry over.
RECT clientRectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// GetClientRect puts the left and the top at zero, so the right and the bottom are already the
// width and the height.
SIZE clientSize(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return SIZE{r.right, r.bottom};
}

// A text longer than 255 characters comes back cut, as the buffer keeps room for the terminating
// zero. The buffer starts zeroed, so a window without a text gives an empty string.
std::wstring windowText(HWND h) {
  wchar_t text[256] = {};
  GetWindowTextW(h, text, 256);
  return text;
}

// The sides are compared one by one, so that a failure shows which of them is off. The reported
// line is the one in here; loops that call this add a SCOPED_TRACE to say which pass failed.
void expectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

// --- Text ----------------------------------------------------------------------------------------

TEST(AnsiCodec, SystemCodePage1251AgreesWithThePortableTableByteForByte) {
  const SystemAnsiCodec system(1251);
  const AnsiCodec& portable = cp1251Codec();
  // Zero is left out; the loop takes the 255 other byte values, each as a string of one byte.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const auto ours = portable.toUtf8(byte);
    if (!ours) continue;  // the one unassigned byte: systems differ on it
    // Both directions are held to the table: the byte must decode to the same UTF-8 text, and that
    // text must encode to the same byte again.
    EXPECT_EQ(system.toUtf8(byte), ours) << "byte " << b;
    EXPECT_EQ(system.fromUtf8(*ours), byte) << "byte " << b;
  }
}

TEST(AnsiCodec, RefusesCharactersTheCodePageLacksInsteadOfGuessing) {
  const SystemAnsiCodec system(1251);
  // The three Cyrillic letters take two bytes each in UTF-8 and one each in code page 1251, while
  // the ASCII extension is the same in both.
  EXPECT_EQ(system.fromUtf8("Фон.bmp"), std::string("\xD4\xEE\xED.bmp"));
  // A best fit would write "cafe"; the name would then name another file.
  EXPECT_EQ(system.fromUtf8("caf\xC3\xA9"), std::nullopt);
  // A character outside the Basic Multilingual Plane: four bytes of UTF-8 and a surrogate pair in
  // UTF-16. The code page has nothing for it, so the whole text is refused.
  EXPECT_EQ(system.fromUtf8("\xF0\x9F\x98\x80"), std::nullopt);
  EXPECT_EQ(system.fromUtf8("\xFF\xFE"), std::nullopt);  // no UTF-8 at all
  // An empty text converts to an empty text. It must stay apart from nullopt, which stands for a
  // refusal.
  EXPECT_EQ(system.fromUtf8(""), std::string());
}

TEST(WideText, TheTextsOfEveryLanguageSurviveTheWayToTheApiAndBack) {
  const Texts& ru = textsFor("ru");
  // The literals pin down the encoding itself. The round trip further down could not do that
  // alone: two conversions with the same mistake in opposite directions would still give the text
  // back.
  EXPECT_EQ(widen(ru.get(TextId::MenuSetDateTime)), L"Настройка даты/времени");
  EXPECT_EQ(narrow(L"Выбор скина"), ru.get(TextId::ChooserCaption));
  EXPECT_EQ(widen(textsFor("de").get(TextId::ChooserApply)), L"Übernehmen");
  EXPECT_EQ(widen(textsFor("uk").get(TextId::MenuAbout)), L"Про програму");
  // The round trip runs over all text ids in all the languages listed, so a text added to either
  // is covered without a change here. The failure message names the language and the key of the
  // text.
  for (const std::string_view code : languageCodes()) {
    for (std::size_t i = 0; i < kTextIdCount; ++i) {
      const std::string_view text = textsFor(code).get(static_cast<TextId>(i));
      EXPECT_EQ(narrow(widen(text)), text) << code << " " << textKey(static_cast<TextId>(i));
    }
  }
}

// Each language's captions take the fonts of a character set that has every letter of them.
TEST(Display, TheFontsOfALanguageHaveEveryLetterOfItsTexts) {
  EXPECT_EQ(charsetOfTexts(textsFor("ru")), RUSSIAN_CHARSET);
  EXPECT_EQ(charsetOfTexts(textsFor("uk")), RUSSIAN_CHARSET);
  EXPECT_EQ(charsetOfTexts(textsFor("en")), ANSI_CHARSET);
  EXPECT_EQ(charsetOfTexts(textsFor("de")), ANSI_CHARSET);
  // Cyrillic and an umlaut in one set of texts: neither the Russian nor the ANSI character set has
  // both, so the choice falls back to DEFAULT_CHARSET.
  Texts mixed("xx");
  mixed.set(TextId::MenuExit, "Выход");
  mixed.set(TextId::MenuAbout, "Über");
  EXPECT_EQ(charsetOfTexts(mixed), DEFAULT_CHARSET);
  // The last letter of this word is in the Eastern European character set and not in the ANSI one,
  // so a single text is enough to move the whole language.
  Texts czech("cs");
  czech.set(TextId::MenuExit, "Ukončit");
  EXPECT_EQ(charsetOfTexts(czech), EASTEUROPE_CHARSET);
}

// --- The display's scale -------------------------------------------------------------------------

TEST(Display, TwipsBecomePixelsRoundedHalfToEven) {
  // A twip is 1/1440 inch, so a pixel is 15 twips at 96 DPI and 12 at 120 DPI: 2175 / 15 = 145 and
  // 1050 / 12 = 87.5. The two halves 2.5 and 7.5 go to 2 and 8, the even neighbours; rounding
  // halves up would give 3 for the first.
  const Display d96(96, 96), d120(120, 120);
  EXPECT_EQ(d96.pixelsX(2175), 145);
  EXPECT_EQ(d96.pixelsY(1050), 70);
  EXPECT_EQ(d120.pixelsY(1050), 88);  // 87.5
  EXPECT_EQ(d120.pixelsX(30), 2);     // 2.5
  EXPECT_EQ(d120.pixelsX(90), 8);     // 7.5
  // The arguments are left, top, width and height, while the RECT holds edges. At 15 twips to the
  // pixel: left 60 / 15 = 4, width 4815 / 15 = 321, right edge 4 + 321 = 325.
  expectRect(d96.rect(60, 60, 4815, 2565), RECT{4, 4, 325, 175});
  // A negative origin scales the same way: -30 gives -2, the width 1125 gives 75, and the right
  // edge is 73. The chooser's buttons are placed with this rectangle.
  expectRect(d96.rect(-30, -30, 1125, 405), RECT{-2, -2, 73, 25});
}

TEST(Display, FontsAreMsSansSerifCyrillicAtThePointSizeOfTheDisplay) {
  // Reads back what GDI holds for the font. The callers pass a temporary Font, which lives to the
  // end of the full expression, so the handle is still good while GetObjectW copies the
  // description out.
  const auto logFont = [](const Font& f) {
    LOGFONTW lf{};
    GetObjectW(f.get(), sizeof lf, &lf);
    return lf;
  };
  const LOGFONTW title = logFont(Display(96, 96).sansSerif(8.25f, FontWeight::Bold));
  // A negative lfHeight asks for the height of the characters without the internal leading, which
  // is what a point size means: 8.25 * 96 / 72 = 11. The 12 point font gives 16 the same way.
  EXPECT_EQ(title.lfHeight, -11);
  EXPECT_EQ(title.lfWeight, FW_BOLD);
  // The Display was made from two scales alone, with no character set named, and its fonts come
  // out Russian.
  EXPECT_EQ(title.lfCharSet, RUSSIAN_CHARSET);
  EXPECT_EQ(std::wstring(title.lfFaceName), L"MS Sans Serif");
  const LOGFONTW load = logFont(Display(96, 96).sansSerif(12.0f, FontWeight::Bold));
  EXPECT_EQ(load.lfHeight, -16);
  const LOGFONTW link =
      logFont(Display(120, 120).sansSerif(8.25f, FontWeight::Normal, FontUnderline::Underlined));
  EXPECT_EQ(link.lfHeight, -14);  // 13.75
  EXPECT_TRUE(link.lfUnderline);
  EXPECT_EQ(link.lfWeight, FW_NORMAL);
}

// --- Presentation --------------------------------------------------------------------------------

TEST(DibSurface, HoldsFramePixelsInTheSystemsColourOrderAndClipsThem) {
  DibSurface s;
  ASSERT_TRUE(s.resize(3, 2));
  // A colour that the frame does not use, so that pixels the copy leaves alone can be told from
  // copied ones.
  s.fill(RGB(9, 9, 9));
  // One pixel wider and one row shorter than the surface: a single copy then shows both that the
  // excess column is dropped and that the missing row is left as it was.
  sv::Bitmap frame(4, 1);
  // Three different channel values: if red and blue changed places, this pixel would read as (30,
  // 20, 10).
  frame.set(0, 0, rgb(10, 20, 30));
  frame.set(1, 0, rgb(255, 0, 0));
  frame.set(2, 0, rgb(0, 0, 255));
  frame.set(3, 0, rgb(1, 2, 3));  // outside the surface
  s.copyFrom(frame);
  // GetPixel reads through GDI: its COLORREF has red in the lowest byte, like Pixel.
  EXPECT_EQ(GetPixel(s.dc(), 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(s.dc(), 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(s.dc(), 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(s.dc(), 0, 1), RGB(9, 9, 9));  // the frame had no second row
  // The surface's own reader has to agree with GDI about the channel order. The blue pixel would
  // come back red if it handed out the stored bytes unchanged.
  EXPECT_EQ(s.pixel(2, 0), rgb(0, 0, 255));
}

// --- The popup menu ------------------------------------------------------------------------------

TEST(PopupMenu, IsBuiltFromTheTableWithOneItemPerShownSkin) {
  PopupMenu model;
  model.entries = popupMenuEntries(textsFor("ru"));
  // After the name come whether the skin is ticked and whether it is shown. The third skin is
  // hidden, so from there on a row of the submenu and an index in the model are no longer the same
  // number.
  model.skinItems = {{"a.qxs", false, true},
                     {"b&c.qxs", true, true},
                     {"d.qxs", false, false},
                     {"e.qxs", false, true}};
  const Menu menu = buildPopupMenu(model);
  ASSERT_TRUE(menu);
  // Items are addressed by position, which also works for the entry that opens the submenu.
  const auto text = [](HMENU m, int i) {
    wchar_t buffer[128] = {};
    GetMenuStringW(m, static_cast<UINT>(i), buffer, 128, MF_BYPOSITION);
    return std::wstring(buffer);
  };
  // Five entries and three separators. The count is asserted first, as the positions used below
  // depend on it.
  ASSERT_EQ(GetMenuItemCount(menu.get()), 8);
  EXPECT_EQ(text(menu.get(), 0), L"Настройка даты/времени");
  EXPECT_EQ(text(menu.get(), 1), L"Настройка оболочки");
  EXPECT_EQ(text(menu.get(), 3), L"Оболочка");
  EXPECT_EQ(text(menu.get(), 5), L"О программе");
  EXPECT_EQ(text(menu.get(), 7), L"Выход");
  for (const int separator : {2, 4, 6}) {
    EXPECT_TRUE(GetMenuState(menu.get(), static_cast<UINT>(separator), MF_BYPOSITION) &
                MF_SEPARATOR);
  }
  const HMENU skins = GetSubMenu(menu.get(), 3);
  ASSERT_NE(skins, nullptr);
  ASSERT_EQ(GetMenuItemCount(skins), 3);   // d.qxs is not visible
  EXPECT_EQ(text(skins, 1), L"b&&c.qxs");  // shows as "b&c.qxs"
  EXPECT_FALSE(GetMenuState(skins, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(skins, 1, MF_BYPOSITION) & MF_CHECKED);
  // Each command comes back as its item; the skins by their index in the model.
  const auto choice = [&](HMENU m, int i) { return choiceOf(GetMenuItemID(m, i), model); };
  EXPECT_EQ(choice(skins, 2)->item, MenuItem::SkinName);
  // Row 2 of the submenu is e.qxs, index 3 in the model, because the hidden d.qxs at index 2 has
  // no row. Returning the row would pick the wrong skin.
  EXPECT_EQ(choice(skins, 2)->skinIndex, 3);
  EXPECT_EQ(choice(menu.get(), 0)->item, MenuItem::SetDateTime);
  EXPECT_EQ(choice(menu.get(), 1)->item, MenuItem::Setup);
  EXPECT_EQ(choice(menu.get(), 5)->item, MenuItem::About);
  EXPECT_EQ(choice(menu.get(), 7)->item, MenuItem::Exit);
  // Zero has to stay free of any command, since it is the number for a menu closed without a
  // choice.
  EXPECT_EQ(choiceOf(0, model), std::nullopt);  // dismissed
}

// --- What the language is chosen from --------------------------------------------------------------

// The value Language, read from a key of the test's own: a string of the length a language tag
// has is taken as it is, anything else is no value.
TEST(LanguageInputs, TheValueIsAShortStringOrNone) {
  const wchar_t* key = L"Software\\SellvantoriumLanguageTest";
  // A run that was broken off may have left the key behind, and the first check needs it to be
  // absent.
  RegDeleteTreeW(HKEY_CURRENT_USER, key);
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::nullopt) << "no key";
  HKEY k = nullptr;
  // The handle is opened for writing alone; readLanguageValue is given the root and the path and
  // does its own reading.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  // Stores the text with its terminating zero, as REG_SZ data is meant to be, hence size + 1. The
  // view must therefore point into a zero-terminated buffer; the literals and the std::wstring
  // objects passed here all do.
  const auto setString = [&](std::wstring_view text) {
    RegSetValueExW(k, kLanguageValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  };
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::nullopt) << "no value";
  setString(L"DE-at");
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), "DE-at");
  setString(L"");
  // An empty string is a value that is there, and must not be mistaken for nullopt, the answer for
  // a value that is missing or unusable.
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), "");
  // The limit is tried from both sides: exactly kLongestLanguageValue characters are accepted
  // whole, and one more makes the value count as none instead of being cut to fit.
  setString(std::wstring(kLongestLanguageValue, L'd'));
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::string(kLongestLanguageValue, 'd'));
  setString(std::wstring(kLongestLanguageValue + 1, L'd'));
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::nullopt) << "too long";
  // A zero inside stays, for the rule to pass over.
  setString(std::wstring(L"de\0ru", 5));
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::string("de\0ru", 5));
  const DWORD number = 7;
  // This replaces the string under the same name with a number, so the value exists but has the
  // wrong type.
  RegSetValueExW(k, kLanguageValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  EXPECT_EQ(readLanguageValue(HKEY_CURRENT_USER, key), std::nullopt) << "no string";
  RegCloseKey(k);
  RegDeleteTreeW(HKEY_CURRENT_USER, key);
  // Whatever the locale, the system names at least one display language.
  const std::vector<std::string> display = preferredDisplayLanguages();
  // An assertion and not an expectation: front() on an empty vector is undefined, so the test has
  // to stop here.
  ASSERT_FALSE(display.empty());
  EXPECT_TRUE(tagLanguage(display.front())) << display.front();
}

// --- Starting programs
// -----------------------------------------------------------------------------

TEST(CommandLine, TheProgramStaysOneArgumentWhateverBlanksItsFolderHas) {
  // The second path has a blank in the folder of the system and another in the folder of the
  // program. Left unquoted it would fall apart into several arguments.
  for (const std::wstring path : {L"C:\\Windows\\system32\\rundll32.exe",
                                  L"C:\\Program Files\\Sell vantorium\\rundll32.exe"}) {
    const std::wstring line = commandLineFor(path, L"shell32.dll,Control_RunDLL Timedate.cpl");
    int argc = 0;
    // The line is split by the system's own rules, not by a parser of the test. The array and its
    // strings are one block, so a single LocalFree releases them.
    wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
    ASSERT_NE(argv, nullptr);
    // The program and the two words of its arguments. The blank inside the argument text still
    // separates, so only the program may be kept together; the count also guards the indexing
    // below.
    ASSERT_EQ(argc, 3);
    EXPECT_EQ(std::wstring(argv[0]), path);
    EXPECT_EQ(std::wstring(argv[1]), L"shell32.dll,Control_RunDLL");
    EXPECT_EQ(std::wstring(argv[2]), L"Timedate.cpl");
    LocalFree(argv);
  }
}

TEST(Toolkit, StartsTheProgramOfTheSystemFolderWithoutWaiting) {
  REQUIRE_DISPLAY();
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  // The process id in the name keeps test runs that go on side by side from seeing each other's
  // marker.
  const std::filesystem::path marker = std::filesystem::temp_directory_path() /
                                       ("sv-started-" + std::to_string(GetCurrentProcessId()));
  // A marker left from an earlier process with the same id would make the wait succeed before
  // anything has started.
  std::filesystem::remove(marker);
  // The path is quoted because the temporary folder may have blanks in its name. The shell creates
  // the file when it opens the redirection, so its existence proves that the program ran.
  tk.startProgram({"cmd.exe", "/c echo started> \"" + narrow(marker.wstring()) + "\""});
  // A program that is not there is no error.
  tk.startProgram({"no-such-program-here.exe", ""});
  // startProgram does not wait, so the marker turns up some time later. The wait ends as soon as
  // the file is there; the ten seconds are a limit for a slow machine.
  const bool started = pumpUntil(tk, 10000, [&] { return std::filesystem::exists(marker); });
  EXPECT_TRUE(started);
  std::filesystem::remove(marker);
}

// --- Timers --------------------------------------------------------------------------------------

TEST(Timers, TickFromTheLoopStopWhenDisabledAndMayDropThemselves) {
  REQUIRE_DISPLAY();
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  int ticks = 0, idle = 0;
  auto timer = tk.createTimer(20, true, [&] { ++ticks; });
  auto off = tk.createTimer(20, false, [&] { ++idle; });
  EXPECT_TRUE(pumpUntil(tk, 3000, [&] { return ticks >= 3; }));
  timer->setEnabled(false);
  // The count is taken after the timer is disabled. The 150 ms that follow are more than seven
  // intervals, enough for a timer still running to show itself.
  const int stoppedAt = ticks;
  pumpFor(tk, 150);
  EXPECT_EQ(ticks, stoppedAt);
  EXPECT_EQ(idle, 0);

  // A handler that drops its own timer.
  std::unique_ptr<Timer> self;
  int selfTicks = 0;
  // The handler destroys the timer that is calling it. It counts first, since the callable may go
  // together with the timer, and the pointer lives outside the closure and can be emptied from
  // within. The caller must not touch the timer after the handler returns.
  self = tk.createTimer(20, true, [&] {
    ++selfTicks;
    self.reset();
  });
  pumpFor(tk, 200);
  // The loop ran for ten intervals, so one tick shows that the reset took effect at once.
  EXPECT_EQ(selfTicks, 1);
}

// The toolkit's timers go through SetCoalescableTimer here (this Wine has it), so the contract's
// timer cases run on that path.
TEST(Timers, AreCoalescableWhereTheSystemHasItWithinATenthOfTheirInterval) {
  EXPECT_TRUE(coalescableTimersAvailable());
  EXPECT_EQ(coalescingToleranceMs(50), 5u);
  EXPECT_EQ(coalescingToleranceMs(100), 10u);
  // A tenth of 1 ms would be 0 in whole numbers, so the result is raised to 1.
  EXPECT_EQ(coalescingToleranceMs(1), 1u);  // never 0, which would ask for the system's default
}

// Closes the first message box of this thread with `answer` once `ticks` ticks have come.
struct BoxCloser {
  int ticks = 0;
  int closeAfter = 3;
  WPARAM answer = IDOK;
  void tick() {
    // Compared for equality, so the answer is posted once, at tick closeAfter. The box has to be
    // up by then, as later ticks do not look for it again.
    if (++ticks != closeAfter) return;
    // #32770 is the system's dialog class, shared by many windows, so the title is needed too. It
    // must be the same as the title given to showMessage.
    const HWND box = FindWindowW(L"#32770", L"Sellvantorium test");
    // Posted and not sent: the tick returns first, and the box's loop then handles the command as
    // if the button had been clicked. The low word holds the button's id, and the high word, zero,
    // is BN_CLICKED.
    if (box) PostMessageW(box, WM_COMMAND, answer, 0);
  }
};

TEST(Timers, TickWhileAMessageBoxIsOpenAndTheAnswerComesBack) {
  REQUIRE_DISPLAY();
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  for (const auto& [buttons, answer, expected] :
       {std::tuple{MessageButtons::Ok, WPARAM{IDOK}, MessageAnswer::Ok},
        std::tuple{MessageButtons::YesNo, WPARAM{IDYES}, MessageAnswer::Yes},
        std::tuple{MessageButtons::YesNo, WPARAM{IDNO}, MessageAnswer::No}}) {
    BoxCloser closer;
    closer.answer = answer;
    // The timer is declared after the closer it refers to and so is destroyed before it. Both are
    // new in each pass, which starts the count at zero again.
    auto timer = tk.createTimer(30, true, [&] { closer.tick(); });
    // This call does not return until the box is answered. The ticks that answer it can come only
    // from the box's own message loop, so if timers stood still there the test would hang here.
    const MessageAnswer got =
        tk.showMessage({"Текст", "Sellvantorium test", MessageIcon::Question, buttons});
    EXPECT_EQ(got, expected);
    EXPECT_GE(closer.ticks, 3);  // the ticks ran inside the box's own loop
  }
}

TEST(Timers, TickWhileThePopupMenuIsOpen) {
  REQUIRE_DISPLAY();
  Win32Toolkit tk(GetModuleHandleW(nullptr));
  PopupMenu model;
  model.entries = popupMenuEntries(textsFor("ru"));
  model.skinItems = {{"a.qxs", true, true}};
  int ticks = 0;
  auto timer = tk.createTimer(30, true, [&] {
    // EndMenu closes the menu that is active on this thread. The third tick does it from inside
    // the menu's loop, and popupMenu then returns as for a dismissed menu.
    if (++ticks == 3) EndMenu();
  });
  EXPECT_EQ(tk.popupMenu(model), std::nullopt);
  EXPECT_GE(ticks, 3);
}

// --- Windows -------------------------------------------------------------------------------------

struct RecordedOverlayEvents : OverlayEvents {
  std::vector<std::string> log;
  // What a test wants done inside the handling of a right press, such as closing the window that
  // is reporting it. Left empty, it does nothing.
  std::function<void()> onRight;
  void picTimeMouseDown(MouseButton b, int x, int y) override {
    // The button is written as the number of its enumerator: in the entries the tests expect, 1 is
    // left, 2 is right and 4 is middle. A right press at (5, 3) reads "down 2 5,3".
    log.push_back("down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," +
                  std::to_string(y));
    // The hook comes after the log entry, so the press is on record even if the hook closes the
    // window.
    if (b == MouseButton::Right && onRight) onRight();
  }
  void picTimeDoubleClick() override { log.push_back("double"); }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test gets to use the toolkit while
    // it is still null.
    if (!haveDisplay()) GTEST_SKIP() << "no display to create windows on";
    tk = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
  }
  // A reference into the toolkit's context; it must not be kept longer than tk.
  const Display& display() const { return tk->context().display; }
  std::unique_ptr<Win32Toolkit> tk;
};

TEST_F(WindowTest, OverlayTakesItsSizeAndJoinsAParentAtItsTopLeft) {
  RecordedOverlayEvents events;
  auto overlay = tk->createOverlayWindow(events);
  // The cast reaches the native handles that the interface does not show. It holds because this
  // toolkit's overlays are Win32Overlay objects; the same goes for the other windows below.
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  const HWND h = w->windowHandle();
  ASSERT_TRUE(IsWindow(h));
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_POPUP);
  // Windows sends WM_LBUTTONDBLCLK only to windows whose class has this style; without it a double
  // click is two plain presses.
  EXPECT_TRUE(GetClassLongPtrW(h, GCL_STYLE) & CS_DBLCLKS);
  // The design size, 2175 x 1050 twips.
  EXPECT_EQ(overlay->innerWidthPixels(), display().pixelsX(2175));
  EXPECT_EQ(overlay->innerHeightPixels(), display().pixelsY(1050));

  const HWND clock = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 300, 200, 60, 20,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The setter takes twips, so the wanted pixels are multiplied by the twips in one: at 96 DPI 60
  // * 15 = 900.
  overlay->setOuterWidthTwips(60 * display().twipsPerPixelX());
  overlay->setOuterHeightTwips(20 * display().twipsPerPixelY());
  overlay->setLeftTwips(0);
  overlay->setTopTwips(0);
  overlay->setParent(reinterpret_cast<NativeWindow>(clock));
  // For a popup GetParent names the owner, so this check alone would not prove a real child. The
  // style checks after it do: SetParent leaves WS_CHILD and WS_POPUP as they are, and the overlay
  // has to exchange them itself.
  EXPECT_EQ(GetParent(h), clock);
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLongPtrW(h, GWL_STYLE) & WS_POPUP);
  expectRect(clientRectInParent(h), RECT{0, 0, 60, 20});
  EXPECT_EQ(overlay->innerWidthPixels(), 60);
  EXPECT_EQ(overlay->innerHeightPixels(), 20);
  overlay->setPicTimeWidth(60);
  overlay->setPicTimeHeight(20);
  expectRect(clientRectInParent(w->picTimeHandle()), RECT{0, 0, 60, 20});
  // Closed while its parent is still alive. Destroying the clock first would take its children
  // along and hide whether close() destroys the window.
  overlay->close();
  EXPECT_FALSE(IsWindow(h));
  DestroyWindow(clock);
}

TEST_F(WindowTest, OverlayShowsEachFrameAndSendsTheMouseToTheLogic) {
  RecordedOverlayEvents events;
  auto overlay = tk->createOverlayWindow(events);
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  overlay->setPicTimeWidth(8);
  overlay->setPicTimeHeight(4);
  sv::Bitmap frame(8, 4, rgb(0, 96, 112));
  // The marked pixel is in the last column of the last row, so a picture upside down, mirrored or
  // one pixel short would fail the check.
  frame.set(7, 3, rgb(255, 220, 0));
  overlay->show();
  overlay->present(frame);
  // What the screen shows of picTime.
  {
    const WindowDc dc(w->picTimeHandle());
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(0, 96, 112));
    EXPECT_EQ(GetPixel(dc.get(), 7, 3), RGB(255, 220, 0));
  }
  overlay->setTooltip("Среда, 1 января 2003 г.");
  EXPECT_EQ(w->tooltipText(), "Среда, 1 января 2003 г.");

  const HWND pic = w->picTimeHandle();
  // SendMessage calls the window procedure directly, so the log is complete when it returns and no
  // loop has to run. The position is packed with x in the low word and y in the high word.
  SendMessageW(pic, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
  SendMessageW(pic, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(1, 2));
  // A double click: a press, then the second press as WM_LBUTTONDBLCLK.
  SendMessageW(pic, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(pic, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // The second press reaches the logic as a double click alone: the expected log has one "down 1"
  // for the two presses.
  SendMessageW(pic, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(events.log,
            (std::vector<std::string>{"down 2 5,3", "down 4 1,2", "down 1 2,2", "double"}));
}

TEST_F(WindowTest, AHandlerMayCloseTheOverlayFromInsideItsOwnClick) {
  RecordedOverlayEvents events;
  auto overlay = tk->createOverlayWindow(events);
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  overlay->setPicTimeWidth(10);
  overlay->setPicTimeHeight(10);
  const HWND h = w->windowHandle();
  const HWND pic = w->picTimeHandle();
  // The close destroys picTime while its own window procedure is still on the stack, so after the
  // handler returns that procedure must not use the window or anything freed with it.
  events.onRight = [&] { overlay->close(); };
  SendMessageW(pic, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(pic));
  EXPECT_FALSE(overlay->visible());
  // The closed window takes further calls as no-ops.
  overlay->present(sv::Bitmap(10, 10));
  overlay->setTooltip("x");
  // One entry, for the press that closed the window; the calls made after that reported nothing.
  EXPECT_EQ(events.log.size(), 1u);
}

TEST_F(WindowTest, SplashIsCentredWithItsClientSizeAndStaysWhereItWasPut) {
  auto splash = tk->createSplashWindow();
  const HWND h = static_cast<Win32Splash*>(splash.get())->windowHandle();
  EXPECT_FALSE(splash->visible());
  splash->show();
  EXPECT_TRUE(splash->visible());
  const SIZE client = clientSize(h);
  // The size is that of the client area, with the border outside it: 193 x 82 pixels at 96 DPI.
  EXPECT_EQ(client.cx, display().pixelsX(2895));
  EXPECT_EQ(client.cy, display().pixelsY(1230));
  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  EXPECT_TRUE(style & WS_BORDER);
  // WS_CAPTION is two bits, and WS_BORDER is one of them. A window with a plain border therefore
  // has part of the mask set, and just the comparison with the whole mask tells whether there is a
  // title bar.
  EXPECT_NE(style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  RECT r{};
  GetWindowRect(h, &r);
  // The tolerance of one pixel covers the halves lost when the window or the screen has an odd
  // size.
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  // The frame and the title are dark green on black.
  {
    const WindowDc dc(h);
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc.get(), client.cx / 2, 3), RGB(0, 0, 0));
  }
  splash->hide();
  EXPECT_FALSE(splash->visible());
  // Moves the hidden window and leaves its size and its place in the stacking order alone. Showing
  // it again must not centre it a second time.
  SetWindowPos(h, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  splash->show();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);  // centred the first time only
}

struct RecordedChooserEvents : ChooserEvents {
  std::vector<std::string> log;
  void file1Click() override { log.push_back("file1"); }
  void check1Click() override { log.push_back("check1"); }
  void command2Click(int i) override { log.push_back("command2 " + std::to_string(i)); }
};

TEST_F(WindowTest, ChooserLaysOutItsControlsInTwipsWithTheButtonsCutByTheirFrames) {
  RecordedChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  const HWND h = c->windowHandle();
  const Display& d = display();
  EXPECT_EQ(windowText(h), L"Выбор скина");
  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  // With the three bits tested together, one of them is enough to fail: the title bar has no
  // system menu and no buttons.
  EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(style & WS_THICKFRAME) << "it can be resized";
  EXPECT_EQ(clientSize(h).cx, d.pixelsX(4935));
  EXPECT_EQ(clientSize(h).cy, d.pixelsY(3135));
  expectRect(clientRectInParent(c->listHandle()), d.rect(60, 60, 4815, 2565));
  expectRect(clientRectInParent(c->checkHandle()), d.rect(60, 2760, 1215, 255));
  EXPECT_EQ(windowText(c->checkHandle()), L"Анимация");
  EXPECT_TRUE(chooser->checked());  // ticked at design time
  const wchar_t* captions[] = {L"Ok", L"Отмена", L"Применить"};
  // In twips, 1110 apart: a frame is 1080 wide and 30 are left between two of them.
  const float frameLeft[] = {1560, 2670, 3780};
  for (int i = 0; i < 3; ++i) {
    const HWND button = c->buttonHandle(i);
    const HWND frame = GetParent(button);
    EXPECT_EQ(windowText(button), captions[i]);
    expectRect(clientRectInParent(frame), d.rect(frameLeft[i], 2700, 1080, 360));
    EXPECT_TRUE(GetWindowLongPtrW(frame, GWL_STYLE) & WS_BORDER);
    // The button lies at (-30, -30) of the frame's client area and is larger than it.
    RECT b{};
    GetWindowRect(button, &b);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&b), 2);
    expectRect(b, d.rect(-30, -30, 1125, 405));
    // At 96 DPI the button reaches x = 73, while the frame is 72 pixels wide with its border and
    // 70 inside. The button starts at -2 as well, so the frame cuts off its edges on all sides.
    EXPECT_GT(b.right, clientSize(frame).cx);
  }
}

TEST_F(WindowTest, ChooserControlsReportToTheLogicAndADisabledDialogIsDisabled) {
  RecordedChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  chooser->setItems({"alpha.qxs", "beta.qxs", "gamma.qxs"});
  EXPECT_EQ(chooser->itemCount(), 3);
  // Filling the list selects nothing, and the answer for that is nullopt and not an index.
  EXPECT_EQ(chooser->selectedIndex(), std::nullopt);
  chooser->select(1);
  EXPECT_EQ(chooser->selectedIndex(), 1);
  EXPECT_TRUE(events.log.empty());  // selecting by program is no click
  chooser->show();
  EXPECT_TRUE(chooser->visible());

  // A click on the third item, as the mouse gives it to the list.
  RECT item{};
  SendMessageW(c->listHandle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // LB_GETITEMRECT answers in the list's client coordinates, which mouse messages use too, so the
  // point needs no conversion. It lies 3 pixels into the row, at half its height.
  const LPARAM at = MAKELPARAM(item.left + 3, (item.top + item.bottom) / 2);
  // The list captures the mouse at the press and lets it go at the release, so both messages are
  // sent to make a whole click.
  SendMessageW(c->listHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(c->listHandle(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(chooser->selectedIndex(), 2);
  // The buttons tell their frames, which tell the dialog.
  for (int i = 0; i < 3; ++i) {
    const HWND button = c->buttonHandle(i);
    // The message a clicked button sends to its parent: its id in the low word, the notification
    // in the high word and its handle in lParam. The parent is the small frame and not the dialog,
    // so the click is logged only if the frame passes it on.
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
  }
  // The box starts ticked, so one click clears it. The position is in the control's client
  // coordinates, just inside its corner.
  SendMessageW(c->checkHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(c->checkHandle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_FALSE(chooser->checked());
  EXPECT_EQ(events.log, (std::vector<std::string>{"file1", "command2 0", "command2 1", "command2 2",
                                                  "check1"}));

  // Affects the third button alone, while setEnabled further down disables the dialog window
  // itself.
  chooser->setApplyEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(c->buttonHandle(2)));
  EXPECT_TRUE(IsWindowEnabled(c->buttonHandle(0)));
  chooser->setEnabled(false);
  EXPECT_FALSE(chooser->enabled());
  EXPECT_FALSE(IsWindowEnabled(c->windowHandle()));
  chooser->setEnabled(true);
  EXPECT_TRUE(chooser->enabled());
  // Alt+F4 does not close a dialog without a control box.
  SendMessageW(c->windowHandle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(chooser->visible());
  // The program's own way to close the dialog works although WM_CLOSE was ignored.
  chooser->close();
  EXPECT_FALSE(chooser->visible());
}

struct RecordedAboutEvents : AboutEvents {
  int clicks = 0;
  // The window to close from inside the click, or null to leave it open. It is not owned, so it
  // must still exist when the click comes.
  AboutWindow* closeOnClick = nullptr;
  void command1Click() override {
    ++clicks;
    if (closeOnClick) closeOnClick->close();
  }
};

TEST_F(WindowTest, AboutBoxDrawsEachFrameScaledIntoTheViewAndOkCloses) {
  RecordedAboutEvents events;
  auto about = tk->createAboutWindow(events, textsFor("ru"));
  auto* a = static_cast<Win32About*>(about.get());
  const Display& d = display();
  EXPECT_EQ(windowText(a->windowHandle()), L"О программе");
  EXPECT_EQ(clientSize(a->windowHandle()).cx, d.pixelsX(4635));
  EXPECT_EQ(clientSize(a->windowHandle()).cy, d.pixelsY(960));
  expectRect(clientRectInParent(a->viewHandle()), d.rect(60, 60, 1035, 810));
  expectRect(clientRectInParent(a->okHandle()), d.rect(3900, 60, 690, 330));
  EXPECT_EQ(windowText(a->okHandle()), L"Ok");

  // Each of the four frames gives a picture of its own, drawn at 69 x 54 from the top-left.
  const DibSurface* view = a->viewSurface();
  ASSERT_NE(view, nullptr);
  // The pixels are copied out frame by frame, because the next showFrame draws over the same
  // surface.
  std::vector<std::vector<Pixel>> pictures;
  for (int i = 0; i < 4; ++i) {
    about->showFrame(i);
    std::vector<Pixel> p;
    for (int y = 0; y < 54; ++y) {
      for (int x = 0; x < 69; ++x) p.push_back(view->pixel(x, y));
    }
    pictures.push_back(p);
  }
  for (int i = 0; i < 4; ++i) {
    // Starting at i + 1 compares each pair once, six pairs for the four frames.
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j;
  }
  // Not the cleared view: the frame's pale sky fills its top-left corner.
  EXPECT_NE(pictures[0][0], static_cast<Pixel>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_GT(blueOf(pictures[0][0]), redOf(pictures[0][0]));

  about->show();
  events.closeOnClick = about.get();
  const HWND ok = a->okHandle();
  const HWND box = a->windowHandle();
  // The handler closes the box while the box is still handling this message. The count shows that
  // one click made one call, even though the window went away during it.
  SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  EXPECT_EQ(events.clicks, 1);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_FALSE(about->visible());
}

TEST_F(WindowTest, FindsWindowsByClassAndReadsTheirRectangle) {
  const HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = inst;
  // One structure serves for both classes with just the name changed, as RegisterClassW copies
  // what it is given.
  wc.lpszClassName = L"SvTestTray";
  RegisterClassW(&wc);
  wc.lpszClassName = L"SvTestClock";
  RegisterClassW(&wc);
  const HWND tray = CreateWindowExW(0, L"SvTestTray", L"", WS_POPUP, 100, 700, 300, 30, nullptr,
                                    nullptr, inst, nullptr);
  const HWND clock = CreateWindowExW(0, L"SvTestClock", L"", WS_CHILD, 230, 5, 60, 20, tray,
                                     nullptr, inst, nullptr);
  const NativeWindow found = tk->findWindow("SvTestTray");
  EXPECT_EQ(found, reinterpret_cast<NativeWindow>(tray));
  EXPECT_EQ(tk->findWindowEx(found, "SvTestClock"), reinterpret_cast<NativeWindow>(clock));
  EXPECT_EQ(tk->findWindowEx(found, "NoSuchClass"), 0u);
  const auto r = tk->windowRect(reinterpret_cast<NativeWindow>(clock));
  ASSERT_TRUE(r);
  // The answer is in screen coordinates. The tray is a popup without a border, so its client area
  // starts at its corner: 100 + 230 = 330 and 700 + 5 = 705, with the far edges 60 and 20 further
  // on.
  EXPECT_EQ(r->left, 330);
  EXPECT_EQ(r->top, 705);
  EXPECT_EQ(r->right, 390);
  EXPECT_EQ(r->bottom, 725);
  EXPECT_EQ(tk->windowRect(0), std::nullopt);
  // The clock is a child of the tray and is destroyed with it.
  DestroyWindow(tray);
}

TEST_F(WindowTest, TheTaskbarsBroadcastCallsTheRestartHandlerOnce) {
  int restarts = 0;
  tk->setShellRestartHandler([&] { ++restarts; });
  // Other top-level windows of ours hear the broadcast too; only one answers it.
  auto splash = tk->createSplashWindow();
  RecordedChooserEvents chooserEvents;
  auto chooser = tk->createChooserWindow(chooserEvents, textsFor("ru"));
  // RegisterWindowMessageW gives the same number for the same name throughout the session, so this
  // is the message the toolkit listens for. It goes to the owner window directly, so other
  // programs on the desktop do not hear it.
  SendMessageW(tk->ownerWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(restarts, 1);
  // The same message at another window of ours leaves the count at 1. If all of them answered, one
  // restart of the taskbar would run the handler several times.
  SendMessageW(static_cast<Win32Splash*>(splash.get())->windowHandle(),
               RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(tk->buttonFaceColour(), static_cast<Pixel>(GetSysColor(COLOR_BTNFACE)));
}

// --- The display's power and the session ----------------------------------------------------------

// A power setting notification of any kind, with one DWORD of data.
struct PowerSetting {
  // The system's structure ends in a data array declared with one byte, so the room for a DWORD is
  // reckoned from where that array starts. The alignment is needed because the receiver reads
  // these bytes through a pointer to the structure.
  alignas(POWERBROADCAST_SETTING) BYTE bytes[offsetof(POWERBROADCAST_SETTING, Data) + 4]{};
  PowerSetting(const GUID& guid, DWORD value) {
    POWERBROADCAST_SETTING head{};
    head.PowerSetting = guid;
    head.DataLength = sizeof value;
    // The copy stops where the data begins; the value is then put there whole, past the one byte
    // that the type declares.
    std::memcpy(bytes, &head, offsetof(POWERBROADCAST_SETTING, Data));
    std::memcpy(bytes + offsetof(POWERBROADCAST_SETTING, Data), &value, sizeof value);
  }
};

TEST_F(WindowTest, TheSystemsReportsOfTheDisplayAndTheSessionReachThePresenceHandler) {
  EXPECT_TRUE(tk->presenceRegistered());
  std::vector<PresenceEvent> got;
  tk->setPresenceHandler([&](PresenceEvent e) { got.push_back(e); });
  const HWND owner = tk->ownerWindow();
  const auto display = [&](DWORD state) {
    const DisplayStateSetting setting(state);
    // lParam carries a pointer to the local setting. That works because SendMessage returns after
    // the message has been handled; a posted message would find the setting gone.
    return SendMessageW(owner, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, setting.lParam());
  };
  const auto session = [&](WPARAM code) {
    SendMessageW(owner, WM_WTSSESSION_CHANGE, code, 1);
  };
  EXPECT_EQ(display(0), TRUE);
  display(1);
  display(2);
  display(7);  // no state the system knows
  // The power source, not the display: GUID_ACDC_POWER_SOURCE.
  const PowerSetting acdc(
      GUID{0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}}, 0);
  // The value 0 would mean "display off" under the display's own GUID. No event may come of it
  // here, so the receiver has to look at the GUID before the value.
  SendMessageW(owner, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
               reinterpret_cast<LPARAM>(acdc.bytes));
  // To sleep and back; the power status (on battery, say) is none of ours.
  SendMessageW(owner, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  SendMessageW(owner, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  SendMessageW(owner, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
  SendMessageW(owner, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
  // The logon at the end is a change with no event for it. The six before it give one each, in the
  // same order.
  for (const WPARAM code : {WTS_SESSION_LOCK, WTS_SESSION_UNLOCK, WTS_CONSOLE_DISCONNECT,
                            WTS_CONSOLE_CONNECT, WTS_REMOTE_DISCONNECT, WTS_REMOTE_CONNECT,
                            WTS_SESSION_LOGON}) {
    session(code);
  }
  using E = PresenceEvent;
  // Three events from the display, three from sleep and six from the session, 12 in all. The two
  // kinds of resume message are both passed on, hence Resumed twice.
  EXPECT_EQ(got, (std::vector<E>{E::DisplayOff, E::DisplayOn, E::DisplayDimmed, E::Suspending,
                                 E::Resumed, E::Resumed, E::SessionLocked, E::SessionUnlocked,
                                 E::ConsoleDisconnected, E::ConsoleConnected,
                                 E::RemoteDisconnected, E::RemoteConnected}));
  // With the handler taken away, the reports that follow must be dropped without a call; the count
  // stays at 12.
  tk->setPresenceHandler(nullptr);
  display(0);
  session(WTS_SESSION_LOCK);
  EXPECT_EQ(got.size(), 12u);
}

TEST_F(WindowTest, AnOverlayDrawsAFrameAtOnceAndSaysWhenANewSizeLostIt) {
  struct Events : RecordedOverlayEvents {
    int repaints = 0;
    void picTimeRepaintNeeded() override { ++repaints; }
  } events;
  auto overlay = tk->createOverlayWindow(events);
  auto* w = static_cast<Win32Overlay*>(overlay.get());
  overlay->setPicTimeWidth(8);
  overlay->setPicTimeHeight(4);
  overlay->show();
  pumpFor(*tk, 50);
  // How many requests come while the window is sized and first shown is not fixed, so the later
  // checks count from this number.
  const int sized = events.repaints;
  EXPECT_GE(sized, 1);
  sv::Bitmap frame(8, 4, rgb(0, 96, 112));
  frame.set(3, 2, rgb(255, 220, 0));
  overlay->present(frame);
  // On the screen without a message going through the loop.
  {
    const WindowDc dc(w->picTimeHandle());
    EXPECT_EQ(GetPixel(dc.get(), 3, 2), RGB(255, 220, 0));
    EXPECT_EQ(GetPixel(dc.get(), 7, 3), RGB(0, 96, 112));
  }
  // An expose repaints from the kept picture, with nothing asked of the logic.
  RedrawWindow(w->picTimeHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  {
    const WindowDc dc(w->picTimeHandle());
    EXPECT_EQ(GetPixel(dc.get(), 3, 2), RGB(255, 220, 0));
  }
  // Neither presenting a frame nor the expose asked for a new picture, so the count has not moved.
  EXPECT_EQ(events.repaints, sized);
  overlay->setPicTimeWidth(10);
  // The request comes from within the setter, one for the change of size, before the loop runs
  // again.
  EXPECT_EQ(events.repaints, sized + 1);
  // The marked pixel has gone back to the button face colour: the old picture is not carried over
  // to the new size, and the logic has to present a frame again.
  EXPECT_EQ(w->picTimeSurface()->pixel(3, 2), static_cast<Pixel>(GetSysColor(COLOR_BTNFACE)));
}

// --- A change of DPI -------------------------------------------------------------------------------

LONG fontHeight(HWND control) {
  LOGFONTW lf{};
  // WM_GETFONT gives the font that the control was told to use. For a control that was given none
  // it returns null, GetObjectW then fills nothing in, and the height comes out as 0.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf.lfHeight;
}

TEST_F(WindowTest, TheChooserLaysItselfOutAtTheDpiOfItsNewMonitor) {
  RecordedChooserEvents events;
  auto chooser = tk->createChooserWindow(events, textsFor("ru"));
  auto* c = static_cast<Win32Chooser*>(chooser.get());
  chooser->setItems({"alpha.qxs", "beta.qxs"});
  // The same window goes through all four scales in turn, and each result must equal a layout made
  // fresh from the twips. Scaling the current pixels instead would carry rounding errors from one
  // step to the next.
  for (const int dpi : {192, 144, 120, 96}) {
    SCOPED_TRACE(dpi);
    const Display d(dpi, dpi);
    moveToDpi(c->windowHandle(), dpi);
    EXPECT_EQ(c->display(), d);
    EXPECT_EQ(clientSize(c->windowHandle()).cx, d.pixelsX(4935));
    EXPECT_EQ(clientSize(c->windowHandle()).cy, d.pixelsY(3135));
    expectRect(clientRectInParent(c->listHandle()), d.rect(60, 60, 4815, 2565));
    expectRect(clientRectInParent(c->checkHandle()), d.rect(60, 2760, 1215, 255));
    for (int i = 0; i < 3; ++i) {
      const HWND button = c->buttonHandle(i);
      const float frameLeft[] = {1560, 2670, 3780};
      expectRect(clientRectInParent(GetParent(button)), d.rect(frameLeft[i], 2700, 1080, 360));
      RECT b{};
      GetWindowRect(button, &b);
      MapWindowPoints(nullptr, GetParent(button), reinterpret_cast<POINT*>(&b), 2);
      expectRect(b, d.rect(-30, -30, 1125, 405));
      // The expected height is rounded half to even like the layout: 22 at 192 DPI, 16.5 to 16 at
      // 144, 13.75 to 14 at 120 and 11 at 96.
      EXPECT_EQ(fontHeight(button), -static_cast<LONG>(std::nearbyint(8.25 * dpi / 72)));
    }
    EXPECT_EQ(fontHeight(c->listHandle()), -static_cast<LONG>(std::nearbyint(8.25 * dpi / 72)));
    // The items must survive the new layout; a list made anew without refilling would be empty.
    EXPECT_EQ(chooser->itemCount(), 2);
  }
}

TEST_F(WindowTest, TheAboutBoxLaysItselfOutAndDrawsItsFrameAtTheDpiOfItsNewMonitor) {
  RecordedAboutEvents events;
  auto about = tk->createAboutWindow(events, textsFor("ru"));
  auto* a = static_cast<Win32About*>(about.get());
  // Shown once, before the scale changes. The window has to remember the frame, as nobody asks for
  // it again in the loop.
  about->showFrame(1);
  for (const int dpi : {192, 96}) {
    SCOPED_TRACE(dpi);
    const Display d(dpi, dpi);
    moveToDpi(a->windowHandle(), dpi);
    EXPECT_EQ(clientSize(a->windowHandle()).cx, d.pixelsX(4635));
    EXPECT_EQ(clientSize(a->windowHandle()).cy, d.pixelsY(960));
    expectRect(clientRectInParent(a->okHandle()), d.rect(3900, 60, 690, 330));
    expectRect(clientRectInParent(a->viewHandle()), d.rect(60, 60, 1035, 810));
    EXPECT_EQ(fontHeight(a->okHandle()), -static_cast<LONG>(std::nearbyint(8.25 * dpi / 72)));
    // The frame shown is drawn again over the whole view: its sky reaches the far corner.
    const DibSurface* view = a->viewSurface();
    ASSERT_NE(view, nullptr);
    // At 192 DPI the view is 138 x 108 pixels, twice its size at 96 in both directions.
    EXPECT_EQ(view->width(), d.pixelsX(1035));
    EXPECT_EQ(view->height(), d.pixelsY(810));
    const Pixel corner = view->pixel(view->width() - 1, 0);
    EXPECT_NE(corner, static_cast<Pixel>(GetSysColor(COLOR_BTNFACE)));
  }
  // At 96 DPI the frame is 69 x 54, as always.
  EXPECT_EQ(a->viewSurface()->width(), 69);
  EXPECT_EQ(a->viewSurface()->height(), 54);
}

TEST_F(WindowTest, TheSplashLaysItselfOutAndPaintsAtTheDpiOfItsNewMonitor) {
  auto splash = tk->createSplashWindow();
  auto* sp = static_cast<Win32Splash*>(splash.get());
  const HWND h = sp->windowHandle();
  splash->show();
  for (const int dpi : {192, 96}) {
    SCOPED_TRACE(dpi);
    const Display d(dpi, dpi);
    moveToDpi(h, dpi);
    EXPECT_EQ(sp->display(), d);
    EXPECT_EQ(clientSize(h).cx, d.pixelsX(2895));
    EXPECT_EQ(clientSize(h).cy, d.pixelsY(1230));
    // Has the pending paint done at once, without a message loop, so that the pixels read below
    // belong to the new layout.
    UpdateWindow(h);
    // Shape1's right edge, 2895 twips from the left, at the new scale.
    const RECT frame = d.rect(0, 0, 2895, 1215);
    const WindowDc dc(h);
    // At 192 DPI the right edge is 386, so column 385 is green and column 384 is black already:
    // the line stays one pixel wide while the rectangle grows.
    EXPECT_EQ(GetPixel(dc.get(), frame.right - 1, frame.bottom / 2), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc.get(), frame.right - 2, frame.bottom / 2), RGB(0, 0, 0));
  }
}

// The splash's texts, the same in every language, fit their rectangles at each DPI a monitor is
// likely to have: drawn on one line and cut at their right edge. (The texts of the chooser and
// the about box are measured in their controls, language by language: text_fit_test.cpp.)
TEST(Display, EverySplashLabelFitsItsRectangleAtEveryCommonDpi) {
  struct Text {
    const char* where;
    std::string_view text;
    float points;
    FontWeight weight;
    float widthTwips;  // the room it has
  };
  const auto N = FontWeight::Normal, B = FontWeight::Bold;
  const std::vector<Text> texts = {
      {"splash title", texts::kAppTitle, 8.25f, B, 2055},
      {"splash load", texts::kSplashLoad, 12.0f, B, 975},
      {"splash notice", texts::kSplashNotice, 8.25f, N, 975},
      {"splash contact", texts::kSplashContact, 8.25f, N, 1575},
  };
  // Text can be measured on a memory DC without a window, so this test does without the fixture
  // and its check for a display.
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  for (const int dpi : {96, 120, 144, 192}) {
    const Display d(dpi, dpi);
    for (const Text& t : texts) {
      const Font font = d.sansSerif(t.points, t.weight);
      // Declared after the font and so undone before it: GDI does not delete a font while it is
      // selected into a DC.
      const Selected selected(dc.get(), font.get());
      const std::wstring wide = widen(t.text);
      RECT r{0, 0, 0, 0};
      // DT_CALCRECT draws nothing and sets the rectangle to the size the text needs, so r.right is
      // its width. DT_NOPREFIX keeps an ampersand as a character of the text.
      DrawTextW(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &r,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      EXPECT_LE(r.right, d.pixelsX(t.widthTwips))
          << t.where << " at " << dpi << " DPI: " << r.right << " pixels";
    }
  }
}

TEST_F(WindowTest, EveryHandleComesBackWhenTheWindowsClose) {
  std::vector<int> before;
  // The counts are taken with the toolkit already up, since it holds handles of its own, such as
  // the owner window. The end is compared with these numbers and not with zero.
  for (int k = 0; k < kHandleKindCount; ++k)
    before.push_back(liveHandles(static_cast<HandleKind>(k)));
  {
    // The event receivers are declared before the windows that report to them, so at the end of
    // the block the windows go first.
    RecordedOverlayEvents oe;
    RecordedChooserEvents ce;
    RecordedAboutEvents ae;
    auto overlay = tk->createOverlayWindow(oe);
    overlay->setPicTimeWidth(20);
    overlay->setPicTimeHeight(10);
    overlay->present(sv::Bitmap(20, 10));
    auto splash = tk->createSplashWindow();
    splash->show();
    auto chooser = tk->createChooserWindow(ce, textsFor("ru"));
    auto about = tk->createAboutWindow(ae, textsFor("ru"));
    about->showFrame(2);
    auto timer = tk->createTimer(10, true, [] {});
    // Without these two checks the test would also pass if the counters did not count. The indexes
    // 0 and 1 rely on Window and GdiObject being the first two kinds.
    EXPECT_GT(liveHandles(HandleKind::Window), before[0]);
    EXPECT_GT(liveHandles(HandleKind::GdiObject), before[1]);
    pumpFor(*tk, 50);
  }
  for (int k = 0; k < kHandleKindCount; ++k) {
    EXPECT_EQ(liveHandles(static_cast<HandleKind>(k)), before[static_cast<std::size_t>(k)]) << k;
  }
}

}  // namespace
}  // namespace sv::win
