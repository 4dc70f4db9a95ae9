/*
 * Captures a window's client area from the screen and compares it with expected colours, and tells
 * how much of that area can be seen. The visibility checks share a helper that reads the system's
 * visible region and cuts it to the virtual screen; its caller owns the returned region. The
 * comparisons build on the capture, which returns a size of 0 by 0 on failure so that the
 * comparison fails instead of reading pixels that do not exist.
 */
#include "support/win/window_pixels.h"

#include <cstdio>

#include "support/win/gui_harness.h"

namespace {

RECT screen_rect() {
  // The virtual screen spans all monitors, so left and top may be negative when a monitor lies
  // left of or above the primary one.
  const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The client area in screen coordinates.
RECT client_on_screen(HWND hwnd) {
  RECT client = {};
  GetClientRect(hwnd, &client);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// The window's visible region (in screen coordinates) cut to the screen, or
// null when it cannot be read.
HRGN visible_region_on_screen(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) return nullptr;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const RECT screen = screen_rect();
  HRGN screen_region = CreateRectRgnIndirect(&screen);
  const bool read = GetRandomRgn(dc, region, SYSRGN) == 1 &&
                    CombineRgn(region, region, screen_region, RGN_AND) != ERROR;
  DeleteObject(screen_region);
  ReleaseDC(hwnd, dc);
  if (read) return region;
  DeleteObject(region);
  return nullptr;
}

}  // namespace

bool client_is_visible(HWND hwnd) {
  HRGN region = visible_region_on_screen(hwnd);
  if (!region) return false;
  RECT box = {};
  const bool visible = GetRgnBox(region, &box) != NULLREGION;
  DeleteObject(region);
  return visible;
}

bool client_wholly_visible(HWND hwnd) {
  HRGN region = visible_region_on_screen(hwnd);
  if (!region) return false;
  const RECT client = client_on_screen(hwnd);
  HRGN whole = CreateRectRgnIndirect(&client);
  // An empty client area would equal an empty visible region, so it is ruled out first.
  const bool shown = !IsRectEmpty(&client) && EqualRgn(region, whole);
  DeleteObject(whole);
  DeleteObject(region);
  return shown;
}

ClientPixels capture_client(HWND hwnd) {
  ClientPixels capture = {0, 0, {}};
  RECT client;
  if (!GetClientRect(hwnd, &client) || client.right <= 0 || client.bottom <= 0) return capture;
  HDC dc = GetDC(hwnd);
  if (!dc) return capture;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(dc);
  if (bitmap && memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY)) {
      // GDI may batch the copy; flushing makes sure it has reached the section's memory before the
      // pixels are read directly.
      GdiFlush();
      const uint32_t* pixels = static_cast<const uint32_t*>(bits);
      capture.width = client.right;
      capture.height = client.bottom;
      capture.pixels.assign(pixels, pixels + static_cast<size_t>(client.right) * client.bottom);
      // GDI gives the top byte of a 32-bit BI_RGB pixel no meaning, so it is cleared to make
      // pixels comparable with 0x00RRGGBB.
      for (uint32_t& pixel : capture.pixels) pixel &= 0x00FFFFFF;
    }
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  if (bitmap) DeleteObject(bitmap);
  ReleaseDC(hwnd, dc);
  return capture;
}

::testing::AssertionResult client_shows(HWND hwnd,
                                        const std::function<uint32_t(int32_t, int32_t)>& expected) {
  const ClientPixels shot = capture_client(hwnd);
  RECT client = {};
  GetClientRect(hwnd, &client);
  // The size is read again after the capture: a window resized in between fails here and is not
  // compared at mismatched coordinates.
  if (shot.width == 0 || shot.width != client.right || shot.height != client.bottom) {
    return ::testing::AssertionFailure() << "captured " << shot.width << "x" << shot.height;
  }
  int32_t wrong = 0;
  char first[128] = "";
  for (int32_t y = 0; y < shot.height; ++y) {
    for (int32_t x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) == expected(x, y)) continue;
      if (wrong++ == 0) {
        snprintf(first, sizeof first, "at %d,%d: %06x instead of %06x", x, y, shot.at(x, y),
                 expected(x, y));
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
}

::testing::AssertionResult client_shows_soon(
    HWND hwnd, const std::function<uint32_t(int32_t, int32_t)>& expected) {
  if (wait_until([&] { return bool(client_shows(hwnd, expected)); }, ANSWER_LIMIT_MS)) {
    return ::testing::AssertionSuccess();
  }
  // Captures once more after the time-out so that the failure names a pixel and its colours; it
  // may still succeed if the window has just caught up.
  return client_shows(hwnd, expected);
}
