// The commands of the view block of an image window's system menu: the zoom
// items, then the readout, the highlight and the ink coverage, and the page
// items in a block of their own after them. These are multiples of 16 and
// are read without the low four bits of WM_SYSCOMMAND's command, which
// Windows keeps for itself. The record's own commands before them (copy,
// "Show as Gray" and the separations: 1, 2 and 3 + i) are not multiples of
// 16; they are read as the whole low word.
#pragma once

#include <cstdint>

enum : uint32_t {
  MENU_ZOOM_IN = 0x100,
  MENU_ZOOM_OUT = 0x110,
  MENU_ACTUAL_SIZE = 0x120,
  MENU_FIT_PAGE = 0x130,
  MENU_FIT_WIDTH = 0x140,
  MENU_SHOW_PIXEL_VALUES = 0x150,
  MENU_INK_HIGHLIGHT = 0x160,
  MENU_PREVIOUS_PAGE = 0x170,
  MENU_NEXT_PAGE = 0x180,
  MENU_LATEST_PAGE = 0x190,
  MENU_INK_COVERAGE = 0x1A0,
};

// A view command as WM_SYSCOMMAND's wParam carries it, without Windows' low
// four bits.
inline uint32_t view_menu_command(uintptr_t wparam) {
  return static_cast<uint32_t>(wparam & 0xFFF0);
}
