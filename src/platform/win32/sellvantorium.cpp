#include "platform/win32/sellvantorium.h"

#include <string>

#include "app/application.h"
#include "platform/win32/win32_toolkit.h"

namespace sv::win {

LocalTime SystemClock::now() const {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  LocalTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.weekday = st.wDayOfWeek + 1;  // the system counts from Sunday as 0
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  t.millisecond = st.wMilliseconds;
  return t;
}

std::filesystem::path executableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::filesystem::path();
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // a long path: try again with more room
  }
  return std::filesystem::path(buffer).parent_path();
}

int runSellvantorium(HINSTANCE instance, const std::filesystem::path& appFolder,
                     const RunningHook& running) {
  Win32Toolkit toolkit(instance);
  SystemClock clock;
  SplitMixRandom random;
  const AppEnvironment env{toolkit, appFolder, clock, random};
  std::function<void(Application*)> observer;
  if (running) {
    observer = [&running, &toolkit](Application* app) {
      running(app, app ? &toolkit : nullptr);
    };
  }
  return runApplication(env, [&toolkit] { return toolkit.runMessageLoop(); }, observer);
}

}  // namespace sv::win
