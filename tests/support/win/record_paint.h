// Painting a record's page as its window does, into any device context:
// the page made from the record, with the highlight at `ink_limit` (or
// none) and the best level of the row functions.
#pragma once

#include <windows.h>

#include <cstdint>

#include "image/display_image.h"
#include "render/draw_win.h"

// GDI takes the bands, the workers may make them, and palette rows get the
// record's palette.
DrawTarget record_target(const DisplayImage* image, HDC dc, DrawScreen screen);

void record_draw(const DisplayImage* image, const DrawTarget& target, int32_t dest_x,
                 int32_t dest_y, int32_t width, int32_t height, int32_t src_x, int32_t src_row,
                 int32_t ink_limit = DRAW_NO_HIGHLIGHT);

void record_draw_scaled(const DisplayImage* image, const DrawTarget& target, ScaleRatio ratio,
                        int32_t dest_x, int32_t dest_y, int32_t width, int32_t height,
                        int32_t src_x, int32_t src_y, int32_t ink_limit = DRAW_NO_HIGHLIGHT);
