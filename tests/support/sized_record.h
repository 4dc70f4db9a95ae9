// The record level of the tests: a record as a size call leaves it, and the
// tests' one statement of how long a row is.
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "render/convert_row.h"
#include "render/draw.h"
#include "support/guarded_buffer.h"

// Bytes of a row of `width` pixels of `bits` bits each, rounded up to whole
// 32-bit words: a DIB row, and the raster an interpreter usually gives.
// (Inline, so that the fuzzers' helpers, built without GoogleTest, share it.)
inline int64_t word_row_bytes(int32_t bits, int32_t width) {
  return (static_cast<int64_t>(bits) * width + 31) / 32 * 4;
}

// The usual raster of `format` at `width`, its rows in whole 32-bit words,
// with `pad` bytes more.
int32_t word_aligned_raster(uint32_t format, int32_t width, int32_t pad = 0);

// A record as a size call leaves it, over a bitmap of random bytes that ends
// right at a guard page.
struct SizedRecord {
  DisplayImage* image;   // calloc'd, with a test device
  GuardedBuffer bitmap;  // raster x height bytes
};

// Describes the bitmap as the size call's platform-free half does; a raster
// of 0 stands for word_aligned_raster(format, width). The bytes follow from
// the format and the size, so each case sees the same bitmap every run.
SizedRecord sized_record_new(uint32_t format, int32_t width, int32_t height, int32_t raster = 0);
// That bitmap alone, for records set up another way.
GuardedBuffer sized_record_bitmap(uint32_t format, int32_t width, int32_t height, int32_t raster);
const uint8_t* sized_record_row(const SizedRecord& record, int32_t row);
// Keeps every pixel of an 8-bit palette bitmap to the palette's 96 colours,
// as an interpreter does; other bitmaps are left as they are.
void sized_record_use_palette_colours(SizedRecord* record);
void sized_record_free(SizedRecord* record);

// Renders picture rows first_row to end_row - 1 into a bitmap of 24-bit
// blue, green, red pixels, bottom row first, as an interpreter would; each
// pixel is `pixel(x, row)` given as 0x00RRGGBB.
void render_bgr_rows(uint8_t* bitmap, int32_t raster, int32_t width, int32_t height,
                     int32_t first_row, int32_t end_row, uint32_t (*pixel)(int32_t, int32_t));

// The record's page with `colours` for its index formats' colours.
Page page_with_colours(const DisplayImage* image, const uint32_t* colours);

// What a paint adds to a page: the highlight at `ink_limit` (or none), with
// the row functions of `level`.
inline DrawView paint_view_of(int32_t ink_limit = DRAW_NO_HIGHLIGHT,
                              int32_t level = convert_best_level()) {
  return {ink_limit, level};
}
