/*
 * Works out the colour that a stored pixel or a palette index stands for, one pixel at a time and
 * in whole numbers. rule_stored_colour picks the path by colour kind: palette formats go through
 * packed_index and rule_palette_colour, 16 bit and RGB pixels are taken apart directly, and ink
 * formats are mixed to CMYK and then turned into light by rule_printed_colour. Results are
 * 0xRRGGBB values.
 */
#include "support/format_colours.h"

#include "image/format_word.h"

namespace {

// Nothing is masked, so a level above 255 would spill into its neighbour.
uint32_t rule_colour(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

uint32_t grey(uint32_t level) { return rule_colour(level, level, level); }

// Bit tests, the levels half and full.
uint32_t native4_colour(int32_t index) {
  // Indices 7 and 8 must be caught first: the bit rule below would make 7 a grey of 128 and 8
  // black. For the rest, 4 gives 0x800000 and 12 gives 0xFF0000.
  if (index == 7) return grey(170);
  if (index == 8) return grey(85);
  const uint32_t level = index >= 8 ? 255 : 128;
  return rule_colour((index >> 2 & 1) * level, (index >> 1 & 1) * level, (index & 1) * level);
}

// Below 64 the index holds two bits each of red, green and blue: 27 is 01 10 11 and gives
// 0x55AAFF. From 64 to 95 it is a 5 bit grey, so 95 is white; a higher index would not fit a
// level.
uint32_t native8_colour(int32_t index) {
  if (index >= 64) return grey(rule_widened_level(static_cast<uint32_t>(index - 64), 5));
  return rule_colour((index >> 4 & 3) * 255 / 3, (index >> 2 & 3) * 255 / 3, (index & 3) * 255 / 3);
}

int32_t depth_bits(uint32_t format) {
  switch (format & FMT_DEPTH_MASK) {
    case FMT_DEPTH_1:
      return 1;
    case FMT_DEPTH_4:
      return 4;
    case FMT_DEPTH_8:
      return 8;
    default:
      return 16;
  }
}

// Pixels of fewer than eight bits fill each byte from its highest bit.
int32_t packed_index(const uint8_t* row, int32_t x, int32_t bits) {
  const int32_t bit = x * bits;
  // For x = 3 at 4 bits, bit is 12, so the low half of row[1] is taken with a shift of 0. At 8
  // bits the whole byte comes back.
  return row[bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

// Without FMT_RGB565 the top bit is ignored and green has 5 bits. The word 0xF800 is 0xFF0000 as
// 565 but 0xF70000 as 555.
uint32_t native16_colour(uint32_t format, const uint8_t* pixel) {
  const uint32_t word = format & FMT_LOW_BYTE_FIRST ? pixel[0] | pixel[1] << 8 : pixel[0] << 8 | pixel[1];
  const uint32_t blue = rule_widened_level(word & 31, 5);
  if (format & FMT_RGB565) {
    return rule_colour(rule_widened_level(word >> 11, 5), rule_widened_level(word >> 5 & 63, 6), blue);
  }
  return rule_colour(rule_widened_level(word >> 10 & 31, 5), rule_widened_level(word >> 5 & 31, 5), blue);
}

uint32_t rgb_colour(uint32_t format, const uint8_t* row, int32_t x) {
  const uint32_t extra = format & FMT_EXTRA_MASK;
  const int32_t pixel_bytes = extra == FMT_EXTRA_NONE ? 3 : 4;
  // With a leading filler or extra byte, pixel 2 starts at byte 8 and its colour at byte 9.
  const uint8_t* pixel = row + x * pixel_bytes + (extra == FMT_EXTRA_FIRST || extra == FMT_FILLER_FIRST ? 1 : 0);
  if (format & FMT_LOW_BYTE_FIRST) return rule_colour(pixel[2], pixel[1], pixel[0]);
  return rule_colour(pixel[0], pixel[1], pixel[2]);
}

uint32_t mixed_inks_colour(const uint8_t* tints, int32_t count, const InkAmounts* inks) {
  uint32_t sums[4] = {0, 0, 0, 0};
  for (int32_t j = 0; j < count; ++j) {
    // Each share is rounded down before it is added, so adding first and dividing once could give
    // a higher sum.
    sums[0] += tints[j] * inks[j].cyan / 65535;
    sums[1] += tints[j] * inks[j].magenta / 65535;
    sums[2] += tints[j] * inks[j].yellow / 65535;
    sums[3] += tints[j] * inks[j].black / 65535;
  }
  uint8_t cmyk[4];
  // Inks may add up to more than full: whole tints with cyan amounts of 65535 and 30000 give 255 +
  // 116 = 371. Without the cap the cast would wrap that to 115.
  for (int32_t i = 0; i < 4; ++i) cmyk[i] = static_cast<uint8_t>(sums[i] > 255 ? 255 : sums[i]);
  return rule_printed_colour(cmyk);
}

// The highest bit belongs to the first ink, so nibble 5 prints the second and fourth inks whole.
uint32_t whole_inks_colour(uint32_t nibble, const InkAmounts* inks) {
  const uint8_t tints[4] = {static_cast<uint8_t>(nibble & 8 ? 255 : 0), static_cast<uint8_t>(nibble & 4 ? 255 : 0),
                            static_cast<uint8_t>(nibble & 2 ? 255 : 0), static_cast<uint8_t>(nibble & 1 ? 255 : 0)};
  return mixed_inks_colour(tints, 4, inks);
}

}  // namespace

uint32_t rule_palette_colour(uint32_t format, int32_t index) {
  const uint32_t depth = format & FMT_DEPTH_MASK;
  if ((format & FMT_COLOR_MASK) == FMT_GRAY) {
    const int32_t bits = depth_bits(format);
    // Spreads the indices evenly from black to white: at 4 bits, 5 gives 85 and 15 gives 255.
    return grey(static_cast<uint32_t>(index * 255 / ((1 << bits) - 1)));
  }
  // Native depth 1 runs the other way from grey depth 1: here index 0 is white.
  if (depth == FMT_DEPTH_1) return index == 0 ? grey(255) : grey(0);
  return depth == FMT_DEPTH_4 ? native4_colour(index) : native8_colour(index);
}

// Black dims what the other inks leave. For 0, 128, 255, 55 the paper is 200, and the result is
// 200, 99, 0, rounded down.
uint32_t rule_printed_colour(const uint8_t cmyk[4]) {
  const uint32_t paper = 255u - cmyk[3];
  return rule_colour((255u - cmyk[0]) * paper / 255, (255u - cmyk[1]) * paper / 255,
                     (255u - cmyk[2]) * paper / 255);
}

// The inks after the fourth get zero amounts, so their tints add nothing until a caller fills them
// in.
void rule_process_inks(InkAmounts inks[RULE_SEPARATION_TINTS]) {
  for (int32_t j = 0; j < RULE_SEPARATION_TINTS; ++j) inks[j] = {};
  inks[0].cyan = inks[1].magenta = inks[2].yellow = inks[3].black = 65535;
}

// Repeats the top bits in the low end so that full stays full: 31 at 5 bits gives 248 + 7 = 255,
// where a plain shift would stop at 248. Needs at least 4 bits, as the second shift would be
// negative below that.
uint32_t rule_widened_level(uint32_t level, int32_t bits) {
  return level << (8 - bits) | level >> (2 * bits - 8);
}

// The inks are read for CMYK and separation only, four entries for the first and
// RULE_SEPARATION_TINTS for the second.
uint32_t rule_stored_colour(uint32_t format, const uint8_t* row, int32_t x, const InkAmounts* inks) {
  const int32_t bits = depth_bits(format);
  switch (format & FMT_COLOR_MASK) {
    case FMT_NATIVE:
      if (bits == 16) return native16_colour(format, row + 2 * x);
      return rule_palette_colour(format, packed_index(row, x, bits));
    case FMT_GRAY:
      return rule_palette_colour(format, packed_index(row, x, bits));
    case FMT_RGB:
      return rgb_colour(format, row, x);
    case FMT_CMYK:
      // CMYK at depth 1 has four bits a pixel, hence the 4 in place of bits.
      if (bits == 1) return whole_inks_colour(static_cast<uint32_t>(packed_index(row, x, 4)), inks);
      return mixed_inks_colour(row + 4 * x, 4, inks);
    default:
      return mixed_inks_colour(row + RULE_SEPARATION_TINTS * x, RULE_SEPARATION_TINTS, inks);
  }
}

// Its own inverse: with height 3, row 0 maps to 2 and 2 back to 0.
int32_t rule_memory_row(int32_t height, int32_t row) { return height - 1 - row; }
