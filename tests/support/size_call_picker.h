// Random size calls for fuzzers and random runs: format words biased towards
// the supported table and its neighbours one bit away, dimensions small,
// middling, just around zero or anything, and rasters around the shortest
// row of the format or the row of its DIB.
#pragma once

#include <cstdint>

struct SizeCall {
  int32_t width;
  int32_t height;
  int32_t raster;
  uint32_t format;
};

// Gives a number from 0 to `limit`, both included, from the caller's source
// of randomness.
typedef uint32_t (*PickFunction)(void* source, uint32_t limit);

SizeCall pick_size_call(PickFunction pick, void* source);
