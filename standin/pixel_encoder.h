// Lays a picture out in the bitmap layout that a display format word names,
// for every format the program can show. Rows go bottom row first, each
// starting at a multiple of the raster.
//
// Colours are turned into what the format holds:
// - a grey pixel is an RGB pixel with three equal components; grey levels
//   come from RGB by the weights 299, 587, 114 (per thousand);
// - alpha is laid over white;
// - CMYK and spot inks become RGB by the same subtractive rule the program
//   uses to show them, spot inks counting by their process-ink amounts;
// - RGB becomes CMYK by black extraction: black is what the three components
//   lack in common (255 - the largest), and each colour ink the part of its
//   component that black does not already take, so that the subtractive rule
//   gives the colour back;
// - palette formats get the index of the nearest palette colour (the
//   smallest sum of squared differences; the lowest index on a tie).
// A CMYK format gets the process inks with the spot inks added in; a
// separation format gets one tint per ink.
#pragma once

#include <cstdint>

#include "picture.h"

// Bytes from one row to the next for a row of `width` pixels in `format`
// with `pad` bytes added, or -1 when the program cannot show the format or
// the row is too long.
int32_t encoder_raster(uint32_t format, int32_t width, int32_t pad);

// Lays out `row_count` rows of the picture from `first_row` (0 = top) into
// `bitmap`, whose rows are `raster` bytes apart, bottom row first. Every
// byte of those rows is written, padding as zero. `format` is one that
// encoder_raster accepts and `raster` at least what it returned for pad 0.
void encode_rows(const Picture* picture, uint32_t format, uint8_t* bitmap, int32_t raster,
                 int32_t first_row, int32_t row_count);
