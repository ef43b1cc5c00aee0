#include "platform/win32/sellvantorium.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "app/application.h"
#include "core/text_codec.h"
#include "platform/win32/instance_gate.h"
#include "platform/win32/win32_toolkit.h"

namespace sv::win {

LocalTime SystemClock::now() const {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  LocalTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.weekday = st.wDayOfWeek + 1;  // the system counts from Sunday as 0
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  t.millisecond = st.wMilliseconds;
  return t;
}

std::filesystem::path executableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::filesystem::path();
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // a long path: try again with more room
  }
  return std::filesystem::path(buffer).parent_path();
}

CommandLine processCommandLine() {
  CommandLine commandLine;
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size > 0) {
    std::wstring folder(size, L'\0');
    const DWORD n = GetCurrentDirectoryW(size, folder.data());
    if (n > 0 && n < size) {
      folder.resize(n);
      commandLine.workingFolder = utf16ToUtf8(std::wstring_view(folder));
    }
  }
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return commandLine;
  for (int i = 1; i < count; ++i) {
    commandLine.arguments.push_back(utf16ToUtf8(std::wstring_view(arguments[i])));
  }
  LocalFree(arguments);
  return commandLine;
}

int runSellvantorium(HINSTANCE instance, const std::filesystem::path& appFolder,
                     const CommandLine& commandLine, ElementSource automationSource,
                     const RunningHook& running) {
  // The claim comes before any window: a later start must find the owner window of the running
  // instance, never one of its own.
  Win32InstanceGate gate;
  const StartResult started = startInstance(gate, commandLine, [&] {
    Win32Toolkit toolkit(instance, std::move(automationSource));
    SystemClock clock;
    SplitMixRandom random;
    const AppEnvironment env{toolkit, appFolder, clock, random};
    std::function<void(Application*)> observer;
    if (running) {
      observer = [&running, &toolkit](Application* app) { running(app, app ? &toolkit : nullptr); };
    }
    return runApplication(
        env, commandLine, [&toolkit] { return toolkit.runMessageLoop(); }, observer);
  });
  // A start that could not reach the running instance says so to whoever started it (qxskin
  // watch runs `sellvantorium.exe --try PACKAGE` and reports it).
  return started.role == StartRole::Unreached ? 1 : started.exitCode;
}

}  // namespace sv::win
