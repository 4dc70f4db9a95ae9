/*
 * Reads ink tints straight from the bytes of a row. Both tint functions tell three layouts apart
 * in the same order: 1-bit CMYK, other CMYK at four bytes a pixel, and otherwise SEPARATION_COUNT
 * bytes a pixel. A total from rule_total_tint then goes to rule_over_limit.
 */
#include "support/ink_rule.h"

#include <cstddef>

#include "image/format_word.h"

namespace {

constexpr uint32_t FULL_TINT = 255;

uint32_t nibble_inks(uint32_t nibble) {
  return (nibble >> 3 & 1) + (nibble >> 2 & 1) + (nibble >> 1 & 1) + (nibble & 1);
}

}  // namespace

uint32_t rule_total_tint(uint32_t format, const Separation* separations, const uint8_t* row,
                         int32_t x) {
  const uint32_t kind = format & FMT_COLOR_MASK;
  if (kind == FMT_CMYK && (format & FMT_DEPTH_MASK) == FMT_DEPTH_1) {
    // Two pixels a byte, the first in the high four bits.
    const uint32_t byte = row[x / 2];
    return nibble_inks(x % 2 == 0 ? byte >> 4 : byte & 15) * FULL_TINT;
  }
  if (kind == FMT_CMYK) {
    const uint8_t* pixel = row + static_cast<size_t>(x) * 4;
    return uint32_t{pixel[0]} + pixel[1] + pixel[2] + pixel[3];
  }
  const uint8_t* pixel = row + static_cast<size_t>(x) * SEPARATION_COUNT;
  uint32_t total = 0;
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    // The byte of an unused entry is skipped whatever it holds.
    if (separations[j].used) total += pixel[j];
  }
  return total;
}

uint32_t rule_ink_tint(uint32_t format, const Separation* separations, const uint8_t* row,
                       int32_t x, int32_t ink) {
  const uint32_t kind = format & FMT_COLOR_MASK;
  if (kind == FMT_CMYK && (format & FMT_DEPTH_MASK) == FMT_DEPTH_1) {
    // Cyan is the highest of a pixel's four bits, black the lowest.
    const uint32_t byte = row[x / 2];
    const uint32_t nibble = x % 2 == 0 ? byte >> 4 : byte & 15;
    // Ink 1 of nibble 0100 is shifted down by 2, leaving 1, so a full tint of 255.
    return (nibble >> (3 - ink) & 1) * FULL_TINT;
  }
  if (kind == FMT_CMYK) return row[static_cast<size_t>(x) * 4 + static_cast<size_t>(ink)];
  if (!separations[ink].used) return 0;
  return row[static_cast<size_t>(x) * SEPARATION_COUNT + static_cast<size_t>(ink)];
}

bool rule_over_limit(uint32_t total_tint, int32_t limit_percent) {
  // 100 x total / 255 to the nearest whole number: add half the divisor.
  const uint32_t percent = (200 * total_tint + FULL_TINT) / (2 * FULL_TINT);
  // Exactly at the limit is not over: with a limit of 300, a total of 766 rounds to 300 and
  // passes, while 767 rounds to 301 and is over.
  return percent > static_cast<uint32_t>(limit_percent);
}
