// wWinMain of sellvantorium.exe: the application folder is the executable's; the command line
// names skin packages to install ("sellvantorium.exe PATH.qxs", what a double click on one runs).
#include <windows.h>

#include "platform/win32/sellvantorium.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return sv::win::runSellvantorium(instance, sv::win::executableFolder(),
                                   sv::win::processCommandLine());
}
