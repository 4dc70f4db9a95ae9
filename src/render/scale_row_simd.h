// A reduction's row function written once for both vector widths, over the
// traits of convert_simd.h: a lane of four pixels of every page row of a
// screen row is loaded and brought into blue, green, red order by one
// shuffle; the whole rows are added as 16-bit counts while in registers, then
// weighed once into 32-bit sums with the split rows, so that each sum is
// stored once a screen row. Each SIMD file defines SIMD_TARGET as its own
// before including this header, once (see convert_row_simd.h).
#pragma once

#ifndef SIMD_TARGET
#error "define SIMD_TARGET before including render/scale_row_simd.h"
#endif

#include "render/convert_simd.h"
#include "render/scale_kernels.h"

namespace {

// A block of pixels of `row`, four a lane, as BGRX bytes.
template <typename V, int32_t SOURCE>
SIMD_TARGET inline typename V::Vec load_bgrx(const uint8_t* row, int32_t pixel,
                                             typename V::Vec order) {
  constexpr int32_t bytes = layout_info(SOURCE).bytes;
  const uint8_t* source = row + pixel * bytes;
  return V::shuffle8(bytes == 3 ? V::load_rgb24_lanes(source) : V::load(source), order);
}

// Words of `values` times `weight`, both at most 65535, as 32-bit products
// added to `sums`: `low` gets those of the low four words of each 128-bit
// lane, `high` the high four.
template <typename V>
SIMD_TARGET inline void add_weighed(typename V::Vec values, typename V::Vec weight,
                                    typename V::Vec* low, typename V::Vec* high) {
  const typename V::Vec low_halves = V::mullo16(values, weight);
  const typename V::Vec high_halves = V::mulhi_u16(values, weight);
  *low = V::add32(*low, V::unpack_low16(low_halves, high_halves));
  *high = V::add32(*high, V::unpack_high16(low_halves, high_halves));
}

template <typename V, int32_t SOURCE>
SIMD_TARGET void sum_rows(const ScaleRows& rows, int32_t first, int32_t count, uint32_t* sums) {
  typedef typename V::Vec Vec;
  constexpr int32_t block = V::BYTES / 4;
  const Vec order = V::each_lane(bgrx32_order<SOURCE>());
  const Vec zero = V::zero();
  const Vec whole_weight = V::splat16(static_cast<int16_t>(rows.whole_weight));
  Vec split_weights[2];
  for (int32_t s = 0; s < rows.split_count; ++s) {
    split_weights[s] = V::splat16(static_cast<int16_t>(rows.split_weight[s]));
  }
  int32_t i = first;
  for (; count - i >= block + rgb_block_spare_pixels(SOURCE); i += block) {
    // Unpacking leaves pixels 0 and 1 of each lane in `pair0`, 2 and 3 in
    // `pair1`, as words.
    Vec pair0 = zero, pair1 = zero;
    for (int32_t k = 0; k < rows.whole_count; ++k) {
      const Vec bgrx = load_bgrx<V, SOURCE>(rows.whole[k], i, order);
      pair0 = V::add16(pair0, V::unpack_low8(bgrx, zero));
      pair1 = V::add16(pair1, V::unpack_high8(bgrx, zero));
    }
    Vec pixels[4] = {zero, zero, zero, zero};
    add_weighed<V>(pair0, whole_weight, &pixels[0], &pixels[1]);
    add_weighed<V>(pair1, whole_weight, &pixels[2], &pixels[3]);
    for (int32_t s = 0; s < rows.split_count; ++s) {
      const Vec bgrx = load_bgrx<V, SOURCE>(rows.split[s], i, order);
      add_weighed<V>(V::unpack_low8(bgrx, zero), split_weights[s], &pixels[0], &pixels[1]);
      add_weighed<V>(V::unpack_high8(bgrx, zero), split_weights[s], &pixels[2], &pixels[3]);
    }
    V::store_unpacked_quads(reinterpret_cast<uint8_t*>(sums + i * SCALE_SUM_LANES), pixels[0],
                            pixels[1], pixels[2], pixels[3]);
  }
  g_plain_scale_kernels.sum_rows[SOURCE](rows, i, count, sums);
}

// sum_rows at width V in the shape scale_kernels_of takes.
template <typename V>
struct SumRowsOf {
  template <int32_t SOURCE>
  struct Layout {
    SIMD_TARGET static void sum(const ScaleRows& rows, int32_t first, int32_t count,
                                uint32_t* sums) {
      sum_rows<V, SOURCE>(rows, first, count, sums);
    }
  };
};

}  // namespace
