// The display format word: how the interpreter lays out the pixels of a
// display bitmap, and which layouts the program can show and copy.
// Shared by the program and by the project's stand-in library.
#pragma once

#include <cstdint>

#include "image/layout.h"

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

// The rule that gives the colours of a palette format (image/palette.h).
enum : int32_t {
  PALETTE_NONE,
  PALETTE_NATIVE1,  // the screen palettes of 1, 4 and 8 bits
  PALETTE_NATIVE4,
  PALETTE_NATIVE8,
  PALETTE_GREY,     // even steps from black to white
  PALETTE_RULE_COUNT,
};

// The most entries a palette has.
enum : int32_t { FORMAT_MOST_COLOURS = 256 };

// Which separations a format shows, each with a menu item of its own.
enum : int32_t {
  SEPARATIONS_NONE,
  SEPARATIONS_PROCESS,      // the four process inks, named at set-up
  SEPARATIONS_ANNOUNCED,    // those the interpreter's separation calls name
};

// Red, green and blue masks of a direct 16- or 32-bit DIB (BI_BITFIELDS);
// all 0 for a DIB without masks.
struct DibMasks {
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};

constexpr DibMasks MASKS_NONE = {0, 0, 0};
constexpr DibMasks MASKS_XRGB1555 = {0x7C00, 0x03E0, 0x001F};
constexpr DibMasks MASKS_RGB565 = {0xF800, 0x07E0, 0x001F};
constexpr DibMasks MASKS_XRGB8888 = {0x00FF0000, 0x0000FF00, 0x000000FF};

// One supported combination of the format word: everything that every part
// reading the bitmap needs to know of it.
struct FormatInfo {
  int32_t source_bits;      // bits per pixel in the interpreter's rows
  int32_t bit_count;        // biBitCount given to GDI
  int32_t color_count;      // biClrUsed: palette size, 0 without a palette
  bool paint_direct;        // rows go to the screen unchanged
  bool clipboard_direct;    // rows go to the clipboard unchanged
  int32_t layout;           // how the row functions read a pixel (LAYOUT_*)
  int32_t palette;          // how its palette's colours are made (PALETTE_*)
  DibMasks masks;           // of the rows painted directly, where they need masks
  int32_t clipboard_bits;   // biBitCount of the clipboard's DIB
  int32_t separations;      // which separations it shows (SEPARATIONS_*)
};

// Describes a format word; returns 0, or -1 when the program refuses it.
int32_t format_describe(uint32_t format, FormatInfo* info);

// True for the CMYK and separation formats: pages of inks, shown separation
// by separation.
bool format_has_separations(uint32_t format);

// Bytes that one row of `width` pixels occupies at `bits` bits per pixel,
// rounded up to whole bytes; -1 when the count does not fit 32 bits.
int64_t format_row_bytes(int32_t width, int32_t bits);

// The format word the program requests for a screen of `depth_bits` colour
// bits (planes times bits per pixel).
uint32_t format_for_screen_depth(int32_t depth_bits);
