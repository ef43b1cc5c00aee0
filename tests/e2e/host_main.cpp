// The end-to-end host: a Windows program that makes the stand-in taskbar in its own process and
// then runs the program's entry function inside it (this Wine draws no child window that belongs
// to another process). Modes:
//
//   sv_e2e_host run --app DIR [--clock WxH] [--report FILE --commands FILE]
//       the program with DIR as its application folder, inside a stand-in clock of WxH pixels;
//       with a report file, the windows and menus are written there ten times a second, with
//       the face's frame counts; the commands file takes "quit", "restart-shell", the system's
//       reports of the display and the session ("display-off", "display-on", "display-dimmed",
//       "session-lock", "session-unlock", "console-disconnect", "console-connect",
//       "remote-connect", "remote-disconnect"), sent as the real messages to the program's
//       owner window, and "faces-hidden" / "faces-shown" for the face windows' visibility
//   sv_e2e_host leaks --app DIR [--frames N] [--restarts N] [--clock WxH]
//       drives N frames and N restarts (some of them shell restarts) with the about box and the
//       chooser opened and closed on the way, and compares the GDI and USER objects before and
//       after; exits 1 when a count grew
//   sv_e2e_host make-skins DIR
//       writes the fixture skins of the scenarios into DIR
#include <windows.h>
#include <wtsapi32.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_view.h"
#include "fixture_skins.h"
#include "gui_counts.h"
#include "platform/win32/handles.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/presence.h"
#include "platform/win32/sellvantorium.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_toolkit.h"
#include "stand_in_taskbar.h"
#include "ui/texts.h"
#include "window_report.h"

namespace {

using namespace sv;

struct Options {
  std::wstring mode;
  std::filesystem::path app;
  std::filesystem::path report;
  std::filesystem::path commands;
  SIZE clock{e2e::kFixtureWidth, e2e::kFixtureHeight};
  int frames = 10000;
  int restarts = 50;
};

std::optional<Options> parse(int argc, wchar_t** argv) {
  if (argc < 2) return std::nullopt;
  Options o;
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::wstring a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == L"--app" && hasValue) {
      o.app = argv[++i];
    } else if (a == L"--report" && hasValue) {
      o.report = argv[++i];
    } else if (a == L"--commands" && hasValue) {
      o.commands = argv[++i];
    } else if (a == L"--clock" && hasValue) {
      int w = 0, h = 0;
      if (std::swscanf(argv[++i], L"%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return std::nullopt;
      o.clock = SIZE{w, h};
    } else if (a == L"--frames" && hasValue) {
      o.frames = _wtoi(argv[++i]);
    } else if (a == L"--restarts" && hasValue) {
      o.restarts = _wtoi(argv[++i]);
    } else if (o.mode == L"make-skins" && o.app.empty()) {
      o.app = a;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

void print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// --- run -----------------------------------------------------------------------------------------

std::string timeNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
                t.wMilliseconds);
  return text;
}

// The program as the report sees it: its frame counts, and what the last report of the
// display or the session did to them.
class ProgramWatch {
 public:
  void running(Application* app, win::Win32Toolkit* toolkit) {
    app_ = app;
    toolkit_ = toolkit;
  }

  // True when `command` was one of the simulated reports.
  bool command(const std::string& command) {
    static const std::pair<const char*, DWORD> kDisplay[] = {
        {"display-off", 0}, {"display-on", 1}, {"display-dimmed", 2}};
    static const std::pair<const char*, WPARAM> kSession[] = {
        {"session-lock", WTS_SESSION_LOCK},
        {"session-unlock", WTS_SESSION_UNLOCK},
        {"console-disconnect", WTS_CONSOLE_DISCONNECT},
        {"console-connect", WTS_CONSOLE_CONNECT},
        {"remote-connect", WTS_REMOTE_CONNECT},
        {"remote-disconnect", WTS_REMOTE_DISCONNECT}};
    const HWND owner = toolkit_ ? toolkit_->ownerWindow() : nullptr;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
      const long long before = composed();
      if (owner) SendMessageW(owner, message, wParam, lParam);
      last_ = command + "\t" + std::to_string(before) + "\t" + std::to_string(composed()) +
              "\t" + timeNow();
    };
    for (const auto& [name, state] : kDisplay) {
      if (command != name) continue;
      const win::DisplayStateSetting setting(state);
      send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, setting.lParam());
      return true;
    }
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    for (const auto& [name, code] : kSession) {
      if (command != name) continue;
      send(WM_WTSSESSION_CHANGE, code, static_cast<LPARAM>(session));
      return true;
    }
    if (command == "faces-hidden" || command == "faces-shown") {
      const long long before = composed();
      if (FrmView* view = app_ ? app_->frmView() : nullptr) {
        view->setFacesVisible(command == "faces-shown");
      }
      last_ = command + "\t" + std::to_string(before) + "\t" + std::to_string(composed()) +
              "\t" + timeNow();
      return true;
    }
    return false;
  }

  // frames <composed> <presented> <render timer running 0/1> <time of this report>
  // presence <last command> <composed before it> <composed right after it> <time it was sent>
  std::string lines() const {
    const FrmView* view = app_ ? app_->frmView() : nullptr;
    std::string out;
    if (view) {
      const FrmView::FrameCounts c = view->frameCounts();
      out += "frames\t" + std::to_string(c.composed) + "\t" + std::to_string(c.presented) +
             "\t" + (view->renderTimerRunning() ? "1" : "0") + "\t" + timeNow() + "\n";
    }
    if (!last_.empty()) out += "presence\t" + last_ + "\n";
    return out;
  }

 private:
  long long composed() const {
    const FrmView* view = app_ ? app_->frmView() : nullptr;
    return view ? view->frameCounts().composed : -1;
  }

  Application* app_ = nullptr;
  win::Win32Toolkit* toolkit_ = nullptr;
  std::string last_;
};

int run(HINSTANCE instance, const Options& o) {
  e2e::StandInTaskbar taskbar(instance, o.clock);
  ProgramWatch watch;
  std::optional<e2e::ReportWriter> report;
  if (!o.report.empty()) {
    report.emplace(
        o.report, o.commands,
        [&taskbar, &watch](const std::string& command) {
          if (command == "quit") PostQuitMessage(0);
          if (command == "restart-shell") taskbar.restartShell();
          watch.command(command);
        },
        [&watch] { return watch.lines(); });
  }
  return win::runSellvantorium(instance, o.app, [&watch](Application* app, win::Win32Toolkit* tk) {
    watch.running(app, tk);
  });
}

// --- leaks ---------------------------------------------------------------------------------------

// Runs the message loop for `ms`, or until `done` holds.
template <typename Done>
bool pumpFor(win::Win32Toolkit& toolkit, int ms, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    toolkit.pumpMessages();
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  toolkit.pumpMessages();
  return done();
}

struct FoundWindow {
  HWND hwnd = nullptr;
  const wchar_t* className;
  const wchar_t* text;
};

BOOL CALLBACK findChild(HWND h, LPARAM p) {
  auto* f = reinterpret_cast<FoundWindow*>(p);
  wchar_t cls[128] = {}, text[128] = {};
  GetClassNameW(h, cls, 128);
  GetWindowTextW(h, text, 128);
  if (_wcsicmp(cls, f->className) == 0 && (!f->text || std::wcscmp(text, f->text) == 0) &&
      IsWindowVisible(h)) {
    f->hwnd = h;
    return FALSE;
  }
  return TRUE;
}

// A visible button of a visible top-level window of the class, by its caption.
HWND findButton(const wchar_t* windowClass, std::string_view caption) {
  const HWND top = FindWindowW(windowClass, nullptr);
  if (!top || !IsWindowVisible(top)) return nullptr;
  const std::wstring text = win::widen(caption);
  FoundWindow f{nullptr, L"Button", text.c_str()};
  EnumChildWindows(top, findChild, reinterpret_cast<LPARAM>(&f));
  return f.hwnd;
}

// What a click on a button tells its parent. (BM_CLICK would do the same, but under this Wine
// each one waits two seconds for the mouse capture to settle.)
void click(HWND button) {
  SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

class LeakCheck {
 public:
  LeakCheck(HINSTANCE instance, const Options& o)
      : options_(o),
        taskbar_(instance, o.clock),
        toolkit_(instance),
        app_(AppEnvironment{toolkit_, o.app, clock_, random_}) {}

  int run() {
    if (!app_.start() || !waitForOverlay()) {
      print("leak check: the program did not start with a face in the clock");
      return 1;
    }
    // One round of everything first: the system makes some objects once, on first use.
    if (!round(true) || !frames(200)) return 1;
    const e2e::GuiCounts before = e2e::countGuiObjects();
    const auto liveBefore = live();

    const int framesPerRestart = options_.restarts > 0 ? options_.frames / options_.restarts : 0;
    int framesDone = 0;
    for (int i = 0; i < options_.restarts; ++i) {
      // Every tenth restart is the shell's: the clock and the overlay in it go, and the overlay
      // joins the new clock.
      if (!round(i % 10 == 9)) return 1;
      if (!frames(framesPerRestart)) return 1;
      framesDone += framesPerRestart;
    }
    if (!frames(options_.frames - framesDone)) return 1;
    for (int i = 0; i < 1000; ++i) {
      const win::Menu menu = win::buildPopupMenu(kPopupMenuTemplate, app_.frmMain()->menu());
      if (!menu) {
        fail("a popup menu could not be built");
        return 1;
      }
    }
    pumpFor(toolkit_, 200, [] { return false; });

    const e2e::GuiCounts after = e2e::countGuiObjects();
    const auto liveAfter = live();
    int passed = 0, failed = 0;
    const auto compare = [&](const std::string& what, long b, long a) {
      const bool ok = b >= 0 && a == b;
      print((ok ? "ok     " : "LEAK   ") + what + ": before " + std::to_string(b) + ", after " +
            std::to_string(a));
      ++(ok ? passed : failed);
    };
    print("after " + std::to_string(options_.frames) + " frames, " +
          std::to_string(options_.restarts) + " restarts (" +
          std::to_string(options_.restarts / 10) + " of them shell restarts), " +
          std::to_string(options_.restarts + 1) + " about boxes, " +
          std::to_string(options_.restarts + 1) + " chooser dialogs, 1000 popup menus:");
    compare("GDI objects [" + before.gdiMethod + "]", before.gdiObjects, after.gdiObjects);
    compare("USER objects [" + before.userMethod + "]", before.userObjects, after.userObjects);
    const char* kinds[] = {"windows",    "GDI objects", "memory DCs",
                           "window DCs", "menus",       "kernel handles"};
    for (int k = 0; k < win::kHandleKindCount; ++k) {
      compare(std::string("toolkit-owned ") + kinds[k], liveBefore[static_cast<std::size_t>(k)],
              liveAfter[static_cast<std::size_t>(k)]);
    }
    print("leak check: " + std::to_string(passed) + " passed, " + std::to_string(failed) +
          " failed");
    return failed == 0 ? 0 : 1;
  }

 private:
  std::vector<long> live() const {
    std::vector<long> v;
    for (int k = 0; k < win::kHandleKindCount; ++k) {
      v.push_back(win::liveHandles(static_cast<win::HandleKind>(k)));
    }
    return v;
  }

  static bool fail(const std::string& why) {
    print("leak check: " + why);
    return false;
  }

  bool waitForOverlay() {
    return pumpFor(toolkit_, 10000, [this] {
      FrmView* view = app_.frmView();
      FrmMain* main = app_.frmMain();
      return view && view->visible() && view->timer1Enabled() && main && !main->timer1Enabled();
    });
  }

  // A restart (the program's or the shell's), then the about box and the chooser opened and
  // closed with their own buttons.
  bool round(bool shellRestart) {
    if (shellRestart) {
      taskbar_.restartShell();
    } else {
      app_.restartCycle();
    }
    if (!waitForOverlay()) return fail("the overlay did not come back after a restart");
    app_.showFrmAbout();
    // Two ticks of its 100 ms animation timer.
    pumpFor(toolkit_, 250, [] { return false; });
    const HWND ok = findButton(win::classes::kAbout, texts::kAboutOk);
    if (!ok) return fail("no Ok button in the about box");
    click(ok);
    if (FindWindowW(win::classes::kAbout, nullptr)) return fail("the about box stayed open");
    app_.showFrmSetup();
    pumpFor(toolkit_, 30, [] { return false; });
    const HWND cancel = findButton(win::classes::kChooser, texts::kChooserCancel);
    if (!cancel) return fail("no Cancel button in the chooser");
    click(cancel);
    if (FindWindowW(win::classes::kChooser, nullptr)) return fail("the chooser stayed open");
    return true;
  }

  // Frames as the render timer makes them, each presented and painted at once.
  bool frames(int n) {
    for (int i = 0; i < n; ++i) {
      FrmView* view = app_.frmView();
      if (!view || !view->visible()) return fail("the overlay is gone");
      view->timer1Timer();
      if (i % 100 == 99) toolkit_.pumpMessages();
    }
    return true;
  }

  Options options_;
  e2e::StandInTaskbar taskbar_;
  win::Win32Toolkit toolkit_;
  win::SystemClock clock_;
  SplitMixRandom random_;
  Application app_;
};

}  // namespace

// A console program, so that a script sees what it prints and waits for its end.
int wmain(int argc, wchar_t** argv) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::optional<Options> o = parse(argc, argv);
  if (!o || o->app.empty()) {
    print(
        "usage: sv_e2e_host run --app DIR [--clock WxH] [--report FILE --commands FILE]\n"
        "       sv_e2e_host leaks --app DIR [--frames N] [--restarts N] [--clock WxH]\n"
        "       sv_e2e_host make-skins DIR");
    return 2;
  }
  if (o->mode == L"run") return run(instance, *o);
  if (o->mode == L"leaks") return LeakCheck(instance, *o).run();
  if (o->mode == L"make-skins") {
    const std::string error = e2e::writeFixtureSkins(o->app);
    if (!error.empty()) print("make-skins: " + error);
    return error.empty() ? 0 : 1;
  }
  return 2;
}
