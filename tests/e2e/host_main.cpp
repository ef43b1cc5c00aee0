// The end-to-end host: a Windows program that makes the stand-in taskbar in its own process and
// then runs the program's entry function inside it (this Wine draws no child window that belongs
// to another process). Modes:
//
//   sv_e2e_host run --app DIR [--clock WxH]
//                   [--report FILE --commands FILE [--report-ms N] [--counts-only]] [SHELL]
//                   [-- ARGUMENT...]
//       the program with DIR as its application folder, inside a stand-in clock of WxH pixels;
//       with a report file, the windows and menus are written there ten times a second, with
//       the face's frame counts; the commands file takes "quit", "restart-shell", what the
//       stand-in taskbar takes, the system's reports of the display, the session, sleep and the
//       time ("display-off", "display-on", "display-dimmed", "session-lock", "session-unlock",
//       "console-disconnect", "console-connect", "remote-connect", "remote-disconnect", "suspend",
//       "resume", "time-change"), sent as the real messages to the program's owner window, and
//       "faces-hidden" / "faces-shown" for
//       the face windows' visibility, and "apps-theme 0|1|missing|damaged", which writes the
//       user's AppsUseLightTheme (a damaged one is a text) and broadcasts WM_SETTINGCHANGE with
//       "ImmersiveColorSet" as the system's settings do; the report then names the look the
//       program has taken; the arguments after "--" are the program's command line
//   sv_e2e_host leaks --app DIR [--frames N] [--restarts N] [--clock WxH] [SHELL]
//       drives N frames and N restarts (some of them shell restarts) with the about box and the
//       chooser opened and closed on the way, and compares the GDI and USER objects before and
//       after; exits 1 when a count grew. With a shell other than classic, every round also
//       moves the taskbar to the top and back, puts a fullscreen window in front of a top-level
//       face and takes it away, and adds and removes a secondary taskbar, each time waiting
//       for the faces to follow
//   sv_e2e_host taskbar [--report FILE --commands FILE] [SHELL]
//       only the stand-in taskbar, until "quit": the real program runs beside it in a process of
//       its own; the report lists the program's windows too, and the commands file takes what
//       the stand-in taskbar takes and the system's reports of the display, the session, sleep
//       and the time as "run" does, and "formats-change", sent to the program's owner window
//       (ProgramApart)
//   sv_e2e_host make-skins DIR
//       writes the fixture skins of the scenarios into DIR
//   sv_e2e_host read-cost [--frames N] [--clock WxH] [SHELL]
//       times N reads (--frames, 10000 by default) of the screen around the stand-in
//       clock, the read a face makes when it looks at its taskbar's colour
//
// SHELL: [--shell classic|win10-secondary|win11-bridge|win11] [--edge bottom|top]
//        [--thickness N] [--taskbar-colour R,G,B] [--secondary-colours R,G,B/R,G,B/-]
//        [--uia stand-in] [--stand-in here|apart]
//   the stand-in shell's layout (stand_in_taskbar.h), classic at the bottom by default; with
//   --uia stand-in the UI Automation search reports the win11 layout's clock as the shell would
//   (without it the system's search runs, which finds nothing under this Wine). The layouts whose
//   faces are top-level windows (win11-bridge, win11) run their stand-in apart, in a process of
//   its own that the host starts and ends (ApartStandIn says why); "here" keeps it in the host,
//   as the leak check does, which looks at no pixels
#include <windows.h>
#include <wtsapi32.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/frm_main.h"
#include "app/frm_view.h"
#include "app/taskbar_faces.h"
#include "core/text_codec.h"
#include "fixture_skins.h"
#include "overlay/backdrop.h"
#include "platform/win32/appearance.h"
#include "platform/win32/handles.h"
#include "platform/win32/overlay_window.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/presence.h"
#include "platform/win32/resource_counts.h"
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
  int reportMs = 100;
  bool reportCountsOnly = false;
  int restarts = 50;
  std::vector<std::string> arguments;  // the program's, after "--"
  e2e::ShellLayout layout = e2e::ShellLayout::Classic;
  e2e::Edge edge = e2e::Edge::Bottom;
  int thickness = 0;
  bool standInAutomation = false;
  bool standInHere = false;
  DWORD parentPid = 0;

  std::optional<COLORREF> taskbarColour;
  std::string secondaryColours;  // as --secondary-colours gives them
  e2e::StandInOptions standIn() const {
    return {layout, clock, edge, thickness, taskbarColour, e2e::coloursNamed(secondaryColours)};
  }
  win::ElementSource automationSource() const {
    if (!standInAutomation) return {};
    return [](const ClockAutomationRequest& request) {
      return std::optional(e2e::standInClockElements(reinterpret_cast<HWND>(request.root)));
    };
  }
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
    } else if (a == L"--counts-only") {
      o.reportCountsOnly = true;
    } else if (a == L"--report-ms" && hasValue) {
      o.reportMs = _wtoi(argv[++i]);
      if (o.reportMs < 10) return std::nullopt;
    } else if (a == L"--frames" && hasValue) {
      o.frames = _wtoi(argv[++i]);
    } else if (a == L"--restarts" && hasValue) {
      o.restarts = _wtoi(argv[++i]);
    } else if (a == L"--" && o.mode == L"run") {
      while (++i < argc) o.arguments.push_back(utf16ToUtf8(std::wstring_view(argv[i])));
    } else if (a == L"--shell" && hasValue) {
      const auto layout = e2e::shellLayoutNamed(argv[++i]);
      if (!layout) return std::nullopt;
      o.layout = *layout;
    } else if (a == L"--edge" && hasValue) {
      const auto edge = e2e::edgeNamed(argv[++i]);
      if (!edge) return std::nullopt;
      o.edge = *edge;
    } else if (a == L"--thickness" && hasValue) {
      o.thickness = _wtoi(argv[++i]);
      if (o.thickness <= 0) return std::nullopt;
    } else if (a == L"--taskbar-colour" && hasValue) {
      o.taskbarColour = e2e::colourNamed(utf16ToUtf8(std::wstring_view(argv[++i])));
      if (!o.taskbarColour) return std::nullopt;
    } else if (a == L"--secondary-colours" && hasValue) {
      o.secondaryColours = utf16ToUtf8(std::wstring_view(argv[++i]));
      if (e2e::coloursNamed(o.secondaryColours).empty()) return std::nullopt;
    } else if (a == L"--stand-in" && hasValue) {
      const std::wstring where = argv[++i];
      if (where != L"here" && where != L"apart") return std::nullopt;
      o.standInHere = where == L"here";
    } else if (a == L"--parent" && hasValue) {
      o.parentPid = static_cast<DWORD>(_wtoi(argv[++i]));
    } else if (a == L"--uia" && hasValue) {
      if (std::wstring(argv[++i]) != L"stand-in") return std::nullopt;
      o.standInAutomation = true;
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

// The commands a stand-in taskbar apart from the host takes: WM_COPYDATA to its command window,
// which lives in the stand-in's process.
constexpr wchar_t kCommandWindowClass[] = L"SvStandInCommands";
constexpr ULONG_PTR kCommandData = 0x5356;  // "SV"

struct CommandWindow {
  std::function<void(const std::string&)> onCommand;
  HWND hwnd = nullptr;

  static LRESULT CALLBACK procedure(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      auto* self = reinterpret_cast<CommandWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      if (self && data && data->dwData == kCommandData) {
        self->onCommand(std::string(static_cast<const char*>(data->lpData), data->cbData));
      }
      return TRUE;
    }
    return DefWindowProcW(h, message, wParam, lParam);
  }

  CommandWindow(HINSTANCE instance, std::function<void(const std::string&)> handler)
      : onCommand(std::move(handler)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kCommandWindowClass;
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, kCommandWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           instance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~CommandWindow() { DestroyWindow(hwnd); }
};

struct FindCommandWindow {
  DWORD process;
  HWND found = nullptr;
};

BOOL CALLBACK findCommandWindow(HWND h, LPARAM p) {
  auto* f = reinterpret_cast<FindCommandWindow*>(p);
  wchar_t cls[64] = {};
  DWORD owner = 0;
  GetClassNameW(h, cls, 64);
  GetWindowThreadProcessId(h, &owner);
  if (owner == f->process && std::wcscmp(cls, kCommandWindowClass) == 0) {
    f->found = h;
    return FALSE;
  }
  return TRUE;
}

std::wstring layoutName(e2e::ShellLayout layout) {
  switch (layout) {
    case e2e::ShellLayout::Classic:
      return L"classic";
    case e2e::ShellLayout::Win10Secondary:
      return L"win10-secondary";
    case e2e::ShellLayout::Win11Bridge:
      return L"win11-bridge";
    case e2e::ShellLayout::Win11:
      return L"win11";
  }
  return L"classic";
}

// The stand-in taskbar in a process of its own, started by the host and ended with it. This
// Wine leaves a top-level window that lies wholly inside another top-level window of the same
// process beneath that window on the screen (the X stacking does not follow the z-order), as a
// top-level face lies inside its taskbar; a top-level window of another process is drawn above.
class ApartStandIn {
 public:
  explicit ApartStandIn(const Options& o) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" taskbar --shell " + layoutName(o.layout) +
                        L" --edge " + (o.edge == e2e::Edge::Top ? L"top" : L"bottom") +
                        L" --parent " + std::to_wstring(GetCurrentProcessId());
    if (o.thickness > 0) line += L" --thickness " + std::to_wstring(o.thickness);
    if (o.taskbarColour) {
      const COLORREF c = *o.taskbarColour;
      line += L" --taskbar-colour " + std::to_wstring(GetRValue(c)) + L"," +
              std::to_wstring(GetGValue(c)) + L"," + std::to_wstring(GetBValue(c));
    }
    if (!o.secondaryColours.empty()) {
      const std::string colours = o.secondaryColours;
      line += L" --secondary-colours " + std::wstring(colours.begin(), colours.end());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
      return;
    }
    process_ = win::KernelHandle(started.hProcess);
    const win::KernelHandle thread(started.hThread);
    pid_ = started.dwProcessId;
    // Until its taskbar stands and it takes commands.
    for (int i = 0; i < 200 && !commandWindow(); ++i) Sleep(50);
  }
  ~ApartStandIn() {
    if (!process_) return;
    send("quit");
    if (WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) {
      TerminateProcess(process_.get(), 1);
    }
  }
  ApartStandIn(const ApartStandIn&) = delete;
  ApartStandIn& operator=(const ApartStandIn&) = delete;

  bool running() { return commandWindow() != nullptr; }
  DWORD process() const { return pid_; }

  void send(const std::string& command) {
    const HWND w = commandWindow();
    if (!w) return;
    COPYDATASTRUCT data{kCommandData, static_cast<DWORD>(command.size()),
                        const_cast<char*>(command.data())};
    SendMessageW(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

 private:
  HWND commandWindow() {
    FindCommandWindow f{pid_};
    if (pid_) EnumWindows(findCommandWindow, reinterpret_cast<LPARAM>(&f));
    return f.found;
  }

  win::KernelHandle process_;
  DWORD pid_ = 0;
};

bool topLevelLayout(e2e::ShellLayout layout) {
  return layout == e2e::ShellLayout::Win11 || layout == e2e::ShellLayout::Win11Bridge;
}

std::string timeNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
                t.wMilliseconds);
  return text;
}

// The system's reports that the commands files take, and the messages they are sent as.
constexpr std::pair<const char*, DWORD> kDisplayReports[] = {
    {"display-off", 0}, {"display-on", 1}, {"display-dimmed", 2}};
constexpr std::pair<const char*, WPARAM> kSessionReports[] = {
    {"session-lock", WTS_SESSION_LOCK},
    {"session-unlock", WTS_SESSION_UNLOCK},
    {"console-disconnect", WTS_CONSOLE_DISCONNECT},
    {"console-connect", WTS_CONSOLE_CONNECT},
    {"remote-connect", WTS_REMOTE_CONNECT},
    {"remote-disconnect", WTS_REMOTE_DISCONNECT}};
// The machine to sleep and back, and the system time changed, as the system says them.
constexpr std::pair<const char*, std::pair<UINT, WPARAM>> kSystemReports[] = {
    {"suspend", {WM_POWERBROADCAST, PBT_APMSUSPEND}},
    {"resume", {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC}},
    {"time-change", {WM_TIMECHANGE, 0}}};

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
    const HWND owner = toolkit_ ? toolkit_->ownerWindow() : nullptr;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
      const long long before = composed();
      if (owner) SendMessageW(owner, message, wParam, lParam);
      last_ = command + "\t" + std::to_string(before) + "\t" + std::to_string(composed()) + "\t" +
              timeNow();
    };
    for (const auto& [name, state] : kDisplayReports) {
      if (command != name) continue;
      const win::DisplayStateSetting setting(state);
      send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, setting.lParam());
      return true;
    }
    for (const auto& [name, message] : kSystemReports) {
      if (command != name) continue;
      send(message.first, message.second, 0);
      return true;
    }
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    for (const auto& [name, code] : kSessionReports) {
      if (command != name) continue;
      send(WM_WTSSESSION_CHANGE, code, static_cast<LPARAM>(session));
      return true;
    }
    if (command.rfind("apps-theme ", 0) == 0) {
      setAppsTheme(command.substr(11));
      last_ = command + "\t0\t0\t" + timeNow();
      return true;
    }
    if (command == "faces-hidden" || command == "faces-shown") {
      const long long before = composed();
      if (FrmView* view = app_ ? app_->frmView() : nullptr) {
        view->setFacesVisible(command == "faces-shown");
      }
      last_ = command + "\t" + std::to_string(before) + "\t" + std::to_string(composed()) + "\t" +
              timeNow();
      return true;
    }
    return false;
  }

  // frames <composed> <presented> <render timer running 0/1> <time of this report>
  //        <wake-ups of the render timer> <wake-ups of every timer of the program>
  // presence <last command> <composed before it> <composed right after it> <time it was sent>
  // texts <the language the program speaks> <the tooltip of its first face>
  std::string lines() const {
    const FrmView* view = app_ ? app_->frmView() : nullptr;
    std::string out;
    if (app_) {
      std::string tooltip;
      if (view && view->loaded() && view->faces().count() > 0) {
        tooltip = static_cast<const win::Win32Overlay&>(view->faces().window(0)).tooltipText();
      }
      out += "texts\t" + app_->texts().language() + "\t" + tooltip + "\n";
    }
    if (view) {
      const FrmView::FrameCounts c = view->frameCounts();
      out += "frames\t" + std::to_string(c.composed) + "\t" + std::to_string(c.presented) + "\t" +
             (view->renderTimerRunning() ? "1" : "0") + "\t" + timeNow() + "\t" +
             std::to_string(c.wakeUps) + "\t" +
             std::to_string(toolkit_ ? toolkit_->timerWakeUps() : 0) + "\n";
    }
    if (!last_.empty()) out += "presence\t" + last_ + "\n";
    // appearance <light|dark|high contrast>
    if (toolkit_) out += "appearance\t" + modeName(toolkit_->appearance().mode()) + "\n";
    return out;
  }

 private:
  // The value as the system's settings write it, then their broadcast.
  static void setAppsTheme(const std::string& value) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    const wchar_t* name = L"AppsUseLightTheme";
    if (value == "missing") {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
    } else if (value == "damaged") {
      const wchar_t text[] = L"0";
      RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text, sizeof text);
    } else {
      const DWORD v = value == "0" ? 0 : 1;
      RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &v, sizeof v);
    }
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                        reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 2000,
                        &answer);
  }

  long long composed() const {
    const FrmView* view = app_ ? app_->frmView() : nullptr;
    return view ? view->frameCounts().composed : -1;
  }

  Application* app_ = nullptr;
  win::Win32Toolkit* toolkit_ = nullptr;
  std::string last_;
};

// The system's reports of the display, the session, sleep and the time, sent to the real program
// running beside the stand-in in a process of its own, which is found by its owner window's class
// and title as a later start finds it. Each goes to that owner window, as ProgramWatch sends them
// in the host's own process. The display's state travels as a pointer to a
// POWERBROADCAST_SETTING, which a message to another process does not carry over (Wine passes
// the number alone, and the program would read the sender's address): the setting is written into
// the program's own memory first, and the message points there. Also "formats-change", the user's
// formats changed (WM_SETTINGCHANGE "intl"), whose text does travel.
class ProgramApart {
 public:
  // True when `command` was one of the reports (whether or not a program was there to take it).
  bool command(const std::string& command) {
    const HWND owner = FindWindowW(win::classes::kOwner, win::kOwnerWindowTitle);
    for (const auto& [name, state] : kDisplayReports) {
      if (command != name) continue;
      sendDisplayState(command, owner, state);
      return true;
    }
    for (const auto& [name, message] : kSystemReports) {
      if (command != name) continue;
      send(command, owner, message.first, message.second, 0);
      return true;
    }
    for (const auto& [name, code] : kSessionReports) {
      if (command != name) continue;
      DWORD session = 0;
      ProcessIdToSessionId(GetCurrentProcessId(), &session);
      send(command, owner, WM_WTSSESSION_CHANGE, code, static_cast<LPARAM>(session));
      return true;
    }
    if (command == "formats-change") {
      send(command, owner, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
      return true;
    }
    return false;
  }

  // presence <last command> <delivered 0/1> <the program's answer> <time it was sent>
  std::string lines() const { return last_.empty() ? std::string() : "presence\t" + last_ + "\n"; }

 private:
  void send(const std::string& command, HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    const bool delivered = owner && SendMessageTimeoutW(owner, message, wParam, lParam,
                                                        SMTO_ABORTIFHUNG, 2000, &answer) != 0;
    last_ =
        command + "\t" + (delivered ? "1" : "0") + "\t" + std::to_string(answer) + "\t" + timeNow();
  }

  void sendDisplayState(const std::string& command, HWND owner, DWORD state) {
    DWORD pid = 0;
    if (owner) GetWindowThreadProcessId(owner, &pid);
    const win::KernelHandle process(
        pid ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid) : nullptr);
    const win::DisplayStateSetting setting(state);
    void* remote = process ? VirtualAllocEx(process.get(), nullptr, sizeof setting,
                                            MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                           : nullptr;
    SIZE_T written = 0;
    if (!remote ||
        !WriteProcessMemory(process.get(), remote, reinterpret_cast<const void*>(setting.lParam()),
                            sizeof setting, &written) ||
        written != sizeof setting) {
      last_ = command + "\t0\t0\t" + timeNow();
    } else {
      send(command, owner, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
           reinterpret_cast<LPARAM>(remote));
    }
    if (remote) VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
  }

  std::string last_;
};

int run(HINSTANCE instance, const Options& o) {
  ProgramWatch watch;
  const win::RunningHook running = [&watch](Application* app, win::Win32Toolkit* tk) {
    watch.running(app, tk);
  };
  CommandLine commandLine = win::processCommandLine();
  commandLine.arguments = o.arguments;
  // The report, when asked for: the simulated system reports go to the program, every other
  // command to the stand-in taskbar. Each branch keeps its report below the stand-in it forwards
  // to, so that the report goes first.
  const auto startReport = [&](std::optional<e2e::ReportWriter>& report,
                               std::function<void(const std::string&)> toStandIn,
                               e2e::ReportScope scope) {
    if (o.report.empty()) return;
    scope.noWindows = o.reportCountsOnly;
    report.emplace(
        o.report, o.commands,
        [toStandIn = std::move(toStandIn), &watch](const std::string& command) {
          if (command == "quit") PostQuitMessage(0);
          if (!watch.command(command)) toStandIn(command);
        },
        scope, [&watch] { return watch.lines(); }, static_cast<UINT>(o.reportMs));
  };
  if (topLevelLayout(o.layout) && !o.standInHere) {
    ApartStandIn apart(o);
    if (!apart.running()) {
      print("run: the stand-in taskbar did not start");
      return 1;
    }
    std::optional<e2e::ReportWriter> report;
    startReport(
        report, [&apart](const std::string& command) { apart.send(command); },
        e2e::ReportScope{false, apart.process()});
    return win::runSellvantorium(instance, o.app, commandLine, o.automationSource(), running);
  }
  e2e::StandInTaskbar taskbar(instance, o.standIn());
  std::optional<e2e::ReportWriter> report;
  startReport(
      report, [&taskbar](const std::string& command) { taskbar.command(command); },
      e2e::ReportScope{});
  return win::runSellvantorium(instance, o.app, commandLine, o.automationSource(), running);
}

// --- taskbar -------------------------------------------------------------------------------------

int taskbarOnly(HINSTANCE instance, const Options& o) {
  e2e::StandInTaskbar taskbar(instance, o.standIn());
  ProgramApart program;
  const auto onCommand = [&taskbar, &program](const std::string& command) {
    if (command == "quit") PostQuitMessage(0);
    if (!program.command(command)) taskbar.command(command);
  };
  const CommandWindow commands(instance, onCommand);
  std::optional<e2e::ReportWriter> report;
  if (!o.report.empty()) {
    report.emplace(o.report, o.commands, onCommand, e2e::ReportScope{true, 0},
                   [&program] { return program.lines(); });
  }
  // Started by a host: it ends with that host.
  const win::KernelHandle parent(o.parentPid ? OpenProcess(SYNCHRONIZE, FALSE, o.parentPid)
                                             : nullptr);
  print("stand-in taskbar up");
  for (;;) {
    const HANDLE wait = parent.get();
    const DWORD got = MsgWaitForMultipleObjects(wait ? 1 : 0, wait ? &wait : nullptr, FALSE,
                                                INFINITE, QS_ALLINPUT);
    if (wait && got == WAIT_OBJECT_0) return 0;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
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
        taskbar_(instance, o.standIn()),
        toolkit_(instance, o.automationSource()),
        app_(AppEnvironment{toolkit_, o.app, clock_, random_}) {}

  int run() {
    if (!app_.start() || !waitForOverlay()) {
      print("leak check: the program did not start with a face in the clock");
      return 1;
    }
    // One round of everything first: the system makes some objects once, on first use.
    if (!round(true) || !frames(200)) return 1;
    const win::GuiCounts before = win::countGuiObjects();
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
      const win::Menu menu = win::buildPopupMenu(app_.frmMain()->menu());
      if (!menu) {
        fail("a popup menu could not be built");
        return 1;
      }
    }
    pumpFor(toolkit_, 200, [] { return false; });

    const win::GuiCounts after = win::countGuiObjects();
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
          std::to_string(options_.restarts + 1) + " chooser dialogs, 1000 popup menus" +
          (shellRounds_ ? ", " + std::to_string(shellRounds_) + " rounds of " + shellRoundText_
                        : std::string()) +
          ":");
    compare("GDI objects [" + before.gdiMethod + "]", before.gdiObjects, after.gdiObjects);
    if (before.gdiObjects != after.gdiObjects && !before.gdiByType.empty()) {
      print("         by type, before: " + before.gdiByType + "; after: " + after.gdiByType);
    }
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
    const HWND ok = findButton(win::classes::kAbout, app_.texts().get(TextId::AboutOk));
    if (!ok) return fail("no Ok button in the about box");
    click(ok);
    if (FindWindowW(win::classes::kAbout, nullptr)) return fail("the about box stayed open");
    app_.showFrmSetup();
    pumpFor(toolkit_, 30, [] { return false; });
    const HWND cancel = findButton(win::classes::kChooser, app_.texts().get(TextId::ChooserCancel));
    if (!cancel) return fail("no Cancel button in the chooser");
    click(cancel);
    if (FindWindowW(win::classes::kChooser, nullptr)) return fail("the chooser stayed open");
    return options_.layout == e2e::ShellLayout::Classic || shellRound();
  }

  const TaskbarFaces* faces() {
    FrmView* view = app_.frmView();
    return view && view->loaded() ? &view->faces() : nullptr;
  }

  // The primary face lies on the taskbar (a joined one goes with its clock by itself).
  bool primaryOnTaskbar() {
    const TaskbarFaces* f = faces();
    if (!f || f->count() == 0) return false;
    const FacePlace& p = f->place(0);
    if (p.host != FaceHost::TopLevel) return true;
    RECT t{};
    GetWindowRect(taskbar_.taskbar(), &t);
    return p.rect.left >= t.left && p.rect.right <= t.right && p.rect.top >= t.top &&
           p.rect.bottom <= t.bottom;
  }

  // The taskbar to the top and back, a fullscreen window in front of a top-level face and away,
  // a secondary taskbar that comes and goes: each time the faces follow, or it fails.
  bool shellRound() {
    ++shellRounds_;
    shellRoundText_ = "the taskbar to the top and back";
    for (const e2e::Edge edge : {e2e::Edge::Top, e2e::Edge::Bottom}) {
      taskbar_.moveTo(edge);
      if (!pumpFor(toolkit_, 3000, [this] { return primaryOnTaskbar(); })) {
        return fail("the face did not follow the taskbar");
      }
    }
    const TaskbarFaces* f = faces();
    if (f && f->count() > 0 && f->place(0).host == FaceHost::TopLevel) {
      shellRoundText_ += ", a fullscreen window in front and away";
      for (const bool on : {true, false}) {
        taskbar_.setFullscreen(on);
        if (!pumpFor(toolkit_, 3000, [this, on] {
              const TaskbarFaces* now = faces();
              return now && now->count() > 0 && now->hidden(0) == on;
            })) {
          return fail(on ? "the face stayed in front of a fullscreen window"
                         : "the face did not come back after the fullscreen window");
        }
      }
    }
    if (options_.layout == e2e::ShellLayout::Win10Secondary) {
      shellRoundText_ += ", a secondary taskbar added and removed";
      const std::size_t before = f ? f->count() : 0;
      taskbar_.addSecondary();
      if (!pumpFor(toolkit_, 3000, [&] { return faces() && faces()->count() == before + 1; })) {
        return fail("a secondary taskbar that came got no face");
      }
      taskbar_.removeSecondary();
      if (!pumpFor(toolkit_, 3000, [&] { return faces() && faces()->count() == before; })) {
        return fail("the face of a secondary taskbar that went stayed");
      }
    }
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
  int shellRounds_ = 0;
  std::string shellRoundText_;
  e2e::StandInTaskbar taskbar_;
  win::Win32Toolkit toolkit_;
  win::SystemClock clock_;
  SplitMixRandom random_;
  Application app_;
};

// --- read-cost ----------------------------------------------------------------------------------

// What one look at a taskbar's colour costs: the read of the ring around a stand-in clock, as the
// faces make it (one read a face), timed over many reads.
int readCost(HINSTANCE instance, const Options& o) {
  e2e::StandInTaskbar taskbar(instance, o.standIn());
  win::Win32Toolkit toolkit(instance);
  for (int i = 0; i < 20; ++i) toolkit.pumpMessages(), Sleep(10);
  const RECT c = taskbar.clockRect();
  const int ring = kBackdropGap + kBackdropDepth;
  const ScreenRect area{c.left - ring, c.top - ring, c.right + ring, c.bottom + ring};
  Bitmap pixels;
  const int reads = std::max(1, o.frames);
  int failed = 0;
  LARGE_INTEGER frequency{}, start{}, end{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (int i = 0; i < reads; ++i) {
    if (!toolkit.shell().readScreen(area, pixels)) ++failed;
  }
  QueryPerformanceCounter(&end);
  const double us = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                    static_cast<double>(frequency.QuadPart) / reads;
  char line[160];
  std::snprintf(line, sizeof line,
                "screen read of %d x %d px: %.1f us each over %d reads, %d failed",
                area.right - area.left, area.bottom - area.top, us, reads, failed);
  print(line);
  return failed == 0 ? 0 : 1;
}

}  // namespace

// A console program, so that a script sees what it prints and waits for its end.
int wmain(int argc, wchar_t** argv) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::optional<Options> o = parse(argc, argv);
  if (!o || (o->app.empty() && o->mode != L"taskbar" && o->mode != L"read-cost")) {
    print(
        "usage: sv_e2e_host run --app DIR [--clock WxH] [--report FILE --commands FILE\n"
        "                   [--report-ms N] [--counts-only]] [SHELL]\n"
        "                   [-- ARGUMENT...]\n"
        "       sv_e2e_host leaks --app DIR [--frames N] [--restarts N] [--clock WxH] [SHELL]\n"
        "       sv_e2e_host taskbar [--report FILE --commands FILE] [SHELL]\n"
        "       sv_e2e_host make-skins DIR\n"
        "       sv_e2e_host read-cost [--frames N] [--clock WxH] [SHELL]\n"
        "SHELL: [--shell classic|win10-secondary|win11-bridge|win11] [--edge bottom|top]\n"
        "       [--thickness N] [--uia stand-in] [--stand-in here|apart]");
    return 2;
  }
  if (o->mode == L"run") return run(instance, *o);
  if (o->mode == L"taskbar") return taskbarOnly(instance, *o);
  if (o->mode == L"leaks") return LeakCheck(instance, *o).run();
  if (o->mode == L"read-cost") return readCost(instance, *o);
  if (o->mode == L"make-skins") {
    const std::string error = e2e::writeFixtureSkins(o->app);
    if (!error.empty()) print("make-skins: " + error);
    return error.empty() ? 0 : 1;
  }
  return 2;
}
