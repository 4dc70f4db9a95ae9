// The row functions of each level, by source layout and destination.
// Internal to row conversion; the tests and benchmarks go through
// convert_row.h. The layouts are those of image/format_word.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/format_word.h"
#include "render/convert_row.h"
#include "render/pixel_decode.h"

static_assert(int32_t{SEPARATION_PLANES} == int32_t{SEPARATION_COUNT},
              "a separation pixel has a tint a separation");

// A table's entries are the functions of the source layouts, then functions
// that make the colours of 8-bit indices without their table, for the
// tables of the program's own palettes; the plain level has none. One is
// used only where it makes every index's table entry exactly.
enum : int32_t {
  KERNEL_GREY8 = LAYOUT_COUNT,  // the grey ramp: index i is grey level i
  KERNEL_CUBE8,  // a cube of four levels of each primary, then a ramp of 32 greys
  KERNEL_COUNT,
};

// The functions of one level; a null entry falls back to the level below.
// The highlight's functions mark converted rows of the ink layouts.
struct ConvertKernels {
  RowFunction to_bgr24[KERNEL_COUNT];
  RowFunction to_bgrx32[KERNEL_COUNT];
  RowFunction highlight_bgr24[KERNEL_COUNT];
  RowFunction highlight_bgrx32[KERNEL_COUNT];
};

extern const ConvertKernels g_plain_kernels;
extern const ConvertKernels g_ssse3_kernels;
extern const ConvertKernels g_avx2_kernels;

