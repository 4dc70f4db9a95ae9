// How much ink a page pixel of a CMYK or separation format puts on paper.
// Each ink is a tint from 0 (none) to INK_FULL_TINT (full tint; a 1-bit ink
// is one or the other). The readout shows tints and their total in whole
// percent, and the highlight marks a pixel whose total, as the readout shows
// it, is over the press's limit, so that the two never disagree.
#pragma once

#include <cstdint>

enum : int32_t {
  INK_FULL_TINT = 255,
  INK_LIMIT_DEFAULT = 300,  // percent, as coated paper takes
  INK_LIMIT_LOWEST = 1,
  INK_LIMIT_HIGHEST = 800,
};

// `tints` (one ink's tint, or the sum of several) in whole percent of full
// tint, rounded to the nearest: 100 * tints / 255 is never a half.
inline int32_t ink_percent(uint32_t tints) {
  return static_cast<int32_t>((tints * 100u + 127u) / 255u);
}

// The smallest sum of tints whose percentage is over `limit_percent`, so that
// a pixel is over the limit exactly when its sum is at least this.
inline uint32_t ink_limit_threshold(int32_t limit_percent) {
  return (static_cast<uint32_t>(limit_percent + 1) * 255u - 127u + 99u) / 100u;
}
