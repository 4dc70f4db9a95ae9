#include "render/kept_pages_win.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>


struct KeptPages {
  SRWLOCK lock;
  KeptRing ring;
  int32_t limit;
  uint32_t completed;
};

namespace {

// WriteFile takes at most a 32-bit count at once.
constexpr uint64_t WRITE_CHUNK_BYTES = uint64_t{1} << 26;

// Numbers the files of every store of the process.
std::atomic<uint32_t> g_kept_file_serial{0};

void close_page(KeptPage* page) {
  CloseHandle(page->mapping);
  CloseHandle(page->file);
  free(page);
}

struct TemporaryVolume {
  char folder[MAX_PATH + 1];
  uint64_t free_bytes;
  uint64_t volume_bytes;
};

bool read_temporary_volume(TemporaryVolume* volume) {
  const DWORD length = GetTempPathA(sizeof volume->folder, volume->folder);
  if (length == 0 || length >= sizeof volume->folder) return false;
  ULARGE_INTEGER free_to_caller;
  ULARGE_INTEGER total;
  if (!GetDiskFreeSpaceExA(volume->folder, &free_to_caller, &total, nullptr)) return false;
  volume->free_bytes = free_to_caller.QuadPart;
  volume->volume_bytes = total.QuadPart;
  return true;
}

// Drops the oldest pages until one more of `page_bytes` fits; returns
// whether it does, and the temporary folder in `volume`. Each dropped file
// is closed outside the lock, and the free space read again after it.
bool make_room(KeptPages* store, uint64_t page_bytes, TemporaryVolume* volume) {
  for (;;) {
    if (!read_temporary_volume(volume)) return false;
    AcquireSRWLockExclusive(&store->lock);
    const KeepStep step = keep_next_step(store->ring.count, store->limit, volume->free_bytes,
                                         volume->volume_bytes, page_bytes);
    KeptPage* dropped =
        step == KEEP_STEP_DROP_OLDEST ? kept_ring_pop_oldest(&store->ring) : nullptr;
    ReleaseSRWLockExclusive(&store->lock);
    if (step != KEEP_STEP_DROP_OLDEST) return step == KEEP_STEP_KEEP;
    close_page(dropped);
  }
}

bool write_rows(HANDLE file, const uint8_t* rows, uint64_t bytes) {
  for (uint64_t done = 0; done < bytes;) {
    const uint64_t left = bytes - done;
    const DWORD chunk = static_cast<DWORD>(left < WRITE_CHUNK_BYTES ? left : WRITE_CHUNK_BYTES);
    DWORD written = 0;
    if (!WriteFile(file, rows + done, chunk, &written, nullptr) || written != chunk) return false;
    done += chunk;
  }
  return true;
}

HANDLE create_page_file(const char* folder) {
  char path[MAX_PATH + 1];
  if (kept_page_path(path, sizeof path, folder, GetCurrentProcessId(), ++g_kept_file_serial) != 0) {
    return INVALID_HANDLE_VALUE;
  }
  // Windows deletes the file when its last handle closes: when the page is
  // dropped, or when the process ends however it ends. A temporary file is
  // kept in the cache where it can be.
  return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The page's copy in a file of its own, or null.
KeptPage* copy_page(const Page& live, uint32_t number, const KeptLayout& layout,
                    const char* folder) {
  KeptPage* page = static_cast<KeptPage*>(calloc(1, sizeof(KeptPage)));
  if (!page) return nullptr;
  page->number = number;
  page->layout = layout;
  page->file = create_page_file(folder);
  if (page->file == INVALID_HANDLE_VALUE) {
    free(page);
    return nullptr;
  }
  if (write_rows(page->file, live.rows, layout.row_bytes)) {
    page->mapping = CreateFileMappingA(page->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  if (!page->mapping) {
    CloseHandle(page->file);
    free(page);
    return nullptr;
  }
  return page;
}

}  // namespace

KeptPages* kept_pages_new(int32_t limit) {
  if (limit <= 0) return nullptr;
  KeptPages* store = static_cast<KeptPages*>(calloc(1, sizeof(KeptPages)));
  if (!store) return nullptr;
  if (!kept_ring_init(&store->ring, limit)) {
    free(store);
    return nullptr;
  }
  InitializeSRWLock(&store->lock);
  store->limit = limit;
  return store;
}

void kept_pages_free(KeptPages* store) {
  if (!store) return;
  while (KeptPage* page = kept_ring_pop_oldest(&store->ring)) close_page(page);
  kept_ring_release(&store->ring);
  free(store);
}

void kept_pages_keep(KeptPages* store, const Page& live) {
  AcquireSRWLockExclusive(&store->lock);
  const uint32_t number = ++store->completed;
  ReleaseSRWLockExclusive(&store->lock);
  if (!page_has_rows(live) || live.height == 0) return;
  KeptLayout layout;
  kept_layout_of(live, &layout);
  TemporaryVolume volume;
  if (!make_room(store, layout.row_bytes, &volume)) return;
  KeptPage* page = copy_page(live, number, layout, volume.folder);
  if (!page) return;
  AcquireSRWLockExclusive(&store->lock);
  kept_ring_push(&store->ring, page);
  ReleaseSRWLockExclusive(&store->lock);
}

uint32_t kept_pages_completed(KeptPages* store) {
  AcquireSRWLockShared(&store->lock);
  const uint32_t completed = store->completed;
  ReleaseSRWLockShared(&store->lock);
  return completed;
}

uint32_t kept_pages_before(KeptPages* store, uint32_t number) {
  AcquireSRWLockShared(&store->lock);
  const uint32_t before = kept_ring_before(store->ring, number);
  ReleaseSRWLockShared(&store->lock);
  return before;
}

uint32_t kept_pages_after(KeptPages* store, uint32_t number) {
  AcquireSRWLockShared(&store->lock);
  const uint32_t after = kept_ring_after(store->ring, number);
  ReleaseSRWLockShared(&store->lock);
  return after;
}

// The view holds the file's mapping open: a page dropped while it is shown
// stays readable until the window lets it go.
bool kept_pages_show(KeptPages* store, uint32_t number, ShownPage* shown) {
  AcquireSRWLockShared(&store->lock);
  const KeptPage* page = kept_ring_find(store->ring, number);
  void* view = page ? MapViewOfFile(page->mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (view) {
    shown_page_release(shown);
    shown->number = number;
    shown->layout = page->layout;
    shown->page = page_of_layout(static_cast<const uint8_t*>(view), shown->layout);
  }
  ReleaseSRWLockShared(&store->lock);
  return view != nullptr;
}

void shown_page_release(ShownPage* shown) {
  if (shown->page.rows) UnmapViewOfFile(shown->page.rows);
  shown->number = 0;
  shown->page = {};
}
