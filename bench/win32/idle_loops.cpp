// The yardsticks of scripts/measure-idle.sh: small Win32 programs whose cost the program's is
// measured against, in the same run.
//
//   sv_idle_loop timer [MS]    a hidden window and a timer whose ticks do nothing: the least
//                              that a program woken every MS milliseconds (50) costs
//   sv_idle_loop repaint [MS]  a visible 80 x 24 window near the bottom right whose picture (a
//                              DIB section) changes on every tick and is invalidated and painted
//                              at once: what a clock that repaints every tick costs
//   sv_idle_loop blit [MS]     the same window and picture, drawn on every tick straight through
//                              the window's own device context (CS_OWNDC), as the program draws
//                              a frame that changed: the least that a face which changes every
//                              tick costs
//   sv_idle_loop still         the same window and picture, painted once when the window shows
//                              and never again, with no timer: the least that a face on the
//                              screen costs, one that never wakes
//
// Each runs until it is ended from outside.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

constexpr UINT kIntervalMs = 50;
constexpr int kWidth = 80, kHeight = 24;
constexpr UINT_PTR kTimerId = 1;

struct Picture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  std::uint32_t* bits = nullptr;
  std::uint32_t frame[kWidth * kHeight] = {};
  unsigned tick = 0;
};

Picture* gPicture = nullptr;
HDC gOwnDc = nullptr;  // the blit loop's window DC

// A frame that differs from the one before: a bar that moves one column a tick over a ground
// whose shade changes too, copied into the DIB the way a face is presented.
void nextFrame(Picture& p) {
  ++p.tick;
  const std::uint32_t ground = 0x00203040u + (p.tick & 0x3Fu);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      p.frame[y * kWidth + x] = static_cast<unsigned>(x) == p.tick % kWidth ? 0x00FFE000u : ground;
    }
  }
  GdiFlush();
  std::memcpy(p.bits, p.frame, sizeof p.frame);
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (gPicture) {
        nextFrame(*gPicture);
        if (gOwnDc) {
          BitBlt(gOwnDc, 0, 0, kWidth, kHeight, gPicture->dc, 0, 0, SRCCOPY);
          GdiFlush();
        } else {
          InvalidateRect(hwnd, nullptr, FALSE);
          UpdateWindow(hwnd);
        }
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      if (gPicture) BitBlt(dc, 0, 0, kWidth, kHeight, gPicture->dc, 0, 0, SRCCOPY);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool makePicture(Picture& p) {
  p.dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  p.bitmap = CreateDIBSection(p.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!p.dc || !p.bitmap || !bits) return false;
  p.bits = static_cast<std::uint32_t*>(bits);
  p.previous = SelectObject(p.dc, p.bitmap);
  return true;
}

// A period in milliseconds of 1 to 3,600,000; 0 when the text is none.
UINT periodOf(const wchar_t* text) {
  if (!*text) return 0;
  unsigned long value = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (!std::iswdigit(*c) || value > 3'600'000) return 0;
    value = value * 10 + static_cast<unsigned long>(*c - L'0');
  }
  return value >= 1 && value <= 3'600'000 ? static_cast<UINT>(value) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* mode = argc >= 2 ? argv[1] : L"";
  const bool repaint = std::wcscmp(mode, L"repaint") == 0;
  const bool blit = std::wcscmp(mode, L"blit") == 0;
  const bool timer = std::wcscmp(mode, L"timer") == 0;
  const bool still = std::wcscmp(mode, L"still") == 0;
  const UINT period = argc >= 3 ? periodOf(argv[2]) : kIntervalMs;
  if ((!repaint && !blit && !timer && !still) || argc > 3 || (still && argc > 2) || period == 0) {
    std::fputs("usage: sv_idle_loop timer|repaint|blit [MILLISECONDS] | still\n", stderr);
    return 2;
  }
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"SvIdleLoop";
  wc.style = blit ? CS_OWNDC : 0;
  RegisterClassW(&wc);

  static Picture picture;
  HWND window = nullptr;
  if (repaint || blit || still) {
    if (!makePicture(picture)) return 1;
    gPicture = &picture;
    const int x = GetSystemMetrics(SM_CXSCREEN) - kWidth - 40;
    const int y = GetSystemMetrics(SM_CYSCREEN) - kHeight - 3;
    window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"SvIdleLoop", L"", WS_POPUP, x, y,
                             kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    // The still window's one picture; its first WM_PAINT shows it, and nothing asks again.
    if (still) nextFrame(picture);
    ShowWindow(window, SW_SHOWNA);
    if (blit) gOwnDc = GetDC(window);  // kept with the window, never released
  } else {
    window = CreateWindowExW(WS_EX_TOOLWINDOW, L"SvIdleLoop", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, instance, nullptr);
  }
  if (!window) return 1;
  if (!still) SetTimer(window, kTimerId, period, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
