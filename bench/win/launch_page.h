// The page that the launch benchmark shows, in tavrelc.exe and in the
// benchmark's own plain window: 1920 x 1080 pixels whose colour each follows
// from its place, so that a few pixels read from the screen tell that it is
// shown.
#pragma once

#include <cstdint>

enum : int32_t {
  LAUNCH_PAGE_WIDTH = 1920,
  LAUNCH_PAGE_HEIGHT = 1080,
};

// 0x00RRGGBB of the page pixel at column x of row y, counted from the top.
inline uint32_t launch_page_pixel(int32_t x, int32_t y) {
  return static_cast<uint32_t>((x & 255) << 16 | (y & 255) << 8 | ((x + 2 * y) & 255));
}
