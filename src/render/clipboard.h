// The page as a packed device-independent bitmap for the clipboard: a plain
// bottom-up DIB of 1, 4, 8 or 24 bits, its colour table, then the rows.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/convert_row.h"

struct ClipboardLayout {
  int32_t bit_count;    // 1, 4, 8 or 24
  int32_t color_count;  // colour table entries, 0 at 24 bits
  int64_t row_size;     // bytes per row, a multiple of 4
  uint64_t block_size;  // header, colour table and every row
  DibHeader header;     // the block's first bytes
  RowConverter converter;  // chosen once a copy; no function for rows copied as they are
};

// Works out the block for the page, its rows converted with the row
// functions of `level` (CONVERT_*). Returns false when the page has no rows
// to show, and then there is nothing to copy.
bool clipboard_layout(const Page& page, int32_t level, ClipboardLayout* layout);

// Writes every byte of the block of `layout.block_size` bytes at `block`:
// the header, the colour table and the rows, copied or converted so that
// they show what the window shows. Reads only the page's rows.
void clipboard_fill_dib(const Page& page, const ClipboardLayout* layout, uint8_t* block);
