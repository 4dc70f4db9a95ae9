// A 32-bit top-down DIB section selected into a memory device context: a
// surface to paint into and read back without a window.
#pragma once

#include <windows.h>

#include <cstdint>

struct PaintTarget {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  uint32_t* pixels;  // width x height pixels, 0x00RRGGBB, top row first
  int32_t width;
  int32_t height;
};

// Every pixel starts as `background` (0x00RRGGBB).
PaintTarget paint_target_new(int32_t width, int32_t height, uint32_t background);
void paint_target_free(PaintTarget* target);

// Sets every pixel to `colour` (0x00RRGGBB), once GDI has finished drawing.
void paint_target_fill(PaintTarget* target, uint32_t colour);

// The colour (0xRRGGBB) of one pixel, after GDI has finished drawing.
uint32_t paint_target_pixel(const PaintTarget& target, int32_t x, int32_t y);
