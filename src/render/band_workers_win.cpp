#include "render/band_workers_win.h"

#include <process.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "render/band_ring.h"
#include "render/work_parts.h"

namespace {

constexpr uint32_t WORKER_STACK_BYTES = 65536;

struct BandPool {
  BandRing ring;
  BandWork work;
  // A paint whose parts are all made before GDI has any: while it is on the
  // workers take its parts instead of the ring's bands, and join and leave
  // it through the ring, opened with no band.
  WorkParts parts;
  std::atomic<bool> parts_on;
  int32_t buffer_bytes;
  // Counts the paints; a worker that sees it change joins the paint, if it
  // is still open. A condition variable rather than an event or a
  // semaphore: under Wine those are calls to the wine server, which took
  // 0.1 to 8 ms a paint on a loaded machine, while a condition variable
  // wakes its sleepers through the system's wait on an address.
  SRWLOCK lock;
  CONDITION_VARIABLE paint_started;
  uint32_t paint_count;
  // The workers from the first on that join the paint under way, as the
  // paint asks; written under the lock before the workers are woken.
  int32_t paint_workers;
  int32_t worker_count;
  bool made;          // the workers were made, as many as could be
  bool band_in_slot;  // the painting thread's band in hand is in its slot
};

BandPool g_pool;

// Held by the one thread whose paint uses the pool.
std::atomic<bool> g_pool_taken{false};

void yield_processor() { SwitchToThread(); }

// Returns how many workers the new paint takes.
int32_t wait_for_a_paint(uint32_t* paints_seen) {
  AcquireSRWLockExclusive(&g_pool.lock);
  while (g_pool.paint_count == *paints_seen) {
    SleepConditionVariableSRW(&g_pool.paint_started, &g_pool.lock, INFINITE, 0);
  }
  *paints_seen = g_pool.paint_count;
  const int32_t paint_workers = g_pool.paint_workers;
  ReleaseSRWLockExclusive(&g_pool.lock);
  return paint_workers;
}

// `index` counts the workers from 0.
void __cdecl work_on_bands(void* index) {
  for (uint32_t paints_seen = 0;;) {
    if (reinterpret_cast<intptr_t>(index) >= wait_for_a_paint(&paints_seen)) continue;
    if (!band_ring_join(&g_pool.ring)) continue;
    if (g_pool.parts_on.load(std::memory_order_relaxed)) {
      work_parts_help(&g_pool.parts);
    } else {
      band_ring_help(&g_pool.ring, g_pool.work);
    }
    band_ring_leave(&g_pool.ring);
  }
}

// One worker for each processor beside the painting thread's, none on a
// single processor.
int32_t workers_wanted() {
  SYSTEM_INFO system = {};
  GetSystemInfo(&system);
  const int32_t processors = static_cast<int32_t>(system.dwNumberOfProcessors);
  return std::clamp<int32_t>(processors - 1, 0, BAND_WORKERS_MOST);
}

// Made once: a pool of fewer workers than asked for, even none, stays as it
// is made.
void make_pool() {
  g_pool.made = true;
  g_pool.work.yield = yield_processor;
  InitializeSRWLock(&g_pool.lock);
  InitializeConditionVariable(&g_pool.paint_started);
  const int32_t wanted = workers_wanted();
  while (g_pool.worker_count < wanted &&
         _beginthread(work_on_bands, WORKER_STACK_BYTES,
                      reinterpret_cast<void*>(intptr_t{g_pool.worker_count})) !=
             static_cast<uintptr_t>(-1)) {
    ++g_pool.worker_count;
  }
}

void free_buffers() {
  for (uint8_t*& buffer : g_pool.work.buffers) {
    free(buffer);
    buffer = nullptr;
  }
  g_pool.buffer_bytes = 0;
}

// The buffers are kept from paint to paint, and grow with the bands.
bool have_buffers(int32_t bytes) {
  if (g_pool.buffer_bytes >= bytes) return true;
  free_buffers();
  for (uint8_t*& buffer : g_pool.work.buffers) {
    buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(bytes)));
    if (!buffer) {
      free_buffers();
      return false;
    }
  }
  g_pool.buffer_bytes = bytes;
  return true;
}

bool take_pool(int32_t most_workers, int32_t band_bytes) {
  if (most_workers <= 0 || g_pool_taken.exchange(true, std::memory_order_acquire)) return false;
  if (!g_pool.made) make_pool();
  if (g_pool.worker_count > 0 && have_buffers(band_bytes)) return true;
  g_pool_taken.store(false, std::memory_order_release);
  return false;
}

void wake_workers(int32_t most_workers) {
  AcquireSRWLockExclusive(&g_pool.lock);
  ++g_pool.paint_count;
  g_pool.paint_workers = most_workers;
  ReleaseSRWLockExclusive(&g_pool.lock);
  WakeAllConditionVariable(&g_pool.paint_started);
}

}  // namespace

bool band_workers_open(int32_t most_workers, int32_t band_count, int32_t band_bytes,
                       BandMaker make, const void* context) {
  if (!take_pool(most_workers, band_bytes)) return false;
  g_pool.work.make = make;
  g_pool.work.context = context;
  band_ring_open(&g_pool.ring, band_count);
  wake_workers(most_workers);
  return true;
}

const uint8_t* band_workers_wait_made(int32_t band) {
  return band_ring_wait_made(&g_pool.ring, g_pool.work, band, &g_pool.band_in_slot);
}

void band_workers_mark_handed(int32_t band) {
  if (g_pool.band_in_slot) band_ring_release(&g_pool.ring, band);
}

int32_t band_workers_threads() {
  if (!take_pool(BAND_WORKERS_MOST, 0)) return 1;
  const int32_t threads = g_pool.worker_count + 1;
  g_pool_taken.store(false, std::memory_order_release);
  return threads;
}

bool band_workers_run(int32_t most_workers, int32_t count, PartMaker make,
                      const void* context) {
  if (!take_pool(most_workers, 0)) return false;
  work_parts_open(&g_pool.parts, make, context, count);
  g_pool.parts_on.store(true, std::memory_order_relaxed);
  band_ring_open(&g_pool.ring, 0);
  wake_workers(most_workers);
  work_parts_help(&g_pool.parts);
  // A part still being made is with a worker that the system has put aside:
  // it is the only part left, and soon made.
  while (!work_parts_all_done(&g_pool.parts)) SwitchToThread();
  // A worker joining from now on finds the ring with no band.
  g_pool.parts_on.store(false, std::memory_order_relaxed);
  band_workers_close();
  return true;
}

void band_workers_close() {
  band_ring_close(&g_pool.ring);
  while (!band_ring_helpers_gone(&g_pool.ring)) SwitchToThread();
  g_pool_taken.store(false, std::memory_order_release);
}
