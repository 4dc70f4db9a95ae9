#include "image/palette.h"

#include "image/format_word.h"

namespace {

struct Color {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

constexpr uint8_t FULL = 255;

Color rgb(int32_t red, int32_t green, int32_t blue) {
  return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

Color gray(int32_t level) { return rgb(level, level, level); }

// Each rule gives entry `index` of a palette of `count` entries.
Color native1_entry(int32_t index, int32_t) { return index == 0 ? gray(FULL) : gray(0); }

// The sixteen colours of a 4-bit screen: bit 8 brightens, bits 4, 2 and 1 are
// red, green and blue; 7 and 8 are the two greys between black and white.
Color native4_entry(int32_t index, int32_t) {
  if (index == 7) return gray(170);
  if (index == 8) return gray(85);
  const int32_t level = (index & 8) ? FULL : 128;
  return rgb((index & 4) ? level : 0, (index & 2) ? level : 0, (index & 1) ? level : 0);
}

// A cube of four levels per primary (red in bits 4-5, green in 2-3, blue in
// 0-1), then 32 greys from black to white.
constexpr int32_t CUBE_SIZE = 64;
constexpr int32_t CUBE_STEP = 85;
constexpr int32_t GRAY_RAMP_SIZE = 32;

Color native8_entry(int32_t index, int32_t) {
  if (index < CUBE_SIZE) {
    return rgb(index / 16 % 4 * CUBE_STEP, index / 4 % 4 * CUBE_STEP, index % 4 * CUBE_STEP);
  }
  const int32_t step = index % GRAY_RAMP_SIZE;
  return gray(8 * step + step / 4);
}

// Even steps from black to white.
Color grey_entry(int32_t index, int32_t count) { return gray(index * FULL / (count - 1)); }

typedef Color (*PaletteRule)(int32_t index, int32_t count);

// By the format table's palette rule.
constexpr PaletteRule PALETTE_RULES[PALETTE_RULE_COUNT] = {
    nullptr, native1_entry, native4_entry, native8_entry, grey_entry};

}  // namespace

void format_palette_entry(uint32_t format, int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  FormatInfo info;
  if (format_describe(format, &info) != 0 || index < 0 || index >= info.color_count) return;
  const PaletteRule rule = PALETTE_RULES[info.palette];
  if (rule == nullptr) return;
  const Color color = rule(index, info.color_count);
  *red = color.red;
  *green = color.green;
  *blue = color.blue;
}
