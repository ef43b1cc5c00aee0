#include "platform/win32/resource_counts.h"

#include <windows.h>

// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/handles.h"

namespace sv::win {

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

constexpr std::uint8_t kGdiTypeDc = 0x01;

// The table's object types as Wine numbers them, for the breakdown.
const char* gdiTypeName(std::uint8_t type) {
  switch (type) {
    case kGdiTypeDc: return "dc";
    case 0x04: return "region";
    case 0x05: return "bitmap";
    case 0x08: return "palette";
    case 0x0a: return "font";
    case 0x10: return "brush";
    case 0x30: return "pen";
    case 0x50: return "extpen";
    default: return nullptr;
  }
}

long countGdiTable(std::string* byType) {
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
  std::array<long, 256> perType{};
  long memoryDcs = 0;
  for (std::size_t i = 0; i < kGdiTableEntries; ++i) {
    // Wine's table is the process's own and leaves the owner 0.
    if (entries[i].type != 0 && (entries[i].processId == 0 || entries[i].processId == self)) {
      ++n;
      ++perType[entries[i].type];
      // A DC's handle is its index with the reuse count above it: memory DCs (ours) apart from
      // the window DCs, which the system keeps for windows and may cache past them.
      if (byType && entries[i].type == kGdiTypeDc) {
        const auto handle = reinterpret_cast<HGDIOBJ>(
            static_cast<std::uintptr_t>(i | (std::uintptr_t{entries[i].unique} << 16)));
        if (GetObjectType(handle) == OBJ_MEMDC) ++memoryDcs;
      }
    }
  }
  if (byType) {
    byType->clear();
    perType[kGdiTypeDc] -= memoryDcs;
    if (memoryDcs > 0) *byType += "memdc=" + std::to_string(memoryDcs);
    for (std::size_t t = 1; t < perType.size(); ++t) {
      if (perType[t] == 0) continue;
      const char* name = gdiTypeName(static_cast<std::uint8_t>(t));
      if (!byType->empty()) *byType += ' ';
      *byType += (name ? std::string(name) : "type" + std::to_string(t)) + "=" +
                 std::to_string(perType[t]);
    }
  }
  return n;
}

BOOL CALLBACK countChild(HWND, LPARAM n) {
  ++*reinterpret_cast<long*>(n);
  return TRUE;
}

BOOL CALLBACK countOwnTopLevel(HWND h, LPARAM n) {
  DWORD owner = 0;
  if (GetWindowThreadProcessId(h, &owner) && owner == GetCurrentProcessId()) {
    ++*reinterpret_cast<long*>(n);
    EnumChildWindows(h, countChild, n);
  }
  return TRUE;
}

// The windows of this process, walked: the top-level ones with every window inside them, and the
// message-only ones with theirs. (Probing the handle space for windows, as for menus below, costs
// a call into the server for every handle here, seconds in all.)
long countOwnWindows() {
  long n = 0;
  EnumWindows(countOwnTopLevel, reinterpret_cast<LPARAM>(&n));
  for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
       h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr)) {
    countOwnTopLevel(h, reinterpret_cast<LPARAM>(&n));
  }
  return n;
}

// Menus cannot be walked; Wine keeps them in the process and takes a handle with its upper 16
// bits 0 as any generation of that slot, so every slot is asked once.
long probeMenus() {
  long n = 0;
  for (std::uintptr_t h = 0x20; h < 0x10000; h += 2) {
    if (IsMenu(reinterpret_cast<HMENU>(h))) ++n;
  }
  return n;
}

// Wine answers GetProcessHandleCount with 0; the list of every handle in the system that
// NtQuerySystemInformation gives (SystemHandleInformation) names each one's process.
struct SystemHandleEntry {
  ULONG process;
  BYTE type;
  BYTE flags;
  USHORT handle;
  PVOID object;
  ACCESS_MASK access;
};
struct SystemHandleList {
  ULONG count;
  SystemHandleEntry first[1];
};
constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);

// The name of a handle's object type ("Event", "Key", ...), or "" when it cannot be asked.
std::string objectTypeName(HANDLE handle) {
  using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto queryObject = ntdll ? reinterpret_cast<QueryObject>(reinterpret_cast<void (*)()>(
                                       GetProcAddress(ntdll, "NtQueryObject")))
                                 : nullptr;
  if (!queryObject) return {};
  alignas(PUBLIC_OBJECT_TYPE_INFORMATION) std::uint8_t info[1024];
  ULONG got = 0;
  if (queryObject(handle, ObjectTypeInformation, info, sizeof info, &got) < 0) return {};
  const auto* type = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(info);
  const UNICODE_STRING& name = type->TypeName;
  const auto* begin = reinterpret_cast<const std::uint8_t*>(name.Buffer);
  if (!begin || begin < info || begin + name.Length > info + sizeof info) return {};
  std::string text;
  for (USHORT i = 0; i < name.Length / 2; ++i) {
    const wchar_t c = name.Buffer[i];
    text += c > 32 && c < 127 ? static_cast<char>(c) : '_';
  }
  return text;
}

long countSystemHandles(std::string* byType) {
  using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto query = ntdll ? reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
                                 GetProcAddress(ntdll, "NtQuerySystemInformation")))
                           : nullptr;
  if (!query) return -1;
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (int attempt = 0; attempt < 6; ++attempt) {
    ULONG needed = 0;
    const NTSTATUS status =
        query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch) {
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status < 0) return -1;
    ULONG count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    const std::size_t first = offsetof(SystemHandleList, first);
    const std::size_t fit = (buffer.size() - first) / sizeof(SystemHandleEntry);
    const DWORD self = GetCurrentProcessId();
    long n = 0;
    std::map<std::string, long> perType;
    for (std::size_t i = 0; i < count && i < fit; ++i) {
      SystemHandleEntry e;
      std::memcpy(&e, buffer.data() + first + i * sizeof e, sizeof e);
      if (e.process != self) continue;
      ++n;
      if (byType) {
        const std::string name =
            objectTypeName(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(e.handle)));
        ++perType[name.empty() ? "unknown" : name];
      }
    }
    if (byType) {
      byType->clear();
      for (const auto& [name, k] : perType) {
        if (!byType->empty()) *byType += ' ';
        *byType += name + "=" + std::to_string(k);
      }
    }
    return n;
  }
  return -1;
}

// What Windows counts as a process's private bytes: its committed private memory, which
// PrivateUsage gives there and Wine leaves 0. A walk over the address space adds it up.
std::int64_t committedPrivateBytes() {
  std::int64_t bytes = 0;
  const auto* at = static_cast<const std::uint8_t*>(nullptr);
  MEMORY_BASIC_INFORMATION region{};
  while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      bytes += static_cast<std::int64_t>(region.RegionSize);
    }
    const auto* next = static_cast<const std::uint8_t*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return bytes;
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
  c.gdiObjects = countGdiTable(&c.gdiByType);
  c.gdiMethod = "GDI handle table (GetGuiResources not implemented here)";
  c.userObjects = countOwnWindows() + probeMenus();
  c.userMethod =
      "windows walked and menus found by handle probe (GetGuiResources not implemented here)";
  return c;
}

ResourceCounts countResources() {
  ResourceCounts r;
  r.gui = countGuiObjects();
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) {
    r.handles = static_cast<long>(handles);
    r.handleMethod = "GetProcessHandleCount";
  } else {
    r.handles = countSystemHandles(&r.handlesByType);
    r.handleMethod = "the system's handle list (GetProcessHandleCount answers 0 here)";
  }
  const HANDLE made = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  const KernelHandle snapshot(made == INVALID_HANDLE_VALUE ? nullptr : made);
  if (snapshot) {
    const DWORD self = GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    long threads = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
      if (entry.th32OwnerProcessID == self) ++threads;
      entry.dwSize = sizeof entry;
    }
    if (threads > 0) r.threads = threads;
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory) &&
      memory.PrivateUsage > 0) {
    r.privateBytes = static_cast<std::int64_t>(memory.PrivateUsage);
    r.privateMethod = "PrivateUsage";
  } else {
    r.privateBytes = committedPrivateBytes();
    r.privateMethod = "committed private regions (PrivateUsage answers 0 here)";
  }
  return r;
}

}  // namespace sv::win
