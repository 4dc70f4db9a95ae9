// A page drawn at another scale than one screen pixel per page pixel, as
// 32-bit BGRX rows. Below 1:1 every screen pixel is the area average of the
// page pixels it covers (a box filter in exact integer arithmetic, so fine
// lines keep their weight and nothing shimmers as the view moves); above 1:1
// every page pixel becomes a block of screen pixels (nearest neighbour).
#pragma once

#include <cstdint>

// Screen pixels per page pixel, num / den, both at least 1.
struct ScaleRatio {
  int32_t num;
  int32_t den;
};

enum : int32_t { SCALE_MAX_DEN = 65536 };

// The size in screen pixels of `page_size` page pixels: the whole screen
// pixels they fill, at least one of a page that is not empty.
int32_t scale_size(ScaleRatio ratio, int32_t page_size);

// The page pixels that screen pixels `first` to `first + count - 1` (count
// at least 1) are made of along one axis, clipped to a page of `page_size`.
struct ScaleSpan {
  int32_t first;
  int32_t count;
};
ScaleSpan scale_source_span(ScaleRatio ratio, int32_t first, int32_t count, int32_t page_size);

// Reads page row `row` (counted from the top), columns `x` to `x + count - 1`,
// as BGRX pixels into `bgrx`.
typedef void (*ScaleFetch)(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx);

// The first byte of page row `row` (counted from the top) in the page's own
// memory.
typedef const uint8_t* (*ScaleRowStart)(void* context, int32_t row);

// Whether a reduction can read rows of `layout` (LAYOUT_*) as they are: the
// three- and four-byte RGB layouts.
bool scale_reads_layout(int32_t layout);

// Every row the scaler reads comes through `fetch`, except that a reduction
// of a page whose `row_start` is set reads its rows in place, in `layout`
// (one that scale_reads_layout accepts), and converts nothing. The scaler's
// row functions are those of `level` (CONVERT_*).
struct ScalePage {
  ScaleFetch fetch;
  void* context;
  int32_t width;
  int32_t height;
  ScaleRowStart row_start;
  int32_t layout;
  int32_t level;
};

// A block of the scaled page: screen pixels (x, y) to (x + width - 1,
// y + height - 1) of the page drawn at `ratio`, inside its scaled size.
struct ScaleBlock {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Makes a block's rows from the top down, in as many calls as the caller
// likes, reading each page row the block needs once in all. `ratio` is at
// least 1/16 and its `den` at most SCALE_MAX_DEN; the page outlives the
// scaler. Returns null when memory for the work rows is short.
struct Scaler;
Scaler* scaler_new(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block);
void scaler_free(Scaler* scaler);

// Writes the block's next `rows` rows (no more than it has left) as top-down
// BGRX rows, `stride` bytes apart, into `destination`.
void scaler_rows(Scaler* scaler, int32_t rows, uint8_t* destination, int32_t stride);

// The whole block in one call; returns 0, or -1 when memory for the work
// rows is short (nothing written).
int32_t scale_block(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                    uint8_t* destination, int32_t stride);
