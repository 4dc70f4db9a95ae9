// The pages of a device kept after their page calls, so that the user can go
// back to them: what a kept page holds besides its rows, the list of kept
// pages oldest first, and the rules that decide whether one more is kept and
// which go to make room. The rows themselves are in files (kept_pages_win).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/display_image.h"
#include "image/format_word.h"
#include "image/page.h"
#include "image/win_types.h"

// How a kept page's rows are laid out, and the palette and separations they
// were drawn with, as the record held them at the page call.
struct KeptLayout {
  uint64_t row_bytes;
  int32_t raster;
  int32_t width;
  int32_t height;
  int32_t dib_row_bytes;
  uint32_t format;
  uint32_t bgrx_palette[FORMAT_MOST_COLOURS];
  Separation separations[SEPARATION_COUNT];
};

// One kept page: its number (1 for a device's first page call), the file
// that holds its rows and a mapping of that file, made at the page call and
// viewed only while the page is shown; once dropped, the next page dropped
// before it that waits to be closed.
struct KeptPage {
  uint32_t number;
  HANDLE file;
  HANDLE mapping;
  KeptLayout layout;
  KeptPage* next_dropped;
};

// A kept page as a window shows it: its number (0 for none), its layout
// and the page value every reader takes, whose rows are a view of the
// page's file and whose palette and separations are this layout's, so that
// the user may hide an ink of it, or turn on its grey view, without
// touching the kept page or the live one. The value points into the
// layout: a shown page stays where it was made.
struct ShownPage {
  uint32_t number;
  KeptLayout layout;
  Page page;
};

// The bytes that a copy of the page's rows takes: 0 for a page without rows,
// which is not kept.
uint64_t kept_row_bytes(const Page& page);

// The layout as the record held it, and the page value of rows laid out so
// with that layout's palette and separations.
void kept_layout_of(const Page& page, KeptLayout* layout);
Page page_of_layout(const uint8_t* rows, const KeptLayout& layout);

// The kept pages of one device, oldest first, in `capacity` slots used as a
// ring.
struct KeptRing {
  KeptPage** slots;
  int32_t capacity;
  int32_t first;
  int32_t count;
};

// Slots for `capacity` pages (at least 1); false when memory is short.
bool kept_ring_init(KeptRing* ring, int32_t capacity);
// Frees the slots, not the pages.
void kept_ring_release(KeptRing* ring);
// Adds the newest page; the ring must have a free slot.
void kept_ring_push(KeptRing* ring, KeptPage* page);
// Takes the oldest page out and returns it, or null when the ring is empty.
KeptPage* kept_ring_pop_oldest(KeptRing* ring);
// The page kept with `number`, or null.
KeptPage* kept_ring_find(const KeptRing& ring, uint32_t number);
// The number of the newest kept page before `number`, or of the oldest
// after it; 0 when there is none.
uint32_t kept_ring_before(const KeptRing& ring, uint32_t number);
uint32_t kept_ring_after(const KeptRing& ring, uint32_t number);

// What to do before one more page of `page_bytes` is kept, with `count`
// pages kept of at most `limit`, and `free_bytes` free of the `volume_bytes`
// of the temporary folder's volume: keep it, drop the oldest first and ask
// again, or keep nothing. A page is kept only when it leaves free at least
// the smaller of KEEP_RESERVE_MOST and a tenth of the volume.
enum KeepStep : int32_t {
  KEEP_STEP_KEEP,
  KEEP_STEP_DROP_OLDEST,
  KEEP_STEP_GIVE_UP,
};
constexpr uint64_t KEEP_RESERVE_MOST = uint64_t{1} << 30;
KeepStep keep_next_step(int32_t count, int32_t limit, uint64_t free_bytes, uint64_t volume_bytes,
                        uint64_t page_bytes);
// Whether `page_bytes` more still leave that reserve free.
bool keep_leaves_reserve(uint64_t free_bytes, uint64_t volume_bytes, uint64_t page_bytes);

// The path of a kept page's file in `folder` (which ends in a separator, as
// the system gives it): named by the process and a serial number of the
// process's kept pages, so that no two files of any two processes share a
// name. Returns 0, or -1 when the path does not fit `size` bytes.
int32_t kept_page_path(char* path, size_t size, const char* folder, uint32_t process_id,
                       uint32_t serial);
