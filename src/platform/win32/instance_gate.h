// The session's one instance on Windows: a named mutex in the session's namespace is the claim,
// and a later start reaches the running one by WM_COPYDATA to its hidden owner window.
#pragma once

#include <windows.h>

#include "platform/win32/handles.h"
#include "ui/instance_gate.h"

namespace sv::win {

// "Local\" keeps the claim within the user's session: another user signed in at the same time
// runs an instance of their own.
inline constexpr wchar_t kInstanceMutexName[] = L"Local\\Sellvantorium";

class Win32InstanceGate final : public InstanceGate {
 public:
  Win32InstanceGate() = default;
  bool claim() override;
  // Finds the running instance's owner window (waiting a little for one that is still starting)
  // and sends the payload; gives up after about two seconds in all.
  bool handOver(std::span<const std::uint8_t> payload) override;

 private:
  KernelHandle mutex_;
};

}  // namespace sv::win
