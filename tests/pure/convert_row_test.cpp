/*
 * Checks the functions that turn a packed source row into blue, green, red pixels of 24 or 32
 * bits, and the highlighter that then paints pixels over an ink limit. Pixels worked out by hand
 * come first and run at each level the processor supports; after that the plain level serves as
 * the reference for the faster ones on random rows. Most tests go through convert_to_end or
 * highlight_to_end, which place the buffers against inaccessible pages so that an access past the
 * end faults. Records come from calloc and are released with free.
 */
#include "render/convert_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "image/ink.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "support/format_cases.h"
#include "support/format_colours.h"
#include "support/guarded_buffer.h"
#include "support/ink_rule.h"
#include "support/sized_record.h"

namespace {

// Short rows that a wide step cannot fill, and 33, which leaves one pixel over after steps of 8,
// 16 or 32.
const int32_t ODD_WIDTHS[] = {1, 2, 3, 7, 33};
const int32_t DESTINATIONS[] = {ROW_BGR24, ROW_BGRX32};

constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8;
constexpr uint32_t CMYK1 = FMT_CMYK | FMT_DEPTH_1;
constexpr uint32_t SEPARATION8 = FMT_SEPARATION | FMT_DEPTH_8;
constexpr uint32_t RGB16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
// Combined with the formats above: it puts the low byte of a 16-bit pixel first, and makes an
// 8-bit RGB pixel start with blue instead of red.
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t ALL_VISIBLE = 0xF;

// Every format with row functions; the index formats only make 32-bit rows.
const uint32_t CONVERTED_FORMATS[] = {
    RGB16, RGB16 | LOW, RGB16 | FMT_RGB565, RGB16 | LOW | FMT_RGB565,
    RGB8, RGB8 | LOW, RGB8 | FMT_EXTRA_FIRST, RGB8 | LOW | FMT_EXTRA_FIRST,
    RGB8 | FMT_EXTRA_LAST, RGB8 | LOW | FMT_EXTRA_LAST, RGB8 | LOW | FMT_FILLER_LAST,
    RGB8 | FMT_FILLER_FIRST, CMYK8, CMYK1, SEPARATION8};
const uint32_t INDEX_FORMATS[] = {
    FMT_NATIVE | FMT_DEPTH_1, FMT_NATIVE | FMT_DEPTH_4, FMT_NATIVE | FMT_DEPTH_8,
    FMT_GRAY | FMT_DEPTH_1,   FMT_GRAY | FMT_DEPTH_4,   FMT_GRAY | FMT_DEPTH_8};

// One separation table entry, in the order the brace lists below rely on. The amounts run from 0
// to 65535, and a lone {0} is an unused entry without ink.
struct Colorant {
  int32_t used;
  int32_t visible;
  int32_t cyan, magenta, yellow, black;
};

// A record that skips the bitmap set-up: calloc leaves the pixel address null and the separations
// unused with zero amounts, and only format, width and visibility are filled in. That is enough
// here because the tests pass the row pointers themselves. The caller releases it with free.
DisplayImage* new_record(uint32_t format, int32_t width) {
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->format = format;
  image->header.biWidth = width;
  for (Separation& entry : image->separations) entry.visible = 1;
  return image;
}

// The CMYK process colorants; bit i of `visible` shows separation i.
void set_process_visibility(DisplayImage* image, uint32_t visible) {
  for (int32_t i = 0; i < 4; ++i) {
    image->separations[i].used = 1;
    // The shift binds tighter than the and. A mask of 0xE gives 0 for cyan and 1 for magenta,
    // yellow and black.
    image->separations[i].visible = visible >> i & 1;
  }
}

// Entries past the end of the list keep what new_record gave them: visible but unused. The list
// must not be longer than the record's separation array.
void set_colorants(DisplayImage* image, const std::vector<Colorant>& colorants) {
  for (size_t j = 0; j < colorants.size(); ++j) {
    Separation& entry = image->separations[j];
    entry.used = colorants[j].used;
    entry.visible = colorants[j].visible;
    entry.cyan = colorants[j].cyan;
    entry.magenta = colorants[j].magenta;
    entry.yellow = colorants[j].yellow;
    entry.black = colorants[j].black;
  }
}

int32_t source_bits(uint32_t format) {
  FormatInfo info;
  EXPECT_EQ(format_describe(format, &info), 0) << std::hex << format;
  return info.source_bits;
}

size_t row_bytes(int32_t width, int32_t bits) {
  return static_cast<size_t>(format_row_bytes(width, bits));
}

// The colour table of an index format, its last entry right before a guard
// page, so that a read past the 2, 16 or 256 entries faults.
// Formats of more than 8 bits a pixel have none.
struct ColourTable {
  GuardedBuffer buffer;
  const uint32_t* entries() const { return reinterpret_cast<const uint32_t*>(buffer.data); }
};

ColourTable new_colour_table(uint32_t format, std::mt19937* random) {
  const int32_t bits = source_bits(format);
  // Returns an empty table: entries() is then null, which tells the converter that there are no
  // colours, and callers test buffer.region before they free it.
  if (bits > 8) return {};
  const int32_t count = 1 << bits;
  ColourTable table = {guarded_buffer_new(static_cast<size_t>(count) * 4)};
  uint32_t* entries = reinterpret_cast<uint32_t*>(table.buffer.data);
  for (int32_t i = 0; i < count; ++i) {
    // Without a generator the entries form a rising series, so no two indices share a value and a
    // wrong lookup shows. Entry 3 is 0x00132333 and entry 10 is 0x001A2A3A.
    entries[i] = random ? static_cast<uint32_t>((*random)()) : 0x00102030u + 0x00010101u * i;
  }
  return table;
}

// The table a bitmap set-up makes for an 8-bit format's own palette: its
// colours, then black for the indices beyond them.
ColourTable own_colour_table(uint32_t format) {
  FormatInfo info;
  format_describe(format, &info);
  // 256 entries even for a palette with fewer colours, since a source byte can hold any index up
  // to 255.
  ColourTable table = {guarded_buffer_new(256 * 4)};
  uint32_t* entries = reinterpret_cast<uint32_t*>(table.buffer.data);
  for (int32_t i = 0; i < 256; ++i) {
    const uint32_t colour = i < info.color_count ? rule_palette_colour(format, i) : 0;
    entries[i] = bgrx32_entry(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour));
  }
  return table;
}

constexpr uint32_t GREY8 = FMT_GRAY | FMT_DEPTH_8;
constexpr uint32_t PALETTE8 = FMT_NATIVE | FMT_DEPTH_8;

// What a conversion needs besides the row itself. The colours stay null for formats that carry
// their colour in the pixel; the level defaults to the best one, so callers that compare levels
// can leave it out.
struct Conversion {
  const DisplayImage* image;
  int32_t destination_bits;
  const uint32_t* colours;
  int32_t level = convert_best_level();
};

constexpr uint8_t UNTOUCHED = 0x5A;
// One more than the largest shift, so at least one byte after the row is checked as well: shift 3
// leaves three spare bytes before the row and one after it.
constexpr size_t SPARE_BYTES = 4;

// Converts the columns from `x` to the end of `row`, a whole row of the
// record's format, with the converter of the conversion's level. The source row
// ends right at an inaccessible page; the destination starts `shift` bytes
// (0 to 3) after a 4-byte boundary, and every byte around it must stay
// untouched, up to an inaccessible page.
std::vector<uint8_t> convert_to_end(const Conversion& conversion, const std::vector<uint8_t>& row,
                                    int32_t width, int32_t x, int32_t shift) {
  const int32_t count = width - x;
  const size_t size = static_cast<size_t>(count) * static_cast<size_t>(conversion.destination_bits / 8);
  // Exactly the size of the row, so that reading one byte too many reaches the guard page. A
  // larger buffer would hide it.
  GuardedBuffer source = guarded_buffer_new(row.size());
  memcpy(source.data, row.data(), row.size());
  GuardedBuffer destination = guarded_buffer_new(size + SPARE_BYTES);
  memset(destination.data, UNTOUCHED, destination.size);
  uint8_t* start = destination.data + shift;
  const RowConverter converter =
      row_converter_choose(page_with_colours(conversion.image, conversion.colours),
                           conversion.destination_bits, conversion.level);
  EXPECT_NE(converter.function, nullptr) << std::hex << conversion.image->format;
  // The check above does not stop the function, so a missing converter must not be called. The
  // returned pixels then keep the filler and the comparison fails too.
  if (converter.function) row_convert(converter, start, source.data, x, count);
  std::vector<uint8_t> out(start, start + size);
  // The spare bytes on both sides always add up to four, whatever the shift. For columns 2 to 6 of
  // a 7-pixel row at 24 bits, the row takes 15 of 19 bytes; a shift of 1 leaves one byte before it
  // and three after.
  std::vector<uint8_t> around(destination.data, start);
  around.insert(around.end(), start + size, destination.data + destination.size);
  EXPECT_EQ(around, std::vector<uint8_t>(SPARE_BYTES, UNTOUCHED))
      << "bytes written outside the row, format " << std::hex << conversion.image->format;
  guarded_buffer_free(&source);
  guarded_buffer_free(&destination);
  return out;
}

// Even pixels lie in the high nibble and odd ones in the low: the byte 0x3A holds pixel 3, then
// pixel 10.
int32_t nibble_shift(int32_t pixel) {
  return packed_pixel_shift(4, pixel % 2);
}

// Pixel `to` of `row` becomes pixel `from` of `pattern`.
void copy_pixel(uint8_t* row, int32_t to, const uint8_t* pattern, int32_t from, int32_t bits) {
  if (bits == 1) {
    const uint8_t bit = pattern[from / 8] >> (7 - from % 8) & 1;
    row[to / 8] = static_cast<uint8_t>(row[to / 8] | bit << (7 - to % 8));
  } else if (bits == 4) {
    const uint8_t nibble = pattern[from / 2] >> nibble_shift(from) & 15;
    row[to / 2] = static_cast<uint8_t>(row[to / 2] | nibble << nibble_shift(to));
  } else {
    memcpy(row + to * bits / 8, pattern + from * bits / 8, static_cast<size_t>(bits / 8));
  }
}

// A row of `width` pixels that repeats the pattern's first `pattern_pixels`.
std::vector<uint8_t> repeated_row(uint32_t format, const std::vector<uint8_t>& pattern,
                                  int32_t pattern_pixels, int32_t width) {
  const int32_t bits = source_bits(format);
  std::vector<uint8_t> row(row_bytes(width, bits), 0);
  // The pattern is repeated by pixel and not by byte, so a pixel changes its place within the byte
  // as the row goes on. The three 4-bit pixels of 0x42, 0x10 at width 7 give 0x42, 0x14, 0x21,
  // 0x40.
  for (int32_t i = 0; i < width; ++i) copy_pixel(row.data(), i, pattern.data(), i % pattern_pixels, bits);
  return row;
}

// Runs `check` at every level the processor supports.
template <typename Check>
void at_every_level(Check check) {
  // Relies on the levels being consecutive integers with the plain one lowest. Where the processor
  // supports nothing above it, the check runs once.
  for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) check(level);
}

// The number of expected bytes divided by three sets how many pixels the pattern has, so a pattern
// may end in unused bits.
struct PixelCase {
  const char* what;
  uint32_t format;
  uint32_t visible;  // CMYK: bit i shows process separation i
  int32_t show_as_gray;
  std::vector<uint8_t> pattern;
  std::vector<uint8_t> expected;  // blue, green, red of each pattern pixel
};

// Both destinations show the expected pixels; a 32-bit pixel adds the
// fourth byte.
void expect_pixels(DisplayImage* image, const PixelCase& c) {
  // Six expected bytes are two pixels, which the rows below repeat: pixel 5 of a 7-pixel row is
  // compared with pattern pixel 1.
  const int32_t pattern_pixels = static_cast<int32_t>(c.expected.size() / 3);
  at_every_level([&](int32_t level) {
    for (int32_t destination_bits : DESTINATIONS) {
      const int32_t pixel_bytes = destination_bits / 8;
      for (int32_t width : ODD_WIDTHS) {
        const std::vector<uint8_t> row = repeated_row(image->format, c.pattern, pattern_pixels, width);
        // The record was made one pixel wide, but the span converted here comes from the width and
        // start column passed along.
        const std::vector<uint8_t> out =
            convert_to_end({image, destination_bits, nullptr, level}, row, width, 0, 0);
        for (int32_t i = 0; i < width; ++i) {
          const uint8_t* want = &c.expected[static_cast<size_t>(3 * (i % pattern_pixels))];
          std::vector<uint8_t> wanted(want, want + 3);
          if (pixel_bytes == 4) wanted.push_back(BGRX32_FOURTH_BYTE);
          const auto pixel = out.begin() + pixel_bytes * i;
          ASSERT_EQ(std::vector<uint8_t>(pixel, pixel + pixel_bytes), wanted)
              << c.what << ", level " << level << ", " << destination_bits << "-bit, width "
              << width << ", pixel " << i;
        }
      }
    }
  });
}

void run_process_cases(const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    DisplayImage* image = new_record(c.format, 1);
    // RGB cases pass a mask of 0 and still expect their colours, so visibility must have no effect
    // on formats without inks.
    set_process_visibility(image, c.visible);
    image->show_as_gray = c.show_as_gray;
    expect_pixels(image, c);
    free(image);
  }
}

// Each colorant's remainder is multiplied by what black leaves, rounded down. For tints 200, 100,
// 50, 25, red is 55 * 230 / 255 = 49, green 155 * 230 / 255 = 139 and blue 205 * 230 / 255 = 184.
// The grey view acts only when exactly one separation is visible, giving 255 minus its tint in
// each channel; with three or four visible the colours stay, and with none the pixel is white.
TEST(ConvertCmyk32, MixesVisibleInksSubtractively) {
  run_process_cases({
      {"no ink", CMYK8, ALL_VISIBLE, 0, {0, 0, 0, 0}, {255, 255, 255}},
      {"full cyan", CMYK8, ALL_VISIBLE, 0, {255, 0, 0, 0}, {255, 255, 0}},
      {"full black", CMYK8, ALL_VISIBLE, 0, {0, 0, 0, 255}, {0, 0, 0}},
      {"half cyan, half black", CMYK8, ALL_VISIBLE, 0, {128, 0, 0, 128}, {127, 127, 63}},
      {"mixed", CMYK8, ALL_VISIBLE, 0, {200, 100, 50, 25}, {184, 139, 49}},
      {"only magenta", CMYK8, 0x2, 0, {200, 100, 50, 25}, {255, 155, 255}},
      {"only magenta as grey", CMYK8, 0x2, 1, {200, 100, 50, 25}, {155, 155, 155}},
      {"only black as grey", CMYK8, 0x8, 1, {200, 100, 50, 25}, {230, 230, 230}},
      {"cyan hidden", CMYK8, 0xE, 0, {200, 100, 50, 25}, {184, 139, 230}},
      {"cyan hidden, grey has no effect", CMYK8, 0xE, 1, {200, 100, 50, 25}, {184, 139, 230}},
      {"all visible, grey has no effect", CMYK8, ALL_VISIBLE, 1, {200, 100, 50, 25}, {184, 139, 49}},
      {"none visible", CMYK8, 0, 0, {200, 100, 50, 25}, {255, 255, 255}},
      {"none visible with grey", CMYK8, 0, 1, {200, 100, 50, 255}, {255, 255, 255}},
      {"each pixel its own four bytes", CMYK8, ALL_VISIBLE, 0,
       {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}, {255, 255, 0, 255, 0, 255, 0, 255, 255}},
  });
}

// Within a nibble, 8 is cyan, 4 magenta, 2 yellow and 1 black, each either absent or full. In the
// last case 0x42, 0x10 holds the pixels 4, 2 and 1: magenta, yellow and black. For cyan alone as
// grey, 0x8C has the cyan bit in both nibbles, so both pixels turn black.
TEST(ConvertCmyk4, ReadsEachPixelFromItsOwnNibble) {
  run_process_cases({
      {"all four bits", CMYK1, ALL_VISIBLE, 0, {0xFF}, {0, 0, 0, 0, 0, 0}},
      {"cyan bit", CMYK1, ALL_VISIBLE, 0, {0x88}, {255, 255, 0, 255, 255, 0}},
      {"magenta and yellow bits", CMYK1, ALL_VISIBLE, 0, {0x66}, {0, 0, 255, 0, 0, 255}},
      {"black bit hidden", CMYK1, 0x7, 0, {0x11}, {255, 255, 255, 255, 255, 255}},
      {"only cyan as grey", CMYK1, 0x1, 1, {0x8C}, {0, 0, 0, 0, 0, 0}},
      {"only yellow", CMYK1, 0x4, 0, {0xFF}, {0, 255, 255, 0, 255, 255}},
      {"first pixel in the high nibble", CMYK1, ALL_VISIBLE, 0, {0x80},
       {255, 255, 0, 255, 255, 255}},
      {"second pixel in the low nibble", CMYK1, ALL_VISIBLE, 0, {0x01},
       {255, 255, 255, 0, 0, 0}},
      {"three-pixel pattern crossing bytes", CMYK1, ALL_VISIBLE, 0, {0x42, 0x10},
       {255, 0, 255, 0, 255, 255, 0, 0, 0}},
  });
}

// A field is widened to the full 0 to 255 range. The top bit alone checks the rounding: 16 of 31
// must give 132 and 32 of 63 must give 130, where a division that drops the fraction would give
// 131 and 129. Bit 15 of a 555 pixel is ignored, so 0x801F is plain blue.
TEST(ConvertRgb16, ExpandsFieldsInEveryByteOrderAndLayout) {
  run_process_cases({
      {"555 high first, white", RGB16, 0, 0, {0x7F, 0xFF}, {255, 255, 255}},
      {"555 high first, bit 15 ignored", RGB16, 0, 0, {0xFF, 0xFF}, {255, 255, 255}},
      {"555 high first, red", RGB16, 0, 0, {0x7C, 0x00}, {0, 0, 255}},
      {"555 high first, blue", RGB16, 0, 0, {0x00, 0x1F}, {255, 0, 0}},
      {"555 high first, top blue bit", RGB16, 0, 0, {0x00, 0x10}, {132, 0, 0}},
      {"555 high first, green", RGB16, 0, 0, {0x03, 0xE0}, {0, 255, 0}},
      {"555 high first, black", RGB16, 0, 0, {0x00, 0x00}, {0, 0, 0}},
      {"555 low first, white", RGB16 | LOW, 0, 0, {0xFF, 0x7F}, {255, 255, 255}},
      {"555 low first, red", RGB16 | LOW, 0, 0, {0x00, 0x7C}, {0, 0, 255}},
      {"555 low first, green", RGB16 | LOW, 0, 0, {0xE0, 0x03}, {0, 255, 0}},
      {"555 low first, blue", RGB16 | LOW, 0, 0, {0x1F, 0x80}, {255, 0, 0}},
      {"565 low first, red", RGB16 | LOW | FMT_RGB565, 0, 0, {0x00, 0xF8}, {0, 0, 255}},
      {"565 low first, green", RGB16 | LOW | FMT_RGB565, 0, 0, {0xE0, 0x07}, {0, 255, 0}},
      {"565 low first, top green bit", RGB16 | LOW | FMT_RGB565, 0, 0, {0x00, 0x04}, {0, 130, 0}},
      {"565 low first, white", RGB16 | LOW | FMT_RGB565, 0, 0, {0xFF, 0xFF}, {255, 255, 255}},
      {"565 high first, red", RGB16 | FMT_RGB565, 0, 0, {0xF8, 0x00}, {0, 0, 255}},
      {"565 high first, green", RGB16 | FMT_RGB565, 0, 0, {0x07, 0xE0}, {0, 255, 0}},
      {"565 high first, blue", RGB16 | FMT_RGB565, 0, 0, {0x00, 0x1F}, {255, 0, 0}},
      {"565 high first, black", RGB16 | FMT_RGB565, 0, 0, {0x00, 0x00}, {0, 0, 0}},
      {"two pixels", RGB16, 0, 0, {0x7C, 0x00, 0x00, 0x1F}, {0, 0, 255, 255, 0, 0}},
  });
}

// The extra byte is 99 or 9, values that occur in no expected pixel, so reading it as a colour
// fails. Its place at the front or the back shifts where the three colours start.
TEST(ConvertRgb, ReordersBytesAndSkipsTheExtraByte) {
  run_process_cases({
      {"red first", RGB8, 0, 0, {10, 20, 30}, {30, 20, 10}},
      {"red first, pure red", RGB8, 0, 0, {255, 0, 0}, {0, 0, 255}},
      {"blue first", RGB8 | LOW, 0, 0, {10, 20, 30}, {10, 20, 30}},
      {"blue first, extra first", RGB8 | LOW | FMT_EXTRA_FIRST, 0, 0, {99, 10, 20, 30}, {10, 20, 30}},
      {"blue first, filler first", RGB8 | LOW | FMT_FILLER_FIRST, 0, 0, {99, 10, 20, 30}, {10, 20, 30}},
      {"blue first, extra last", RGB8 | LOW | FMT_EXTRA_LAST, 0, 0, {10, 20, 30, 99}, {10, 20, 30}},
      {"blue first, filler last", RGB8 | LOW | FMT_FILLER_LAST, 0, 0, {10, 20, 30, 99}, {10, 20, 30}},
      {"red first, extra first", RGB8 | FMT_EXTRA_FIRST, 0, 0, {99, 10, 20, 30}, {30, 20, 10}},
      {"red first, filler first", RGB8 | FMT_FILLER_FIRST, 0, 0, {99, 10, 20, 30}, {30, 20, 10}},
      {"red first, extra last", RGB8 | FMT_EXTRA_LAST, 0, 0, {10, 20, 30, 99}, {30, 20, 10}},
      {"red first, filler last", RGB8 | FMT_FILLER_LAST, 0, 0, {10, 20, 30, 99}, {30, 20, 10}},
      {"red first, two pixels", RGB8, 0, 0, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
      {"extra first, two pixels", RGB8 | FMT_EXTRA_FIRST, 0, 0, {9, 1, 2, 3, 9, 4, 5, 6},
       {3, 2, 1, 6, 5, 4}},
  });
}

struct SeparationCase {
  const char* what;
  std::vector<Colorant> colorants;
  int32_t show_as_gray;
  // Bytes that belong to unused or hidden entries are present all the same, and some cases fill
  // them with 255 to show that they are ignored.
  std::vector<uint8_t> tints;  // eight a pixel
  std::vector<uint8_t> expected;
};

// A full amount: tint * 65535 / 65535 gives the tint itself.
constexpr int32_t FULL = 65535;

// An entry adds tint * amount / 65535 to each ink, rounded down per product: a tint of 100 at an
// amount of 30000 gives 45, so red is 255 - 45 = 210. Sums stop at 255, as for 200 + 100 of cyan.
// In the grey view a single visible entry counts by its tint alone, whatever its ink amounts: 100
// of the red spot becomes 155 in each channel.
TEST(ConvertSeparations64, AddsTheInksOfUsedVisibleColorants) {
  const Colorant red_spot = {1, 1, 0, FULL, FULL, 0};
  const Colorant cyan_ink = {1, 1, FULL, 0, 0, 0};
  const SeparationCase cases[] = {
      {"full red spot", {red_spot}, 0, {255, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 255}},
      {"half red spot", {red_spot}, 0, {128, 0, 0, 0, 0, 0, 0, 0}, {127, 127, 255}},
      {"each product divided on its own", {{1, 1, 30000, 0, 0, 0}}, 0,
       {100, 0, 0, 0, 0, 0, 0, 0}, {255, 255, 210}},
      {"sum limited to 255", {cyan_ink, cyan_ink}, 0, {200, 100, 0, 0, 0, 0, 0, 0},
       {255, 255, 0}},
      {"no used entry", {{0, 1, FULL, FULL, FULL, FULL}}, 0, {255, 255, 255, 255, 255, 255, 255, 255},
       {255, 255, 255}},
      {"hidden entry contributes nothing", {{1, 0, FULL, 0, 0, 0}, {1, 1, 0, FULL, 0, 0}}, 0,
       {255, 255, 0, 0, 0, 0, 0, 0}, {255, 0, 255}},
      {"unused entry below a used one", {{0, 1, FULL, 0, 0, 0}, {0, 1, 0, FULL, 0, 0},
                                         {1, 1, 0, 0, FULL, 0}}, 0,
       {255, 255, 255, 0, 0, 0, 0, 0}, {0, 255, 255}},
      {"black amount", {{1, 1, 0, 0, 0, FULL}}, 0, {51, 0, 0, 0, 0, 0, 0, 0}, {204, 204, 204}},
      {"last entry", {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {1, 1, 0, 0, FULL, 0}}, 0,
       {0, 0, 0, 0, 0, 0, 0, 255}, {0, 255, 255}},
      {"grey view of the one visible colorant", {red_spot, {1, 0, FULL, 0, 0, 0}}, 1,
       {100, 200, 0, 0, 0, 0, 0, 0}, {155, 155, 155}},
      {"two visible show colours", {red_spot, cyan_ink}, 1, {255, 255, 0, 0, 0, 0, 0, 0},
       {0, 0, 0}},
      {"ninth byte starts the next pixel", {red_spot}, 0,
       {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255},
       {0, 0, 255, 255, 255, 255}},
  };
  for (const SeparationCase& c : cases) {
    DisplayImage* image = new_record(SEPARATION8, 1);
    set_colorants(image, c.colorants);
    image->show_as_gray = c.show_as_gray;
    // The visibility mask is 0 because expect_pixels does not read it; the colorants have already
    // set what is shown.
    expect_pixels(image, {c.what, SEPARATION8, 0, c.show_as_gray, c.tints, c.expected});
    free(image);
  }
}

// Separation tables of process inks and one to four spot inks, some hidden,
// the entries after them unused (their bytes must not count); with one entry
// shown, the grey view puts it on black whole.
const std::vector<Colorant> PROCESS_AND_SPOTS[] = {
    {{1, 1, FULL, 0, 0, 0}, {1, 1, 0, FULL, 0, 0}, {1, 1, 0, 0, FULL, 0}, {1, 1, 0, 0, 0, FULL},
     {1, 1, 0, 30000, FULL, 0}},
    {{1, 1, FULL, 0, 0, 0}, {1, 0, 0, FULL, 0, 0}, {1, 1, 0, 0, FULL, 0}, {1, 1, 0, 0, 0, FULL},
     {1, 1, 0, 30000, FULL, 0}, {1, 0, 52000, 0, FULL, 6000}},
    {{1, 0, FULL, 0, 0, 0}, {1, 0, 0, FULL, 0, 0}, {1, 0, 0, 0, FULL, 0}, {1, 0, 0, 0, 0, FULL},
     {1, 1, 0, 30000, FULL, 0}, {1, 0, 52000, 0, FULL, 6000}, {1, 1, 100, 200, 300, 400}},
    {{1, 1, FULL, 0, 0, 0}, {1, 1, 0, FULL, 0, 0}, {1, 1, 0, 0, FULL, 0}, {1, 0, 0, 0, 0, FULL},
     {1, 0, 0, 30000, FULL, 0}, {1, 0, 52000, 0, FULL, 6000}, {1, 0, 1, 2, 3, 4}, {1, 1, 0, 0, 0, FULL}},
    {{1, 1, 0, 30000, FULL, 0}, {1, 1, 52000, 0, FULL, 6000}},
    {{1, 1, FULL, 0, 0, 0}, {1, 1, 0, FULL, 0, 0}, {1, 1, 0, 0, FULL, 0}, {1, 1, 0, 0, 0, FULL},
     {1, 1, 0, 30000, FULL, 0}, {1, 1, 52000, 0, FULL, 6000}, {1, 1, FULL, FULL, FULL, FULL},
     {1, 1, 1, 65534, 0, 12345}},
    {{1, 0, FULL, 0, 0, 0}, {1, 0, 0, FULL, 0, 0}, {1, 0, 0, 0, FULL, 0}, {1, 0, 0, 0, 0, FULL},
     {1, 1, 0, 30000, FULL, 0}},
    {{1, 1, FULL, 0, 0, 0}, {1, 0, 0, FULL, 0, 0}, {1, 0, 0, 0, FULL, 0}, {1, 0, 0, 0, 0, FULL}},
    {{1, 0, FULL, 0, 0, 0}, {1, 0, 0, FULL, 0, 0}, {1, 0, 0, 0, FULL, 0}, {1, 1, 0, 0, 0, FULL},
     {1, 0, 0, 30000, FULL, 0}},
};

// A separation record of one of the tables above.
DisplayImage* ink_table_record(const std::vector<Colorant>& table, int32_t show_as_gray) {
  DisplayImage* image = new_record(SEPARATION8, 1);
  for (Separation& entry : image->separations) entry.used = 0;
  set_colorants(image, table);
  image->show_as_gray = show_as_gray;
  return image;
}

// Here the number of indices gives the pattern's pixel count: ten indices use 0x01 and only the
// top two bits of 0x80.
struct IndexCase {
  const char* what;
  uint32_t format;
  std::vector<uint8_t> pattern;
  std::vector<int32_t> indices;  // the table entry of each pattern pixel
};

// A 32-bit pixel of an index format is its table entry, whole.
TEST(ConvertIndex, LooksUpEachPixelsEntry) {
  const IndexCase cases[] = {
      {"1-bit, highest bit first", FMT_NATIVE | FMT_DEPTH_1, {0xA6}, {1, 0, 1, 0, 0, 1, 1, 0}},
      {"1-bit grey", FMT_GRAY | FMT_DEPTH_1, {0x01, 0x80}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
      {"4-bit, high nibble first", FMT_NATIVE | FMT_DEPTH_4, {0x3A}, {3, 10}},
      {"4-bit grey, three pixels crossing bytes", FMT_GRAY | FMT_DEPTH_4, {0xF0, 0x70}, {15, 0, 7}},
      {"8-bit", FMT_NATIVE | FMT_DEPTH_8, {7, 95, 0}, {7, 95, 0}},
      {"8-bit grey, highest index", FMT_GRAY | FMT_DEPTH_8, {255, 128}, {255, 128}},
  };
  for (const IndexCase& c : cases) {
    DisplayImage* image = new_record(c.format, 1);
    ColourTable table = new_colour_table(c.format, nullptr);
    const int32_t pattern_pixels = static_cast<int32_t>(c.indices.size());
    at_every_level([&](int32_t level) {
      for (int32_t width : ODD_WIDTHS) {
        const std::vector<uint8_t> row = repeated_row(c.format, c.pattern, pattern_pixels, width);
        // The shift of 1 places the 32-bit pixels off their natural boundary, so a converter that
        // needs aligned stores fails here.
        const std::vector<uint8_t> out =
            convert_to_end({image, ROW_BGRX32, table.entries(), level}, row, width, 0, 1);
        for (int32_t i = 0; i < width; ++i) {
          uint32_t pixel;
          memcpy(&pixel, &out[static_cast<size_t>(4 * i)], 4);
          ASSERT_EQ(pixel, table.entries()[c.indices[static_cast<size_t>(i % pattern_pixels)]])
              << c.what << ", level " << level << ", width " << width << ", pixel " << i;
        }
      }
    });
    guarded_buffer_free(&table.buffer);
    free(image);
  }
}

// The converters keep nothing between rows: an entry renamed and given other
// amounts by a separation call, or hidden, shows so from the next row on.
TEST(ImageConvertRow, FollowsTheSeparationTableAsItIsAtEachRow) {
  // Three pixels wide, since page_convert_row takes the row's length from the record and not from
  // an argument.
  DisplayImage* image = new_record(SEPARATION8, 3);
  ASSERT_EQ(image_set_separation(image, 0, "Spot Red", 0, FULL, FULL, 0), 0);
  const std::vector<uint8_t> tints = {255, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> row = repeated_row(SEPARATION8, tints, 1, 3);
  std::vector<uint8_t> out(9);
  page_convert_row(page_of_record(image), out.data(), row.data(), convert_best_level());
  EXPECT_EQ(out, std::vector<uint8_t>({0, 0, 255, 0, 0, 255, 0, 0, 255}));
  // The same entry is given new amounts while the tints stay the same, so the pixels go from red
  // to cyan. A view kept from the previous call would still show red.
  ASSERT_EQ(image_set_separation(image, 0, "Process Cyan", FULL, 0, 0, 0), 0);
  page_convert_row(page_of_record(image), out.data(), row.data(), convert_best_level());
  EXPECT_EQ(out, std::vector<uint8_t>({255, 255, 0, 255, 255, 0, 255, 255, 0}));
  image->separations[0].visible = 0;
  page_convert_row(page_of_record(image), out.data(), row.data(), convert_best_level());
  // With its one used entry hidden, no ink is left and the row is white.
  EXPECT_EQ(out, std::vector<uint8_t>(9, 255));
  free(image);
}

TEST(ImageConvertRow, WritesNothingForWidthZeroOrAFormatWithoutConversion) {
  const uint32_t formats[] = {CMYK8, RGB8, FMT_NATIVE | FMT_DEPTH_8, FMT_GRAY | FMT_DEPTH_8,
                              FMT_GRAY | FMT_DEPTH_16, 0x3 | FMT_DEPTH_8};
  uint8_t source[64] = {};
  for (uint32_t format : formats) {
    for (int32_t width : {0, -1, 4}) {
      DisplayImage* image = new_record(format, width);
      uint8_t destination[16];
      memset(destination, 0x5A, sizeof destination);
      const bool converted = width > 0 && (format == CMYK8 || format == RGB8);
      page_convert_row(page_of_record(image), destination, source, convert_best_level());
      // The source is all zeros, which is white as CMYK and black as RGB. Neither is 0x5A, so the
      // first byte tells whether anything was written.
      EXPECT_EQ(destination[0] != 0x5A, converted) << std::hex << format << " width " << width;
      // Four pixels of three bytes end at byte 11, so byte 12 is the first one past the longest
      // row.
      EXPECT_EQ(destination[12], 0x5A);
      free(image);
    }
  }
}

TEST(RowConverterChoose, HasNoFunctionWhereThereIsNoConversion) {
  // The entries do not matter, as nothing is converted here; the choice depends on whether there
  // is a table at all.
  const uint32_t table[256] = {};
  struct Case {
    const char* what;
    uint32_t format;
    int32_t destination_bits;
    const uint32_t* colours;
    bool converts;
  };
  // An index format converts only with a table and only to 32 bits, so the 1-bit grey case has no
  // function for 24 bits even though a table is passed.
  const Case cases[] = {
      {"CMYK to 24 bits", CMYK8, ROW_BGR24, nullptr, true},
      {"CMYK to 32 bits", CMYK8, ROW_BGRX32, nullptr, true},
      {"CMYK to 16 bits", CMYK8, 16, nullptr, false},
      {"8-bit palette to 32 bits", FMT_NATIVE | FMT_DEPTH_8, ROW_BGRX32, table, true},
      {"8-bit palette without a table", FMT_NATIVE | FMT_DEPTH_8, ROW_BGRX32, nullptr, false},
      {"1-bit grey to 24 bits", FMT_GRAY | FMT_DEPTH_1, ROW_BGR24, table, false},
      {"16-bit grey", FMT_GRAY | FMT_DEPTH_16, ROW_BGRX32, table, false},
      {"two kinds at once", 0x3 | FMT_DEPTH_8, ROW_BGRX32, table, false},
  };
  for (const Case& c : cases) {
    DisplayImage* image = new_record(c.format, 4);
    at_every_level([&](int32_t level) {
      const RowConverter converter =
          row_converter_choose(page_with_colours(image, c.colours), c.destination_bits, level);
      EXPECT_EQ(converter.function != nullptr, c.converts) << c.what << ", level " << level;
    });
    free(image);
  }
}

// A format is a row of the format table and its row functions: every format
// makes 32-bit rows (the index formats through a colour table), and each one
// whose rows are converted for painting or the clipboard makes 24-bit rows.
TEST(RowConverterChoose, EveryFormatOfTheTableHasTheRowFunctionsItsPathsNeed) {
  const uint32_t table[256] = {};
  for (const FormatCase& c : supported_format_cases()) {
    DisplayImage* image = new_record(c.word, 4);
    const bool index = c.color_count > 0;
    at_every_level([&](int32_t level) {
      EXPECT_NE(
          row_converter_choose(page_with_colours(image, index ? table : nullptr), ROW_BGRX32, level)
              .function,
          nullptr)
          << std::hex << c.word << ", level " << level;
      // A format that is both painted and copied as it is never needs 24-bit rows, so nothing is
      // demanded of it here.
      if (!c.paint_direct || !c.clipboard_direct) {
        EXPECT_NE(
            row_converter_choose(page_with_colours(image, nullptr), ROW_BGR24, level).function,
            nullptr)
            << std::hex << c.word << ", level " << level;
      }
    });
    free(image);
  }
}

// A record with random separations, grey view and bitmap width.
DisplayImage* random_record(uint32_t format, int32_t width, int32_t round, std::mt19937* random) {
  DisplayImage* image = new_record(format, width);
  image->show_as_gray = static_cast<int32_t>((*random)() % 2);
  for (Separation& entry : image->separations) {
    entry.used = (*random)() % 4 != 0;
    entry.visible = round == 0 || (*random)() % 3 != 0;
    entry.cyan = static_cast<int32_t>((*random)() % 65536);
    entry.magenta = static_cast<int32_t>((*random)() % 65536);
    entry.yellow = (*random)() % 3 == 0 ? 0 : static_cast<int32_t>((*random)() % 65536);
    entry.black = (*random)() % 2 == 0 ? 0 : FULL;
  }
  return image;
}

std::vector<uint8_t> random_row(uint32_t format, int32_t width, std::mt19937* random) {
  std::vector<uint8_t> row(row_bytes(width, source_bits(format)));
  // The bits after the last pixel are random too: 33 pixels of 1 bit leave at least seven unused
  // bits, and a converter that lets them into a pixel shows a difference.
  for (uint8_t& byte : row) byte = static_cast<uint8_t>((*random)());
  return row;
}

void expect_same_bytes(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want,
                       const char* what, uint32_t format, int32_t destination_bits, int32_t width,
                       int32_t x, int32_t level) {
  // Walks the length of got only, so want must be at least as long; callers pass rows of the same
  // width and pixel size. Only the first difference is reported, as a byte offset: byte 7 of a
  // 24-bit row is the green of pixel 2.
  const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
  EXPECT_EQ(mismatch.first, got.end())
      << what << ": format " << std::hex << format << std::dec << ", " << destination_bits
      << "-bit, width " << width << ", from column " << x << ", level " << level
      << ": first different byte " << (mismatch.first - got.begin());
}

struct LevelCase {
  uint32_t format;
  int32_t destination_bits;
  bool own_palette;  // an 8-bit format's own palette, which levels make without the table
};

// Every conversion: to both destinations, the index formats to 32-bit rows
// with random tables and the 8-bit ones with their own palettes too.
std::vector<LevelCase> level_cases(const std::vector<uint32_t>& bgr24_formats) {
  std::vector<LevelCase> cases;
  for (uint32_t format : CONVERTED_FORMATS) cases.push_back({format, ROW_BGRX32, false});
  for (uint32_t format : bgr24_formats) cases.push_back({format, ROW_BGR24, false});
  for (uint32_t format : INDEX_FORMATS) cases.push_back({format, ROW_BGRX32, false});
  for (uint32_t format : {GREY8, PALETTE8}) cases.push_back({format, ROW_BGRX32, true});
  return cases;
}

ColourTable colour_table_of(const LevelCase& c, std::mt19937* random) {
  return c.own_palette ? own_colour_table(c.format) : new_colour_table(c.format, random);
}

// Every level above the plain loops gives their bytes for the columns from
// `x` to the end of `row`.
void expect_levels_make_plain_rows(Conversion conversion, const std::vector<uint8_t>& row,
                                   int32_t width, int32_t x, int32_t shift) {
  conversion.level = CONVERT_PLAIN;
  // The reference row also passes the checks for reads and writes outside the buffers. Where plain
  // is the best level, that is all this function tests.
  const std::vector<uint8_t> plain = convert_to_end(conversion, row, width, x, shift);
  for (int32_t level = CONVERT_PLAIN + 1; level <= convert_best_level(); ++level) {
    conversion.level = level;
    expect_same_bytes(convert_to_end(conversion, row, width, x, shift), plain, "levels",
                      conversion.image->format, conversion.destination_bits, width, x, level);
  }
}

// Every level must give the plain loops' bytes, on random rows of widths that
// leave every kind of tail, from random start columns into destinations at
// every alignment, with random separation tables and colour tables.
TEST(ConvertLevels, MatchThePlainRowsByteForByte) {
  const int32_t widths[] = {1, 2, 3, 5, 6, 7, 9, 15, 16, 17, 31, 32, 33, 63, 65, 100, 1921};
  std::mt19937 random(20261221);
  const std::vector<uint32_t> all(std::begin(CONVERTED_FORMATS), std::end(CONVERTED_FORMATS));
  for (const LevelCase& c : level_cases(all)) {
    ColourTable table = colour_table_of(c, &random);
    for (int32_t width : widths) {
      for (int32_t round = 0; round < 4; ++round) {
        DisplayImage* image = random_record(c.format, width, round, &random);
        const std::vector<uint8_t> row = random_row(c.format, width, &random);
        // Round 0 takes the whole row. The remainder is below the width, so at least one pixel is
        // left to convert in the other rounds.
        const int32_t x = round == 0 ? 0 : static_cast<int32_t>(random() % width);
        const int32_t shift = static_cast<int32_t>(random() % 4);
        expect_levels_make_plain_rows({image, c.destination_bits, table.entries()}, row, width, x,
                                      shift);
        free(image);
      }
    }
    // Formats above 8 bits a pixel got an empty table, which has no region to free.
    if (table.buffer.region) guarded_buffer_free(&table.buffer);
  }
}

// Process inks whole on their own inks, spot inks of amounts from 0 to full,
// hidden entries and the grey view of each: every level gives the plain
// rows.
TEST(ConvertLevels, MatchThePlainRowsForProcessAndSpotInks) {
  const int32_t widths[] = {1, 7, 8, 9, 16, 17, 33, 100};
  std::mt19937 random(4444);
  for (const std::vector<Colorant>& table : PROCESS_AND_SPOTS) {
    for (int32_t show_as_gray : {0, 1}) {
      // One record serves both destinations and all widths, as the converters get their span from
      // the arguments.
      DisplayImage* image = ink_table_record(table, show_as_gray);
      for (int32_t destination_bits : DESTINATIONS) {
        for (int32_t width : widths) {
          const std::vector<uint8_t> row = random_row(SEPARATION8, width, &random);
          expect_levels_make_plain_rows({image, destination_bits, nullptr}, row, width, 0, 0);
        }
      }
      free(image);
    }
  }
}

// The SIMD levels take each product of a tint and an amount as one multiply
// by the view's multiplier: exact for every tint of every amount below full,
// and one short for a full amount, as the levels expect. The amounts go 32 at
// a time into the entries of a record.
TEST(RowConverterChoose, GivesEveryAmountItsMultiplierForEveryTint) {
  DisplayImage* image = new_record(SEPARATION8, 1);
  for (Separation& entry : image->separations) entry.used = 1;
  constexpr int32_t slots = 4 * SEPARATION_COUNT;
  // The last batch starts at 65504 and ends exactly at 65535. The limit to FULL below keeps an
  // amount within range should the number of slots stop dividing 65536.
  for (int32_t first = 0; first <= FULL; first += slots) {
    for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
      Separation& entry = image->separations[j];
      entry.cyan = std::min(first + 4 * j, FULL);
      entry.magenta = std::min(first + 4 * j + 1, FULL);
      entry.yellow = std::min(first + 4 * j + 2, FULL);
      entry.black = std::min(first + 4 * j + 3, FULL);
    }
    const SeparationView view =
        row_converter_choose(page_of_record(image), ROW_BGRX32, convert_best_level())
            .view.separation;
    for (int32_t slot = 0; slot < slots; ++slot) {
      // Slot 6 is entry 1, ink 2, the yellow of the second separation: four inks to an entry, in
      // the order cyan, magenta, yellow, black.
      const uint32_t amount = view.amount[slot / 4][slot % 4];
      const uint32_t multiplier = view.multiplier[slot / 4][slot % 4];
      for (uint32_t tint = 0; tint < 256; ++tint) {
        // At the full amount the exact product is the tint, while a multiplier of 65535 gives 200
        // * 65535 / 65536 = 199, one less. Tint 0 is left out because its product is 0 either way,
        // and taking 1 from an unsigned 0 would wrap.
        const uint32_t short_of_tint = amount == FULL && tint > 0 ? 1 : 0;
        if (tint * multiplier / 65536 != tint * amount / 65535 - short_of_tint) {
          FAIL() << "amount " << amount << ", multiplier " << multiplier << ", tint " << tint;
        }
      }
    }
  }
  free(image);
}

// The columns from any start, at any phase within a byte, are those columns
// of the whole converted row.
TEST(ConvertLevels, StartAtAnyColumn) {
  constexpr int32_t width = 75;
  std::mt19937 random(4000);
  for (const LevelCase& c : level_cases({CMYK1, RGB16, RGB8, SEPARATION8})) {
    ColourTable table = colour_table_of(c, &random);
    DisplayImage* image = random_record(c.format, width, 0, &random);
    const std::vector<uint8_t> row = random_row(c.format, width, &random);
    at_every_level([&](int32_t level) {
      const Conversion conversion = {image, c.destination_bits, table.entries(), level};
      const std::vector<uint8_t> whole = convert_to_end(conversion, row, width, 0, 0);
      for (int32_t x = 1; x < width; ++x) {
        // The destination shift follows the column, so each alignment from 0 to 3 is met many
        // times.
        const std::vector<uint8_t> part = convert_to_end(conversion, row, width, x, x % 4);
        // Drops the pixels before the start column: from column 5 at 24 bits, the first 15 bytes.
        const std::vector<uint8_t> want(whole.begin() + x * c.destination_bits / 8, whole.end());
        expect_same_bytes(part, want, "start column", c.format, c.destination_bits, width, x,
                          level);
      }
    });
    free(image);
    if (table.buffer.region) guarded_buffer_free(&table.buffer);
  }
}

// The 8-bit formats' own palettes are made without their tables only where
// that gives exactly the table: a table one bit away from one is looked up.
TEST(ConvertIndex8, LooksUpATableOneBitAwayFromAnOwnPalette) {
  struct Case {
    const char* what;
    uint32_t format;
    int32_t index;
    int32_t byte;  // of the entry, in memory order: blue, green, red, fourth
  };
  const Case cases[] = {
      {"grey ramp, a level off", GREY8, 200, 0},
      {"grey ramp, a fourth byte set", GREY8, 17, 3},
      {"palette, a cube colour off", PALETTE8, 37, 2},
      {"palette, a ramp grey off", PALETTE8, 90, 1},
      {"palette, an entry beyond its colours set", PALETTE8, 150, 0},
  };
  // A row that holds each index once, in order, so the converted row must equal the colour table
  // itself, all 1024 bytes.
  std::vector<uint8_t> every_index(256);
  for (int32_t i = 0; i < 256; ++i) every_index[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (const Case& c : cases) {
    DisplayImage* image = new_record(c.format, 256);
    ColourTable table = own_colour_table(c.format);
    // Flips the lowest bit of one byte of the entry. With the low byte first in memory, byte 2 is
    // reached by 1 << 16 and changes red by one level. A converter that took the table for the
    // format's own palette would give the unchanged colour there.
    reinterpret_cast<uint32_t*>(table.buffer.data)[c.index] ^= 1u << (8 * c.byte);
    const uint8_t* entries = reinterpret_cast<const uint8_t*>(table.entries());
    const std::vector<uint8_t> want(entries, entries + 256 * 4);
    at_every_level([&](int32_t level) {
      expect_same_bytes(
          convert_to_end({image, ROW_BGRX32, table.entries(), level}, every_index, 256, 0, 0), want,
          c.what, c.format, ROW_BGRX32, 256, 0, level);
    });
    guarded_buffer_free(&table.buffer);
    free(image);
  }
}

// Above the plain level the functions that make the own palettes without
// their tables are exact for them, or the lookup would serve instead, as
// for any other table.
TEST(ConvertIndex8, OwnPalettesAreMadeWithoutTheTableAboveThePlainLevel) {
  for (uint32_t format : {GREY8, PALETTE8}) {
    DisplayImage* image = new_record(format, 1);
    ColourTable table = own_colour_table(format);
    const Page page = page_with_colours(image, table.entries());
    const RowFunction lookup = row_converter_choose(page, ROW_BGRX32, CONVERT_PLAIN).function;
    at_every_level([&](int32_t level) {
      // The plain level is the one the lookup was taken from, so there the two functions are the
      // same.
      if (level == CONVERT_PLAIN) return;
      EXPECT_NE(row_converter_choose(page, ROW_BGRX32, level).function, lookup)
          << std::hex << format << std::dec << ", level " << level;
    });
    guarded_buffer_free(&table.buffer);
    free(image);
  }
}

// A 32-bit pixel is the 24-bit pixel and the fourth byte, for every format
// that makes both.
TEST(ConvertRows, MakeTheSamePixelsAt24And32Bits) {
  constexpr int32_t width = 67;
  std::mt19937 random(3224);
  for (uint32_t format : CONVERTED_FORMATS) {
    for (int32_t round = 0; round < 4; ++round) {
      DisplayImage* image = random_record(format, width, round, &random);
      const std::vector<uint8_t> row = random_row(format, width, &random);
      at_every_level([&](int32_t level) {
        const std::vector<uint8_t> bgr =
            convert_to_end({image, ROW_BGR24, nullptr, level}, row, width, 0, 0);
        const std::vector<uint8_t> bgrx =
            convert_to_end({image, ROW_BGRX32, nullptr, level}, row, width, 0, 0);
        std::vector<uint8_t> want;
        for (int32_t i = 0; i < width; ++i) {
          want.insert(want.end(), bgr.begin() + 3 * i, bgr.begin() + 3 * i + 3);
          want.push_back(BGRX32_FOURTH_BYTE);
        }
        expect_same_bytes(bgrx, want, "24 and 32 bits", format, ROW_BGRX32, width, 0, level);
      });
      free(image);
    }
  }
}

// --- The ink-limit highlight ---------------------------------------------

const uint32_t INK_FORMATS[] = {CMYK8, CMYK1, SEPARATION8};
// 300 and 301 are neighbours, to catch a limit that is off by one. Four full inks come to 400%, so
// the limits of 500 and above leave CMYK rows unmarked, while eight separations can still pass
// 500.
const int32_t INK_LIMITS[] = {INK_LIMIT_LOWEST, 100, 250, 300, 301, 500, INK_LIMIT_HIGHEST};

std::vector<uint8_t> warning_pixel(int32_t destination_bits) {
  std::vector<uint8_t> pixel = {INK_WARNING_BLUE, INK_WARNING_GREEN, INK_WARNING_RED};
  if (destination_bits == ROW_BGRX32) pixel.push_back(BGRX32_FOURTH_BYTE);
  return pixel;
}

// The counterpart of Conversion for the highlighter; it has no colours, because totals come from
// the tints in the source row.
struct Highlight {
  const DisplayImage* image;
  int32_t destination_bits;
  int32_t limit;
  int32_t level = convert_best_level();
};

// Highlights the columns from `x` on of `row` in `converted`, those columns
// as the record's converter made them, with the highlighter of the
// highlight's level. The source row and the converted row each end right at an
// inaccessible page, and the bytes before the converted row stay untouched.
std::vector<uint8_t> highlight_to_end(const Highlight& highlight, const std::vector<uint8_t>& row,
                                      int32_t x, const std::vector<uint8_t>& converted) {
  GuardedBuffer source = guarded_buffer_new(row.size());
  memcpy(source.data, row.data(), row.size());
  // The spare bytes are all in front, so the row itself ends at the guard page and a store that
  // runs past its end faults.
  GuardedBuffer destination = guarded_buffer_new(SPARE_BYTES + converted.size());
  memset(destination.data, UNTOUCHED, SPARE_BYTES);
  uint8_t* start = destination.data + SPARE_BYTES;
  memcpy(start, converted.data(), converted.size());
  const InkHighlighter highlighter =
      ink_highlighter_choose(page_of_record(highlight.image), highlight.destination_bits,
                             highlight.limit, highlight.level);
  EXPECT_NE(highlighter.marks.function, nullptr) << std::hex << highlight.image->format;
  // The pixel count follows from the converted bytes: 15 bytes at 24 bits are five pixels.
  const int32_t count = static_cast<int32_t>(converted.size()) / (highlight.destination_bits / 8);
  if (highlighter.marks.function) row_convert(highlighter.marks, start, source.data, x, count);
  EXPECT_EQ(std::vector<uint8_t>(destination.data, start), std::vector<uint8_t>(SPARE_BYTES, UNTOUCHED))
      << "bytes written before the row, format " << std::hex << highlight.image->format;
  std::vector<uint8_t> out(start, start + converted.size());
  guarded_buffer_free(&source);
  guarded_buffer_free(&destination);
  return out;
}

// What the rule leaves: the warning colour on each pixel over the limit,
// every other pixel as it was.
std::vector<uint8_t> rule_highlight(const Highlight& highlight, const std::vector<uint8_t>& row,
                                    int32_t x, std::vector<uint8_t> converted) {
  const std::vector<uint8_t> warning = warning_pixel(highlight.destination_bits);
  for (size_t at = 0; at < converted.size(); at += warning.size()) {
    // For 24-bit pixels and x = 4, byte 6 belongs to the third converted pixel, which is source
    // column 6. The total is read from the source row, as the converted colours no longer hold the
    // inks.
    const int32_t column = x + static_cast<int32_t>(at / warning.size());
    const uint32_t total = rule_total_tint(highlight.image->format, highlight.image->separations,
                                           row.data(), column);
    if (rule_over_limit(total, highlight.limit)) {
      std::copy(warning.begin(), warning.end(), converted.begin() + static_cast<ptrdiff_t>(at));
    }
  }
  return converted;
}

// Every ink counts, shown or not and whatever the grey view shows: random
// rows in every ink format at widths that leave every kind of tail, from
// random start columns, converted and then highlighted at limits from the
// lowest to the highest, at every level.
TEST(InkHighlight, MarksExactlyThePixelsOverTheLimitAndLeavesTheOthers) {
  const int32_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 65, 100, 1921};
  std::mt19937 random(160);
  std::vector<DisplayImage*> records;
  for (uint32_t format : INK_FORMATS) {
    for (int32_t round = 0; round < 4; ++round) records.push_back(random_record(format, 1, round, &random));
  }
  for (const std::vector<Colorant>& table : PROCESS_AND_SPOTS) {
    records.push_back(ink_table_record(table, 1));
  }
  for (DisplayImage* image : records) {
    for (int32_t destination_bits : DESTINATIONS) {
      for (int32_t width : widths) {
        const std::vector<uint8_t> row = random_row(image->format, width, &random);
        // About half the rows start at column 0; the others start at a random column.
        const int32_t x = random() % 2 == 0 ? 0 : static_cast<int32_t>(random() % width);
        const std::vector<uint8_t> converted =
            convert_to_end({image, destination_bits, nullptr}, row, width, x, 0);
        for (int32_t limit : INK_LIMITS) {
          const Highlight highlight = {image, destination_bits, limit};
          const std::vector<uint8_t> want = rule_highlight(highlight, row, x, converted);
          at_every_level([&](int32_t level) {
            const Highlight at_level = {image, destination_bits, limit, level};
            expect_same_bytes(highlight_to_end(at_level, row, x, converted), want, "highlight",
                              image->format, destination_bits, width, x, level);
          });
        }
      }
    }
    free(image);
  }
}

// Worked out by hand: at 300% a total of 766 is 300.4%, shown as 300%, and
// 767 is 300.8%, shown as 301%; three 1-bit inks are exactly 300%.
TEST(InkHighlight, ATotalShownAtTheLimitIsNotOverAndOneShownAboveItIs) {
  struct Case {
    uint32_t format;
    int32_t limit;
    std::vector<uint8_t> row;
    int32_t x;
    bool over;
  };
  // The tints add up on a scale where 255 is 100%. At the lowest limit a total of 3 is 1.2%, shown
  // as 1%, and 4 is 1.6%, shown as 2%. For 1-bit inks the column picks the nibble: 0xF6 at column
  // 1 is 6, two inks or 200%, which is not over 200. Eight full separations make 800%, over 799
  // but not over the highest limit.
  const Case cases[] = {
      {CMYK8, 300, {255, 255, 255, 1}, 0, false},
      {CMYK8, 300, {255, 255, 255, 2}, 0, true},
      {CMYK8, 299, {255, 255, 255, 0}, 0, true},
      {CMYK8, INK_LIMIT_LOWEST, {1, 1, 1, 0}, 0, false},
      {CMYK8, INK_LIMIT_LOWEST, {1, 1, 1, 1}, 0, true},
      {CMYK8, 400, {255, 255, 255, 255}, 0, false},
      {CMYK1, 300, {0xEF}, 0, false},
      {CMYK1, 300, {0xF0}, 0, true},
      {CMYK1, 200, {0x70}, 0, true},
      {CMYK1, 200, {0xF6}, 1, false},
      {CMYK1, 200, {0x07}, 1, true},
      {SEPARATION8, INK_LIMIT_HIGHEST, {255, 255, 255, 255, 255, 255, 255, 255}, 0, false},
      {SEPARATION8, 799, {255, 255, 255, 255, 255, 255, 255, 255}, 0, true},
  };
  for (const Case& c : cases) {
    DisplayImage* image = new_record(c.format, 1);
    // The entries are used but keep zero ink amounts, so a separation pixel converts to white and
    // is still marked: the total counts tints, not the ink they would print.
    for (Separation& entry : image->separations) entry.used = 1;
    const std::vector<uint8_t> converted =
        convert_to_end({image, ROW_BGRX32, nullptr}, c.row, c.x + 1, c.x, 0);
    const std::vector<uint8_t> want = c.over ? warning_pixel(ROW_BGRX32) : converted;
    at_every_level([&](int32_t level) {
      EXPECT_EQ(highlight_to_end({image, ROW_BGRX32, c.limit, level}, c.row, c.x, converted), want)
          << std::hex << c.format << std::dec << " at " << c.limit << "%, level " << level;
    });
    free(image);
  }
}

TEST(InkHighlighterChoose, HasAFunctionForTheFormatsOfInksOnly) {
  for (const FormatCase& c : supported_format_cases()) {
    DisplayImage* image = new_record(c.word, 4);
    const uint32_t kind = c.word & FMT_COLOR_MASK;
    // The kind comes from the colour bits of the word alone, so depth and byte order have no say
    // in whether a highlighter is expected.
    const bool inks = kind == FMT_CMYK || kind == FMT_SEPARATION;
    at_every_level([&](int32_t level) {
      for (int32_t destination_bits : DESTINATIONS) {
        EXPECT_EQ(ink_highlighter_choose(page_of_record(image), destination_bits, 300, level)
                          .marks.function != nullptr,
                  inks)
            << std::hex << c.word << std::dec << ", " << destination_bits << "-bit, level "
            << level;
      }
    });
    free(image);
  }
}

TEST(ConvertLevels, ALevelIsLimitedToWhatTheProcessorSupports) {
  EXPECT_EQ(convert_runnable_level(-5), CONVERT_PLAIN);
  // Compared with convert_best_level() and not with a fixed level, since the highest runnable
  // level depends on the processor the test runs on.
  EXPECT_EQ(convert_runnable_level(CONVERT_LEVEL_COUNT + 3), convert_best_level());
  EXPECT_EQ(convert_runnable_level(CONVERT_PLAIN), CONVERT_PLAIN);
}

}  // namespace
