// The performance counter in microseconds, for the times that benchmarks
// and probes take.
#pragma once

#include <windows.h>

inline double now_microseconds() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}
