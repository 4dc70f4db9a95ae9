// Describing the interpreter's bitmap to GDI each time a size call announces
// its size and format: the description of bitmap_setup.h and the palette of
// palette formats.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/display_image.h"

// Records the bitmap, fills `header` and `bytes_per_row`, resets the
// separation table and builds the palette of palette formats and the table
// of its 32-bit pixels. Returns 0, or -1 when the format is refused or the
// size describes no readable bitmap (negative width, height or raster, or a
// raster shorter than one row of the format). A refused call leaves the record with nothing to show:
// `header.biBitCount`, `biClrUsed`, `biClrImportant` and `bytes_per_row` are
// 0 and `palette` is null, the previous palette deleted.
// Called on the interpreter's thread while it holds the image lock.
int32_t image_setup_bitmap(DisplayImage* image, int32_t width, int32_t height, int32_t raster,
                           uint32_t format, uint8_t* bitmap);

// A new logical palette of `color_count` entries with the colours of
// `format`, or null when the count is 0 or memory is short. The window's
// palette and the clipboard's are made here, each a palette of its own.
HPALETTE create_format_palette(uint32_t format, DWORD color_count);
