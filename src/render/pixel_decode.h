// A pixel's values as its layout holds them, for the plain row functions
// and the reader of one page pixel: the rule of each layout's fields
// written once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/ink.h"
#include "image/layout.h"

// Pixel `x` of a row of `bytes`-byte pixels, in pointer-sized arithmetic.
inline const uint8_t* pixel_at(const uint8_t* row, int32_t x, int32_t bytes) {
  return row + static_cast<ptrdiff_t>(x) * bytes;
}

struct Bgr {
  uint32_t blue, green, red;
};

// Moves a 5- or 6-bit value to the top of a byte and repeats its highest bits
// below it, so that 0 stays 0 and the largest value becomes 255.
inline uint32_t expand5(uint32_t value) { return (value << 3 | value >> 2) & 255; }
inline uint32_t expand6(uint32_t value) { return (value << 2 | value >> 4) & 255; }

// A 16-bit pixel: blue in the lowest five bits, then green's five or six,
// then red's five.
inline Bgr rgb16_colour(const uint8_t* pixel, Word16 word) {
  const uint32_t value =
      word.low_byte_first ? pixel[0] | pixel[1] << 8 : pixel[0] << 8 | pixel[1];
  const uint32_t green = word.rgb565 ? expand6(value >> 5 & 63) : expand5(value >> 5 & 31);
  const uint32_t red = word.rgb565 ? expand5(value >> 11) : expand5(value >> 10 & 31);
  return {expand5(value & 31), green, red};
}

inline Bgr rgb_bytes_colour(const uint8_t* pixel, RgbBytes bytes) {
  return {pixel[bytes.blue], pixel[bytes.green], pixel[bytes.red]};
}

// The tint of ink plane `plane` of a pixel of ink bits whose value is `bits`.
inline uint32_t ink_bits_tint(uint32_t bits, int32_t plane) {
  return bits & ink_bit_of_plane(plane) ? INK_FULL_TINT : 0;
}
