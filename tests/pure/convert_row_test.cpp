#include "render/convert_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "support/guarded_buffer.h"

namespace {

const int32_t ODD_WIDTHS[] = {1, 2, 3, 7, 33};

constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8;
constexpr uint32_t CMYK1 = FMT_CMYK | FMT_DEPTH_1;
constexpr uint32_t SEPARATION8 = FMT_SEPARATION | FMT_DEPTH_8;
constexpr uint32_t RGB16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t ALL_VISIBLE = 0xF;

struct Colorant {
  int32_t used;
  int32_t visible;
  int32_t cyan, magenta, yellow, black;
};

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
    image->separations[i].visible = visible >> i & 1;
  }
}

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

int32_t nibble_shift(int32_t pixel) {
  return pixel % 2 == 0 ? CMYK1_FIRST_PIXEL_SHIFT : CMYK1_SECOND_PIXEL_SHIFT;
}

// Pixel `to` of `row` becomes pixel `from` of `pattern`.
void copy_pixel(uint8_t* row, int32_t to, const uint8_t* pattern, int32_t from, int32_t bits) {
  if (bits == 4) {
    const uint8_t nibble = pattern[from / 2] >> nibble_shift(from) & 15;
    row[to / 2] = static_cast<uint8_t>(row[to / 2] | nibble << nibble_shift(to));
    return;
  }
  memcpy(row + to * bits / 8, pattern + from * bits / 8, static_cast<size_t>(bits / 8));
}

// Converts a row of `width` pixels that repeats the pattern's pixels, the
// source ending right at an inaccessible page and the destination too.
std::vector<uint8_t> convert_repeated(const DisplayImage* image, const std::vector<uint8_t>& pattern,
                                      int32_t pattern_pixels) {
  const int32_t width = image->header.biWidth;
  const int32_t bits = source_bits(image->format);
  GuardedBuffer source = guarded_buffer_new(static_cast<size_t>(format_row_bytes(width, bits)));
  memset(source.data, 0, source.size);
  for (int32_t i = 0; i < width; ++i) copy_pixel(source.data, i, pattern.data(), i % pattern_pixels, bits);
  GuardedBuffer destination = guarded_buffer_new(static_cast<size_t>(3 * width));
  memset(destination.data, 0x5A, destination.size);
  image_convert_row(image, destination.data, source.data);
  std::vector<uint8_t> out(destination.data, destination.data + destination.size);
  guarded_buffer_free(&source);
  guarded_buffer_free(&destination);
  return out;
}

struct PixelCase {
  const char* what;
  uint32_t format;
  uint32_t visible;  // CMYK: bit i shows process separation i
  int32_t show_as_gray;
  std::vector<uint8_t> pattern;
  std::vector<uint8_t> expected;  // blue, green, red of each pattern pixel
};

void expect_pixels(DisplayImage* image, const PixelCase& c) {
  const int32_t pattern_pixels = static_cast<int32_t>(c.expected.size() / 3);
  for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
    convert_set_level(level);
    for (int32_t width : ODD_WIDTHS) {
      image->header.biWidth = width;
      const std::vector<uint8_t> out = convert_repeated(image, c.pattern, pattern_pixels);
      for (int32_t i = 0; i < width; ++i) {
        const uint8_t* want = &c.expected[static_cast<size_t>(3 * (i % pattern_pixels))];
        ASSERT_EQ(std::vector<uint8_t>(out.begin() + 3 * i, out.begin() + 3 * i + 3),
                  std::vector<uint8_t>(want, want + 3))
            << c.what << ", level " << level << ", width " << width << ", pixel " << i;
      }
    }
  }
  convert_set_level(convert_best_level());
}

void run_process_cases(const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    DisplayImage* image = new_record(c.format, 1);
    set_process_visibility(image, c.visible);
    image->show_as_gray = c.show_as_gray;
    expect_pixels(image, c);
    free(image);
  }
}

TEST(ConvertCmyk8, MixesVisibleInksSubtractively) {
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

TEST(ConvertCmyk1, ReadsEachPixelFromItsOwnNibble) {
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

TEST(ConvertRgb8, ReordersBytesAndSkipsTheExtraByte) {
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
  std::vector<uint8_t> tints;  // eight a pixel
  std::vector<uint8_t> expected;
};

constexpr int32_t FULL = 65535;

TEST(ConvertSeparation, AddsTheInksOfUsedVisibleColorants) {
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
    expect_pixels(image, {c.what, SEPARATION8, 0, c.show_as_gray, c.tints, c.expected});
    free(image);
  }
}

// The converters keep nothing between rows: an entry renamed and given other
// amounts by a separation call, or hidden, shows so from the next row on.
TEST(ConvertSeparation, FollowsTheTableAsItIsAtEachRow) {
  DisplayImage* image = new_record(SEPARATION8, 3);
  ASSERT_EQ(image_set_separation(image, 0, "Spot Red", 0, FULL, FULL, 0), 0);
  const std::vector<uint8_t> tints = {255, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> red = {0, 0, 255, 0, 0, 255, 0, 0, 255};
  const std::vector<uint8_t> cyan = {255, 255, 0, 255, 255, 0, 255, 255, 0};
  const std::vector<uint8_t> white(9, 255);
  EXPECT_EQ(convert_repeated(image, tints, 1), red);
  ASSERT_EQ(image_set_separation(image, 0, "Process Cyan", FULL, 0, 0, 0), 0);
  EXPECT_EQ(convert_repeated(image, tints, 1), cyan);
  image->separations[0].visible = 0;
  EXPECT_EQ(convert_repeated(image, tints, 1), white);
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
      image_convert_row(image, destination, source);
      EXPECT_EQ(destination[0] != 0x5A, converted) << std::hex << format << " width " << width;
      EXPECT_EQ(destination[12], 0x5A);
      free(image);
    }
  }
}

TEST(ConvertSubtractiveRows, WriteNothingForACountOfZeroOrLess) {
  Separation separations[SEPARATION_COUNT] = {};
  for (Separation& entry : separations) entry.visible = 1;
  const uint8_t source[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  for (auto convert : {convert_cmyk8_row, convert_cmyk1_row, convert_separation_row}) {
    for (int32_t count : {0, -3}) {
      uint8_t destination[3] = {0x5A, 0x5A, 0x5A};
      convert(count, destination, source, separations, 0);
      EXPECT_EQ(destination[0], 0x5A);
    }
  }
}

// Every level must give the plain loops' bytes, on random rows of widths that
// leave every kind of tail, with random separation tables.
TEST(ConvertLevels, MatchThePlainRowsByteForByte) {
  const uint32_t formats[] = {
      RGB16, RGB16 | LOW, RGB16 | FMT_RGB565, RGB16 | LOW | FMT_RGB565,
      RGB8, RGB8 | LOW, RGB8 | FMT_EXTRA_FIRST, RGB8 | LOW | FMT_EXTRA_FIRST,
      RGB8 | FMT_EXTRA_LAST, RGB8 | LOW | FMT_EXTRA_LAST, RGB8 | LOW | FMT_FILLER_LAST,
      CMYK8, CMYK1, SEPARATION8};
  const int32_t widths[] = {1, 2, 3, 5, 6, 7, 9, 15, 16, 17, 31, 32, 33, 63, 65, 100, 1921};
  std::mt19937 random(20261221);
  for (uint32_t format : formats) {
    for (int32_t width : widths) {
      for (int32_t round = 0; round < 4; ++round) {
        DisplayImage* image = new_record(format, width);
        image->show_as_gray = static_cast<int32_t>(random() % 2);
        for (Separation& entry : image->separations) {
          entry.used = random() % 4 != 0;
          entry.visible = round == 0 || random() % 3 != 0;
          entry.cyan = static_cast<int32_t>(random() % 65536);
          entry.magenta = static_cast<int32_t>(random() % 65536);
          entry.yellow = random() % 3 == 0 ? 0 : static_cast<int32_t>(random() % 65536);
          entry.black = random() % 2 == 0 ? 0 : FULL;
        }
        const int32_t bits = source_bits(format);
        std::vector<uint8_t> pattern(static_cast<size_t>(format_row_bytes(width, bits)));
        for (uint8_t& byte : pattern) byte = static_cast<uint8_t>(random());
        convert_set_level(CONVERT_PLAIN);
        const std::vector<uint8_t> plain = convert_repeated(image, pattern, width);
        for (int32_t level = CONVERT_PLAIN + 1; level <= convert_best_level(); ++level) {
          convert_set_level(level);
          const std::vector<uint8_t> fast = convert_repeated(image, pattern, width);
          const auto mismatch = std::mismatch(fast.begin(), fast.end(), plain.begin());
          EXPECT_EQ(mismatch.first, fast.end())
              << std::hex << format << std::dec << " width " << width << " level " << level
              << ": first different byte " << (mismatch.first - fast.begin());
        }
        free(image);
      }
    }
  }
  convert_set_level(convert_best_level());
}

TEST(ConvertLevels, SettingALevelIsLimitedToWhatTheProcessorSupports) {
  EXPECT_EQ(convert_set_level(-5), CONVERT_PLAIN);
  EXPECT_EQ(convert_set_level(CONVERT_LEVEL_COUNT + 3), convert_best_level());
  EXPECT_EQ(convert_set_level(CONVERT_PLAIN), CONVERT_PLAIN);
  convert_set_level(convert_best_level());
}

}  // namespace
