// The taskbar report of the live shell.
#include "platform/win32/taskbar_report.h"

#include <shellapi.h>

#include <chrono>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

#include "app/clock_automation.h"
#include "app/taskbar_locator.h"
#include "app/window_tree_text.h"
#include "platform/win32/win32_toolkit.h"

namespace sv::win {

namespace {

std::vector<std::wstring> commandLineArguments() {
  std::vector<std::wstring> args;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!argv) return args;
  for (int i = 0; i < n; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  return args;
}

}  // namespace

std::optional<int> runTaskbarReportIfAsked(HINSTANCE instance) {
  const std::vector<std::wstring> args = commandLineArguments();
  if (args.size() < 2 || args[1] != L"--taskbar-report") return std::nullopt;
  // The program's name counts as an argument: three are the option and its file, five add --face
  // and its size.
  if (args.size() != 3 && args.size() != 5) return kReportUsage;
  Size face = kReportFaceSize;
  if (args.size() == 5) {
    int w = 0, h = 0;
    // Both numbers must be read: "60x20" gives two conversions, while "60" alone gives one and
    // ends as a usage error.
    if (args[3] != L"--face" || std::swscanf(args[4].c_str(), L"%dx%d", &w, &h) != 2 || w <= 0 ||
        h <= 0) {
      return kReportUsage;
    }
    face = Size{w, h};
  }
  return writeTaskbarReport(instance, std::filesystem::path(args[2]), face);
}

int writeTaskbarReport(HINSTANCE instance, const std::filesystem::path& file, Size face,
                       ElementSource automationSource) {
  Win32Toolkit toolkit(instance, std::move(automationSource));
  Shell& shell = toolkit.shell();
  AutomationAnswers answers;
  // Counts the searches still unanswered. The handler below lowers it, and the wait ends early
  // once it reaches 0.
  int waiting = 0;

  // The answers of the searches that the locator asks for, each within its time limit.
  ClockAutomation* automation = shell.clockAutomation();
  if (automation) {
    automation->setAnswerHandler([&](NativeWindow taskbar, ClockAutomationAnswer answer) {
      answers.store(taskbar, std::move(answer), shell.monotonicMs());
      --waiting;
    });
    // This first pass runs with no answers stored and serves to find which taskbars have an
    // automation root to search. The report further down locates them again, this time with the
    // answers.
    for (const TaskbarPlacement& p :
         locateTaskbars(shell.windowTree(), LocatorInput{face, &answers})) {
      if (!p.automationRoot) continue;
      answers.markRequested(p.taskbar, shell.monotonicMs());
      automation->requestClock(ClockAutomationRequest{p.taskbar, p.automationRoot});
      ++waiting;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReportWaitMs);
    while (waiting > 0 && std::chrono::steady_clock::now() < until) {
      toolkit.pumpMessages();
      // Sleeps until a message arrives or 20 ms pass, so the time limit is still checked when no
      // message comes.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    // The handler refers to local variables that are destroyed before the toolkit, so it must be
    // gone before this function returns.
    automation->setAnswerHandler(nullptr);
  }

  const WindowTreeDocument report =
      makeTaskbarReport(shell.windowTree(), LocatorInput{face, &answers});
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << writeWindowTreeText(report);
  out.close();
  // The stream is closed before it is tested, so a failure while flushing the last bytes counts as
  // well as a failed open.
  return out ? kReportWritten : kReportNotWritten;
}

}  // namespace sv::win
