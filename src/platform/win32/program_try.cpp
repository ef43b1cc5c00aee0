#include "platform/win32/program_try.h"

#include <windows.h>

#include <memory>
#include <string>
#include <system_error>

#include "platform/win32/toolkit_context.h"

namespace sv::win {
namespace {

namespace fs = std::filesystem;

// The start gives up on the hand-over after about two seconds (platform/win32/instance_gate.h),
// and the running program loads the package inside the hand-over: room for both.
constexpr DWORD kStartWaitMs = 15000;

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle) CloseHandle(handle);
  }
};
using ScopedHandle = std::unique_ptr<void, HandleCloser>;

fs::path executableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fs::path();
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);  // a long path: again with more room
  }
}

}  // namespace

ProgramTry tryInRunningProgram(const fs::path& package) {
  ProgramTry result;
  result.program = executableFolder() / L"sellvantorium.exe";
  // The owner window of the running instance, by its class and title, as a later start of the
  // program finds it: without one, a start would run the program, which the author did not ask.
  if (!FindWindowW(classes::kOwner, kOwnerWindowTitle)) return result;
  std::error_code ec;
  if (!fs::is_regular_file(result.program, ec)) {
    result.outcome = ProgramTryOutcome::NoProgram;
    return result;
  }
  const fs::path full = fs::absolute(package, ec);
  std::wstring line =
      L"\"" + result.program.wstring() + L"\" --try \"" + (ec ? package : full).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  result.outcome = ProgramTryOutcome::NotReached;
  if (!CreateProcessW(result.program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return result;
  }
  const ScopedHandle process(started.hProcess), thread(started.hThread);
  DWORD code = 1;
  if (WaitForSingleObject(started.hProcess, kStartWaitMs) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(started.hProcess, &code) && code == 0) {
    result.outcome = ProgramTryOutcome::Shown;
  }
  return result;
}

}  // namespace sv::win
