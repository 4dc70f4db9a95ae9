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

Color native1_entry(int32_t index) { return index == 0 ? gray(FULL) : gray(0); }

// The sixteen colours of a 4-bit screen: bit 8 brightens, bits 4, 2 and 1 are
// red, green and blue; 7 and 8 are the two greys between black and white.
Color native4_entry(int32_t index) {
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

Color native8_entry(int32_t index) {
  if (index < CUBE_SIZE) {
    return rgb(index / 16 % 4 * CUBE_STEP, index / 4 % 4 * CUBE_STEP, index % 4 * CUBE_STEP);
  }
  const int32_t step = index % GRAY_RAMP_SIZE;
  return gray(8 * step + step / 4);
}

Color gray1_entry(int32_t index) { return index == 0 ? gray(0) : gray(FULL); }
Color gray4_entry(int32_t index) { return gray(17 * index); }
Color gray8_entry(int32_t index) { return gray(index); }

typedef Color (*PaletteRule)(int32_t index);

struct PaletteFormat {
  uint32_t kind;
  uint32_t depth;
  PaletteRule rule;
};

constexpr PaletteFormat PALETTE_FORMATS[] = {
    {FMT_NATIVE, FMT_DEPTH_1, native1_entry}, {FMT_NATIVE, FMT_DEPTH_4, native4_entry},
    {FMT_NATIVE, FMT_DEPTH_8, native8_entry}, {FMT_GRAY, FMT_DEPTH_1, gray1_entry},
    {FMT_GRAY, FMT_DEPTH_4, gray4_entry},     {FMT_GRAY, FMT_DEPTH_8, gray8_entry},
};

PaletteRule palette_rule(uint32_t format) {
  for (const PaletteFormat& entry : PALETTE_FORMATS) {
    const bool kind_matches = (format & FMT_COLOR_MASK) == entry.kind;
    if (kind_matches && (format & FMT_DEPTH_MASK) == entry.depth) return entry.rule;
  }
  return nullptr;
}

}  // namespace

void format_palette_entry(uint32_t format, int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  FormatInfo info;
  if (format_describe(format, &info) != 0 || index < 0 || index >= info.color_count) return;
  const PaletteRule rule = palette_rule(format);
  if (rule == nullptr) return;
  const Color color = rule(index);
  *red = color.red;
  *green = color.green;
  *blue = color.blue;
}
