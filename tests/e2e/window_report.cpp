/*
 * Turns the windows of one or more processes into tab-separated text lines and keeps a report file
 * of them current from a thread timer. Handles are gathered first and formatted afterwards, with
 * each top-level window followed by its descendants, then the menu items or list rows belonging to
 * a window right after its own line. On a tick, waiting commands run before the report is written,
 * so their immediate effects already show in it. The timer callback gets no context pointer and
 * finds its writer through one global, so only one ReportWriter should exist at a time.
 */
#include "window_report.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/win32/system_api.h"
#include "platform/win32/toolkit_context.h"
#include "platform/win32/wide_text.h"

namespace sv::e2e {

namespace {

ReportWriter* gWriter = nullptr;

// A tab or line break inside a window's text would shift the columns or split the line, so each
// becomes a space.
std::string field(std::wstring_view text) {
  std::string s = win::narrow(text);
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "\t" + std::to_string(r.top) + "\t" + std::to_string(r.right) +
         "\t" + std::to_string(r.bottom);
}

// Hexadecimal without a prefix; a null handle gives "0".
std::string handleText(HWND h) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h)));
  return buffer;
}

std::wstring classOf(HWND h) {
  wchar_t name[256] = {};
  GetClassNameW(h, name, 256);
  return name;
}

std::wstring textOf(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  // The length asked for beforehand may be larger than the real one, so the text is cut to the
  // count actually copied, which also drops the terminator.
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), n + 1)));
  return text;
}

void reportMenu(std::ostringstream& out, HWND menuWindow) {
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  if (!menu) return;
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    RECT r{};
    // With no window given, the system finds the popup's own window from the menu; the rectangle
    // comes back in screen coordinates.
    GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r);
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    out << "menuitem\t" << handleText(menuWindow) << "\t" << i << "\t" << field(text) << "\t"
        << rectText(r) << "\t" << ((state & MF_CHECKED) ? 1 : 0) << "\t"
        << (GetSubMenu(menu, i) ? 1 : 0) << "\n";
  }
}

void reportList(std::ostringstream& out, HWND list) {
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // An error count of -1 runs no rounds, and a long list is cut after 1000 rows. With no selection
  // `selected` is -1, which matches no row.
  for (LRESULT i = 0; i < n && i < 1000; ++i) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes: a row of 5 characters gets a
    // buffer of 6 and is then cut back to 5.
    std::wstring text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    out << "listitem\t" << handleText(list) << "\t" << i << "\t" << field(text) << "\t"
        << rectText(r) << "\t" << (i == selected ? 1 : 0) << "\n";
  }
}

void reportWindow(std::ostringstream& out, HWND h) {
  // Zeroed first, so a window that closed after it was gathered gives zeros here.
  RECT r{};
  GetWindowRect(h, &r);
  RECT client{};
  GetClientRect(h, &client);
  MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const std::wstring cls = classOf(h);
  out << "window\t" << handleText(h) << "\t" << field(cls) << "\t" << field(textOf(h)) << "\t"
      << rectText(r) << "\t" << (IsWindowVisible(h) ? 1 : 0) << "\t" << (IsWindowEnabled(h) ? 1 : 0)
      << "\t" << rectText(client) << "\t" << win::dpiOfWindow(h) << "\n";
  // "#32768" is the system's class for popup menu windows.
  if (cls == L"#32768" && IsWindowVisible(h)) reportMenu(out, h);
  if (_wcsicmp(cls.c_str(), L"ListBox") == 0) reportList(out, h);
}

// EnumChildWindows also visits grandchildren, so no recursion is needed here.
BOOL CALLBACK collectChild(HWND h, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
  return TRUE;
}

BOOL CALLBACK collectTopLevel(HWND h, LPARAM out) {
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  // TRUE skips this window and goes on; FALSE would end the whole enumeration.
  if (owner != GetCurrentProcessId()) return TRUE;
  auto* windows = reinterpret_cast<std::vector<HWND>*>(out);
  windows->push_back(h);
  EnumChildWindows(h, collectChild, out);
  return TRUE;
}

struct OtherWindows {
  const ReportScope* scope;
  std::vector<HWND>* windows;
  DWORD program = 0;  // the process of the program's owner window, when it runs
};

BOOL CALLBACK collectOthers(HWND h, LPARAM p) {
  const auto* other = reinterpret_cast<const OtherWindows*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  // collectTopLevel has already listed these; taking them again would duplicate their lines.
  if (owner == GetCurrentProcessId()) return TRUE;
  // The program's own windows, and every other top-level window of its process: its popup menus
  // and message boxes, which a script clicks too.
  const bool program =
      other->scope->programToo && (classOf(h).rfind(L"Sellvantorium", 0) == 0 ||
                                   (other->program != 0 && owner == other->program));
  const bool standIn = other->scope->alsoProcess && owner == other->scope->alsoProcess;
  if (!program && !standIn) return TRUE;
  other->windows->push_back(h);
  EnumChildWindows(h, collectChild, reinterpret_cast<LPARAM>(other->windows));
  return TRUE;
}

}  // namespace

std::string windowReport(const ReportScope& scope) {
  std::vector<HWND> windows;
  EnumWindows(collectTopLevel, reinterpret_cast<LPARAM>(&windows));
  if (scope.programToo || scope.alsoProcess) {
    OtherWindows other{&scope, &windows};
    // If no owner window is found, `program` stays 0 and only the class prefix picks out the
    // program's windows.
    if (const HWND programOwner = FindWindowW(win::classes::kOwner, win::kOwnerWindowTitle)) {
      GetWindowThreadProcessId(programOwner, &other.program);
    }
    EnumWindows(collectOthers, reinterpret_cast<LPARAM>(&other));
  }
  std::ostringstream out;
  for (const HWND h : windows) reportWindow(out, h);
  const HWND front = GetForegroundWindow();
  out << "foreground\t" << handleText(front) << "\t" << field(front ? classOf(front) : L"")
      << "\n";
  return out.str();
}

ReportWriter::ReportWriter(std::filesystem::path reportFile, std::filesystem::path commandFile,
                           CommandHandler onCommand, ReportScope scope, ExtraLines extraLines,
                           UINT intervalMs)
    : reportFile_(std::move(reportFile)),
      commandFile_(std::move(commandFile)),
      onCommand_(std::move(onCommand)),
      scope_(scope),
      extraLines_(std::move(extraLines)) {
  gWriter = this;
  // Without a window the system chooses the timer's id, which KillTimer needs later. Ticks arrive
  // through the message loop of the constructing thread.
  timer_ = SetTimer(nullptr, 0, intervalMs, tick);
}

ReportWriter::~ReportWriter() {
  if (timer_) KillTimer(nullptr, timer_);
  gWriter = nullptr;
}

void CALLBACK ReportWriter::tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!gWriter) return;
  gWriter->readCommands();
  // Tested again because a command may have destroyed the writer.
  if (gWriter) gWriter->writeNow();
}

void ReportWriter::writeNow() {
  // Written beside and renamed, so a reader never sees half a report.
  std::filesystem::path partial = reportFile_;
  partial += ".partial";
  {
    // The inner block closes the stream, so everything is flushed before the file is renamed.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << (scope_.noWindows ? std::string() : windowReport(scope_))
        << (extraLines_ ? extraLines_() : std::string()) << "end\n";
  }
  // If the move fails, the previous report stays in place and the next tick tries again.
  MoveFileExW(partial.c_str(), reportFile_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void ReportWriter::readCommands() {
  std::error_code ec;
  if (!std::filesystem::exists(commandFile_, ec)) return;
  std::vector<std::string> commands;
  {
    std::ifstream in(commandFile_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Binary mode keeps the carriage return of a CRLF line end, so "quit\r" is trimmed to
      // "quit".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) commands.push_back(line);
    }
  }
  // Removed before the commands run: one that opens a modal loop lets further ticks in, and they
  // would otherwise read the same commands again.
  std::filesystem::remove(commandFile_, ec);
  for (const std::string& c : commands) onCommand_(c);
}

}  // namespace sv::e2e
