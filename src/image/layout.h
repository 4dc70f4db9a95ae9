// How the pixels of a row lie in the interpreter's bitmap: one table row a
// layout, saying where a pixel is and where its channels or inks lie in
// it. The row functions, the reduction and the readout find pixels by it;
// the format table (format_word.h) names the layout of each format. Shared
// by the program and by the project's stand-in library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// The layouts, in the order of the table and of the row functions' tables.
// Bytes are named first to last; a 16-bit pixel is read as a word of either
// byte order. In every name the digit is bits per pixel.
enum : int32_t {
  LAYOUT_XRGB16_HIGH_FIRST,  // 5-5-5 fields, the top bit unused
  LAYOUT_XRGB16_LOW_FIRST,
  LAYOUT_RGB16_HIGH_FIRST,   // 5-6-5 fields
  LAYOUT_RGB16_LOW_FIRST,
  LAYOUT_RGB24,              // red, green, blue
  LAYOUT_BGR24,
  LAYOUT_XRGB32,             // an extra byte, then red, green, blue
  LAYOUT_XBGR32,
  LAYOUT_RGBX32,             // red, green, blue, then an extra byte
  LAYOUT_BGRX32,
  LAYOUT_CMYK32,             // cyan, magenta, yellow, black
  LAYOUT_CMYK4,              // a bit an ink, two pixels a byte
  LAYOUT_SEPARATIONS64,      // one tint byte for each of the eight separations
  LAYOUT_INDEX1,             // eight pixels a byte
  LAYOUT_INDEX4,             // two pixels a byte
  LAYOUT_INDEX8,
  LAYOUT_COUNT,
};

// What a pixel of a layout holds.
enum : int32_t {
  PIXEL_RGB16,      // a 16-bit word of red, green and blue fields, blue lowest
  PIXEL_RGB_BYTES,  // a byte each of red, green and blue, and perhaps an extra byte
  PIXEL_INK_BYTES,  // a tint byte a plane, in plane order
  PIXEL_INK_BITS,   // a bit a plane: the plane's ink at full tint or none
  PIXEL_INDEX,      // an index into the format's palette
};

// The ink planes: the four process inks (cyan, magenta, yellow, black), or
// the eight separations of the separation format.
enum : int32_t {
  PROCESS_PLANES = 4,
  SEPARATION_PLANES = 8,
};

// The bytes of red, green and blue within a pixel of RGB bytes; of four
// bytes, the one that is none of them is the extra byte.
struct RgbBytes {
  int32_t red;
  int32_t green;
  int32_t blue;
};

constexpr RgbBytes NO_RGB_BYTES = {-1, -1, -1};

// A 16-bit pixel's byte order, and its fields: 5-6-5, or 5-5-5 with the top
// bit unused.
struct Word16 {
  bool low_byte_first;
  bool rgb565;
};

constexpr bool HIGH_BYTE_FIRST = false;
constexpr bool LOW_BYTE_FIRST = true;
constexpr bool FIELDS_555 = false;
constexpr bool FIELDS_565 = true;
constexpr Word16 NO_WORD = {HIGH_BYTE_FIRST, FIELDS_555};

struct LayoutInfo {
  int32_t bits;    // bits per pixel
  int32_t bytes;   // bytes per pixel; 0 where several pixels share a byte
  int32_t holds;   // PIXEL_*
  RgbBytes rgb;    // PIXEL_RGB_BYTES only
  Word16 word;     // PIXEL_RGB16 only
  int32_t planes;  // the ink layouts' planes, else 0
};

// Columns: bits, bytes, what a pixel holds, the RGB bytes, the 16-bit word,
// the ink planes.
inline constexpr LayoutInfo LAYOUT_TABLE[LAYOUT_COUNT] = {
    {16, 2, PIXEL_RGB16, NO_RGB_BYTES, {HIGH_BYTE_FIRST, FIELDS_555}, 0},  // XRGB16_HIGH_FIRST
    {16, 2, PIXEL_RGB16, NO_RGB_BYTES, {LOW_BYTE_FIRST, FIELDS_555}, 0},  // XRGB16_LOW_FIRST
    {16, 2, PIXEL_RGB16, NO_RGB_BYTES, {HIGH_BYTE_FIRST, FIELDS_565}, 0},  // RGB16_HIGH_FIRST
    {16, 2, PIXEL_RGB16, NO_RGB_BYTES, {LOW_BYTE_FIRST, FIELDS_565}, 0},  // RGB16_LOW_FIRST
    {24, 3, PIXEL_RGB_BYTES, {0, 1, 2}, NO_WORD, 0},  // RGB24
    {24, 3, PIXEL_RGB_BYTES, {2, 1, 0}, NO_WORD, 0},  // BGR24
    {32, 4, PIXEL_RGB_BYTES, {1, 2, 3}, NO_WORD, 0},  // XRGB32
    {32, 4, PIXEL_RGB_BYTES, {3, 2, 1}, NO_WORD, 0},  // XBGR32
    {32, 4, PIXEL_RGB_BYTES, {0, 1, 2}, NO_WORD, 0},  // RGBX32
    {32, 4, PIXEL_RGB_BYTES, {2, 1, 0}, NO_WORD, 0},  // BGRX32
    {32, 4, PIXEL_INK_BYTES, NO_RGB_BYTES, NO_WORD, PROCESS_PLANES},  // CMYK32
    {4, 0, PIXEL_INK_BITS, NO_RGB_BYTES, NO_WORD, PROCESS_PLANES},  // CMYK4
    {64, 8, PIXEL_INK_BYTES, NO_RGB_BYTES, NO_WORD, SEPARATION_PLANES},  // SEPARATIONS64
    {1, 0, PIXEL_INDEX, NO_RGB_BYTES, NO_WORD, 0},  // INDEX1
    {4, 0, PIXEL_INDEX, NO_RGB_BYTES, NO_WORD, 0},  // INDEX4
    {8, 1, PIXEL_INDEX, NO_RGB_BYTES, NO_WORD, 0},  // INDEX8
};

constexpr const LayoutInfo& layout_info(int32_t layout) { return LAYOUT_TABLE[layout]; }

// The layouts whose pixels are red, green and blue bytes, three or four a
// pixel: those a reduction reads in place and a byte shuffle reorders.
constexpr bool layout_has_rgb_bytes(int32_t layout) {
  return layout_info(layout).holds == PIXEL_RGB_BYTES;
}

// Where several pixels share a byte (1 and 4 bits), the first pixel of the
// byte is in its highest bits: pixel `position` of a byte (counted from 0)
// is the byte shifted right by this.
constexpr int32_t packed_pixel_shift(int32_t bits, int32_t position) {
  return (8 / bits - 1 - position) * bits;
}

// The value of pixel `x` of a row of `bits`-bit pixels sharing bytes; for
// 8 bits, of a byte each.
// (Unsigned, as x is never negative: its quotient and remainder then need
// no correction for a sign.)
inline uint32_t packed_pixel_at(const uint8_t* row, int32_t x, int32_t bits) {
  const uint32_t column = static_cast<uint32_t>(x);
  const uint32_t per_byte = 8u / static_cast<uint32_t>(bits);
  const int32_t position = static_cast<int32_t>(column % per_byte);
  return row[column / per_byte] >> packed_pixel_shift(bits, position) & ((1u << bits) - 1);
}

// Of the four bits of a PIXEL_INK_BITS pixel, plane 0 (cyan) is the highest,
// then magenta, yellow and black.
constexpr uint32_t ink_bit_of_plane(int32_t plane) {
  return 1u << (PROCESS_PLANES - 1 - plane);
}

// Entry L of a table of functions by layout, for every layout L, becomes
// Choose's function of the layout, `Choose::template of<L>()`, unless that
// is null: the kernel tables are filled from this table, each Choose
// picking its function by what the layout's pixels hold, at compile time.
template <typename Function>
constexpr void put_if_any(Function* entry, Function function) {
  if (function) *entry = function;
}

template <typename Choose, typename Function, std::size_t... LAYOUTS>
constexpr void put_by_layout(Function* functions, std::index_sequence<LAYOUTS...>) {
  (put_if_any(&functions[LAYOUTS], Choose::template of<static_cast<int32_t>(LAYOUTS)>()), ...);
}

template <typename Choose, typename Function>
constexpr void put_by_layout(Function* functions) {
  put_by_layout<Choose>(functions, std::make_index_sequence<LAYOUT_COUNT>());
}
