#include "gui_counts.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstring>

namespace sv::e2e {

namespace {

// One entry of the GDI handle table that the process environment block points to (64-bit
// layout): the kernel object, the owner, a reuse count, the object type, the user pointer.
struct GdiTableEntry {
  std::uint64_t object;
  std::uint16_t processId;
  std::uint16_t count;
  std::uint16_t unique;
  std::uint8_t type;
  std::uint8_t flags;
  std::uint64_t user;
};
static_assert(sizeof(GdiTableEntry) == 24);
constexpr std::size_t kGdiTableEntries = 0x10000;
constexpr std::size_t kPebGdiTableOffset = 0xF8;  // PEB.GdiSharedHandleTable on x64

long countGdiTable() {
  // The headers' inline NtCurrentTeb reads through a zero-length array, which GCC warns about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  const auto* peb = reinterpret_cast<const std::uint8_t*>(NtCurrentTeb()->ProcessEnvironmentBlock);
#pragma GCC diagnostic pop
  const void* table = nullptr;
  std::memcpy(&table, peb + kPebGdiTableOffset, sizeof table);
  if (!table) return -1;
  const auto* entries = static_cast<const GdiTableEntry*>(table);
  const auto self = static_cast<std::uint16_t>(GetCurrentProcessId());
  long n = 0;
  for (std::size_t i = 0; i < kGdiTableEntries; ++i) {
    // Wine's table is the process's own and leaves the owner 0.
    if (entries[i].type != 0 && (entries[i].processId == 0 || entries[i].processId == self)) ++n;
  }
  return n;
}

// Wine takes a handle with its upper 16 bits 0 as any generation of that slot.
long probeUserHandles() {
  const DWORD self = GetCurrentProcessId();
  long n = 0;
  for (std::uintptr_t h = 0x20; h < 0x10000; h += 2) {
    const HWND window = reinterpret_cast<HWND>(h);
    DWORD owner = 0;
    if (IsWindow(window) && GetWindowThreadProcessId(window, &owner) && owner == self) ++n;
    if (IsMenu(reinterpret_cast<HMENU>(h))) ++n;
  }
  return n;
}

}  // namespace

GuiCounts countGuiObjects() {
  GuiCounts c;
  SetLastError(0);
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD gdiError = GetLastError();
  const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (gdi != 0 || gdiError != ERROR_CALL_NOT_IMPLEMENTED) {
    c.gdiObjects = static_cast<long>(gdi);
    c.userObjects = static_cast<long>(user);
    c.gdiMethod = c.userMethod = "GetGuiResources";
    return c;
  }
  c.gdiObjects = countGdiTable();
  c.gdiMethod = "GDI handle table (GetGuiResources not implemented here)";
  c.userObjects = probeUserHandles();
  c.userMethod = "windows and menus found by handle probe (GetGuiResources not implemented here)";
  return c;
}

}  // namespace sv::e2e
