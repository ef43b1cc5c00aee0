// What the process holds of the system: its GDI and USER objects, its kernel handles, its threads
// and its private bytes. GetGuiResources answers for the first two on Windows; Wine does not
// implement it (it fails with ERROR_CALL_NOT_IMPLEMENTED), so there the GDI objects are counted in
// the process's GDI handle table and the USER objects as the windows of this process (walked) and
// its menus (found by probing the 16-bit handle space). Each of the two says which way it was
// taken. The end-to-end leak check compares them before and after; `sellvantorium.exe --resources
// FILE` writes them all (platform/win32/resource_report.h).
#pragma once

#include <cstdint>
#include <string>

namespace sv::win {

struct GuiCounts {
  long gdiObjects = -1;  // -1: could not be counted
  long userObjects = -1;
  std::string gdiMethod;
  std::string userMethod;
  // Where the handle table is read: the objects by type ("dc=4 bitmap=30 ..."), else empty.
  std::string gdiByType;
};

GuiCounts countGuiObjects();

// Handles, threads and private bytes. Where Wine answers 0 for the first and the last, they are
// counted another way, and said so: the handles in the system's list of handles, the private bytes
// as the committed private regions of the address space.
struct ResourceCounts {
  GuiCounts gui;
  long handles = -1;               // GetProcessHandleCount
  long threads = -1;               // the threads of this process in a Toolhelp snapshot
  std::int64_t privateBytes = -1;  // PROCESS_MEMORY_COUNTERS_EX::PrivateUsage
  std::string handleMethod;
  std::string privateMethod;
  // Where the system's list is read: the handles by object type ("Event=9 Key=4 ..."), else empty.
  std::string handlesByType;
};

// The handles are counted first, so that the snapshot taken for the threads is not among them.
ResourceCounts countResources();

}  // namespace sv::win
