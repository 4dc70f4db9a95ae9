// The geometry of a box filter's reduction along one axis: which page
// pixels, with which weights, make each screen pixel.
#pragma once

#include <cstdint>

#include "render/scale_row.h"

inline int64_t floor_div(int64_t value, int64_t divisor) { return value / divisor; }
inline int64_t ceil_div(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

// What one screen column of a reduction is made of, as indices into the
// fetched page pixels: the pixel it shares with the column before (`lead`,
// its `rest` part), the run of pixels wholly inside it, and the pixel it
// shares with the column after (`tail`). A weight of 0 marks no such pixel.
// `weight` is the parts of page pixels in the column, at least 1.
struct BoxColumn {
  int32_t lead;
  uint32_t lead_weight;
  int32_t run_first;
  int32_t run_end;
  int32_t tail;
  uint32_t tail_weight;
  uint32_t weight;
};

// Plans `width` screen columns from column `first` on of a reduction at
// `ratio` whose page pixels `fetched` are read.
void plan_columns(ScaleRatio ratio, ScaleSpan fetched, int32_t first, int32_t width,
                  BoxColumn* columns);
