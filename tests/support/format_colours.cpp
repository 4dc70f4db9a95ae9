#include "support/format_colours.h"

#include "image/format_word.h"

namespace {

uint32_t rule_colour(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

uint32_t grey(uint32_t level) { return rule_colour(level, level, level); }

// Bit tests, the levels half and full.
uint32_t native4_colour(int32_t index) {
  if (index == 7) return grey(170);
  if (index == 8) return grey(85);
  const uint32_t level = index >= 8 ? 255 : 128;
  return rule_colour((index >> 2 & 1) * level, (index >> 1 & 1) * level, (index & 1) * level);
}

uint32_t native8_colour(int32_t index) {
  if (index >= 64) {
    // The 5-bit step widened to 8 bits by repeating its top bits.
    const uint32_t step = static_cast<uint32_t>(index - 64);
    return grey(step << 3 | step >> 2);
  }
  return rule_colour((index >> 4 & 3) * 255 / 3, (index >> 2 & 3) * 255 / 3, (index & 3) * 255 / 3);
}

}  // namespace

uint32_t rule_palette_colour(uint32_t format, int32_t index) {
  const uint32_t depth = format & FMT_DEPTH_MASK;
  if ((format & FMT_COLOR_MASK) == FMT_GRAY) {
    const int32_t bits = depth == FMT_DEPTH_1 ? 1 : depth == FMT_DEPTH_4 ? 4 : 8;
    return grey(static_cast<uint32_t>(index * 255 / ((1 << bits) - 1)));
  }
  if (depth == FMT_DEPTH_1) return index == 0 ? grey(255) : grey(0);
  return depth == FMT_DEPTH_4 ? native4_colour(index) : native8_colour(index);
}
