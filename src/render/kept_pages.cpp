/*
 * Does the bookkeeping for kept pages: a ring of page pointers from oldest to newest, a copy of
 * each page's layout from which a Page can be rebuilt over stored rows, and the choice between
 * keeping a page, dropping the oldest and giving up. The ring never frees a page; whoever pops one
 * has to dispose of it.
 */
#include "render/kept_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Index 0 is the oldest page; with capacity 4 and first 3, index 2 wraps to slot 1.
KeptPage* slot_at(const KeptRing& ring, int32_t index) {
  return ring.slots[(ring.first + index) % ring.capacity];
}

}  // namespace

uint64_t kept_row_bytes(const Page& page) {
  if (!page_has_rows(page)) return 0;
  return static_cast<uint64_t>(page.raster) * static_cast<uint64_t>(page.height);
}

void kept_layout_of(const Page& page, KeptLayout* layout) {
  layout->row_bytes = kept_row_bytes(page);
  layout->raster = page.raster;
  layout->width = page.width;
  layout->height = page.height;
  layout->dib_row_bytes = page.dib_row_bytes;
  layout->format = page.format;
  // The palette and separations are copied in full, so the layout does not depend on the source
  // page's tables.
  memcpy(layout->bgrx_palette, page.bgrx_palette, sizeof layout->bgrx_palette);
  memcpy(layout->separations, page.separations, sizeof layout->separations);
}

// The page returned points into `rows` and `layout`, so both must outlive it.
Page page_of_layout(const uint8_t* rows, const KeptLayout& layout) {
  Page page = {};
  // Kept only when the record had rows to show, so the format is known.
  format_describe(layout.format, &page.info);
  page.rows = rows;
  page.raster = layout.raster;
  page.width = layout.width;
  page.height = layout.height;
  page.dib_row_bytes = layout.dib_row_bytes;
  page.format = layout.format;
  page.bgrx_palette = layout.bgrx_palette;
  page.separations = layout.separations;
  return page;
}

bool kept_ring_init(KeptRing* ring, int32_t capacity) {
  *ring = {};
  // The capacity must be above zero, as slot positions are taken modulo it.
  ring->slots = static_cast<KeptPage**>(calloc(static_cast<size_t>(capacity), sizeof(KeptPage*)));
  if (!ring->slots) return false;
  ring->capacity = capacity;
  return true;
}

void kept_ring_release(KeptRing* ring) {
  // Frees only the slot array, so pages still wanted or still to be freed must be popped first.
  free(ring->slots);
  *ring = {};
}

// Needs a free slot: in a full ring the write would land on the oldest page's pointer.
void kept_ring_push(KeptRing* ring, KeptPage* page) {
  ring->slots[(ring->first + ring->count) % ring->capacity] = page;
  ++ring->count;
}

KeptPage* kept_ring_pop_oldest(KeptRing* ring) {
  if (ring->count == 0) return nullptr;
  KeptPage* oldest = ring->slots[ring->first];
  ring->first = (ring->first + 1) % ring->capacity;
  --ring->count;
  return oldest;
}

// The numbers grow from the oldest page to the newest, with gaps where a
// page could not be kept; the lists are short enough for a walk.
KeptPage* kept_ring_find(const KeptRing& ring, uint32_t number) {
  for (int32_t i = 0; i < ring.count; ++i) {
    if (slot_at(ring, i)->number == number) return slot_at(ring, i);
  }
  return nullptr;
}

// Walks back from the newest, so the first smaller number is the nearest; `number` itself need not
// be kept. With 3, 5 and 9 kept, 6 gives 5, and 3 gives 0 for none.
uint32_t kept_ring_before(const KeptRing& ring, uint32_t number) {
  for (int32_t i = ring.count - 1; i >= 0; --i) {
    if (slot_at(ring, i)->number < number) return slot_at(ring, i)->number;
  }
  return 0;
}

uint32_t kept_ring_after(const KeptRing& ring, uint32_t number) {
  for (int32_t i = 0; i < ring.count; ++i) {
    if (slot_at(ring, i)->number > number) return slot_at(ring, i)->number;
  }
  return 0;
}

// The count limit is tested before space, and each drop lowers the count, so repeated calls end in
// keeping or giving up.
KeepStep keep_next_step(int32_t count, int32_t limit, uint64_t free_bytes, uint64_t volume_bytes,
                        uint64_t page_bytes) {
  if (limit <= 0) return KEEP_STEP_GIVE_UP;
  if (count >= limit) return KEEP_STEP_DROP_OLDEST;
  if (keep_leaves_reserve(free_bytes, volume_bytes, page_bytes)) return KEEP_STEP_KEEP;
  return count > 0 ? KEEP_STEP_DROP_OLDEST : KEEP_STEP_GIVE_UP;
}

bool keep_leaves_reserve(uint64_t free_bytes, uint64_t volume_bytes, uint64_t page_bytes) {
  const uint64_t tenth = volume_bytes / 10;
  const uint64_t reserve = tenth < KEEP_RESERVE_MOST ? tenth : KEEP_RESERVE_MOST;
  // The first test stops the unsigned subtraction from wrapping when the page is larger than the
  // free space.
  return free_bytes >= page_bytes && free_bytes - page_bytes >= reserve;
}

int32_t kept_page_path(char* path, size_t size, const char* folder, uint32_t process_id,
                       uint32_t serial) {
  const int written = snprintf(path, size, "%stavrel-%08x-%08x.tmp", folder,
                               static_cast<unsigned>(process_id), static_cast<unsigned>(serial));
  // snprintf returns the full length without the terminator, so a result equal to `size` already
  // means a cut path.
  return written >= 0 && static_cast<size_t>(written) < size ? 0 : -1;
}
