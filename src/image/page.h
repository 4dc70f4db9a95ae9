// A page as every reader takes it: its rows and all that the readers need to
// know of them, described once. The interpreter's bitmap is one source of
// such a value, made from its record under the image lock; a page kept apart
// from the record, with rows and a separation table of its own, is another.
// The value points at its rows, colours and separation table and owns none
// of them: they outlive every read of the value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/display_image.h"
#include "image/format_word.h"

struct Page {
  // The rows, the page's bottom row lowest in memory; null when there is
  // nothing to show, and then no reader reads the rest.
  const uint8_t* rows;
  int32_t raster;  // bytes from one row's start to the next
  int32_t width;
  int32_t height;
  int32_t dib_row_bytes;  // bytes of a row as a DIB of the format holds it
  uint32_t format;
  FormatInfo info;                // of `format`
  const uint32_t* bgrx_palette;   // the BGRX pixel of each palette index, FORMAT_MOST_COLOURS
  const Separation* separations;  // SEPARATION_COUNT entries
  int32_t show_as_gray;           // the grey view, as the separations' menu sets it
};

inline bool page_has_rows(const Page& page) { return page.rows != nullptr; }

// Whether the page's format word is one the program takes; every format it
// takes has pixels of some bits.
inline bool page_format_known(const Page& page) { return page.info.source_bits > 0; }

// Offset from `page.rows` of the lowest memory row of the band that covers
// page rows `top` to `top + rows - 1`, counted from the top of the page.
inline int64_t page_band_offset(const Page& page, int32_t top, int32_t rows) {
  const int64_t lowest_memory_row = static_cast<int64_t>(page.height) - top - rows;
  return lowest_memory_row * page.raster;
}

// The first byte of page row `y`, counted from the top.
inline const uint8_t* page_row(const Page& page, int32_t y) {
  return page.rows + static_cast<ptrdiff_t>(page_band_offset(page, y, 1));
}
