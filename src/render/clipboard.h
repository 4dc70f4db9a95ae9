// The page as a packed device-independent bitmap for the clipboard: a plain
// bottom-up DIB of 1, 4, 8 or 24 bits, its colour table, then the rows.
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "render/convert_row.h"

struct ClipboardLayout {
  int32_t bit_count;    // 1, 4, 8 or 24
  int32_t color_count;  // colour table entries, 0 at 24 bits
  int64_t row_size;     // bytes per row, a multiple of 4
  uint64_t block_size;  // header, colour table and every row
  DibHeader header;     // the block's first bytes
  RowConverter converter;  // chosen once a copy; no function for rows copied as they are
};

// Works out the block for the record's bitmap. Returns false when the record
// has nothing to show (image_has_rows_to_show), and then there is nothing to
// copy.
bool clipboard_layout(const DisplayImage* image, ClipboardLayout* layout);

// Writes every byte of the block of `layout.block_size` bytes at `block`:
// the header, the colour table and the rows, copied or converted so that
// they show what the window shows. Reads only the record's bitmap rows.
void clipboard_fill_dib(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* block);
