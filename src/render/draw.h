// The decisions of painting that need no device context, for a page that
// has rows to show: which rows go to GDI (the interpreter's own, or rows made
// in a buffer), how many rows one SetDIBitsToDevice call takes, the bitmap
// description GDI is given and where each band lies in the page's rows.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/convert_row.h"
#include "render/scale_row.h"

enum : int32_t {
  DRAW_BAND_BYTES = 2000000,
  // A band of converted 32-bit rows holds about DRAW_CACHED_BAND_BYTES, so
  // that it is still in the processor's nearest caches when GDI reads it,
  // while the page's rows and GDI's target stream through the others (bands
  // of 8 rows of a screen's width paint a page faster than bands of 16 to 64
  // rows: the calls they add cost less), from DRAW_FEWEST_BAND_ROWS to
  // DRAW_MOST_BAND_ROWS rows, and never more than DRAW_BAND_BUFFER_LIMIT:
  // the heap maps a larger block afresh for each allocation, and touching
  // its new pages costs more than converting them.
  DRAW_CACHED_BAND_BYTES = 61440,
  DRAW_FEWEST_BAND_ROWS = 8,
  DRAW_MOST_BAND_ROWS = 128,
  DRAW_BAND_BUFFER_LIMIT = 491520,
  DRAW_MAX_COLOURS = FORMAT_MOST_COLOURS,
  // Colour uses as SetDIBitsToDevice takes them.
  DRAW_RGB_COLOURS = 0,  // DIB_RGB_COLORS
  DRAW_PAL_COLOURS = 1,  // DIB_PAL_COLORS
};

// The highlight a paint marks its converted rows with: the ink limit in
// percent of full tint that a pixel's total ink must go over to be marked
// (INK_LIMIT_LOWEST or more), or DRAW_NO_HIGHLIGHT for none.
enum : int32_t { DRAW_NO_HIGHLIGHT = 0 };

// What the screen takes best. GDI brings whatever it is given into the
// screen's own pixel format, and does that far more slowly than the row
// functions do; a screen without a palette holds 32-bit pixels (Windows'
// desktop surface always does), so every format is painted as 32-bit rows
// there. A palette screen takes the palette formats as palette indices.
enum DrawScreen : int32_t {
  DRAW_SCREEN_PALETTE,  // the bitmap's own rows, 24-bit rows for the others
  DRAW_SCREEN_BGRX,     // 32-bit BGRX rows for every format
};

enum DrawMode : int32_t {
  DRAW_NOTHING,     // nothing to show: paint no pixel
  DRAW_DIRECT,      // bands straight from the interpreter's rows
  DRAW_COPIED,      // rows shorter than a DIB row, copied one by one into the row buffer
  DRAW_CONVERTED,   // rows converted one by one into 24-bit rows in the row buffer
  DRAW_BGRX_BANDS,  // the drawn columns of a band of rows converted into 32-bit rows
};

// A BITMAPINFO with room for the largest colour part.
struct DrawBitmapInfo {
  DibHeader header;
  union {
    uint16_t palette_indices[DRAW_MAX_COLOURS];
    uint32_t masks[3];  // red, green, blue
  } colours;
};

// What the window's view adds to a paint of a page: the highlight's ink
// limit (or DRAW_NO_HIGHLIGHT), and the level of the row functions that make
// the paint's rows (CONVERT_*).
struct DrawView {
  int32_t ink_limit;
  int32_t level;
};

struct DrawPlan {
  DrawMode mode;
  int32_t band_rows;     // rows per SetDIBitsToDevice call
  int32_t buffer_bytes;  // size of the row or band buffer, 0 when none is needed
  int32_t copy_bytes;    // bytes of each interpreter row that DRAW_COPIED copies
  RowConverter converter;  // of the converted modes, chosen once a paint
  InkHighlighter highlighter;  // of the converted modes: the ink-limit highlight, if it is on
  int32_t first_column;    // DRAW_BGRX_BANDS: the first drawn column of the bitmap
  int32_t column_count;    // DRAW_BGRX_BANDS: the drawn columns, the width of a band row
  int64_t drawn_offset;    // DRAW_BGRX_BANDS: the bytes of an interpreter row that hold
  int64_t drawn_bytes;     //   the drawn columns
  bool worth_workers;      // DRAW_BGRX_BANDS: the bands are worth making on worker threads
  int32_t gdi_column;      // the column of the rows handed to GDI that it starts at
  DrawBitmapInfo bitmap;   // the rows handed to GDI, for a band of band_rows rows
  int32_t colour_use;      // for SetDIBitsToDevice
};

// The plan for painting the `width` x `height` pixels from column `src_x`
// of the page (a block within it) on `screen`, as `view` shows it; an empty
// block plans nothing.
DrawPlan draw_plan(const Page& page, const DrawView& view, DrawScreen screen, int32_t src_x,
                   int32_t width, int32_t height);

// The ink-limit highlight of the page's converted rows of
// `destination_bits` at the view's limit; without a function for
// DRAW_NO_HIGHLIGHT.
InkHighlighter draw_highlighter(const Page& page, const DrawView& view, int32_t destination_bits);

// Describes a band of `rows` rows of the page; returns the colour use for
// SetDIBitsToDevice.
int32_t draw_describe(const Page& page, int32_t rows, DrawBitmapInfo* info);

// Describes a band of `rows` 32-bit BGRX rows `width` pixels wide, the
// bottom row first (or, for a negative count, the top row first); returns
// the colour use for SetDIBitsToDevice.
int32_t draw_describe_bgrx(int32_t width, int32_t rows, DrawBitmapInfo* info);

// Band `band` of a block of `height` rows painted by `plan`: its first row,
// counted from the block's top, and its rows; the last band may be short.
struct DrawBand {
  int32_t top;
  int32_t rows;
};

int32_t draw_band_count(const DrawPlan& plan, int32_t height);
DrawBand draw_band_of(const DrawPlan& plan, int32_t height, int32_t band);

// The rows GDI is given for the band of page rows `top` to
// `top + rows - 1`: the page's own, or rows made in `buffer` (of the plan's
// buffer_bytes), bottom row first as in the page.
const uint8_t* draw_band_bits(const Page& page, const DrawPlan& plan, uint8_t* buffer, int32_t top,
                              int32_t rows);

// The rows of a band of 32-bit rows of `row_bytes` bytes for a block of
// `height` rows (at least 1): the band rule of the enum above, at least one
// row.
int32_t draw_bgrx_band_rows(int32_t row_bytes, int32_t height);

// What a paint at a zoom reads the page through: the page, and the
// converter and ink-limit highlight chosen for the paint.
struct DrawScaledSource {
  Page page;
  RowConverter converter;
  InkHighlighter highlighter;
  int32_t level;
};

// The source of a paint at a zoom; its converter is null for a page whose
// format has no 32-bit rows.
DrawScaledSource draw_scaled_source(const Page& page, const DrawView& view);

// Converts columns `x` to `x + count - 1` of page row `row` (counted from the
// top) into 32-bit BGRX pixels, with the highlight's marks: the one step
// through which every format that the scaler does not read in place reaches
// it. The marks come before the scaling, so that a reduction averages the
// warning colour like any other.
void draw_fetch_converted_row(const DrawScaledSource& source, int32_t row, int32_t x, int32_t count,
                              uint8_t* bgrx);

// The page as the scaler reads it: through draw_fetch_converted_row, and for
// the 24- and 32-bit RGB formats, whose rows a reduction reads as they are,
// also in place unless the highlight marks them. `source` outlives the page.
ScalePage draw_scaled_page(DrawScaledSource* source);
