/*
 * Finds what a format word means in one table and hands the caller a copy of the matching row's
 * description. Rows of the same kind and depth stand from specific to general: one with a further
 * mask of 0 takes whatever the rows above it left, so it must stay last in its group. No row tests
 * FMT_BOTTOM_ROW_FIRST, so the row direction never changes the description. In the other
 * direction, format_for_screen_depth builds words that this table accepts.
 */
#include "image/format_word.h"

namespace {

// One row per supported combination; the first row whose kind, depth and
// further fields match describes the word.
struct FormatRow {
  uint32_t kind;
  // For RGB, CMYK and separations this counts the bits of one component, not of a pixel: CMYK at
  // FMT_DEPTH_1 has 4 source bits, RGB at FMT_DEPTH_8 has 24 or 32.
  uint32_t depth;
  uint32_t further_mask;
  // Must have no bit outside further_mask, or the row can never match.
  uint32_t further_value;
  FormatInfo info;
};

constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t RGB_FIELDS = FMT_LOW_BYTE_FIRST | FMT_EXTRA_MASK;
// The 5-6-5 flag is tested for native 16-bit words only; in other words it is ignored.
constexpr uint32_t RGB16_FIELDS = FMT_LOW_BYTE_FIRST | FMT_RGB565;
// Painting and clipboard are set apart because they can differ: low-byte-first 16-bit rows are
// painted unchanged but copied as 24 bits.
constexpr bool DIRECT = true;
constexpr bool CONVERTED = false;

// Columns of the description: source bits, biBitCount, biClrUsed, painting,
// clipboard, row layout, palette rule, masks, clipboard bits, separations.
constexpr FormatRow FORMAT_TABLE[] = {
    {FMT_NATIVE, FMT_DEPTH_1, 0, 0,
     {1, 1, 2, DIRECT, DIRECT, LAYOUT_INDEX1, PALETTE_NATIVE1, MASKS_NONE, 1, SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_4, 0, 0,
     {4, 4, 16, DIRECT, DIRECT, LAYOUT_INDEX4, PALETTE_NATIVE4, MASKS_NONE, 4, SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_8, 0, 0,
     {8, 8, 96, DIRECT, DIRECT, LAYOUT_INDEX8, PALETTE_NATIVE8, MASKS_NONE, 8, SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_16, RGB16_FIELDS, LOW | FMT_RGB565,
     {16, 16, 0, DIRECT, CONVERTED, LAYOUT_RGB16_LOW_FIRST, PALETTE_NONE, MASKS_RGB565, 24,
      SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_16, RGB16_FIELDS, LOW,
     {16, 16, 0, DIRECT, CONVERTED, LAYOUT_XRGB16_LOW_FIRST, PALETTE_NONE, MASKS_XRGB1555, 24,
      SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_16, RGB16_FIELDS, FMT_RGB565,
     {16, 24, 0, CONVERTED, CONVERTED, LAYOUT_RGB16_HIGH_FIRST, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_NATIVE, FMT_DEPTH_16, 0, 0,
     {16, 24, 0, CONVERTED, CONVERTED, LAYOUT_XRGB16_HIGH_FIRST, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_GRAY, FMT_DEPTH_1, 0, 0,
     {1, 1, 2, DIRECT, DIRECT, LAYOUT_INDEX1, PALETTE_GREY, MASKS_NONE, 1, SEPARATIONS_NONE}},
    {FMT_GRAY, FMT_DEPTH_4, 0, 0,
     {4, 4, 16, DIRECT, DIRECT, LAYOUT_INDEX4, PALETTE_GREY, MASKS_NONE, 4, SEPARATIONS_NONE}},
    {FMT_GRAY, FMT_DEPTH_8, 0, 0,
     {8, 8, 256, DIRECT, DIRECT, LAYOUT_INDEX8, PALETTE_GREY, MASKS_NONE, 8, SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, LOW | FMT_EXTRA_NONE,
     {24, 24, 0, DIRECT, DIRECT, LAYOUT_BGR24, PALETTE_NONE, MASKS_NONE, 24, SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, LOW | FMT_FILLER_LAST,
     {32, 32, 0, DIRECT, CONVERTED, LAYOUT_BGRX32, PALETTE_NONE, MASKS_XRGB8888, 24,
      SEPARATIONS_NONE}},
    // Converted RGB: four bytes a pixel when an extra byte is named, else three.
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, LOW | FMT_EXTRA_FIRST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_XBGR32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, FMT_EXTRA_FIRST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_XRGB32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, LOW | FMT_FILLER_FIRST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_XBGR32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, FMT_FILLER_FIRST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_XRGB32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, LOW | FMT_EXTRA_LAST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_BGRX32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, FMT_EXTRA_LAST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_RGBX32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, RGB_FIELDS, FMT_FILLER_LAST,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_RGBX32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, LOW, LOW,
     {24, 24, 0, CONVERTED, CONVERTED, LAYOUT_BGR24, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_RGB, FMT_DEPTH_8, 0, 0,
     {24, 24, 0, CONVERTED, CONVERTED, LAYOUT_RGB24, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_NONE}},
    {FMT_CMYK, FMT_DEPTH_8, 0, 0,
     {32, 24, 0, CONVERTED, CONVERTED, LAYOUT_CMYK32, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_PROCESS}},
    {FMT_CMYK, FMT_DEPTH_1, 0, 0,
     {4, 24, 0, CONVERTED, CONVERTED, LAYOUT_CMYK4, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_PROCESS}},
    {FMT_SEPARATION, FMT_DEPTH_8, 0, 0,
     {64, 24, 0, CONVERTED, CONVERTED, LAYOUT_SEPARATIONS64, PALETTE_NONE, MASKS_NONE, 24,
      SEPARATIONS_ANNOUNCED}},
};

}  // namespace

// On -1 *info is left unwritten, so callers must check the result before reading it.
int32_t format_describe(uint32_t format, FormatInfo* info) {
  // The whole field is compared, not single bits, so a word with two kinds set, such as FMT_NATIVE
  // | FMT_RGB, matches no row and is refused.
  const uint32_t kind = format & FMT_COLOR_MASK;
  const uint32_t depth = format & FMT_DEPTH_MASK;
  for (const FormatRow& row : FORMAT_TABLE) {
    if (row.kind == kind && row.depth == depth &&
        (format & row.further_mask) == row.further_value) {
      *info = row.info;
      return 0;
    }
  }
  return -1;
}

bool format_has_separations(uint32_t format) {
  FormatInfo info;
  // The order of the tests matters: info holds nothing until format_describe has returned 0. A
  // refused word counts as having no separations.
  return format_describe(format, &info) == 0 && info.separations != SEPARATIONS_NONE;
}

// Also gives -1 for a negative width or a bit count below 1; a width of 0 gives 0. The result has
// no padding to the four-byte boundary that DIB rows need.
int64_t format_row_bytes(int32_t width, int32_t bits) {
  if (width < 0 || bits <= 0) return -1;
  // Widened before multiplying, so the product cannot overflow. Adding 7 rounds up: 10 pixels at 1
  // bit give 17 / 8 = 2 bytes.
  const int64_t bytes = (static_cast<int64_t>(width) * bits + 7) / 8;
  return bytes > INT32_MAX ? -1 : bytes;
}

uint32_t format_for_screen_depth(int32_t depth_bits) {
  if (depth_bits == 32) return FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  // Must come before the test for more than 8 bits, which would turn 16 into RGB. With neither
  // FMT_LOW_BYTE_FIRST nor FMT_RGB565 set, the word falls to the last native 16-bit row: 5-5-5,
  // high byte first, converted for painting.
  if (depth_bits == 16) return FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
  // Takes the other depths above 8, such as 15 and 24.
  if (depth_bits > 8) return FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits == 8) return FMT_NATIVE | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
  if (depth_bits >= 4) return FMT_NATIVE | FMT_DEPTH_4 | FMT_BOTTOM_ROW_FIRST;
  // Whatever is below 4, 0 and negative depths included, gets the 1-bit format.
  return FMT_NATIVE | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST;
}
