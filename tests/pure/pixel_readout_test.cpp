/*
 * Plants one pixel of known bytes in a small page and checks what the readout makes of it, as
 * numbers from readout_inks and as two lines of text from readout_text. record_with_pixel builds
 * the page, announce adds separation names and visibility, and the tables hold the expected
 * results. CMYK and separation formats must give both, while RGB, grey and palette formats must be
 * refused by readout_inks yet still get their text.
 */
#include "gui/view/pixel_readout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "support/format_colours.h"
#include "support/sized_record.h"

namespace {

constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t CMYK1 = FMT_CMYK | FMT_DEPTH_1 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SEPARATIONS = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr int32_t PAGE_WIDTH = 7;
constexpr int32_t PAGE_HEIGHT = 5;
// Row 3 of 5 is stored as row 1, so a readout that forgot the bottom-up order would read another
// row. The expected texts spell out "y 3" and have to change with this value.
constexpr int32_t READ_Y = 3;

// A record of random pixels with the bytes of page pixel (x, READ_Y) set;
// page rows lie bottom row first. A 1-bit CMYK pixel is the four-bit value
// `bytes[0]` in its half of the byte.
SizedRecord record_with_pixel(uint32_t format, int32_t x, const std::vector<uint8_t>& bytes) {
  SizedRecord record = sized_record_new(format, PAGE_WIDTH, PAGE_HEIGHT);
  uint8_t* row = record.bitmap.data + static_cast<size_t>(PAGE_HEIGHT - 1 - READ_Y) * record.image->raster;
  FormatInfo info = {};
  format_describe(format, &info);
  if (info.source_bits == 4) {
    // The even pixel takes the upper half: x 4 and x 5 share byte 2, x 4 in its top four bits. A
    // value above 15 would spill over.
    const int32_t shift = x % 2 == 0 ? 4 : 0;
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & ~(15 << shift)) | bytes[0] << shift);
  } else if (info.source_bits == 1) {
    // The leftmost pixel is the top bit: for x 6 the mask is 128 >> 6 = 2 and the value moves up
    // by 1.
    row[x / 8] = static_cast<uint8_t>((row[x / 8] & ~(128 >> x % 8)) | bytes[0] << (7 - x % 8));
  } else {
    // At 32 bits a pixel, x 5 starts at byte 20. The copy is as long as the case's list, so that
    // has to be exactly one pixel.
    memcpy(row + static_cast<size_t>(x) * info.source_bits / 8, bytes.data(), bytes.size());
  }
  return record;
}

// Names the separations a separation page's calls announce, by plane; null
// leaves a plane unused, "" is an unnamed one. Planes named in `hidden`
// are hidden from view.
void announce(DisplayImage* image, const std::vector<const char*>& names,
              const std::vector<int32_t>& hidden) {
  for (size_t plane = 0; plane < names.size(); ++plane) {
    if (!names[plane]) continue;
    image->separations[plane].used = 1;
    snprintf(image->separations[plane].name, SEPARATION_NAME_SIZE, "%s", names[plane]);
  }
  // Needs no name for the plane, so the CMYK cases can hide process inks too.
  for (int32_t plane : hidden) image->separations[plane].visible = 0;
}

const char* const PROCESS[] = {"Cyan", "Magenta", "Yellow", "Black"};

struct InkCase {
  const char* what;
  uint32_t format;
  int32_t x;
  std::vector<uint8_t> bytes;
  std::vector<const char*> names;  // separation formats only
  std::vector<int32_t> hidden;
  std::vector<int32_t> planes;
  std::vector<uint32_t> tints;
  // Hidden inks count too: 128 + 127 + 1 + 2 = 258 with cyan and black hidden.
  uint32_t total;
  // Percentages are rounded to the nearest, with 255 as 100%, and the total is rounded from the
  // tint sum, not added up from the rounded parts. Tints 10 to 70 in tens show percentages that
  // add up to 111, but their sum 280 gives 110%.
  const char* values;  // the readout's second line
};

// In 1-bit CMYK the highest of the four bits is cyan and the lowest black: 0xA is 1010, so cyan
// and yellow are full. Separation texts shorten the four process names to letters, and the unnamed
// ink on plane 5 appears as "Ink 6", numbered from one.
const InkCase INK_CASES[] = {
    {"8-bit CMYK", CMYK8, 5, {31, 102, 0, 255}, {}, {}, {0, 1, 2, 3}, {31, 102, 0, 255}, 388,
     "C 12% M 40% Y 0% K 100% = 152%"},
    {"8-bit CMYK, cyan and black hidden", CMYK8, 0, {128, 127, 1, 2}, {}, {0, 3}, {0, 1, 2, 3},
     {128, 127, 1, 2}, 258, "C 50% (hidden) M 50% Y 0% K 1% (hidden) = 101%"},
    {"1-bit CMYK, first pixel of a byte", CMYK1, 4, {0xA}, {}, {}, {0, 1, 2, 3}, {255, 0, 255, 0},
     510, "C 100% M 0% Y 100% K 0% = 200%"},
    {"1-bit CMYK, second pixel of a byte", CMYK1, 5, {0x7}, {}, {1}, {0, 1, 2, 3},
     {0, 255, 255, 255}, 765, "C 0% M 100% (hidden) Y 100% K 100% = 300%"},
    {"process inks and one spot ink", SEPARATIONS, 6, {31, 102, 0, 255, 89, 200, 200, 200},
     {PROCESS[0], PROCESS[1], PROCESS[2], PROCESS[3], "Orange"}, {}, {0, 1, 2, 3, 4},
     {31, 102, 0, 255, 89}, 477, "C 12% M 40% Y 0% K 100% Orange 35% = 187%"},
    {"two spot inks", SEPARATIONS, 1, {0, 0, 0, 0, 255, 64, 9, 9},
     {PROCESS[0], PROCESS[1], PROCESS[2], PROCESS[3], "Orange", "Green"}, {4}, {0, 1, 2, 3, 4, 5},
     {0, 0, 0, 0, 255, 64}, 319, "C 0% M 0% Y 0% K 0% Orange 100% (hidden) Green 25% = 125%"},
    {"three spot inks, one unnamed", SEPARATIONS, 2, {10, 20, 30, 40, 50, 60, 70, 80},
     {PROCESS[0], PROCESS[1], PROCESS[2], PROCESS[3], "Orange", "", "Violet"}, {6},
     {0, 1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60, 70}, 280,
     "C 4% M 8% Y 12% K 16% Orange 20% Ink 6 24% Violet 27% (hidden) = 110%"},
    {"four spot inks at full tint", SEPARATIONS, 3, {255, 255, 255, 255, 255, 255, 255, 255},
     {PROCESS[0], PROCESS[1], PROCESS[2], PROCESS[3], "Orange", "Green", "Violet", "Gold"},
     {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {255, 255, 255, 255, 255, 255, 255, 255},
     2040,
     "C 100% (hidden) M 100% (hidden) Y 100% (hidden) K 100% (hidden) Orange 100% (hidden) "
     "Green 100% (hidden) Violet 100% (hidden) Gold 100% (hidden) = 800%"},
    // Unused planes hold whatever the interpreter left there: they are no ink.
    {"spot inks alone", SEPARATIONS, 4, {99, 99, 99, 99, 3, 99, 2, 99},
     {nullptr, nullptr, nullptr, nullptr, "Orange", nullptr, "Gold"}, {}, {4, 6}, {3, 2}, 5,
     "Orange 1% Gold 1% = 2%"},
};

TEST(ReadoutInks, EveryInkOfEveryCmykAndSeparationFormatWithItsTotal) {
  for (const InkCase& c : INK_CASES) {
    SizedRecord record = record_with_pixel(c.format, c.x, c.bytes);
    announce(record.image, c.names, c.hidden);
    InkReading reading = {};
    ASSERT_TRUE(readout_inks(page_of_record(record.image), c.x, READ_Y, &reading)) << c.what;
    // Has to stop the test on a mismatch, because the loop below uses the count to index `planes`
    // and `tints`.
    ASSERT_EQ(reading.count, static_cast<int32_t>(c.planes.size())) << c.what;
    for (int32_t i = 0; i < reading.count; ++i) {
      EXPECT_EQ(reading.inks[i].separation, c.planes[i]) << c.what << ", ink " << i;
      EXPECT_EQ(reading.inks[i].tint, c.tints[i]) << c.what << ", ink " << i;
    }
    EXPECT_EQ(reading.total_tints, c.total) << c.what;
    char text[READOUT_TEXT_SIZE];
    readout_text(page_of_record(record.image), c.x, READ_Y, text);
    EXPECT_EQ(std::string(text), "x " + std::to_string(c.x) + ", y 3\n" + c.values) << c.what;
    sized_record_free(&record);
  }
}

// Builds the expected text from the rule's colour, red in bits 16 to 23: 0x102030 gives R 16 G 32
// B 48. Red is not masked, so the byte above it has to be zero.
std::string palette_text(uint32_t format, int32_t index) {
  const uint32_t colour = rule_palette_colour(format, index);
  return "Index " + std::to_string(index) + " = R " + std::to_string(colour >> 16) + " G " +
         std::to_string(colour >> 8 & 255) + " B " + std::to_string(colour & 255);
}

constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;

// The 16-bit cases worked out: bytes 00 FC, low first, are 0xFC00, whose fields 31, 32 and 0 widen
// to 255, 32 x 4 + 32 / 16 = 130 and 0. Bytes 41 01, high first, are 0x4101, whose fields 16, 8
// and 1 widen to 132, 66 and 8. Grey is stretched to the full range, so a 4-bit 5 becomes 5 x 17 =
// 85.
TEST(ReadoutText, ColourFormatsShowThePixelAsThePageHoldsIt) {
  struct Case {
    const char* what;
    uint32_t format;
    int32_t x;
    std::vector<uint8_t> bytes;
    // Owns its text, because palette_text returns a temporary string that a plain pointer would
    // outlive.
    std::string values;
  } cases[] = {
      {"red, green, blue", RGB8, 5, {255, 128, 0}, "R 255 G 128 B 0"},
      {"blue, green, red", RGB8 | LOW, 6, {0, 128, 255}, "R 255 G 128 B 0"},
      {"extra byte first", RGB8 | FMT_EXTRA_FIRST, 1, {9, 10, 20, 30}, "R 10 G 20 B 30"},
      {"blue first, filler last", RGB8 | LOW | FMT_FILLER_LAST, 2, {30, 20, 10, 9},
       "R 10 G 20 B 30"},
      {"red first, extra last", RGB8 | FMT_EXTRA_LAST, 3, {10, 20, 30, 9}, "R 10 G 20 B 30"},
      // 16-bit components as the window expands them: 5 and 6 bits, their
      // top bits repeated below.
      {"5-6-5, low byte first", NATIVE16 | FMT_RGB565 | LOW, 5, {0x00, 0xFC}, "R 255 G 130 B 0"},
      {"5-5-5, high byte first", NATIVE16, 0, {0x41, 0x01}, "R 132 G 66 B 8"},
      {"8-bit grey", FMT_GRAY | FMT_DEPTH_8, 4, {77}, "Grey 77"},
      {"4-bit grey", FMT_GRAY | FMT_DEPTH_4, 3, {5}, "Grey 85"},
      {"1-bit grey", FMT_GRAY | FMT_DEPTH_1, 6, {1}, "Grey 255"},
      {"8-bit palette", FMT_NATIVE | FMT_DEPTH_8, 2, {23}, palette_text(FMT_NATIVE | FMT_DEPTH_8, 23)},
      {"4-bit palette", FMT_NATIVE | FMT_DEPTH_4, 4, {9}, palette_text(FMT_NATIVE | FMT_DEPTH_4, 9)},
      {"1-bit palette", FMT_NATIVE | FMT_DEPTH_1, 5, {1}, palette_text(FMT_NATIVE | FMT_DEPTH_1, 1)},
  };
  for (const Case& c : cases) {
    SizedRecord record = record_with_pixel(c.format, c.x, c.bytes);
    InkReading reading = {};
    EXPECT_FALSE(readout_inks(page_of_record(record.image), c.x, READ_Y, &reading)) << c.what;
    char text[READOUT_TEXT_SIZE];
    readout_text(page_of_record(record.image), c.x, READ_Y, text);
    EXPECT_EQ(std::string(text), "x " + std::to_string(c.x) + ", y 3\n" + c.values) << c.what;
    sized_record_free(&record);
  }
}

// The longest names of all eight separations still end in the total, within
// the text's size.
TEST(ReadoutText, EightLongNamesFit) {
  SizedRecord record = record_with_pixel(SEPARATIONS, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string name(SEPARATION_NAME_SIZE - 1, 'n');
  announce(record.image, std::vector<const char*>(SEPARATION_COUNT, name.c_str()), {0, 1, 2, 3, 4, 5, 6, 7});
  char text[READOUT_TEXT_SIZE];
  readout_text(page_of_record(record.image), 0, READ_Y, text);
  const std::string shown(text);
  // Tints 1 to 8 add up to 36, and 36 / 255 is 14%. A text cut short would lose this ending, as
  // the total comes last.
  EXPECT_EQ(shown.substr(shown.size() - 5), "= 14%");
  sized_record_free(&record);
}

}  // namespace
