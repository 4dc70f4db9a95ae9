// The row functions of each level, by source layout and destination.
// Internal to row conversion; the tests and benchmarks go through
// convert_row.h. In every layout name the digit is bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/format_word.h"
#include "render/convert_row.h"

// The source layouts, in the order of the function tables. Bytes are named
// first to last; a 16-bit pixel is read as a word of either byte order.
enum : int32_t {
  FROM_XRGB16_HIGH_FIRST,  // 5-5-5 fields, the top bit unused
  FROM_XRGB16_LOW_FIRST,
  FROM_RGB16_HIGH_FIRST,   // 5-6-5 fields
  FROM_RGB16_LOW_FIRST,
  FROM_RGB24,              // red, green, blue
  FROM_BGR24,
  FROM_XRGB32,             // an extra byte, then red, green, blue
  FROM_XBGR32,
  FROM_RGBX32,             // red, green, blue, then an extra byte
  FROM_BGRX32,
  FROM_CMYK32,             // cyan, magenta, yellow, black
  FROM_CMYK4,              // two pixels a byte, the first in the high four bits
  FROM_SEPARATIONS64,      // one tint byte for each of the eight separations
  FROM_INDEX1,             // eight pixels a byte, the first in the highest bit
  FROM_INDEX4,             // two pixels a byte, the first in the high four bits
  FROM_INDEX8,
  FROM_LAYOUT_COUNT,
};

// The functions of one level; a null entry falls back to the level below.
struct ConvertKernels {
  RowFunction to_bgr24[FROM_LAYOUT_COUNT];
  RowFunction to_bgrx32[FROM_LAYOUT_COUNT];
};

extern const ConvertKernels g_plain_kernels;
extern const ConvertKernels g_ssse3_kernels;
extern const ConvertKernels g_avx2_kernels;

constexpr bool is_low_first(int32_t source) {
  return source == FROM_XRGB16_LOW_FIRST || source == FROM_RGB16_LOW_FIRST;
}

constexpr bool is_rgb565(int32_t source) {
  return source == FROM_RGB16_HIGH_FIRST || source == FROM_RGB16_LOW_FIRST;
}

// Of the three- and four-byte RGB layouts: whether blue comes first, and
// whether an extra byte leads.
constexpr bool is_blue_first(int32_t source) {
  return source == FROM_BGR24 || source == FROM_XBGR32 || source == FROM_BGRX32;
}

constexpr bool has_extra_first(int32_t source) {
  return source == FROM_XRGB32 || source == FROM_XBGR32;
}

// Pixel `x` of a row of `bytes`-byte pixels, in pointer-sized arithmetic.
inline const uint8_t* pixel_at(const uint8_t* row, int32_t x, int32_t bytes) {
  return row + static_cast<ptrdiff_t>(x) * bytes;
}

// The four-bit value of pixel `x` of a row of two pixels a byte; 4-bit
// index rows and 1-bit CMYK rows order their pairs alike.
inline uint32_t nibble_at(const uint8_t* row, int32_t x) {
  return row[x / 2] >> (x % 2 == 0 ? CMYK1_FIRST_PIXEL_SHIFT : CMYK1_SECOND_PIXEL_SHIFT) & 15;
}
