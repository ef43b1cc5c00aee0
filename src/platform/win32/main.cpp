// wWinMain of sellvantorium.exe: no command line; the application folder is the executable's.
#include <windows.h>

#include "platform/win32/sellvantorium.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return sv::win::runSellvantorium(instance, sv::win::executableFolder());
}
