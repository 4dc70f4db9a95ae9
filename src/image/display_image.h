// The record of one display device of the interpreter: its bitmap and how to
// read it, its separations, its window and the geometry of its view, its
// repaint timer and the image lock; and the messages and menu commands that
// concern a record. How the user looks at the page (zoom, drag, readout,
// highlight) is the window's own, on the GUI thread, not the record's.
#pragma once

#include <atomic>
#include <cstdint>

#include "image/format_word.h"
#include "image/win_types.h"

enum : uint32_t {
  IMAGE_MSG_OPEN = 1125,  // WM_USER + 101
  IMAGE_MSG_CLOSE = 1126,
  IMAGE_MSG_SIZE = 1127,
  IMAGE_MSG_SYNC = 1128,
  IMAGE_MSG_PAGE = 1129,
  IMAGE_MSG_UPDATE = 1130,
};

// The wParam with which an image message is posted to the GUI thread: for
// the open message the key that the GUI thread chose (see g_image_open_key),
// 0 for the others.
inline uintptr_t image_message_wparam(uint32_t message, uintptr_t open_key) {
  return message == IMAGE_MSG_OPEN ? open_key : 0;
}

// System menu commands of an image window; separation i has command
// MENU_SEPARATION_FIRST + i.
enum : uint32_t {
  MENU_COPY_CLIPBOARD = 1,
  MENU_SHOW_AS_GRAY = 2,
  MENU_SEPARATION_FIRST = 3,
};

enum : int32_t {
  SEPARATION_COUNT = 8,
  SEPARATION_NAME_SIZE = 64,
  IMAGE_UPDATE_TICK_MS = 100,
  IMAGE_LOCK_TIMEOUT_MS = 120000,
};

struct Separation {
  int32_t used;
  int32_t visible;
  char name[SEPARATION_NAME_SIZE];
  int32_t cyan;
  int32_t magenta;
  int32_t yellow;
  int32_t black;
  int32_t menu_present;
};

// The mutex of a record that has none yet: all bits set, as in Windows'
// INVALID_HANDLE_VALUE. The lock leaves such a record alone.
#define IMAGE_NO_MUTEX (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// Shared by the two threads without a lock; every read and write is
// indivisible, and the flag keeps the 32-bit layout of the record.
typedef std::atomic<int32_t> SharedFlag;
static_assert(sizeof(SharedFlag) == 4 && SharedFlag::is_always_lock_free,
              "a shared flag is one lock-free 32-bit word");

// The record's window, which the GUI thread makes and the interpreter's
// thread asks about without the lock; one lock-free word, as the plain
// handle was.
typedef std::atomic<HWND> SharedWindow;
static_assert(sizeof(SharedWindow) == sizeof(HWND) && SharedWindow::is_always_lock_free,
              "a shared window handle is one lock-free pointer-sized word");

// The pages of the device kept after their page calls (render/kept_pages_win).
struct KeptPages;

struct DisplayImage {
  void* handle;
  void* device;  // null for a trace image
  SharedWindow hwnd;
  HBRUSH background_brush;
  int32_t raster;
  uint32_t format;
  uint8_t* image;
  DibHeader header;
  HPALETTE palette;
  // The 32-bit BGRX pixel of each palette index, made with the palette, for
  // painting on a screen without one; 0 beyond the format's colour count.
  uint32_t bgrx_palette[FORMAT_MOST_COLOURS];
  int32_t bytes_per_row;
  int32_t show_as_gray;
  Separation separations[SEPARATION_COUNT];
  uint32_t timer_id;
  int32_t update_tick;
  int32_t update_count;
  int32_t update_interval;
  SharedFlag pending_update;
  SharedFlag pending_sync;
  int32_t client_width;
  int32_t client_height;
  int32_t vscroll_pos;
  int32_t vscroll_max;
  int32_t hscroll_pos;
  int32_t hscroll_max;
  HANDLE mutex;
  DisplayImage* next;
  int32_t window_x;
  int32_t window_y;
  int32_t window_width;
  int32_t window_height;
  // Set by the close callback: the interpreter's thread holds the image lock
  // for good and may release the bitmap, so the GUI thread stops waiting.
  SharedFlag closing;
  // Made by the open callback of a device when pages are kept, null
  // otherwise; the GUI thread frees it with the record.
  KeptPages* kept_pages;
};
