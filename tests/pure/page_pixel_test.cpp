#include "render/page_pixel.h"

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "render/convert_row.h"
#include "support/format_cases.h"
#include "support/format_colours.h"
#include "support/sized_record.h"

namespace {

constexpr int32_t ROW_WIDTH = 37;
constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8;
constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8;

// Every separation used, each with an amount of every ink of its own.
void use_every_separation(DisplayImage* image, InkAmounts inks[RULE_SEPARATION_TINTS]) {
  for (int32_t j = 0; j < RULE_SEPARATION_TINTS; ++j) {
    Separation& separation = image->separations[j];
    separation.used = 1;
    separation.cyan = 9001 * (j + 1) % 65536;
    separation.magenta = 17003 * (j + 2) % 65536;
    separation.yellow = 5011 * (j + 3) % 65536;
    separation.black = 3307 * (j + 5) % 65536;
    inks[j] = {static_cast<uint32_t>(separation.cyan), static_cast<uint32_t>(separation.magenta),
               static_cast<uint32_t>(separation.yellow), static_cast<uint32_t>(separation.black)};
  }
}

// An index's colour in a table whose every entry differs, as 0x00RRGGBB.
uint32_t table_colour(uint32_t index) {
  return (index * 37 % 256) << 16 | (255 - index) << 8 | index;
}

// The pixel's colour by the tests' rules: its tints printed with `inks`, its
// index's entry of the table, or its channels.
uint32_t colour_of(const PagePixel& pixel, const FormatInfo& info, const InkAmounts* inks) {
  if (pixel.planes > 0) {
    uint8_t tints[RULE_SEPARATION_TINTS] = {};
    for (int32_t plane = 0; plane < pixel.planes; ++plane) {
      tints[plane] = static_cast<uint8_t>(pixel.tints[plane]);
    }
    return rule_stored_colour(pixel.planes == 4 ? CMYK8 : SEPARATIONS, tints, 0, inks);
  }
  if (info.palette != PALETTE_NONE) return table_colour(pixel.index);
  return pixel.colour.red << 16 | pixel.colour.green << 8 | pixel.colour.blue;
}

// Every format, every pixel of a row of random bytes: what the reader gives
// is what the row function makes of the pixel, through the same colour
// rule; and its index is the one the tests' own rule reads.
TEST(PagePixelRead, GivesTheValuesTheRowFunctionsConvert) {
  uint32_t colours[FORMAT_MOST_COLOURS];
  for (uint32_t index = 0; index < FORMAT_MOST_COLOURS; ++index) {
    const uint32_t colour = table_colour(index);
    colours[index] = bgrx32_entry(static_cast<uint8_t>(colour >> 16),
                                  static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour));
  }
  for (const FormatCase& c : supported_format_cases()) {
    FormatInfo info;
    ASSERT_EQ(format_describe(c.word, &info), 0);
    SizedRecord record = sized_record_new(c.word, ROW_WIDTH, 1);
    InkAmounts inks[RULE_SEPARATION_TINTS];
    rule_process_inks(inks);
    if (info.separations == SEPARATIONS_ANNOUNCED) use_every_separation(record.image, inks);
    const RowConverter converter = row_converter_choose(page_with_colours(record.image, colours),
                                                        ROW_BGRX32, convert_best_level());
    ASSERT_NE(converter.function, nullptr) << std::hex << c.word;
    const uint8_t* row = sized_record_row(record, 0);
    for (int32_t x = 0; x < ROW_WIDTH; ++x) {
      uint8_t bgrx[4];
      row_convert(converter, bgrx, row, x, 1);
      const PagePixel pixel = page_pixel_read(info.layout, row, x);
      EXPECT_EQ(colour_of(pixel, info, inks), uint32_t{bgrx[2]} << 16 | bgrx[1] << 8 | bgrx[0])
          << std::hex << c.word << std::dec << " pixel " << x;
      if (info.palette != PALETTE_NONE) {
        EXPECT_EQ(rule_palette_colour(c.word, static_cast<int32_t>(pixel.index)),
                  rule_stored_colour(c.word, row, x, inks))
            << std::hex << c.word << std::dec << " pixel " << x;
      }
    }
    sized_record_free(&record);
  }
}

}  // namespace
