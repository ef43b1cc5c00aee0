#include "platform/win32/instance_gate.h"

#include "app/instance.h"
#include "platform/win32/toolkit_context.h"

namespace sv::win {
namespace {

constexpr int kFindAttempts = 20;  // the first start may be between its claim and its window
constexpr DWORD kFindPauseMs = 50;
constexpr UINT kSendTimeoutMs = 1000;

}  // namespace

bool Win32InstanceGate::claim() {
  if (mutex_) return true;
  KernelHandle mutex(CreateMutexW(nullptr, FALSE, kInstanceMutexName));
  // A mutex of that name that we may not open (made by a process of higher rights) is a claim
  // held as well.
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  mutex_ = std::move(mutex);
  return true;
}

bool Win32InstanceGate::handOver(std::span<const std::uint8_t> payload) {
  HWND owner = nullptr;
  for (int i = 0; i < kFindAttempts && !owner; ++i) {
    if (i > 0) Sleep(kFindPauseMs);
    owner = FindWindowW(classes::kOwner, kOwnerWindowTitle);
  }
  if (!owner) return false;
  // The running instance may answer with a message box; the user started us, so we may let it
  // come to the front.
  DWORD process = 0;
  GetWindowThreadProcessId(owner, &process);
  if (process != 0) AllowSetForegroundWindow(process);
  COPYDATASTRUCT data{};
  data.dwData = kHandOverTag;
  data.cbData = static_cast<DWORD>(payload.size());
  data.lpData = const_cast<std::uint8_t*>(payload.data());
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(owner, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                           SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &answer);
  return sent != 0 && answer == TRUE;
}

}  // namespace sv::win
