// Reads what a window shows: the pixels of its client area, taken from the
// screen through the window's device context (from any thread or process).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

// Client-area pixels as 0x00RRGGBB, top row first.
struct ClientPixels {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> pixels;

  uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// True when some of the client area is on the screen, so that a capture can
// show it: under openbox a window created again may first be placed
// off-screen, with an empty visible region, or, in Wine, a visible region of
// one pixel beyond the screen's edge.
bool client_is_visible(HWND hwnd);

// True when the whole client area is on the screen and nothing covers it:
// its visible region is its client rectangle, which lies on the screen. Only
// then does a capture read every pixel the window painted; Wine reads the
// parts beyond the screen or under another window as black.
bool client_wholly_visible(HWND hwnd);

// The client area as it is on the screen now; width and height 0 when it
// cannot be read.
ClientPixels capture_client(HWND hwnd);

// 0x00RRGGBB of a colour given as red, green, blue.
constexpr uint32_t rgb_pixel(uint32_t red, uint32_t green, uint32_t blue) {
  return red << 16 | green << 8 | blue;
}

// Captures the whole client area and compares every pixel with
// `expected(x, y)`; names the first that differs.
::testing::AssertionResult client_shows(HWND hwnd,
                                        const std::function<uint32_t(int32_t, int32_t)>& expected);

// The same, polled for at most ANSWER_LIMIT_MS. Another process's window is
// read from the X server, which Wine brings up to date with what the program
// painted a little later, and a part that another window uncovered shows
// black until the program has painted it again; on Windows the screen may
// lag behind the same way under composition.
::testing::AssertionResult client_shows_soon(
    HWND hwnd, const std::function<uint32_t(int32_t, int32_t)>& expected);
