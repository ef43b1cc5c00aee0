// The live window tree, on user32 and kernel32.
#include "platform/win32/win32_window_tree.h"

#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace sv::win {

namespace {

HWND hwndOf(NativeWindow w) {
  return reinterpret_cast<HWND>(w);
}

ScreenRect screenRectOf(const RECT& r) {
  return ScreenRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// The function is looked up at run time, so the program still starts on a system whose user32
// lacks it; the pointer then stays null and dpi() answers 0.
Win32WindowTree::Win32WindowTree() {
  if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    // Through void*: the address has the type of a function without arguments.
    getDpiForWindow_ = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  }
}

// Each call resumes behind the window found last, so the list follows the z-order from the top.
// The order can change between calls and bring a window round again, so `limit` is what surely
// ends the loop.
std::vector<NativeWindow> Win32WindowTree::topLevelWindows(std::string_view className,
                                                           std::size_t limit) {
  std::vector<NativeWindow> found;
  const std::wstring name = widen(className);
  HWND w = nullptr;
  while (found.size() < limit && (w = FindWindowExW(nullptr, w, name.c_str(), nullptr))) {
    found.push_back(reinterpret_cast<NativeWindow>(w));
  }
  return found;
}

std::vector<NativeWindow> Win32WindowTree::children(NativeWindow parent, std::size_t limit) {
  std::vector<NativeWindow> found;
  // FindWindowExW takes a null parent as the desktop, so without this test the answer would be
  // top-level windows.
  if (!parent) return found;
  HWND w = nullptr;
  while (found.size() < limit && (w = FindWindowExW(hwndOf(parent), w, nullptr, nullptr))) {
    found.push_back(reinterpret_cast<NativeWindow>(w));
  }
  return found;
}

std::string Win32WindowTree::className(NativeWindow window) {
  wchar_t name[256] = {};
  const int n = window ? GetClassNameW(hwndOf(window), name, 256) : 0;
  // The count excludes the closing null; 0 means the call failed, as for a window that has gone,
  // and gives an empty string.
  return n > 0 ? narrow(std::wstring_view(name, static_cast<std::size_t>(n))) : std::string();
}

std::optional<ScreenRect> Win32WindowTree::windowRect(NativeWindow window) {
  RECT r{};
  if (!window || !GetWindowRect(hwndOf(window), &r)) return std::nullopt;
  return screenRectOf(r);
}

bool Win32WindowTree::visible(NativeWindow window) {
  return window && IsWindowVisible(hwndOf(window));
}

// Returns the executable's full path, not just its file name, or an empty string when the process
// can't be opened or queried.
std::string Win32WindowTree::processName(NativeWindow window) {
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(hwndOf(window), &pid) || !pid) return {};
  // The limited right is enough for the path query and is granted for more processes than full
  // query access.
  const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return {};
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    // `size` goes in as the buffer's capacity and comes back as the path's length without the
    // null, hence the resize before narrowing.
    DWORD size = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) {
      path.resize(size);
      return narrow(path);
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    // The four attempts use 260, 1040, 4160 and 16640 characters; any error other than a short
    // buffer ends the loop at once.
    path.resize(path.size() * 4);
  }
  return {};
}

bool Win32WindowTree::topMost(NativeWindow window) {
  return window && (GetWindowLongPtrW(hwndOf(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

int Win32WindowTree::dpi(NativeWindow window) {
  if (!window || !getDpiForWindow_) return 0;
  return static_cast<int>(getDpiForWindow_(hwndOf(window)));
}

std::optional<ScreenRect> Win32WindowTree::monitorRect(NativeWindow window) {
  // MONITOR_DEFAULTTONEAREST yields a monitor even for a window outside every display, so a handle
  // that is no longer a window is turned away first.
  if (!window || !IsWindow(hwndOf(window))) return std::nullopt;
  const HMONITOR monitor = MonitorFromWindow(hwndOf(window), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  // rcMonitor is the whole display, including the part the taskbar covers, unlike rcWork.
  return screenRectOf(info.rcMonitor);
}

}  // namespace sv::win
