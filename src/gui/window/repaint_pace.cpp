#include "gui/window/repaint_pace.h"

namespace {

constexpr int32_t MS_PER_SECOND = 1000;
constexpr int32_t MS_PER_MINUTE = 60000;
// A repaint may take a tenth of the time between two repaints.
constexpr int32_t DURATION_FACTOR = 10;
constexpr int32_t SHRINK_BELOW_DIVISOR = 4;
constexpr int32_t SHRINK_DIVISOR = 2;

}  // namespace

int32_t repaint_elapsed_ms(int32_t start_second, int32_t start_millisecond, int32_t end_second,
                           int32_t end_millisecond) {
  int32_t elapsed =
      (end_second - start_second) * MS_PER_SECOND + end_millisecond - start_millisecond;
  if (elapsed < 0) elapsed += MS_PER_MINUTE;
  return elapsed;
}

int32_t repaint_next_interval(int32_t interval, int32_t elapsed_ms, int32_t tick_ms) {
  const int32_t needed = elapsed_ms * DURATION_FACTOR / tick_ms + 1;
  if (needed > interval) return needed;
  if (needed >= 2 && needed < interval / SHRINK_BELOW_DIVISOR) return needed / SHRINK_DIVISOR;
  return interval;
}
