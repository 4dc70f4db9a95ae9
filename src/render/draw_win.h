// Painting a block of the interpreter's bitmap into a device context.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/display_image.h"
#include "render/draw.h"
#include "render/scale_row.h"

// The kind of screen that `dc` paints on.
DrawScreen draw_screen_of(HDC dc);

// Paints the block of width x height pixels whose top-left pixel is column
// src_x of picture row src_row (counted from the top) at (dest_x, dest_y),
// in the rows that `screen` takes best, with the highlight of `ink_limit`.
// The caller holds the image lock and clips the block to the bitmap.
void image_draw(DisplayImage* image, HDC dc, DrawScreen screen, int32_t dest_x, int32_t dest_y,
                int32_t width, int32_t height, int32_t src_x, int32_t src_row,
                int32_t ink_limit = DRAW_NO_HIGHLIGHT);

// Paints the block of width x height screen pixels of the page drawn at
// `ratio` whose top-left pixel is screen pixel (src_x, src_y) of the scaled
// page, at (dest_x, dest_y), as 32-bit rows in bands, with the highlight of
// `ink_limit`. The caller holds the image lock and clips the block to the
// scaled page.
void image_draw_scaled(DisplayImage* image, HDC dc, ScaleRatio ratio, int32_t dest_x,
                       int32_t dest_y, int32_t width, int32_t height, int32_t src_x,
                       int32_t src_y, int32_t ink_limit = DRAW_NO_HIGHLIGHT);

typedef int(WINAPI* SetDIBitsToDeviceFunction)(HDC dc, int x, int y, DWORD width, DWORD height,
                                                int src_x, int src_y, UINT start_scan,
                                                UINT scan_lines, const void* bits,
                                                const BITMAPINFO* info, UINT colour_use);

// The GDI call that paints every band; tests put a counting one in its place.
extern SetDIBitsToDeviceFunction g_set_dib_bits_to_device;
