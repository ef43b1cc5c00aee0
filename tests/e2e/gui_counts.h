// How many GDI and USER objects the process holds. GetGuiResources answers on Windows; Wine
// does not implement it (it fails with ERROR_CALL_NOT_IMPLEMENTED), so there the GDI objects are
// counted in the process's GDI handle table and the USER objects by probing the 16-bit handle
// space for windows and menus of this process. Each count says which way it was taken.
#pragma once

#include <string>

namespace sv::e2e {

struct GuiCounts {
  long gdiObjects = -1;  // -1: could not be counted
  long userObjects = -1;
  std::string gdiMethod;
  std::string userMethod;
};

GuiCounts countGuiObjects();

}  // namespace sv::e2e
