// One pixel of a page row as its layout holds it, for the readout: the
// same values the row functions convert.
#pragma once

#include <cstdint>

#include "image/layout.h"
#include "render/pixel_decode.h"

// An ink layout's pixel is its planes' tints (0 to INK_FULL_TINT); an index
// layout's its palette index; any other its blue, green and red, each
// expanded to 0 to 255 as the row functions expand it.
struct PagePixel {
  int32_t planes;  // the ink planes read, 0 for the others
  uint32_t tints[SEPARATION_PLANES];
  uint32_t index;
  Bgr colour;
};

// Reads pixel `x` of `row`, a row of `layout` (LAYOUT_*).
PagePixel page_pixel_read(int32_t layout, const uint8_t* row, int32_t x);
