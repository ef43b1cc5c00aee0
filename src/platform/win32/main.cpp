// wWinMain of sellvantorium.exe: the application folder is the executable's. `--taskbar-report
// FILE` writes the taskbar report and ends; `--resources FILE` asks the running instance for its
// counts of system resources and ends; otherwise the command line names skin packages to install
// ("sellvantorium.exe PATH.qxs", what a double click on one runs).
#include <windows.h>

#include "platform/win32/resource_report.h"
#include "platform/win32/sellvantorium.h"
#include "platform/win32/taskbar_report.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (const auto code = sv::win::runTaskbarReportIfAsked(instance)) return *code;
  if (const auto code = sv::win::handOverResourceRequestIfAsked()) return *code;
  return sv::win::runSellvantorium(instance, sv::win::executableFolder(),
                                   sv::win::processCommandLine());
}
