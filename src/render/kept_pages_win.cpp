#include "render/kept_pages_win.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// A file made ready ahead of a page call for the copy of a page of `bytes`:
// sized, mapped for writing and every page of the view touched, so that the
// copy is a memcpy that meets no fault. Empty while `view` is null.
struct Spare {
  HANDLE file;
  HANDLE mapping;
  uint8_t* view;
  uint64_t bytes;
};

}  // namespace

// Besides the kept pages, the store's preparer thread and what it is asked
// to do, all under the lock: the pages dropped, which it closes, the bytes
// the next page's copy will take, whether it is asked to see to a spare of
// them, and the view of a spare that a page call has filled, which it
// unmaps. It sleeps on `wake` while there is nothing to do.
struct KeptPages {
  SRWLOCK lock;
  KeptRing ring;
  int32_t limit;
  uint32_t completed;
  CONDITION_VARIABLE wake;
  HANDLE preparer;
  KeptPage* dropped;
  Spare spare;
  uint64_t wanted_bytes;
  void* filled_view;
  bool asked;
  bool closing;
};

namespace {

// WriteFile takes at most a 32-bit count at once.
constexpr uint64_t WRITE_CHUNK_BYTES = uint64_t{1} << 26;
// The preparer touches one byte in each of the system's smallest pages, and
// looks between chunks whether the store is closing.
constexpr uint64_t TOUCH_STRIDE_BYTES = 4096;
constexpr uint64_t TOUCH_CHUNK_BYTES = uint64_t{1} << 23;

// Numbers the files of every store of the process.
std::atomic<uint32_t> g_kept_file_serial{0};

void close_page(KeptPage* page) {
  CloseHandle(page->mapping);
  CloseHandle(page->file);
  free(page);
}

void release_spare(Spare* spare) {
  if (spare->view) UnmapViewOfFile(spare->view);
  if (spare->mapping) CloseHandle(spare->mapping);
  if (spare->file) CloseHandle(spare->file);
  *spare = {};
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
// whether it does, and the temporary folder in `volume`. The dropped pages
// are left to the preparer to close, as deleting a page's file takes about
// as long as copying it: their bytes count as free already. (A dropped page
// that a window still shows holds its bytes until the window moves on.)
bool make_room(KeptPages* store, uint64_t page_bytes, TemporaryVolume* volume) {
  if (!read_temporary_volume(volume)) return false;
  uint64_t dropped_bytes = 0;
  AcquireSRWLockExclusive(&store->lock);
  KeepStep step;
  while ((step = keep_next_step(store->ring.count, store->limit,
                                volume->free_bytes + dropped_bytes, volume->volume_bytes,
                                page_bytes)) == KEEP_STEP_DROP_OLDEST) {
    KeptPage* dropped = kept_ring_pop_oldest(&store->ring);
    dropped_bytes += dropped->layout.row_bytes;
    dropped->next_dropped = store->dropped;
    store->dropped = dropped;
  }
  ReleaseSRWLockExclusive(&store->lock);
  return step == KEEP_STEP_KEEP;
}

void close_pages(KeptPage* dropped) {
  while (dropped) {
    KeptPage* next = dropped->next_dropped;
    close_page(dropped);
    dropped = next;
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

// Null when the file cannot be made.
HANDLE create_page_file(const char* folder) {
  char path[MAX_PATH + 1];
  if (kept_page_path(path, sizeof path, folder, GetCurrentProcessId(), ++g_kept_file_serial) != 0) {
    return nullptr;
  }
  // Windows deletes the file when its last handle closes: when the page is
  // dropped, or when the process ends however it ends. A temporary file is
  // kept in the cache where it can be.
  const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

KeptPage* new_kept_page(uint32_t number, const KeptLayout& layout) {
  KeptPage* page = static_cast<KeptPage*>(calloc(1, sizeof(KeptPage)));
  if (!page) return nullptr;
  page->number = number;
  page->layout = layout;
  return page;
}

// The page's copy written to a file of its own, or null.
KeptPage* write_page(const Page& live, uint32_t number, const KeptLayout& layout,
                     const char* folder) {
  KeptPage* page = new_kept_page(number, layout);
  if (!page) return nullptr;
  page->file = create_page_file(folder);
  if (page->file && write_rows(page->file, live.rows, layout.row_bytes)) {
    page->mapping = CreateFileMappingA(page->file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  if (!page->mapping) {
    if (page->file) CloseHandle(page->file);
    free(page);
    return nullptr;
  }
  return page;
}

// The page's copy in the spare, which becomes the page's file; or null,
// the spare left empty.
KeptPage* fill_spare(const Page& live, uint32_t number, const KeptLayout& layout,
                     const Spare& spare) {
  KeptPage* page = new_kept_page(number, layout);
  if (!page) return nullptr;
  memcpy(spare.view, live.rows, layout.row_bytes);
  page->file = spare.file;
  page->mapping = spare.mapping;
  return page;
}

bool store_closing(KeptPages* store) {
  AcquireSRWLockShared(&store->lock);
  const bool closing = store->closing;
  ReleaseSRWLockShared(&store->lock);
  return closing;
}

// A write to each page makes the system give it memory and a place in the
// file now, in the preparer, rather than at the page call's copy.
bool touch_pages(KeptPages* store, uint8_t* view, uint64_t bytes) {
  volatile uint8_t* touched = view;
  for (uint64_t chunk = 0; chunk < bytes; chunk += TOUCH_CHUNK_BYTES) {
    if (store_closing(store)) return false;
    const uint64_t end = bytes - chunk < TOUCH_CHUNK_BYTES ? bytes : chunk + TOUCH_CHUNK_BYTES;
    for (uint64_t at = chunk; at < end; at += TOUCH_STRIDE_BYTES) touched[at] = 0;
  }
  return true;
}

// A spare of `bytes` in the temporary folder, made only when one more page
// leaves the volume's reserve free: the spare holds its bytes on the disk,
// so a page copied into it needs none more.
bool prepare_spare(KeptPages* store, uint64_t bytes, Spare* spare) {
  TemporaryVolume volume;
  if (!read_temporary_volume(&volume) ||
      !keep_leaves_reserve(volume.free_bytes, volume.volume_bytes, bytes)) {
    return false;
  }
  *spare = {create_page_file(volume.folder), nullptr, nullptr, bytes};
  LARGE_INTEGER size;
  size.QuadPart = static_cast<LONGLONG>(bytes);
  if (spare->file && SetFilePointerEx(spare->file, size, nullptr, FILE_BEGIN) &&
      SetEndOfFile(spare->file)) {
    spare->mapping = CreateFileMappingA(spare->file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  }
  if (spare->mapping) {
    spare->view = static_cast<uint8_t*>(MapViewOfFile(spare->mapping, FILE_MAP_WRITE, 0, 0, 0));
  }
  if (spare->view && touch_pages(store, spare->view, bytes)) return true;
  release_spare(spare);
  return false;
}

// Under the lock: puts `spare` in the store's one place for it, unless
// that is taken, and says whether it did.
bool place_spare(KeptPages* store, const Spare& spare) {
  if (store->spare.view) return false;
  store->spare = spare;
  return true;
}

// What the preparer takes from the store at once, under the lock: pages
// dropped to close, a filled spare's view to unmap, a spare of bytes no
// longer wanted to release, and the bytes of a spare to make (0 for none).
struct Chores {
  KeptPage* dropped;
  void* filled_view;
  Spare unwanted;
  uint64_t prepare_bytes;
};

bool has_chores(const KeptPages* store) {
  return store->dropped || store->filled_view || store->asked;
}

Chores take_chores(KeptPages* store) {
  Chores chores = {store->dropped, store->filled_view, {}, 0};
  store->dropped = nullptr;
  store->filled_view = nullptr;
  if (store->asked) {
    if (store->spare.view && store->spare.bytes != store->wanted_bytes) {
      chores.unwanted = store->spare;
      store->spare = {};
    }
    if (!store->spare.view) chores.prepare_bytes = store->wanted_bytes;
    store->asked = false;
  }
  return chores;
}

void do_chores(KeptPages* store, Chores* chores) {
  if (chores->filled_view) UnmapViewOfFile(chores->filled_view);
  close_pages(chores->dropped);
  release_spare(&chores->unwanted);
  Spare spare = {};
  if (chores->prepare_bytes == 0 || !prepare_spare(store, chores->prepare_bytes, &spare)) return;
  AcquireSRWLockExclusive(&store->lock);
  const bool placed = place_spare(store, spare);
  ReleaseSRWLockExclusive(&store->lock);
  if (!placed) release_spare(&spare);
}

// The preparer: one spare at a time, each only when asked, so that one that
// cannot be made is tried again at the next size or page call, not in a loop.
DWORD WINAPI prepare_spares(void* argument) {
  KeptPages* store = static_cast<KeptPages*>(argument);
  for (;;) {
    AcquireSRWLockExclusive(&store->lock);
    while (!store->closing && !has_chores(store)) {
      SleepConditionVariableSRW(&store->wake, &store->lock, INFINITE, 0);
    }
    // What is left on closing, the store releases itself.
    if (store->closing) {
      ReleaseSRWLockExclusive(&store->lock);
      return 0;
    }
    Chores chores = take_chores(store);
    ReleaseSRWLockExclusive(&store->lock);
    do_chores(store, &chores);
  }
}

void ask_preparer(KeptPages* store) {
  store->asked = true;
  WakeConditionVariable(&store->wake);
}

// The spare, taken out of the store, when it is ready for a page of
// `bytes`; else an empty one.
Spare take_spare(KeptPages* store, uint64_t bytes) {
  AcquireSRWLockExclusive(&store->lock);
  Spare spare = {};
  if (store->spare.view && store->spare.bytes == bytes) {
    spare = store->spare;
    store->spare = {};
  }
  ReleaseSRWLockExclusive(&store->lock);
  return spare;
}

}  // namespace

KeptPages* kept_pages_new(int32_t limit) {
  if (limit <= 0) return nullptr;
  KeptPages* store = static_cast<KeptPages*>(calloc(1, sizeof(KeptPages)));
  if (!store) return nullptr;
  InitializeSRWLock(&store->lock);
  InitializeConditionVariable(&store->wake);
  store->limit = limit;
  if (!kept_ring_init(&store->ring, limit)) {
    free(store);
    return nullptr;
  }
  store->preparer = CreateThread(nullptr, 0, prepare_spares, store, 0, nullptr);
  if (!store->preparer) {
    kept_ring_release(&store->ring);
    free(store);
    return nullptr;
  }
  return store;
}

// The preparer stops within a chunk of its touching; what it leaves, a
// spare, a filled view or dropped pages, goes here as its last chores.
void kept_pages_free(KeptPages* store) {
  if (!store) return;
  AcquireSRWLockExclusive(&store->lock);
  store->closing = true;
  WakeConditionVariable(&store->wake);
  ReleaseSRWLockExclusive(&store->lock);
  WaitForSingleObject(store->preparer, INFINITE);
  CloseHandle(store->preparer);
  Chores left = {store->dropped, store->filled_view, store->spare, 0};
  do_chores(store, &left);
  while (KeptPage* page = kept_ring_pop_oldest(&store->ring)) close_page(page);
  kept_ring_release(&store->ring);
  free(store);
}

void kept_pages_expect(KeptPages* store, const Page& page) {
  AcquireSRWLockExclusive(&store->lock);
  store->wanted_bytes = kept_row_bytes(page);
  ask_preparer(store);
  ReleaseSRWLockExclusive(&store->lock);
}

bool kept_pages_ready(KeptPages* store) {
  AcquireSRWLockShared(&store->lock);
  const bool ready = store->spare.view && store->spare.bytes == store->wanted_bytes;
  ReleaseSRWLockShared(&store->lock);
  return ready;
}

// With a spare ready the page is a memcpy into it, and its bytes are already
// taken on the disk; else it is written to a new file. Either way the
// preparer is asked for the next spare. A filled spare's view is left to
// the preparer to unmap; only when the preparer has not yet come to the one
// before, which a page call right after its spare was placed can find, is
// that one unmapped here.
KeptCopy kept_pages_keep(KeptPages* store, const Page& live) {
  AcquireSRWLockExclusive(&store->lock);
  const uint32_t number = ++store->completed;
  ReleaseSRWLockExclusive(&store->lock);
  if (kept_row_bytes(live) == 0) return KEPT_COPY_NONE;
  KeptLayout layout;
  kept_layout_of(live, &layout);
  Spare spare = take_spare(store, layout.row_bytes);
  TemporaryVolume volume;
  KeptPage* page = nullptr;
  if (make_room(store, spare.view ? 0 : layout.row_bytes, &volume)) {
    page = spare.view ? fill_spare(live, number, layout, spare)
                      : write_page(live, number, layout, volume.folder);
  }
  AcquireSRWLockExclusive(&store->lock);
  if (page) kept_ring_push(&store->ring, page);
  const bool filled = page && spare.view;
  void* earlier_view = filled ? store->filled_view : nullptr;
  if (filled) store->filled_view = spare.view;
  const bool spare_left = spare.view && !filled && !place_spare(store, spare);
  ask_preparer(store);
  ReleaseSRWLockExclusive(&store->lock);
  if (earlier_view) UnmapViewOfFile(earlier_view);
  if (spare_left) release_spare(&spare);
  if (!page) return KEPT_COPY_NONE;
  return filled ? KEPT_COPY_SPARE : KEPT_COPY_WRITTEN;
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
