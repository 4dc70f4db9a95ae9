// Row functions of the converters at each level, and the per-row views of the
// separation table that the subtractive ones share. Internal to row
// conversion; the tests and benchmarks go through convert_row.h.
#pragma once

#include <cstdint>

#include "interp/display_image.h"

// Formats whose conversion depends on the format word alone.
typedef void (*PackedRowFunction)(int32_t count, uint8_t* destination, const uint8_t* source);

// What the four process separations of a CMYK row show, decided once a row.
struct CmykView {
  uint8_t keep[4];  // 0xFF for a visible colorant, 0 for a hidden one: c, m, y, k
  bool grey;        // the single visible colorant is shown as black ink
};

typedef void (*CmykRowFunction)(int32_t count, uint8_t* destination, const uint8_t* source,
                                const CmykView* view);

// The colorants of a separation row that contribute, decided once a row.
struct SeparationView {
  bool grey;
  int32_t active_count;
  int32_t active[SEPARATION_COUNT];  // indices of the used and visible entries
  uint32_t amount[SEPARATION_COUNT][4];  // cyan, magenta, yellow, black of each active entry
};

typedef void (*SeparationRowFunction)(int32_t count, uint8_t* destination, const uint8_t* source,
                                      const SeparationView* view);

// The layouts of 16-bit and RGB rows, in the order of the function tables.
enum : int32_t {
  RGB16_555_HIGH_FIRST,
  RGB16_555_LOW_FIRST,
  RGB16_565_HIGH_FIRST,
  RGB16_565_LOW_FIRST,
  RGB16_LAYOUT_COUNT,
};

enum : int32_t {
  RGB8_REVERSED_3,      // red, green, blue
  RGB8_IN_ORDER_3,      // blue, green, red
  RGB8_REVERSED_SKIP_FIRST,
  RGB8_IN_ORDER_SKIP_FIRST,
  RGB8_REVERSED_SKIP_LAST,
  RGB8_IN_ORDER_SKIP_LAST,
  RGB8_LAYOUT_COUNT,
};

// The functions of one level; a null entry falls back to the level below.
struct ConvertKernels {
  PackedRowFunction rgb16[RGB16_LAYOUT_COUNT];
  PackedRowFunction rgb8[RGB8_LAYOUT_COUNT];
  CmykRowFunction cmyk8;
  CmykRowFunction cmyk1;
  SeparationRowFunction separation;
};

extern const ConvertKernels g_plain_kernels;
extern const ConvertKernels g_ssse3_kernels;
extern const ConvertKernels g_avx2_kernels;

// Blue, green and red of c, m, y, k inks (0 to 255 each).
inline void write_subtractive(uint8_t* destination, uint32_t cyan, uint32_t magenta,
                              uint32_t yellow, uint32_t black) {
  const uint32_t white = 255 - black;
  destination[0] = static_cast<uint8_t>((255 - yellow) * white / 255);
  destination[1] = static_cast<uint8_t>((255 - magenta) * white / 255);
  destination[2] = static_cast<uint8_t>((255 - cyan) * white / 255);
}
