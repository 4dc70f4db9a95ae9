// Conversion of one row of the interpreter's bitmap into one row of a 24-bit
// Windows DIB (blue, green, red per pixel), for painting and the clipboard.
#pragma once

#include <cstdint>

#include "image/display_image.h"

// Converts the source row of `image->header.biWidth` pixels by the record's
// format word, separation table and grey view; writes exactly 3 bytes a
// pixel, or nothing for a format that has no conversion.
void image_convert_row(const DisplayImage* image, uint8_t* destination, const uint8_t* source);

// The subtractive formats: `separations` is the record's table of
// SEPARATION_COUNT entries.
void convert_cmyk8_row(int32_t count, uint8_t* destination, const uint8_t* source,
                       const Separation* separations, int32_t show_as_gray);
void convert_cmyk1_row(int32_t count, uint8_t* destination, const uint8_t* source,
                       const Separation* separations, int32_t show_as_gray);
void convert_separation_row(int32_t count, uint8_t* destination, const uint8_t* source,
                            const Separation* separations, int32_t show_as_gray);

// Which row functions run: the plain loops, or faster ones using processor
// extensions. The best level the processor supports is chosen at start-up;
// tests and benchmarks switch levels to compare them.
enum : int32_t {
  CONVERT_PLAIN = 0,
  CONVERT_SSSE3 = 1,
  CONVERT_AVX2 = 2,
  CONVERT_LEVEL_COUNT = 3,
};

int32_t convert_best_level();
// Sets the level, limited to the best the processor supports; returns the
// level now in use.
int32_t convert_set_level(int32_t level);
