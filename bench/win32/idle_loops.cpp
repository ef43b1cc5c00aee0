// The yardsticks of scripts/measure-idle.sh: two small Win32 programs whose CPU time the
// program's is measured against, in the same run.
//
//   sv_idle_loop timer     a hidden window and a 50 ms timer whose ticks do nothing: the least
//                          that a program woken every 50 ms costs
//   sv_idle_loop repaint   a visible 80 x 24 window near the bottom right whose picture (a DIB
//                          section) changes on every 50 ms tick and is invalidated and painted at
//                          once: what a clock that repaints every tick costs
//   sv_idle_loop blit      the same window and picture, drawn on every tick straight through the
//                          window's own device context (CS_OWNDC), as the program draws a frame
//                          that changed: the least that a face which changes every tick costs
//
// Each runs until it is ended from outside.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool repaint = argc >= 2 && std::wcscmp(argv[1], L"repaint") == 0;
  const bool blit = argc >= 2 && std::wcscmp(argv[1], L"blit") == 0;
  const bool timer = argc >= 2 && std::wcscmp(argv[1], L"timer") == 0;
  if (!repaint && !blit && !timer) {
    std::fputs("usage: sv_idle_loop timer|repaint|blit\n", stderr);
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
  if (repaint || blit) {
    if (!makePicture(picture)) return 1;
    gPicture = &picture;
    const int x = GetSystemMetrics(SM_CXSCREEN) - kWidth - 40;
    const int y = GetSystemMetrics(SM_CYSCREEN) - kHeight - 3;
    window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"SvIdleLoop", L"", WS_POPUP, x, y,
                             kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNA);
    if (blit) gOwnDc = GetDC(window);  // kept with the window, never released
  } else {
    window = CreateWindowExW(WS_EX_TOOLWINDOW, L"SvIdleLoop", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, instance, nullptr);
  }
  if (!window) return 1;
  SetTimer(window, kTimerId, kIntervalMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
