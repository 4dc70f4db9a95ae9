// The row functions of each level, by source layout and destination.
// Internal to row conversion; the tests and benchmarks go through
// convert_row.h. The layouts are those of image/format_word.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/format_word.h"
#include "render/convert_row.h"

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

// Pixel `x` of a row of `bytes`-byte pixels, in pointer-sized arithmetic.
inline const uint8_t* pixel_at(const uint8_t* row, int32_t x, int32_t bytes) {
  return row + static_cast<ptrdiff_t>(x) * bytes;
}

// The four-bit value of pixel `x` of a row of two pixels a byte; 4-bit
// index rows and 1-bit CMYK rows order their pairs alike.
inline uint32_t nibble_at(const uint8_t* row, int32_t x) {
  return row[x / 2] >> (x % 2 == 0 ? CMYK1_FIRST_PIXEL_SHIFT : CMYK1_SECOND_PIXEL_SHIFT) & 15;
}
