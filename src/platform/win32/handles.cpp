#include "platform/win32/handles.h"

#include <array>

namespace sv::win {

namespace {
// One GUI thread creates and frees every handle, so plain counters are enough.
std::array<int, kHandleKindCount> gLive{};
}  // namespace

int liveHandles(HandleKind kind) {
  return gLive[static_cast<std::size_t>(kind)];
}

namespace detail {
void countHandle(HandleKind kind, int delta) {
  gLive[static_cast<std::size_t>(kind)] += delta;
}
}  // namespace detail

}  // namespace sv::win
