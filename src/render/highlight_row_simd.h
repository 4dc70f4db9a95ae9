// The ink-limit highlight of 32-bit rows written once for both vector
// widths, over the traits of convert_simd.h, as the conversions of
// convert_row_simd.h are: each SIMD file defines SIMD_TARGET as its own
// before including this header, once.
#pragma once

#ifndef SIMD_TARGET
#error "define SIMD_TARGET before including render/highlight_row_simd.h"
#endif

#include <cstring>

#include "render/convert_kernels.h"
#include "render/convert_simd.h"

namespace {

// The warning pixel wherever `over` is set, the converted pixel elsewhere.
// (A masked store needs no load, but takes longer on some processors.)
template <typename V>
SIMD_TARGET inline void mark_where_over(uint8_t* destination, typename V::Vec over,
                                        typename V::Vec warning) {
  const typename V::Vec pixels = V::load(destination);
  V::store(destination, pixels ^ ((pixels ^ warning) & over));
}

// Highlights the pixels a block loop leaves, at the level below.
template <typename V>
SIMD_TARGET inline void highlight_narrower(int32_t source, int32_t count, uint8_t* destination,
                                           const uint8_t* source_row, int32_t x,
                                           const RowView* view) {
  V::TAIL_KERNELS->highlight_bgrx32[source](count, destination, source_row, x, view);
}

// A total is over when it is more than one less than the threshold.
template <typename V>
SIMD_TARGET inline typename V::Vec below_threshold(const RowView* view) {
  return V::splat32(static_cast<int32_t>(view->ink.threshold) - 1);
}

// Each pixel's four tints summed by two multiply-adds with ones: the pairs,
// then the pairs' sums, below 2^15.
template <typename V>
SIMD_TARGET void cmyk32_highlight_bgrx32_row(int32_t count, uint8_t* destination,
                                             const uint8_t* source_row, int32_t x,
                                             const RowView* view) {
  typedef typename V::Vec Vec;
  const Vec below = below_threshold<V>(view);
  const Vec warning = V::splat32(static_cast<int32_t>(view->ink.warning));
  const Vec ones8 = V::splat8(1);
  const Vec ones16 = V::splat16(1);
  constexpr int32_t block = V::BYTES / 4;
  const uint8_t* source = pixel_at(source_row, x, 4);
  int32_t i = 0;
  for (; count - i >= block; i += block, source += 4 * block, destination += 4 * block) {
    const Vec totals = V::multiply_add16(V::multiply_add8(V::load(source), ones8), ones16);
    mark_where_over<V>(destination, V::greater32(totals, below), warning);
  }
  highlight_narrower<V>(LAYOUT_CMYK32, count - i, destination, source_row, x + i, view);
}

// Each eight-byte pixel's counted tints summed into its 64-bit lane; two
// registers of pixels make one register of 32-bit totals.
template <typename V>
SIMD_TARGET void separations64_highlight_bgrx32_row(int32_t count, uint8_t* destination,
                                                    const uint8_t* source_row, int32_t x,
                                                    const RowView* view) {
  typedef typename V::Vec Vec;
  uint64_t counted_bytes;
  memcpy(&counted_bytes, view->ink.counted, sizeof counted_bytes);
  const Vec counted = V::splat64(counted_bytes);
  const Vec below = below_threshold<V>(view);
  const Vec warning = V::splat32(static_cast<int32_t>(view->ink.warning));
  constexpr int32_t block = V::BYTES / 4;
  const uint8_t* source = pixel_at(source_row, x, SEPARATION_COUNT);
  int32_t i = 0;
  for (; count - i >= block;
       i += block, source += SEPARATION_COUNT * block, destination += 4 * block) {
    const Vec first = V::sum_by_eight(V::load(source) & counted);
    const Vec second = V::sum_by_eight(V::load(source + V::BYTES) & counted);
    mark_where_over<V>(destination, V::greater32(V::pack_sums_in_order(first, second), below),
                       warning);
  }
  highlight_narrower<V>(LAYOUT_SEPARATIONS64, count - i, destination, source_row, x + i, view);
}

// The highlight's functions of each ink layout into 32-bit rows.
template <typename V>
struct WidthGenericHighlight {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    if constexpr (layout.holds == PIXEL_INK_BYTES) {
      return layout.planes == PROCESS_PLANES ? cmyk32_highlight_bgrx32_row<V>
                                             : separations64_highlight_bgrx32_row<V>;
    }
    return nullptr;
  }
};

template <typename V>
constexpr void put_width_generic_highlights(ConvertKernels* kernels) {
  put_by_layout<WidthGenericHighlight<V>>(kernels->highlight_bgrx32);
}

}  // namespace
