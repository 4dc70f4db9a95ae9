// The display format word: how the interpreter lays out the pixels of a
// display bitmap, and which layouts the program can show and copy.
// Shared by the program and by the project's stand-in library.
#pragma once

#include <cstdint>

enum : uint32_t {
  FMT_COLOR_MASK = 0x0008000F,
  FMT_NATIVE = 0x1,
  FMT_GRAY = 0x2,
  FMT_RGB = 0x4,
  FMT_CMYK = 0x8,
  FMT_SEPARATION = 0x80000,

  FMT_EXTRA_MASK = 0x000000F0,
  FMT_EXTRA_NONE = 0x0,
  FMT_EXTRA_FIRST = 0x10,
  FMT_EXTRA_LAST = 0x20,
  FMT_FILLER_FIRST = 0x40,
  FMT_FILLER_LAST = 0x80,

  FMT_DEPTH_MASK = 0x0000FF00,
  FMT_DEPTH_1 = 0x100,
  FMT_DEPTH_4 = 0x400,
  FMT_DEPTH_8 = 0x800,
  FMT_DEPTH_16 = 0x2000,

  FMT_LOW_BYTE_FIRST = 0x00010000,
  FMT_BOTTOM_ROW_FIRST = 0x00020000,
  FMT_RGB565 = 0x00040000,
};

// In FMT_CMYK at depth 1 two pixels share a byte: the first pixel of the pair
// is in the high four bits, as in a 4-bit DIB; within a pixel's four bits
// cyan is the highest bit, then magenta, yellow and black.
enum : uint32_t {
  CMYK1_FIRST_PIXEL_SHIFT = 4,
  CMYK1_SECOND_PIXEL_SHIFT = 0,
};

// One supported combination of the format word, as every part that reads the
// bitmap needs it.
struct FormatInfo {
  int32_t source_bits;      // bits per pixel in the interpreter's rows
  int32_t bit_count;        // biBitCount given to GDI
  int32_t color_count;      // biClrUsed: palette size, 0 without a palette
  bool paint_direct;        // rows go to the screen unchanged
  bool clipboard_direct;    // rows go to the clipboard unchanged
};

// Describes a format word; returns 0, or -1 when the program refuses it.
int32_t format_describe(uint32_t format, FormatInfo* info);

// Bytes that one row of `width` pixels occupies at `bits` bits per pixel,
// rounded up to whole bytes; -1 when the count does not fit 32 bits.
int64_t format_row_bytes(int32_t width, int32_t bits);

// The format word the program requests for a screen of `depth_bits` colour
// bits (planes times bits per pixel).
uint32_t format_for_screen_depth(int32_t depth_bits);
