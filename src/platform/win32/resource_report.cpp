#include "platform/win32/resource_report.h"

#include <windows.h>

#include <vector>

#include "app/skin_install.h"
#include "platform/win32/handles.h"
#include "platform/win32/instance_gate.h"
#include "platform/win32/sellvantorium.h"

namespace sv::win {

std::optional<std::filesystem::path> resourceReportFile(const CommandLine& commandLine) {
  const std::vector<std::string>& arguments = commandLine.arguments;
  if (arguments.size() != 2 || arguments[0] != kResourcesOption) return std::nullopt;
  std::filesystem::path file = argumentPath(commandLine.workingFolder, arguments[1]);
  if (file.empty()) return std::nullopt;
  return file;
}

std::string resourceReportText(const ResourceCounts& counts) {
  std::string text = std::string(kResourcesHeader) + "\n";
  const auto line = [&text](const char* name, const std::string& value) {
    text += std::string(name) + " " + value + "\n";
  };
  line("gdi-objects", std::to_string(counts.gui.gdiObjects));
  line("user-objects", std::to_string(counts.gui.userObjects));
  line("handles", std::to_string(counts.handles));
  line("threads", std::to_string(counts.threads));
  line("private-bytes", std::to_string(counts.privateBytes));
  line("gdi-method", counts.gui.gdiMethod);
  if (!counts.gui.gdiByType.empty()) line("gdi-types", counts.gui.gdiByType);
  line("user-method", counts.gui.userMethod);
  line("handle-method", counts.handleMethod);
  if (!counts.handlesByType.empty()) line("handle-types", counts.handlesByType);
  line("private-method", counts.privateMethod);
  return text;
}

bool writeResourceReport(const std::filesystem::path& file) {
  // Counted before the file is opened, so that its handle is not among them.
  const std::string text = resourceReportText(countResources());
  // CREATE_NEW: a file of that name, or a link (dangling or not), is never opened or followed.
  const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  const KernelHandle out(created == INVALID_HANDLE_VALUE ? nullptr : created);
  if (!out) return false;
  DWORD written = 0;
  if (WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size()) {
    return true;
  }
  // The file this call made goes again, through its own handle: never another one by its name.
  FILE_DISPOSITION_INFO dispose{TRUE};
  SetFileInformationByHandle(out.get(), FileDispositionInfo, &dispose, sizeof dispose);
  return false;
}

std::optional<int> handOverResourceRequestIfAsked() {
  const CommandLine commandLine = processCommandLine();
  if (commandLine.arguments.empty() || commandLine.arguments[0] != kResourcesOption) {
    return std::nullopt;
  }
  if (!resourceReportFile(commandLine)) return kResourcesUsage;
  const std::optional<std::vector<std::uint8_t>> payload = encodeHandOver(commandLine);
  if (!payload) return kResourcesUsage;
  // No claim: this start only asks, and must never become the running instance.
  Win32InstanceGate gate;
  return gate.handOver(*payload) ? kResourcesHandedOver : kResourcesNotReached;
}

}  // namespace sv::win
