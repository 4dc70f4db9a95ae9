/*
 * Takes whole pages from the system, one more than the data needs, bars access to the last and
 * places the data so that it ends where that page begins. The slack from rounding up lies before
 * the data, so a write just below its start need not fault.
 */
#include "support/guarded_buffer.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

size_t page_size() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

void* reserve_region(size_t size) {
#ifdef _WIN32
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
  void* region = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return region == MAP_FAILED ? nullptr : region;
#endif
}

void protect_page(void* page, size_t size) {
#ifdef _WIN32
  DWORD previous;
  VirtualProtect(page, size, PAGE_NOACCESS, &previous);
#else
  mprotect(page, size, PROT_NONE);
#endif
}

}  // namespace

GuardedBuffer guarded_buffer_new(size_t size) {
  const size_t page = page_size();
  const size_t data_pages = (size + page - 1) / page;
  GuardedBuffer buffer = {};
  buffer.region_size = (data_pages + 1) * page;
  buffer.region = reserve_region(buffer.region_size);
  if (!buffer.region) abort();
  uint8_t* guard = static_cast<uint8_t*>(buffer.region) + data_pages * page;
  protect_page(guard, page);
  // With 4096-byte pages, a size of 5000 takes two data pages and starts 3192 bytes in, so the
  // data has no promised alignment. A size of 0 leaves only the guard page, with data pointing at
  // it.
  buffer.data = guard - size;
  buffer.size = size;
  return buffer;
}

// Release goes by region, the address the system gave, because data usually lies inside it.
void guarded_buffer_free(GuardedBuffer* buffer) {
#ifdef _WIN32
  VirtualFree(buffer->region, 0, MEM_RELEASE);
#else
  munmap(buffer->region, buffer->region_size);
#endif
  *buffer = {};
}
