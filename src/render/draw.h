// The decisions of painting that need no device context, for a record that
// has rows to show: whether they go to GDI as they are or through a row
// buffer, how many rows one SetDIBitsToDevice call takes, the bitmap
// description GDI is given and where each band lies in the interpreter's
// memory.
#pragma once

#include <cstdint>

#include "image/display_image.h"
#include "render/convert_row.h"

enum : int32_t {
  DRAW_BAND_BYTES = 2000000,
  DRAW_MAX_COLOURS = 256,
  // Colour uses as SetDIBitsToDevice takes them.
  DRAW_RGB_COLOURS = 0,  // DIB_RGB_COLORS
  DRAW_PAL_COLOURS = 1,  // DIB_PAL_COLORS
};

enum DrawMode : int32_t {
  DRAW_NOTHING,    // nothing to show: paint no pixel
  DRAW_DIRECT,     // bands straight from the interpreter's rows
  DRAW_COPIED,     // rows shorter than a DIB row, copied one by one into the row buffer
  DRAW_CONVERTED,  // rows converted one by one into the row buffer
};

struct DrawPlan {
  DrawMode mode;
  int32_t band_rows;     // rows per SetDIBitsToDevice call
  int32_t buffer_bytes;  // size of the row buffer, 0 when none is needed
  int32_t copy_bytes;    // bytes of each interpreter row that DRAW_COPIED copies
  RowConverter converter;  // the row function of DRAW_CONVERTED, chosen once a paint
};

// A BITMAPINFO with room for the largest colour part.
struct DrawBitmapInfo {
  DibHeader header;
  union {
    uint16_t palette_indices[DRAW_MAX_COLOURS];
    uint32_t masks[3];  // red, green, blue
  } colours;
};

DrawPlan draw_plan(const DisplayImage* image);

// Describes a band of `rows` rows of the record's bitmap; returns the colour
// use for SetDIBitsToDevice.
int32_t draw_describe(const DisplayImage* image, int32_t rows, DrawBitmapInfo* info);

// Offset from `image->image` of the lowest memory row of the band that covers
// picture rows `top` to `top + rows - 1`, counted from the top of the page.
int64_t draw_band_offset(const DisplayImage* image, int32_t top, int32_t rows);
