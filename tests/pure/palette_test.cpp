/*
 * Compares format_palette_entry with the rule in rule_palette_colour and with a table of fixed
 * colours, then checks that it leaves its outputs alone when a format or index has no entry. The
 * tests see a refusal through the outputs alone: entry makes two calls and turns an untouched
 * result into UNWRITTEN. PALETTES gives the loops inside and outside the range the same counts.
 */
#include "image/palette.h"

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "support/format_colours.h"

namespace {

// Channels are int and not bytes so that -1 can stand for a value no byte output can give.
struct Rgb {
  int red;
  int green;
  int blue;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

const Rgb UNWRITTEN = {-1, -1, -1};

Rgb entry_over(uint32_t format, int32_t index, uint8_t before) {
  uint8_t red = before, green = before, blue = before;
  format_palette_entry(format, index, &red, &green, &blue);
  return {red, green, blue};
}

// Asked twice over different starting values, so an entry left unwritten
// shows as UNWRITTEN whatever colour it would have.
Rgb entry(uint32_t format, int32_t index) {
  // An untouched output comes back as (0, 0, 0) and then as (255, 255, 255), and one skipped
  // channel is enough to make the two differ. A real black entry gives (0, 0, 0) both times and is
  // kept.
  const Rgb over_black = entry_over(format, index, 0);
  const Rgb over_white = entry_over(format, index, 255);
  return over_black == over_white ? over_black : UNWRITTEN;
}

// Splits a 0x00RRGGBB colour: 0x000080 gives (0, 0, 128).
Rgb rule_entry(uint32_t format, int32_t index) {
  const uint32_t colour = rule_palette_colour(format, index);
  return {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
          static_cast<int>(colour & 0xFF)};
}

struct PaletteCase {
  const char* name;
  uint32_t format;
  int32_t count;
};

const PaletteCase PALETTES[] = {
    {"native 1", FMT_NATIVE | FMT_DEPTH_1, 2},  {"native 4", FMT_NATIVE | FMT_DEPTH_4, 16},
    {"native 8", FMT_NATIVE | FMT_DEPTH_8, 96}, {"gray 1", FMT_GRAY | FMT_DEPTH_1, 2},
    {"gray 4", FMT_GRAY | FMT_DEPTH_4, 16},     {"gray 8", FMT_GRAY | FMT_DEPTH_8, 256},
};

TEST(FormatPaletteEntry, EveryEntryOfEveryPaletteFormatFollowsItsRule) {
  for (const PaletteCase& palette : PALETTES) {
    for (int32_t index = 0; index < palette.count; ++index) {
      EXPECT_EQ(entry(palette.format, index), rule_entry(palette.format, index)) << palette.name << " index " << index;
    }
  }
}

TEST(FormatPaletteEntry, NamedIndicesHaveTheirColours) {
  struct Case {
    uint32_t format;
    int32_t index;
    Rgb color;
  };
  const uint32_t native1 = FMT_NATIVE | FMT_DEPTH_1, native4 = FMT_NATIVE | FMT_DEPTH_4;
  const uint32_t native8 = FMT_NATIVE | FMT_DEPTH_8, gray1 = FMT_GRAY | FMT_DEPTH_1;
  const uint32_t gray4 = FMT_GRAY | FMT_DEPTH_4;
  // These literal colours do not go through rule_palette_colour, so a mistake shared by both
  // functions would still show here.
  const Case cases[] = {
      {native1, 0, {255, 255, 255}}, {native1, 1, {0, 0, 0}},
      {gray1, 0, {0, 0, 0}},         {gray1, 1, {255, 255, 255}},
      {native4, 0, {0, 0, 0}},       {native4, 1, {0, 0, 128}},
      {native4, 7, {170, 170, 170}}, {native4, 8, {85, 85, 85}},
      {native4, 9, {0, 0, 255}},     {native4, 12, {255, 0, 0}},
      {native4, 15, {255, 255, 255}}, {native8, 21, {85, 85, 85}},
      {native8, 48, {255, 0, 0}},    {native8, 63, {255, 255, 255}},
      {native8, 64, {0, 0, 0}},      {native8, 80, {132, 132, 132}},
      {native8, 95, {255, 255, 255}}, {gray4, 1, {17, 17, 17}},
      {gray4, 15, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    // The row order flag is added to show that it has no effect on the colour.
    EXPECT_EQ(entry(c.format | FMT_BOTTOM_ROW_FIRST, c.index), c.color) << std::hex << c.format << std::dec
                                                                         << " index " << c.index;
  }
}

TEST(FormatPaletteEntry, WritesNothingForFormatsWithoutPalette) {
  const uint32_t formats[] = {
      FMT_NATIVE | FMT_DEPTH_16 | FMT_LOW_BYTE_FIRST,
      FMT_RGB | FMT_DEPTH_8,
      FMT_CMYK | FMT_DEPTH_1,
      FMT_SEPARATION | FMT_DEPTH_8,
      FMT_NATIVE | 0x200,
      0x3 | FMT_DEPTH_8,
  };
  // Index 0 exists in all six palettes, so a refusal here comes from the format and not from the
  // index.
  for (uint32_t format : formats) {
    EXPECT_EQ(entry(format, 0), UNWRITTEN) << std::hex << format;
  }
}

TEST(FormatPaletteEntry, WritesNothingForIndicesOutsideThePalette) {
  for (const PaletteCase& palette : PALETTES) {
    // The count is the first index past the end: native 8 has 96 entries, so 96 and 97 are refused
    // although a byte can hold them.
    for (int32_t index : {-1, palette.count, palette.count + 1, INT32_MAX, INT32_MIN}) {
      EXPECT_EQ(entry(palette.format, index), UNWRITTEN)
          << palette.name << " index " << index;
    }
  }
}

}  // namespace
