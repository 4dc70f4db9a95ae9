// The row functions of a reduction by level: a page row's pixels, times its
// weight, added to the sums of the screen row it falls on. Internal to
// scaling; the tests go through scale_row.h.
#pragma once

#include <cstdint>

#include "image/format_word.h"

// Sums a page pixel: blue, green, red, and a fourth that stays 0.
constexpr int32_t SCALE_SUM_LANES = 4;

// The bytes of a pixel of one of the RGB layouts that a reduction reads.
constexpr int32_t scale_pixel_bytes(int32_t layout) {
  return layout == LAYOUT_RGB24 || layout == LAYOUT_BGR24 ? 3 : 4;
}

// The pixels of row that a SIMD block of four pixels needs after it: four
// three-byte pixels are read as 16 bytes for 12.
constexpr int32_t scale_spare_pixels(int32_t layout) {
  return scale_pixel_bytes(layout) == 3 ? 2 : 0;
}

// Adds `weights[k]` (at most 65535) times each colour of `count` pixels (0
// or more) from `pixels` to `sums[k]`, SCALE_SUM_LANES a pixel, for k = 0
// and 1: a page row split between two screen rows, whose sums stay below
// 2^32.
typedef void (*ScaleAddSplit)(const uint8_t* pixels, int32_t count, const uint32_t weights[2],
                              uint32_t* const sums[2]);

// Adds each colour of `count` pixels to `sums`, SCALE_SUM_LANES a pixel: the
// page rows wholly inside a screen row, which all weigh the same. There are
// at most 16 of them (at 1/16), so their sums fit 16 bits.
typedef void (*ScaleAddWhole)(const uint8_t* pixels, int32_t count, uint16_t* sums);

// The functions of one level, by source layout; null for the layouts a
// reduction does not read.
struct ScaleKernels {
  ScaleAddSplit add_split[LAYOUT_COUNT];
  ScaleAddWhole add_whole[LAYOUT_COUNT];
};

extern const ScaleKernels g_plain_scale_kernels;
extern const ScaleKernels g_ssse3_scale_kernels;
extern const ScaleKernels g_avx2_scale_kernels;

// Puts AddRow<LAYOUT>'s `split` and `whole` in the places of a layout.
template <template <int32_t> class AddRow, int32_t LAYOUT>
constexpr void put_layout_kernels(ScaleKernels* kernels) {
  kernels->add_split[LAYOUT] = AddRow<LAYOUT>::split;
  kernels->add_whole[LAYOUT] = AddRow<LAYOUT>::whole;
}

// The functions of AddRow for each layout a reduction reads.
template <template <int32_t> class AddRow>
constexpr ScaleKernels scale_kernels_of() {
  ScaleKernels kernels = {};
  put_layout_kernels<AddRow, LAYOUT_RGB24>(&kernels);
  put_layout_kernels<AddRow, LAYOUT_BGR24>(&kernels);
  put_layout_kernels<AddRow, LAYOUT_XRGB32>(&kernels);
  put_layout_kernels<AddRow, LAYOUT_XBGR32>(&kernels);
  put_layout_kernels<AddRow, LAYOUT_RGBX32>(&kernels);
  put_layout_kernels<AddRow, LAYOUT_BGRX32>(&kernels);
  return kernels;
}
