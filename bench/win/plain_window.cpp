// The least a Win32 program does to show the launch page: it makes the page
// as a 32-bit bitmap and opens a window whose every paint hands GDI the
// page's rows. The paint benchmark times its launch against tavrelc.exe's;
// it ends when its window is closed. With the argument "minimised" the
// window opens minimised and is restored at once, as the program opens its
// windows and restores them when their page is done.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "launch_page.h"

namespace {

std::vector<uint32_t> g_page;
BITMAPINFO g_page_info;

void make_page() {
  g_page.resize(static_cast<size_t>(LAUNCH_PAGE_WIDTH) * LAUNCH_PAGE_HEIGHT);
  for (int32_t y = 0; y < LAUNCH_PAGE_HEIGHT; ++y) {
    for (int32_t x = 0; x < LAUNCH_PAGE_WIDTH; ++x) {
      g_page[static_cast<size_t>(y) * LAUNCH_PAGE_WIDTH + x] = launch_page_pixel(x, y);
    }
  }
  g_page_info.bmiHeader.biSize = sizeof g_page_info.bmiHeader;
  g_page_info.bmiHeader.biWidth = LAUNCH_PAGE_WIDTH;
  g_page_info.bmiHeader.biHeight = -LAUNCH_PAGE_HEIGHT;  // top row first
  g_page_info.bmiHeader.biPlanes = 1;
  g_page_info.bmiHeader.biBitCount = 32;
  g_page_info.bmiHeader.biCompression = BI_RGB;
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    SetDIBitsToDevice(dc, 0, 0, LAUNCH_PAGE_WIDTH, LAUNCH_PAGE_HEIGHT, 0, 0, 0,
                      LAUNCH_PAGE_HEIGHT, g_page.data(), &g_page_info, DIB_RGB_COLORS);
    EndPaint(hwnd, &paint);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  make_page();
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.lpszClassName = "Plain Page";
  RegisterClassA(&window_class);
  HWND hwnd = CreateWindowExA(0, "Plain Page", "Plain Page", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              instance, nullptr);
  if (strstr(command_line, "minimised")) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
