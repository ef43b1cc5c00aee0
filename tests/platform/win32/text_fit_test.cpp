// Every text of every language in its control, at 96, 144 and 192 DPI, as the control itself
// draws it: the check box and the buttons of the chooser, the lines and Ok of the about box, and
// both windows' captions. The pixels a control shows must hold its whole text on one line: a text
// cut at an edge, or wrapped, fails. Run under Wine; the windows need a display.
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/about_window.h"
#include "platform/win32/chooser_window.h"
#include "platform/win32/dib_surface.h"
#include "platform/win32/display.h"
#include "platform/win32/handles.h"
#include "platform/win32/labels.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_toolkit.h"
#include "ui/texts.h"
#include "win32_test_support.h"

namespace sv::win {
namespace {

constexpr int kDpis[] = {96, 144, 192};

// The dark pixels of a picture: text is drawn black (or the contact line's blue) on the
// button face or on white; the light and shadow of a button's edges are lighter.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int pixels = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

bool dark(Pixel p) {
  const int r = static_cast<int>(p & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
            b = static_cast<int>((p >> 16) & 0xFF);
  return 299 * r + 587 * g + 114 * b < 80 * 1000;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  Pixel at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  Ink ink() const {
    Ink k{width, height, 0, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!dark(at(x, y))) continue;
        ++k.pixels;
        k.left = std::min(k.left, x);
        k.top = std::min(k.top, y);
        k.right = std::max(k.right, x + 1);
        k.bottom = std::max(k.bottom, y + 1);
      }
    }
    if (k.pixels == 0) k = Ink{};
    return k;
  }
  // Whether the dark pixels of the two agree within the first `columns` columns.
  bool sameInkAs(const Picture& other, int columns) const {
    for (int y = 0; y < height && y < other.height; ++y) {
      for (int x = 0; x < columns && x < width && x < other.width; ++x) {
        if (dark(at(x, y)) != dark(other.at(x, y))) return false;
      }
    }
    return true;
  }
};

// What `window` shows in `r` of its client area now, read back from its device context.
Picture grab(HWND window, const RECT& r) {
  Picture p;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  if (p.width <= 0 || p.height <= 0) return p;
  DibSurface surface;
  surface.resize(p.width, p.height);
  {
    const WindowDc dc(window);
    BitBlt(surface.dc(), 0, 0, p.width, p.height, dc.get(), r.left, r.top, SRCCOPY);
  }
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(surface.pixel(x, y));
  }
  return p;
}

Picture grabClient(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return grab(window, r);
}

// The ink of `text` drawn alone in `font`, black on white with room around it: what a control
// shows when nothing of the text is cut.
Ink inkOfText(HFONT font, std::string_view text, UINT format) {
  constexpr int kWidth = 1200, kHeight = 160;
  DibSurface surface;
  surface.resize(kWidth, kHeight);
  surface.fill(RGB(255, 255, 255));
  {
    const Selected selected(surface.dc(), font);
    SetBkMode(surface.dc(), TRANSPARENT);
    SetTextColor(surface.dc(), RGB(0, 0, 0));
    RECT r{20, 20, kWidth - 20, kHeight - 20};
    const std::wstring wide = widen(text);
    DrawTextW(surface.dc(), wide.c_str(), static_cast<int>(wide.size()), &r,
              format | DT_SINGLELINE | DT_LEFT | DT_TOP);
  }
  Picture p{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) p.pixels.push_back(surface.pixel(x, y));
  }
  return p.ink();
}

std::string where(std::string_view code, int dpi, std::string_view what, std::string_view text) {
  return std::string(code) + " at " + std::to_string(dpi) + " DPI, " + std::string(what) + " \"" +
         std::string(text) + "\"";
}

// Which edges of a picture a text may not reach: every edge of what a control shows, where the
// text is centred; the right edge of a line drawn from the left of its rectangle, which clips it
// there.
enum class Edges { All, Right };

// The text's ink within a control's picture: all of it, clear of the edges, one line high.
void expectWholeText(const Picture& shown, const Ink& whole, Edges edges, const std::string& what) {
  const Ink ink = shown.ink();
  ASSERT_GT(ink.pixels, 0) << what << ": nothing of it shows";
  EXPECT_LE(ink.right, shown.width - 1) << what << ": cut at the right";
  if (edges == Edges::All) {
    EXPECT_GE(ink.left, 1) << what << ": cut at the left";
    EXPECT_GE(ink.top, 1) << what << ": cut at the top";
    EXPECT_LE(ink.bottom, shown.height - 1) << what << ": cut at the bottom";
  }
  // Bitmap fonts draw the same pixels on any ground; an outline font's smoothing may move the
  // edge of the ink by one.
  EXPECT_NEAR(ink.width(), whole.width(), 1) << what << ": not the whole text";
  EXPECT_NEAR(ink.height(), whole.height(), 1) << what << ": more than one line";
}

// The window's caption fits its title bar, with the room the system's buttons would take.
void expectCaptionFits(HWND window, int dpi, const std::string& what) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const Font font(CreateFontIndirectW(&metrics.lfCaptionFont));
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  const SIZE text = singleLineSize(font.get(), narrow(caption), CaptionKind::Label);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_LE(text.cx + 4 * systemMetricForDpi(SM_CXSIZE, dpi), r.right - r.left) << what;
}

void repaintNow(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

UINT checkedState(HWND check) {
  return static_cast<UINT>(SendMessageW(check, BM_GETCHECK, 0, 0));
}

// A check box like the chooser's, in a window of its own where it has `width` pixels: what it
// shows.
Picture roomyCheckBox(std::string_view text, HFONT font, int width, int height, UINT state) {
  const HWND host =
      CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, width + 20,
                      height + 20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HWND check =
      CreateWindowExW(0, L"BUTTON", widen(text).c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0,
                      0, width, height, host, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(check, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(check, BM_SETCHECK, state, 0);
  RedrawWindow(host, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const Picture p = grabClient(check);
  DestroyWindow(host);
  return p;
}

struct NoChooserEvents : ChooserEvents {
  void file1Click() override {}
  void check1Click() override {}
  void command2Click(int) override {}
};

struct NoAboutEvents : AboutEvents {
  void command1Click() override {}
};

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    tk = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
  }
  // The window as a monitor of `dpi` shows it, painted.
  void showAtDpi(HWND window, int dpi) {
    test::moveToDpi(window, dpi);
    repaintNow(window);
    test::pumpFor(*tk, 30);
  }
  std::unique_ptr<Win32Toolkit> tk;
};

TEST_F(TextFitTest, EveryCaptionOfTheChooserShowsWholeInItsControl) {
  constexpr TextId kButtons[] = {TextId::ChooserOk, TextId::ChooserCancel, TextId::ChooserApply};
  for (const std::string_view code : languageCodes()) {
    const Texts& texts = textsFor(code);
    for (const int dpi : kDpis) {
      NoChooserEvents events;
      auto chooser = tk->createChooserWindow(events, texts);
      auto* c = static_cast<Win32Chooser*>(chooser.get());
      chooser->setItems({"alpha.qxs", "beta.qxs"});
      chooser->show();
      showAtDpi(c->windowHandle(), dpi);
      expectCaptionFits(c->windowHandle(), dpi, where(code, dpi, "caption", ""));

      // Each button's caption within what its frame shows of it.
      for (int i = 0; i < 3; ++i) {
        const std::string_view caption = texts.get(kButtons[i]);
        const HWND frame = GetParent(c->buttonHandle(i));
        expectWholeText(grabClient(frame), inkOfText(c->captionFont(), caption, 0), Edges::All,
                        where(code, dpi, "button", caption));
      }

      // The check box: what it shows is what the same check box shows with room to spare at
      // its right, and that ends before its right edge.
      const std::string_view animation = texts.get(TextId::ChooserAnimation);
      const std::string what = where(code, dpi, "check box", animation);
      const HWND check = c->checkHandle();
      const Picture shown = grabClient(check);
      const Picture roomy = roomyCheckBox(animation, c->captionFont(), shown.width + 400,
                                          shown.height, checkedState(check));
      const Ink ink = roomy.ink();
      ASSERT_GT(ink.pixels, 0) << what;
      EXPECT_LE(ink.right, shown.width - 1) << what << ": cut at the right";
      EXPECT_GE(ink.top, 1) << what << ": cut at the top";
      EXPECT_LE(ink.bottom, shown.height - 1) << what << ": cut at the bottom";
      EXPECT_TRUE(shown.sameInkAs(roomy, shown.width)) << what << ": drawn otherwise when cramped";
      chooser->close();
    }
  }
}

TEST_F(TextFitTest, EveryLineAndOkOfTheAboutBoxShowWhole) {
  for (const std::string_view code : languageCodes()) {
    const Texts& texts = textsFor(code);
    for (const int dpi : kDpis) {
      NoAboutEvents events;
      auto about = tk->createAboutWindow(events, texts);
      auto* a = static_cast<Win32About*>(about.get());
      about->show();
      showAtDpi(a->windowHandle(), dpi);
      expectCaptionFits(a->windowHandle(), dpi, where(code, dpi, "caption", ""));
      RECT client{};
      GetClientRect(a->windowHandle(), &client);
      for (int i = 0; i < kAboutLabelCount; ++i) {
        const auto label = static_cast<AboutLabel>(i);
        const PixelRect& p = a->layout().labels[static_cast<std::size_t>(i)];
        // The line of text at the top of its rectangle, as far as the window shows it (the
        // rectangles of the lines overlap; their lines of text do not).
        const SIZE line =
            singleLineSize(a->labelFont(label), a->labelText(label), CaptionKind::Label);
        RECT r{p.left, p.top, p.right(), p.top + line.cy};
        IntersectRect(&r, &r, &client);
        expectWholeText(grab(a->windowHandle(), r),
                        inkOfText(a->labelFont(label), a->labelText(label), DT_NOPREFIX),
                        Edges::Right, where(code, dpi, "line", a->labelText(label)));
      }
      // Ok's caption within its edges, the focus rectangle taken away first.
      SetFocus(a->windowHandle());
      repaintNow(a->okHandle());
      RECT ok{};
      GetClientRect(a->okHandle(), &ok);
      const int edge = 3 * dpi / 96;
      InflateRect(&ok, -edge, -edge);
      expectWholeText(grab(a->okHandle(), ok),
                      inkOfText(a->okFont(), texts.get(TextId::AboutOk), 0), Edges::All,
                      where(code, dpi, "Ok", texts.get(TextId::AboutOk)));
      about->close();
    }
  }
}

}  // namespace
}  // namespace sv::win
