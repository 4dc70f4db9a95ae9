// The conversions written once for both vector widths (the ink highlight's
// functions are in highlight_row_simd.h), over the traits of
// convert_simd.h (Vec128 for SSSE3, Vec256 for AVX2). A target attribute
// cannot depend on a template argument, so each SIMD file defines
// SIMD_TARGET as its own before including this header, once; everything here
// has internal linkage, so each file's copy is compiled for its extension
// alone.
#pragma once

#ifndef SIMD_TARGET
#error "define SIMD_TARGET before including render/convert_row_simd.h"
#endif

#include <cstring>

#include "render/convert_kernels.h"
#include "render/convert_simd.h"

static_assert(BGRX32_FOURTH_BYTE == 0, "the SIMD functions clear the fourth byte");

namespace {

template <int32_t DESTINATION>
constexpr int32_t pixel_bytes_of() {
  return DESTINATION / 8;
}

// Pixels of row that a block's stores need after the block.
template <typename V, int32_t DESTINATION>
constexpr int32_t spare_pixels() {
  return DESTINATION == ROW_BGR24 ? V::BGR24_SPARE_PIXELS : 0;
}

// Converts the pixels a block loop leaves, at the level below.
template <typename V, int32_t DESTINATION>
SIMD_TARGET inline void convert_narrower(int32_t source, int32_t count, uint8_t* destination,
                                         const uint8_t* source_row, int32_t x,
                                         const RowView* view) {
  const ConvertKernels& kernels = *V::TAIL_KERNELS;
  const RowFunction* functions = DESTINATION == ROW_BGR24 ? kernels.to_bgr24 : kernels.to_bgrx32;
  functions[source](count, destination, source_row, x, view);
}

// x div 255 for products of two values 0 to 255, in 16-bit lanes.
template <typename V>
SIMD_TARGET inline typename V::Vec divide_by_255(typename V::Vec product) {
  return V::shr16(V::mulhi_u16(product, V::splat16(DIVIDE_BY_255_FACTOR)), DIVIDE_BY_255_SHIFT);
}

// A 5- or 6-bit field v at the top of a 16-bit lane, the rest cleared,
// times these keeps in the high half the field expanded to a byte:
// v x 2^11 x 264 / 2^16 = v x 8.25 gives v << 3 | v >> 2, and
// v x 2^10 x 260 / 2^16 = v x 4.0625 gives v << 2 | v >> 4.
constexpr int16_t EXPAND5_AT_TOP = 264;
constexpr int16_t EXPAND6_AT_TOP = 260;

template <typename V>
SIMD_TARGET inline typename V::Vec expand_at_top(typename V::Vec field, int16_t factor) {
  return V::mulhi_u16(field, V::splat16(factor));
}

// Blue, green and red values (16-bit lanes, 0 to 255) as 24- or 32-bit
// pixels; red's high byte, 0, becomes the fourth byte.
template <typename V, int32_t DESTINATION>
SIMD_TARGET inline void store_words(uint8_t* destination, typename V::Vec blue,
                                    typename V::Vec green, typename V::Vec red) {
  typedef typename V::Vec Vec;
  const Vec blue_green = blue | V::shl16(green, 8);
  const Vec low = V::unpack_low16(blue_green, red);
  const Vec high = V::unpack_high16(blue_green, red);
  if (DESTINATION == ROW_BGRX32) {
    V::store_unpacked(destination, low, high);
  } else {
    const Vec drop = V::each_lane(fourth_bytes_dropped());
    V::store_bgr24_unpacked(destination, V::shuffle8(low, drop), V::shuffle8(high, drop));
  }
}

// 16-bit pixels, a register of words at a time.
template <typename V, int32_t DESTINATION, int32_t SOURCE>
SIMD_TARGET void rgb16_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                                  int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  constexpr int32_t block = V::BYTES / 2;
  const Vec swap_bytes =
      V::each_lane(_mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
  constexpr Word16 fields = layout_info(SOURCE).word;
  const uint8_t* source = pixel_at(source_row, x, 2);
  int32_t i = 0;
  for (; count - i >= block + spare_pixels<V, DESTINATION>();
       i += block, source += 2 * block, destination += block * pixel_bytes_of<DESTINATION>()) {
    Vec word = V::load(source);
    if (!fields.low_byte_first) word = V::shuffle8(word, swap_bytes);
    const Vec top5 = V::splat16(static_cast<int16_t>(0xF800));
    const Vec blue = expand_at_top<V>(V::shl16(word, 11), EXPAND5_AT_TOP);
    const Vec green = fields.rgb565
                          ? expand_at_top<V>(V::shl16(word, 5) & V::splat16(static_cast<int16_t>(0xFC00)),
                                             EXPAND6_AT_TOP)
                          : expand_at_top<V>(V::shl16(word, 6) & top5, EXPAND5_AT_TOP);
    const Vec red = fields.rgb565 ? expand_at_top<V>(word & top5, EXPAND5_AT_TOP)
                                  : expand_at_top<V>(V::shl16(word, 1) & top5, EXPAND5_AT_TOP);
    store_words<V, DESTINATION>(destination, blue, green, red);
  }
  convert_narrower<V, DESTINATION>(SOURCE, count - i, destination, source_row, x + i, view);
}

// Three- and four-byte RGB pixels, four a lane, reordered by one shuffle.
template <typename V, int32_t SOURCE>
SIMD_TARGET void rgb_to_bgrx32_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                                   int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  constexpr int32_t source_bytes = layout_info(SOURCE).bytes;
  constexpr int32_t block = V::BYTES / 4;
  constexpr int32_t spare = rgb_block_spare_pixels(SOURCE);
  const Vec order = V::each_lane(bgrx32_order<SOURCE>());
  const uint8_t* source = pixel_at(source_row, x, source_bytes);
  int32_t i = 0;
  for (; count - i >= block + spare; i += block, source += block * source_bytes, destination += 4 * block) {
    const Vec pixels = source_bytes == 3 ? V::load_rgb24_lanes(source) : V::load(source);
    V::store(destination, V::shuffle8(pixels, order));
  }
  convert_narrower<V, ROW_BGRX32>(SOURCE, count - i, destination, source_row, x + i, view);
}

// Four CMYK pixels a lane; red, green and blue come out where cyan, magenta
// and yellow were.
template <typename V>
SIMD_TARGET inline typename V::Vec mix_cmyk(typename V::Vec inks, typename V::Vec keep, bool grey) {
  typedef typename V::Vec Vec;
  inks = inks & keep;
  if (grey) {
    // Only one ink of each pixel is left: gather it into black.
    Vec single = inks | V::shr32(inks, 16);
    single = single | V::shr32(single, 8);
    inks = V::shl32(single, 24);
  }
  const Vec zero = V::zero();
  const Vec remaining = inks ^ V::splat8(-1);  // 255 - ink
  const Vec low = V::unpack_low8(remaining, zero);
  const Vec high = V::unpack_high8(remaining, zero);
  // What is left of white under black, in every word of its pixel.
  const Vec white = V::each_lane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
  return V::pack_u8(divide_by_255<V>(V::mullo16(low, V::shuffle8(low, white))),
                    divide_by_255<V>(V::mullo16(high, V::shuffle8(high, white))));
}

template <typename V, int32_t DESTINATION>
SIMD_TARGET void cmyk32_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                                   int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  uint32_t keep_word;
  memcpy(&keep_word, view->cmyk.keep, 4);
  const Vec keep = V::splat32(static_cast<int32_t>(keep_word));
  const bool grey = view->cmyk.grey;
  // 24-bit pixels are stored two registers at a time.
  constexpr int32_t registers = DESTINATION == ROW_BGR24 ? 2 : 1;
  constexpr int32_t block = registers * V::BYTES / 4;
  const uint8_t* source = pixel_at(source_row, x, 4);
  int32_t i = 0;
  for (; count - i >= block + spare_pixels<V, DESTINATION>();
       i += block, source += 4 * block, destination += block * pixel_bytes_of<DESTINATION>()) {
    const Vec first = mix_cmyk<V>(V::load(source), keep, grey);
    if (DESTINATION == ROW_BGRX32) {
      V::store(destination, V::shuffle8(first, V::each_lane(first_three_reversed())));
    } else {
      const Vec drop = V::each_lane(fourth_bytes_dropped_reversed());
      const Vec second = mix_cmyk<V>(V::load(source + V::BYTES), keep, grey);
      V::store_bgr24_in_order(destination, V::shuffle8(first, drop), V::shuffle8(second, drop));
    }
  }
  convert_narrower<V, DESTINATION>(LAYOUT_CMYK32, count - i, destination, source_row, x + i, view);
}

// A register of pixels held as their blue, green, red and fourth bytes, one
// register each, stored as 32-bit pixels in row order.
template <typename V>
SIMD_TARGET inline void store_byte_planes(uint8_t* destination, typename V::Vec blue,
                                          typename V::Vec green, typename V::Vec red,
                                          typename V::Vec fourth) {
  typedef typename V::Vec Vec;
  const Vec bg_low = V::unpack_low8(blue, green);
  const Vec bg_high = V::unpack_high8(blue, green);
  const Vec rx_low = V::unpack_low8(red, fourth);
  const Vec rx_high = V::unpack_high8(red, fourth);
  V::store_unpacked_quads(destination, V::unpack_low16(bg_low, rx_low),
                          V::unpack_high16(bg_low, rx_low), V::unpack_low16(bg_high, rx_high),
                          V::unpack_high16(bg_high, rx_high));
}

// Looks up the 16-entry table `colours` for the four-bit values of a row, a
// register of values at a time. An odd first column is converted on its own,
// so that the blocks start at a whole byte.
template <typename V>
SIMD_TARGET void look_up_nibbles(int32_t source, int32_t count, uint8_t* destination,
                                 const uint8_t* source_row, int32_t x, const RowView* view,
                                 const uint32_t* colours) {
  typedef typename V::Vec Vec;
  __m128i planes[4];
  nibble_planes(colours, planes);
  const Vec blue = V::each_lane(planes[0]);
  const Vec green = V::each_lane(planes[1]);
  const Vec red = V::each_lane(planes[2]);
  const Vec fourth = V::each_lane(planes[3]);
  int32_t i = x % 2 != 0 && count > 0 ? 1 : 0;
  convert_narrower<V, ROW_BGRX32>(source, i, destination, source_row, x, view);
  destination += 4 * i;
  constexpr int32_t block = V::BYTES;
  const uint8_t* bytes = pixel_at(source_row, (x + i) / 2, 1);
  for (; count - i >= block; i += block, bytes += block / 2, destination += 4 * block) {
    const Vec index = V::load_nibbles(bytes);
    const Vec blue_bytes = V::shuffle8(blue, index);
    const Vec green_bytes = V::shuffle8(green, index);
    const Vec red_bytes = V::shuffle8(red, index);
    store_byte_planes<V>(destination, blue_bytes, green_bytes, red_bytes,
                         V::shuffle8(fourth, index));
  }
  convert_narrower<V, ROW_BGRX32>(source, count - i, destination, source_row, x + i, view);
}

template <typename V>
SIMD_TARGET void cmyk4_to_bgrx32_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  look_up_nibbles<V>(LAYOUT_CMYK4, count, destination, source_row, x, view,
                     view->cmyk.nibble_colours);
}

template <typename V>
SIMD_TARGET void index4_to_bgrx32_row(int32_t count, uint8_t* destination,
                                      const uint8_t* source_row, int32_t x, const RowView* view) {
  look_up_nibbles<V>(LAYOUT_INDEX4, count, destination, source_row, x, view, view->colours);
}

// The bit of each of the eight pixels of a byte of 1-bit indices.
struct PixelBits {
  int32_t bit[8];
};

constexpr PixelBits pixel_bits() {
  PixelBits bits = {};
  for (int32_t pixel = 0; pixel < 8; ++pixel) bits.bit[pixel] = 1 << packed_pixel_shift(1, pixel);
  return bits;
}

// One index bit a pixel: each pixel's 32-bit lane picks one of the two colours.
template <typename V>
SIMD_TARGET void index1_to_bgrx32_row(int32_t count, uint8_t* destination,
                                      const uint8_t* source_row, int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  constexpr int32_t lanes = V::BYTES / 4;  // pixels a register
  alignas(32) static constexpr PixelBits BITS = pixel_bits();
  const Vec zero_colour = V::splat32(static_cast<int32_t>(view->colours[0]));
  const Vec difference = zero_colour ^ V::splat32(static_cast<int32_t>(view->colours[1]));
  // Pixels up to the next whole byte go at the level below.
  int32_t i = x % 8 == 0 ? 0 : 8 - x % 8;
  if (i > count) i = count;
  convert_narrower<V, ROW_BGRX32>(LAYOUT_INDEX1, i, destination, source_row, x, view);
  destination += 4 * i;
  const uint8_t* bytes = pixel_at(source_row, (x + i) / 8, 1);
  for (; count - i >= 8; i += 8, ++bytes) {
    const Vec byte = V::splat32(*bytes);
    for (int32_t part = 0; part < 8; part += lanes, destination += 4 * lanes) {
      const Vec bit = V::load(reinterpret_cast<const uint8_t*>(BITS.bit + part));
      const Vec set = V::equal32(byte & bit, bit);
      V::store(destination, zero_colour ^ (difference & set));
    }
  }
  convert_narrower<V, ROW_BGRX32>(LAYOUT_INDEX1, count - i, destination, source_row, x + i, view);
}

// The pixels the block loops of the table-free 8-bit functions leave: the
// table lookup gives the same pixels, and only the plain level has it.
inline void look_up_index8_tail(int32_t count, uint8_t* destination, const uint8_t* source_row,
                                int32_t x, const RowView* view) {
  g_plain_kernels.to_bgrx32[LAYOUT_INDEX8](count, destination, source_row, x, view);
}

// Levels of grey, 16 a load: each register of 32-bit pixels is a byte
// shuffle of the 16 levels (in every lane), each level put in the first
// three bytes of its pixel.
template <typename V>
SIMD_TARGET void grey8_to_bgrx32_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  constexpr int32_t pixels = V::BYTES / 4;  // a register of 32-bit pixels
  constexpr int32_t registers = 16 / pixels;
  Vec spread[registers];
  for (int32_t r = 0; r < registers; ++r) {
    alignas(32) int8_t order[V::BYTES];
    for (int32_t b = 0; b < V::BYTES; ++b) {
      order[b] = static_cast<int8_t>(b % 4 == 3 ? -1 : r * pixels + b / 4);
    }
    spread[r] = V::load(reinterpret_cast<const uint8_t*>(order));
  }
  const uint8_t* source = pixel_at(source_row, x, 1);
  int32_t i = 0;
  for (; count - i >= 16; i += 16, source += 16) {
    const Vec levels = V::each_lane(load16(source));
    for (int32_t r = 0; r < registers; ++r, destination += V::BYTES) {
      V::store(destination, V::shuffle8(levels, spread[r]));
    }
  }
  look_up_index8_tail(count - i, destination, source_row, x + i, view);
}

// The 16-byte shuffle tables of a palette of a colour cube and a grey ramp,
// read from its colour table. An index's high four bits h pick the part:
// 0 to 3 the cube, whose blue and green follow the low four bits l and red
// follows h; 4 and 5 the ramp, whose level is a part for l plus a part for
// h; above, black. Shuffling with the top bit of an index set gives 0,
// which keeps each part's bytes out of the other's pixels.
struct Cube8Tables {
  __m128i blue, green, red;  // of the cube: blue and green by l, red by h
  __m128i grey_low, grey_high;  // the ramp's level by l, plus one by h
  __m128i outside_cube, outside_ramp;  // by h: 0x80 where the part does not hold h
};

constexpr int32_t CUBE8_CUBE_ROWS = 4;  // values of h in the cube
constexpr int32_t CUBE8_RAMP_ROWS = 2;

inline uint8_t entry_byte(const uint32_t* colours, int32_t index, int32_t byte) {
  return static_cast<uint8_t>(colours[index] >> (8 * byte));
}

SIMD_TARGET inline Cube8Tables cube8_tables(const uint32_t* colours) {
  alignas(16) uint8_t bytes[7][16];
  constexpr int32_t ramp = 16 * CUBE8_CUBE_ROWS;  // its first index
  for (int32_t n = 0; n < 16; ++n) {
    const bool in_cube = n < CUBE8_CUBE_ROWS;
    const bool in_ramp = n >= CUBE8_CUBE_ROWS && n < CUBE8_CUBE_ROWS + CUBE8_RAMP_ROWS;
    bytes[0][n] = entry_byte(colours, n, 0);
    bytes[1][n] = entry_byte(colours, n, 1);
    bytes[2][n] = in_cube ? entry_byte(colours, 16 * n, 2) : 0;
    bytes[3][n] = entry_byte(colours, ramp + n, 0);
    bytes[4][n] = in_ramp ? static_cast<uint8_t>(entry_byte(colours, 16 * n, 0) -
                                                  entry_byte(colours, ramp, 0))
                          : 0;
    bytes[5][n] = in_cube ? 0 : 0x80;
    bytes[6][n] = in_ramp ? 0 : 0x80;
  }
  return {load16(bytes[0]), load16(bytes[1]), load16(bytes[2]), load16(bytes[3]),
          load16(bytes[4]), load16(bytes[5]), load16(bytes[6])};
}

template <typename V>
SIMD_TARGET void cube8_to_bgrx32_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  typedef typename V::Vec Vec;
  const Cube8Tables tables = cube8_tables(view->colours);
  const Vec blue = V::each_lane(tables.blue), green = V::each_lane(tables.green);
  const Vec red = V::each_lane(tables.red);
  const Vec grey_low = V::each_lane(tables.grey_low), grey_high = V::each_lane(tables.grey_high);
  const Vec outside_cube = V::each_lane(tables.outside_cube);
  const Vec outside_ramp = V::each_lane(tables.outside_ramp);
  const Vec nibble = V::splat8(15);
  const Vec zero = V::zero();
  constexpr int32_t block = V::BYTES;
  const uint8_t* source = pixel_at(source_row, x, 1);
  int32_t i = 0;
  for (; count - i >= block; i += block, source += block, destination += 4 * block) {
    const Vec index = V::load(source);
    const Vec low = index & nibble;
    const Vec high = V::shr16(index, 4) & nibble;
    const Vec cube_low = low | V::shuffle8(outside_cube, high);
    const Vec grey = V::add8(V::shuffle8(grey_low, low | V::shuffle8(outside_ramp, high)),
                             V::shuffle8(grey_high, high));
    const Vec blue_bytes = V::shuffle8(blue, cube_low) | grey;
    const Vec green_bytes = V::shuffle8(green, cube_low) | grey;
    store_byte_planes<V>(destination, blue_bytes, green_bytes, V::shuffle8(red, high) | grey,
                         zero);
  }
  look_up_index8_tail(count - i, destination, source_row, x + i, view);
}

// The tints of a register of words' worth of pixels: words[p] holds, for
// each pixel, the tint of separation 2p in its low byte and of 2p + 1 in its
// high byte (in the order tint_pixels_in_order puts right).
template <typename V>
SIMD_TARGET inline void transpose_tint_words(const uint8_t* source, typename V::Vec words[4]) {
  typedef typename V::Vec Vec;
  const Vec r0 = V::load(source);
  const Vec r1 = V::load(source + V::BYTES);
  const Vec r2 = V::load(source + 2 * V::BYTES);
  const Vec r3 = V::load(source + 3 * V::BYTES);
  const Vec a0 = V::unpack_low16(r0, r1);
  const Vec a1 = V::unpack_high16(r0, r1);
  const Vec a2 = V::unpack_low16(r2, r3);
  const Vec a3 = V::unpack_high16(r2, r3);
  const Vec b0 = V::unpack_low16(a0, a1);
  const Vec b1 = V::unpack_high16(a0, a1);
  const Vec b2 = V::unpack_low16(a2, a3);
  const Vec b3 = V::unpack_high16(a2, a3);
  words[0] = V::unpack_low64(b0, b2);
  words[1] = V::unpack_high64(b0, b2);
  words[2] = V::unpack_low64(b1, b3);
  words[3] = V::unpack_high64(b1, b3);
}

// The process inks of a block of pixels, 16-bit lanes: cyan, magenta,
// yellow, black.
template <typename V>
struct Inks {
  typename V::Vec ink[4];
};

// What one separation adds to each ink: tint x amount div 65535 is
// tint x m div 2^16 with the view's multiplier m of the amount, one multiply
// of words, except for a full amount, whose m = 65535 falls one short for
// every tint above 0: the tint limited to `full` (1 for a full amount,
// else 0) adds that one.
template <typename V>
struct SeparationInks {
  typename V::Vec multiplier[4];
  typename V::Vec full[4];
};

// Bits by separation, tested once a block: which separations add any ink,
// which of the process separations add their whole tint to their own ink
// and nothing else (a product there would be wasted), and which of the
// others have a full amount.
struct SeparationKinds {
  uint32_t adds;
  uint32_t own_ink_whole;
  uint32_t full;
};

inline bool adds_whole_tint_to_own_ink(const uint32_t amounts[4], int32_t j) {
  for (int32_t colour = 0; colour < 4; ++colour) {
    if (amounts[colour] != (colour == j ? 65535u : 0u)) return false;
  }
  return true;
}

template <typename V>
SIMD_TARGET inline SeparationKinds separation_kinds(const SeparationView& view,
                                                    SeparationInks<V> inks[SEPARATION_COUNT]) {
  SeparationKinds kinds = {0, 0, 0};
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    const uint32_t* amounts = view.amount[j];
    const uint32_t bit = 1u << j;
    for (int32_t colour = 0; colour < 4; ++colour) {
      const bool full = amounts[colour] == 65535;
      inks[j].multiplier[colour] = V::splat16(static_cast<int16_t>(view.multiplier[j][colour]));
      inks[j].full[colour] = V::splat16(full ? 1 : 0);
      if (amounts[colour]) kinds.adds |= bit;
      if (full) kinds.full |= bit;
    }
    if (j < 4 && adds_whole_tint_to_own_ink(amounts, j)) kinds.own_ink_whole |= bit;
  }
  kinds.full &= ~kinds.own_ink_whole;
  return kinds;
}

// 255 less the ink, the ink limited to 255: a subtraction that stops at 0.
template <typename V>
SIMD_TARGET inline typename V::Vec remaining(typename V::Vec ink, typename V::Vec limit) {
  return V::subs_u16(limit, ink);
}

// Adds to each ink the tint's product with its factor, or for a full
// amount the tint limited to its factor; written out ink by ink, as GCC
// keeps the inks of a loop over them in memory.
template <typename V, bool FULL>
SIMD_TARGET inline void add_to_each_ink(Inks<V>& inks, typename V::Vec tint,
                                        const typename V::Vec factors[4]) {
  typename V::Vec* ink = inks.ink;
  ink[0] = V::add16(ink[0], FULL ? V::min16(tint, factors[0]) : V::mulhi_u16(tint, factors[0]));
  ink[1] = V::add16(ink[1], FULL ? V::min16(tint, factors[1]) : V::mulhi_u16(tint, factors[1]));
  ink[2] = V::add16(ink[2], FULL ? V::min16(tint, factors[2]) : V::mulhi_u16(tint, factors[2]));
  ink[3] = V::add16(ink[3], FULL ? V::min16(tint, factors[3]) : V::mulhi_u16(tint, factors[3]));
}

// Adds what separation j's tints give to each ink.
template <typename V, int32_t j>
SIMD_TARGET inline void add_separation(Inks<V>& inks, typename V::Vec tint, SeparationKinds kinds,
                                       const SeparationInks<V>& adds) {
  const uint32_t bit = 1u << j;
  if (!(kinds.adds & bit)) return;
  if (j < 4 && kinds.own_ink_whole & bit) {
    inks.ink[j % 4] = V::add16(inks.ink[j % 4], tint);
    return;
  }
  add_to_each_ink<V, false>(inks, tint, adds.multiplier);
  if (kinds.full & bit) add_to_each_ink<V, true>(inks, tint, adds.full);
}

template <typename V>
SIMD_TARGET inline typename V::Vec mixed_channel(typename V::Vec ink, typename V::Vec white,
                                                 typename V::Vec limit) {
  return divide_by_255<V>(V::mullo16(remaining<V>(ink, limit), white));
}

// Blue, green and red values in the order of transpose_tint_words as 24- or
// 32-bit pixels.
template <typename V, int32_t DESTINATION>
SIMD_TARGET inline void store_tint_words(uint8_t* destination, typename V::Vec blue,
                                         typename V::Vec green, typename V::Vec red) {
  typedef typename V::Vec Vec;
  const Vec blue_green = blue | V::shl16(green, 8);
  const Vec first = V::tint_pixels_in_order(V::unpack_low16(blue_green, red));
  const Vec second = V::tint_pixels_in_order(V::unpack_high16(blue_green, red));
  if (DESTINATION == ROW_BGRX32) {
    V::store(destination, first);
    V::store(destination + V::BYTES, second);
  } else {
    const Vec drop = V::each_lane(fourth_bytes_dropped());
    V::store_bgr24_in_order(destination, V::shuffle8(first, drop), V::shuffle8(second, drop));
  }
}

template <typename V, int32_t DESTINATION>
SIMD_TARGET void separations64_to_bgr_row(int32_t count, uint8_t* destination,
                                          const uint8_t* source_row, int32_t x,
                                          const RowView* view) {
  typedef typename V::Vec Vec;
  SeparationInks<V> adds[SEPARATION_COUNT];
  const SeparationKinds kinds = separation_kinds<V>(view->separation, adds);
  const Vec zero = V::zero();
  const Vec limit = V::splat16(255);
  constexpr int32_t block = V::BYTES / 2;
  const uint8_t* source = pixel_at(source_row, x, SEPARATION_COUNT);
  int32_t i = 0;
  for (; count - i >= block + spare_pixels<V, DESTINATION>(); i += block,
       source += SEPARATION_COUNT * block, destination += block * pixel_bytes_of<DESTINATION>()) {
    Vec words[4];
    transpose_tint_words<V>(source, words);
    // Written out separation by separation, so that every tint and ink stays
    // in a register.
    Inks<V> inks = {{zero, zero, zero, zero}};
    add_separation<V, 0>(inks, words[0] & limit, kinds, adds[0]);
    add_separation<V, 1>(inks, V::shr16(words[0], 8), kinds, adds[1]);
    add_separation<V, 2>(inks, words[1] & limit, kinds, adds[2]);
    add_separation<V, 3>(inks, V::shr16(words[1], 8), kinds, adds[3]);
    add_separation<V, 4>(inks, words[2] & limit, kinds, adds[4]);
    add_separation<V, 5>(inks, V::shr16(words[2], 8), kinds, adds[5]);
    add_separation<V, 6>(inks, words[3] & limit, kinds, adds[6]);
    add_separation<V, 7>(inks, V::shr16(words[3], 8), kinds, adds[7]);
    const Vec white = remaining<V>(inks.ink[3], limit);
    store_tint_words<V, DESTINATION>(destination, mixed_channel<V>(inks.ink[2], white, limit),
                                     mixed_channel<V>(inks.ink[1], white, limit),
                                     mixed_channel<V>(inks.ink[0], white, limit));
  }
  convert_narrower<V, DESTINATION>(LAYOUT_SEPARATIONS64, count - i, destination, source_row, x + i,
                                   view);
}

// The width-generic function of each layout into DESTINATION rows.
template <typename V, int32_t DESTINATION>
struct WidthGenericConversion {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    constexpr bool to_bgrx32 = DESTINATION == ROW_BGRX32;
    if constexpr (layout.holds == PIXEL_RGB16) return rgb16_to_bgr_row<V, DESTINATION, SOURCE>;
    if constexpr (layout.holds == PIXEL_INK_BYTES) {
      return layout.planes == PROCESS_PLANES ? cmyk32_to_bgr_row<V, DESTINATION>
                                             : separations64_to_bgr_row<V, DESTINATION>;
    }
    if constexpr (to_bgrx32 && layout.holds == PIXEL_RGB_BYTES) return rgb_to_bgrx32_row<V, SOURCE>;
    if constexpr (to_bgrx32 && layout.holds == PIXEL_INK_BITS) return cmyk4_to_bgrx32_row<V>;
    if constexpr (to_bgrx32 && layout.holds == PIXEL_INDEX && layout.bits == 1) {
      return index1_to_bgrx32_row<V>;
    }
    if constexpr (to_bgrx32 && layout.holds == PIXEL_INDEX && layout.bits == 4) {
      return index4_to_bgrx32_row<V>;
    }
    return nullptr;
  }
};

// The conversions above in their places of a level's table; a level adds
// its own functions to it.
template <typename V>
constexpr void put_width_generic_conversions(ConvertKernels* kernels) {
  put_by_layout<WidthGenericConversion<V, ROW_BGR24>>(kernels->to_bgr24);
  put_by_layout<WidthGenericConversion<V, ROW_BGRX32>>(kernels->to_bgrx32);
  kernels->to_bgrx32[KERNEL_GREY8] = grey8_to_bgrx32_row<V>;
  kernels->to_bgrx32[KERNEL_CUBE8] = cube8_to_bgrx32_row<V>;
}

}  // namespace
