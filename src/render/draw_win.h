// Painting a block of a page into a device context.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/page.h"
#include "render/band_workers_win.h"
#include "render/draw.h"
#include "render/scale_row.h"

typedef int(WINAPI* SetDIBitsToDeviceFunction)(HDC dc, int x, int y, DWORD width, DWORD height,
                                               int src_x, int src_y, UINT start_scan,
                                               UINT scan_lines, const void* bits,
                                               const BITMAPINFO* info, UINT colour_use);

// Where a paint goes and how it is made: the device context and the kind of
// screen it paints on, the page's palette to select for palette rows (or
// null), the call that takes every band (SetDIBitsToDevice, or one that a
// test or benchmark counts or slows) and how many worker threads may make
// its bands.
struct DrawTarget {
  HDC dc;
  DrawScreen screen;
  HPALETTE palette;
  SetDIBitsToDeviceFunction band_sink;
  int32_t workers;  // the most worker threads that may make bands: 0, 1 to BAND_WORKERS_MOST
};

// The kind of screen that `dc` paints on.
DrawScreen draw_screen_of(HDC dc);

// The program's own target on `dc`: GDI takes the bands, the workers may
// make them.
DrawTarget draw_target_of(HDC dc, HPALETTE palette);

// Paints the block of width x height pixels whose top-left pixel is column
// src_x of page row src_row (counted from the top) at (dest_x, dest_y), in
// the rows that the target's screen takes best. The caller holds the page's
// rows (the image lock, for the interpreter's) and clips the block to the
// page.
void image_draw(const Page& page, const DrawView& view, const DrawTarget& target, int32_t dest_x,
                int32_t dest_y, int32_t width, int32_t height, int32_t src_x, int32_t src_row);

// Paints the block of width x height screen pixels of the page drawn at
// `ratio` whose top-left pixel is screen pixel (src_x, src_y) of the scaled
// page, at (dest_x, dest_y), as 32-bit rows in bands. The caller holds the
// page's rows and clips the block to the scaled page.
void image_draw_scaled(const Page& page, const DrawView& view, const DrawTarget& target,
                       ScaleRatio ratio, int32_t dest_x, int32_t dest_y, int32_t width,
                       int32_t height, int32_t src_x, int32_t src_y);
