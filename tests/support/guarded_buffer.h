#pragma once

#include <cstddef>
#include <cstdint>

// A block of memory whose last byte is followed by an inaccessible page, so
// that reading or writing one byte past its end faults at once.
struct GuardedBuffer {
  uint8_t* data;  // `size` usable bytes, ending right at the guard page
  size_t size;
  void* region;
  size_t region_size;
};

GuardedBuffer guarded_buffer_new(size_t size);
void guarded_buffer_free(GuardedBuffer* buffer);
