// Conversion of rows of the interpreter's bitmap into rows that GDI takes as
// they are: 24-bit BGR (blue, green, red a pixel) for the clipboard, and
// 32-bit BGRX (blue, green, red, then a fourth byte) for painting on a screen
// without a palette. A converter is chosen once for a page and a
// destination, then converts any run of columns of any row with one call.
#pragma once

#include <cstdint>
#include <cstring>

#include "image/display_image.h"
#include "image/page.h"

// The destinations, by their bits per pixel.
enum : int32_t {
  ROW_BGR24 = 24,
  ROW_BGRX32 = 32,
};

// The fourth byte of every 32-bit pixel the converters make. GDI ignores it
// in a 32-bit DIB without masks; a fixed value keeps rows comparable byte for
// byte. The colour tables of the index formats hold it too.
constexpr uint8_t BGRX32_FOURTH_BYTE = 0;

// A 32-bit pixel as the row functions store it and the colour tables of the
// index formats hold it: its four bytes in memory order.
inline uint32_t bgrx32_entry(uint8_t red, uint8_t green, uint8_t blue) {
  const uint8_t bytes[4] = {blue, green, red, BGRX32_FOURTH_BYTE};
  uint32_t entry;
  memcpy(&entry, bytes, sizeof entry);
  return entry;
}

// What the four process separations of a CMYK row show.
struct CmykView {
  uint8_t keep[4];  // 0xFF for a visible colorant, 0 for a hidden one: c, m, y, k
  bool grey;        // the single visible colorant is shown as black ink
  // The BGRX pixel that each four-bit value of a 1-bit CMYK row shows.
  uint32_t nibble_colours[16];
};

// The colorants of a separation row that contribute.
struct SeparationView {
  int32_t active_count;
  int32_t active[SEPARATION_COUNT];  // indices of the used and visible entries
  // What entry j adds to cyan, magenta, yellow and black: the ink of colour c
  // is the sum over active entries j of tint_j x amount[j][c] div 65535,
  // limited to 255. 0 for an entry that is not active; the grey view puts its
  // one active entry's tint on black whole, with amount 65535.
  uint32_t amount[SEPARATION_COUNT][4];
  // For each amount, the m for which tint x m div 65536 equals
  // tint x amount div 65535 for every tint 0 to 255, one 16-bit multiply for
  // the SIMD levels; a full amount's m, 65535, is one short for every tint
  // above 0.
  uint16_t multiplier[SEPARATION_COUNT][4];
};

// What the ink-limit highlight reads of an ink format's pixels: a pixel is
// over the limit when the sum of its counted tints is at least `threshold`.
// Every process ink counts, and every used entry of a separation row,
// whether it is shown or not: the press prints them all.
struct InkView {
  uint8_t counted[SEPARATION_COUNT];  // separation rows: 0xFF for a used entry, else 0
  uint32_t threshold;
  uint32_t warning;  // the BGRX pixel of the INK_WARNING colour
};

// Everything a row function reads besides the rows, fixed for a paint or a copy.
struct RowView {
  CmykView cmyk;
  SeparationView separation;
  const uint32_t* colours;  // index formats: the BGRX pixel of each index
  InkView ink;              // the highlight's only
};

// Converts `count` pixels (0 or more) from column `x` of `source_row` into
// `destination`, writing exactly 3 or 4 bytes a pixel.
typedef void (*RowFunction)(int32_t count, uint8_t* destination, const uint8_t* source_row,
                            int32_t x, const RowView* view);

struct RowConverter {
  RowFunction function;  // null when the format has no conversion to the destination
  RowView view;
};

// The converter of the page's format word, separation table and grey view
// into `destination_bits` (ROW_BGR24 or ROW_BGRX32) rows, with the row
// functions of `level` (CONVERT_*; where a level has no function for the
// format, the nearest level below it that has one). The 1-, 4- and 8-bit
// grey and palette formats read the page's BGRX palette, which must outlive
// the converter; they have no converter without one. The page's separation
// table is copied: a later change to it needs a new converter.
RowConverter row_converter_choose(const Page& page, int32_t destination_bits, int32_t level);

inline void row_convert(const RowConverter& converter, uint8_t* destination,
                        const uint8_t* source_row, int32_t x, int32_t count) {
  converter.function(count, destination, source_row, x, &converter.view);
}

// INK_WARNING, the colour of a page pixel over the ink limit: a vivid spring
// green, halfway between the process greens and cyans that pictures hold as
// flat colours (the inks give it as full cyan with half yellow), and bright
// against the dark, heavily inked areas it marks.
constexpr uint8_t INK_WARNING_RED = 0;
constexpr uint8_t INK_WARNING_GREEN = 255;
constexpr uint8_t INK_WARNING_BLUE = 128;

// The ink-limit highlight of a record's rows: a row function that paints the
// pixels over the limit in a row that the record's converter made of the
// same columns, and leaves the others as they are.
struct InkHighlighter {
  RowConverter marks;  // a null function marks nothing
  // The marks make the whole highlighted row themselves (1-bit CMYK, from
  // its sixteen colours with the warning colour among them), so that the
  // conversion before them is spared.
  bool makes_whole_row;
};

// The highlight of the page's rows in `destination_bits` (ROW_BGR24 or
// ROW_BGRX32) rows at `limit_percent`, with the functions of `level`; it
// marks nothing for a format without inks. The page's table is copied, as
// for a converter.
InkHighlighter ink_highlighter_choose(const Page& page, int32_t destination_bits,
                                      int32_t limit_percent, int32_t level);

// The converter's row of the columns, with the highlighter's marks; without
// marks, the converter's row alone, at the cost of a test a row.
inline void row_convert_highlighted(const RowConverter& converter,
                                    const InkHighlighter& highlighter, uint8_t* destination,
                                    const uint8_t* source_row, int32_t x, int32_t count) {
  if (!highlighter.makes_whole_row) row_convert(converter, destination, source_row, x, count);
  if (highlighter.marks.function) row_convert(highlighter.marks, destination, source_row, x, count);
}

// Converts the whole source row of the page's width into a 24-bit row with
// the functions of `level`; writes nothing for a format that has no such
// conversion.
void page_convert_row(const Page& page, uint8_t* destination, const uint8_t* source, int32_t level);

// Which row functions run: the plain loops, or faster ones using processor
// extensions. Each choice of row functions names its level; the program
// takes the best level the processor supports, and tests and benchmarks
// name each level they compare.
enum : int32_t {
  CONVERT_PLAIN = 0,
  CONVERT_SSSE3 = 1,
  CONVERT_AVX2 = 2,
  CONVERT_LEVEL_COUNT = 3,
};

int32_t convert_best_level();
// `level`, limited to those from CONVERT_PLAIN to the best the processor
// supports.
int32_t convert_runnable_level(int32_t level);
