#include "render/scale_box.h"

#include <algorithm>

namespace {

// Where a page pixel of a reduction goes along one axis: of its `ratio.num`
// parts, `weight` fall on screen pixel `target` and `rest` on the next one.
// A page pixel spans num parts from pixel x * num on, a screen pixel den
// parts from x * den on; since num < den a page pixel meets at most two.
struct BoxTap {
  int32_t target;
  int32_t weight;
  int32_t rest;
};

BoxTap box_tap(ScaleRatio ratio, int32_t pixel) {
  const int64_t start = int64_t{pixel} * ratio.num;
  const int64_t target = floor_div(start, ratio.den);
  const int64_t target_end = (target + 1) * ratio.den;
  const int32_t weight =
      static_cast<int32_t>(std::min<int64_t>(start + ratio.num, target_end) - start);
  return {static_cast<int32_t>(target), weight, ratio.num - weight};
}

}  // namespace

void plan_columns(ScaleRatio ratio, ScaleSpan fetched, int32_t first, int32_t width,
                  BoxColumn* columns) {
  for (int32_t x = 0; x < width; ++x) columns[x] = {0, 0, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < fetched.count; ++i) {
    const BoxTap tap = box_tap(ratio, fetched.first + i);
    const int32_t x = tap.target - first;
    if (tap.rest == 0 && x >= 0 && x < width) {
      if (columns[x].run_end == columns[x].run_first) columns[x].run_first = i;
      columns[x].run_end = i + 1;
    } else if (tap.rest > 0) {
      if (x >= 0 && x < width) {
        columns[x].tail = i;
        columns[x].tail_weight = static_cast<uint32_t>(tap.weight);
      }
      if (x + 1 >= 0 && x + 1 < width) {
        columns[x + 1].lead = i;
        columns[x + 1].lead_weight = static_cast<uint32_t>(tap.rest);
      }
    }
  }
  for (int32_t x = 0; x < width; ++x) {
    BoxColumn& column = columns[x];
    const uint32_t run = static_cast<uint32_t>(column.run_end - column.run_first);
    column.weight = std::max(
        static_cast<uint32_t>(ratio.num) * run + column.lead_weight + column.tail_weight, 1u);
  }
}

int32_t scale_size(ScaleRatio ratio, int32_t page_size) {
  if (page_size <= 0) return 0;
  const int64_t size = floor_div(int64_t{page_size} * ratio.num, ratio.den);
  return static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX));
}

ScaleSpan scale_source_span(ScaleRatio ratio, int32_t first, int32_t count, int32_t page_size) {
  const int64_t start = floor_div(int64_t{first} * ratio.den, ratio.num);
  const int64_t end = ceil_div(int64_t{first + count} * ratio.den, ratio.num);
  const int64_t clipped_start = std::min<int64_t>(start, page_size - 1);
  const int64_t clipped_end = std::clamp<int64_t>(end, clipped_start + 1, page_size);
  return {static_cast<int32_t>(clipped_start), static_cast<int32_t>(clipped_end - clipped_start)};
}
