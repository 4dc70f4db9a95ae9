// Row functions of the converters at each level, and the per-row views of the
// separation table that the subtractive ones share. Internal to row
// conversion; the tests and benchmarks go through convert_row.h.
#pragma once

#include <cstdint>

#include "image/display_image.h"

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

// The 16 colours that the nibbles of a 1-bit CMYK row stand for: bytes 0-15
// are the blues of nibbles 0-15, then 16 greens, then 16 reds.
void cmyk1_colour_table(uint8_t colours[48], const CmykView* view);

// What each separation adds to each process ink: the ink of colour c is the
// sum over separations j of tint_j x amount[j][c] div 65535, limited to 255.
// 0 where separation j adds nothing to it; the grey view puts every active
// tint on black whole, with amount 65535.
struct SeparationAmounts {
  uint32_t amount[SEPARATION_COUNT][4];
};

void separation_amounts(SeparationAmounts* amounts, const SeparationView* view);

constexpr int32_t rgb16_layout_of(bool low_first, bool rgb565) {
  return rgb565 ? (low_first ? RGB16_565_LOW_FIRST : RGB16_565_HIGH_FIRST)
                : (low_first ? RGB16_555_LOW_FIRST : RGB16_555_HIGH_FIRST);
}

// Blue, green and red of c, m, y, k inks (0 to 255 each).
inline void write_subtractive(uint8_t* destination, uint32_t cyan, uint32_t magenta,
                              uint32_t yellow, uint32_t black) {
  const uint32_t white = 255 - black;
  destination[0] = static_cast<uint8_t>((255 - yellow) * white / 255);
  destination[1] = static_cast<uint8_t>((255 - magenta) * white / 255);
  destination[2] = static_cast<uint8_t>((255 - cyan) * white / 255);
}
