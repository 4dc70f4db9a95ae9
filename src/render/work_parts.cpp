/*
 * Shares out part numbers through one atomic counter and counts finished parts in another, so a
 * thread can stop helping while parts taken by others are still being made.
 */
#include "render/work_parts.h"

void work_parts_open(WorkParts* parts, PartMaker make, const void* context, int32_t count) {
  parts->make = make;
  parts->context = context;
  parts->count = count;
  parts->next.store(0, std::memory_order_relaxed);
  parts->done.store(0, std::memory_order_relaxed);
}

void work_parts_help(WorkParts* parts) {
  // A helper's last fetch_add gets a number at or past count, so next ends above count.
  for (int32_t part = parts->next.fetch_add(1, std::memory_order_relaxed); part < parts->count;
       part = parts->next.fetch_add(1, std::memory_order_relaxed)) {
    parts->make(parts->context, part);
    // Publishes the part's writes to the thread that sees it done.
    parts->done.fetch_add(1, std::memory_order_release);
  }
}

bool work_parts_all_done(const WorkParts* parts) {
  return parts->done.load(std::memory_order_acquire) >= parts->count;
}
