/*
 * Exercises the format-word functions as pure arithmetic, without a screen or an image. A word is
 * decoded into a FormatInfo, a row's byte count is computed from width and bits, and a screen
 * depth is turned into a word. The last test feeds the chosen words back into the decoder, tying
 * the two ends together.
 */
#include "image/format_word.h"

#include <gtest/gtest.h>

#include "support/format_cases.h"

namespace {

TEST(FormatDescribe, DescribesEverySupportedCombination) {
  for (const FormatCase& c : supported_format_cases()) {
    // The -7 values match no real count, so a field the call failed to fill would show up.
    FormatInfo info = {-7, -7, -7, false, false};
    ASSERT_EQ(format_describe(c.word, &info), 0) << std::hex << c.word;
    EXPECT_EQ(info.source_bits, c.source_bits) << std::hex << c.word;
    EXPECT_EQ(info.bit_count, c.bit_count) << std::hex << c.word;
    EXPECT_EQ(info.color_count, c.color_count) << std::hex << c.word;
    EXPECT_EQ(info.paint_direct, c.paint_direct) << std::hex << c.word;
    EXPECT_EQ(info.clipboard_direct, c.clipboard_direct) << std::hex << c.word;
  }
}

TEST(FormatDescribe, RefusesOtherKindsDepthsAndPairings) {
  for (uint32_t word : refused_format_words()) {
    FormatInfo info = {-7, -7, -7, true, true};
    EXPECT_EQ(format_describe(word, &info), -1) << std::hex << word;
    EXPECT_EQ(info.source_bits, -7) << "a refused word leaves the description alone";
  }
}

TEST(FormatRowBytes, RoundsUpToWholeBytesAndRejectsWhatDoesNotFit) {
  struct Case {
    int32_t width;
    int32_t bits;
    int64_t bytes;
  };
  // Bits round up to bytes: 3 pixels of 4 bits are 12 bits, hence 2 bytes. The limit applies to
  // the byte count, not the bit count, so INT32_MAX pixels of 8 bits still fit while 16 bits give
  // -1. Width 0 is a valid empty row.
  const Case cases[] = {
      {0, 24, 0},        {1, 1, 1},           {8, 1, 1},
      {9, 1, 2},         {3, 4, 2},           {5, 24, 15},
      {3, 64, 24},       {33, 16, 66},        {INT32_MAX, 1, 268435456},
      {INT32_MAX, 8, INT32_MAX}, {INT32_MAX, 16, -1}, {INT32_MAX, 64, -1},
      {-1, 8, -1},       {5, 0, -1},          {5, -8, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_row_bytes(c.width, c.bits), c.bytes) << c.width << " pixels of " << c.bits;
  }
}

TEST(FormatForScreenDepth, PicksTheWordForEachScreenDepth) {
  struct Case {
    int32_t depth_bits;
    uint32_t word;
  };
  // Depths up to 3, including 0, share one word, and 4 to 7 the next. Above that 8 and 16 match
  // exactly: 9, 15 and 24 all get 0x20804.
  const Case cases[] = {
      {1, 0x20101},  {2, 0x20101},  {3, 0x20101},  {4, 0x20401},  {7, 0x20401},
      {8, 0x20801},  {9, 0x20804},  {15, 0x20804}, {16, 0x22001}, {24, 0x20804},
      {32, 0x20804}, {64, 0x20804}, {0, 0x20101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_for_screen_depth(c.depth_bits), c.word) << c.depth_bits << " bits";
  }
}

// The screen's colour bits are planes times bits per pixel: several planes of
// few bits count like one plane of many.
TEST(FormatForScreenDepth, CountsPlanesTimesBitsPerPixel) {
  struct Case {
    int32_t planes;
    int32_t bits_per_pixel;
    uint32_t word;
  };
  const Case cases[] = {
      {1, 32, 0x20804}, {1, 16, 0x22001}, {2, 8, 0x22001}, {4, 1, 0x20401},
      {3, 8, 0x20804},  {1, 8, 0x20801},  {2, 2, 0x20401}, {1, 1, 0x20101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_for_screen_depth(c.planes * c.bits_per_pixel), c.word)
        << c.planes << " planes of " << c.bits_per_pixel;
  }
}

TEST(FormatForScreenDepth, RequestsOnlySupportedWordsWithBottomRowFirst) {
  for (int32_t depth = 0; depth <= 64; ++depth) {
    const uint32_t word = format_for_screen_depth(depth);
    FormatInfo info;
    EXPECT_EQ(format_describe(word, &info), 0) << depth;
    EXPECT_NE(word & FMT_BOTTOM_ROW_FIRST, 0u) << depth;
  }
}

}  // namespace
