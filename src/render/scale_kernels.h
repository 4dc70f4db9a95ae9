// The row functions of a reduction by level: the page rows that one screen
// row is made of, each times its weight, summed for every page column.
// Internal to scaling; the tests go through scale_row.h.
#pragma once

#include <cstdint>

#include "image/layout.h"
#include "render/scale_box.h"
#include "render/scale_row.h"

// The bytes of a screen pixel the scaler makes, and of a converted page
// pixel it reads.
constexpr int32_t BGRX_BYTES = 4;

// Sums a page pixel: blue, green, red, and a fourth that stays 0.
constexpr int32_t SCALE_SUM_LANES = 4;

// A page row is at least 1/16 of a screen row, so at most 16 of them lie
// wholly inside one; their sums of bytes fit 16 bits.
constexpr int32_t SCALE_MAX_WHOLE_ROWS = 16;

// The page rows of one screen row, each from its first fetched pixel: those
// wholly inside it, of weight `whole_weight` (num) each, and those it shares
// with the screen row above or below, each with its own weight, below num.
struct ScaleRows {
  const uint8_t* whole[SCALE_MAX_WHOLE_ROWS];
  int32_t whole_count;
  uint32_t whole_weight;
  const uint8_t* split[2];
  uint32_t split_weight[2];
  int32_t split_count;
};

// Writes the weighted sums of pixels `first` to `count - 1` of the rows to
// `sums`, SCALE_SUM_LANES a pixel from `sums + first * SCALE_SUM_LANES`.
// Every sum is at most 255 times the weights together, which a screen row's
// den bounds: below 2^24.
typedef void (*ScaleSumRows)(const ScaleRows& rows, int32_t first, int32_t count, uint32_t* sums);

// The functions of one level, by source layout; null for the layouts a
// reduction does not read.
struct ScaleKernels {
  ScaleSumRows sum_rows[LAYOUT_COUNT];
};

extern const ScaleKernels g_plain_scale_kernels;
extern const ScaleKernels g_ssse3_scale_kernels;
extern const ScaleKernels g_avx2_scale_kernels;

// SumRows<LAYOUT>::sum for each layout a reduction reads: those of RGB bytes.
template <template <int32_t> class SumRows>
struct ScaleKernelOf {
  template <int32_t SOURCE>
  static constexpr ScaleSumRows of() {
    if constexpr (layout_has_rgb_bytes(SOURCE)) return SumRows<SOURCE>::sum;
    return nullptr;
  }
};

template <template <int32_t> class SumRows>
constexpr ScaleKernels scale_kernels_of() {
  ScaleKernels kernels = {};
  put_by_layout<ScaleKernelOf<SumRows>>(kernels.sum_rows);
  return kernels;
}

// The average of each screen pixel's sums of a reduction, rounded to the
// nearest level: `width` screen pixels planned by `plan`, from the sums of
// a screen row of `row_weight` parts, into `destination`.
void scale_finish_row(const uint32_t* sums, const BoxColumn* plan, ScaleRatio ratio,
                      int32_t width, uint32_t row_weight, uint8_t* destination);

// Screen pixels `first` to `first + count - 1` of a row of an enlargement
// (num >= den) at `ratio`, from the BGRX page pixels `bgrx`, whose first is
// page pixel `source_first`.
void scale_nearest_row(ScaleRatio ratio, const uint8_t* bgrx, int32_t source_first, int32_t first,
                       int32_t count, uint8_t* destination);
