/*
 * Checks the table that describes how each pixel layout is stored, and the two helpers that pick
 * single pixels and ink bits out of packed data. The first tests hold the table against the
 * supported formats and against itself, layout by layout. The later ones compare chosen entries
 * with values written out by hand, which catches mistakes that are consistent within the table.
 */
#include "image/layout.h"

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "support/format_cases.h"

namespace {

// Goes from format word to layout to bits, and compares the result with the bit count that the
// test support lists for the same word.
TEST(LayoutTable, EveryFormatsLayoutHasItsBitsPerPixel) {
  for (const FormatCase& c : supported_format_cases()) {
    FormatInfo info;
    ASSERT_EQ(format_describe(c.word, &info), 0) << std::hex << c.word;
    EXPECT_EQ(layout_info(info.layout).bits, c.source_bits) << std::hex << c.word;
  }
}

TEST(LayoutTable, BytesChannelsAndPlanesAgreeWithTheBits) {
  for (int32_t layout = 0; layout < LAYOUT_COUNT; ++layout) {
    const LayoutInfo& info = layout_info(layout);
    // A byte count of 0 marks pixels smaller than a byte; these must have 1 or 4 bits.
    if (info.bytes > 0) {
      EXPECT_EQ(info.bytes * 8, info.bits) << layout;
    } else {
      EXPECT_TRUE(info.bits == 1 || info.bits == 4) << layout;
    }
    const RgbBytes rgb = info.rgb;
    // The three offsets must lie inside the pixel and differ, or a channel would be read from a
    // neighbouring pixel or read twice. Layouts without RGB bytes must carry the NO_RGB_BYTES
    // marker.
    if (info.holds == PIXEL_RGB_BYTES) {
      for (int32_t offset : {rgb.red, rgb.green, rgb.blue}) {
        EXPECT_TRUE(offset >= 0 && offset < info.bytes) << layout;
      }
      EXPECT_TRUE(rgb.red != rgb.green && rgb.green != rgb.blue && rgb.red != rgb.blue) << layout;
    } else {
      EXPECT_TRUE(rgb.red == NO_RGB_BYTES.red && rgb.green == NO_RGB_BYTES.green &&
                  rgb.blue == NO_RGB_BYTES.blue)
          << layout;
    }
    // Ink bytes take one byte a plane, so 8 planes make 64 bits. Ink bits take one bit a plane, so
    // 4 planes make 4 bits. Other layouts must report 0 planes.
    if (info.holds == PIXEL_INK_BYTES) {
      EXPECT_EQ(info.planes * 8, info.bits) << layout;
    }
    if (info.holds == PIXEL_INK_BITS) {
      EXPECT_EQ(info.planes, info.bits) << layout;
    }
    if (info.holds != PIXEL_INK_BYTES && info.holds != PIXEL_INK_BITS) {
      EXPECT_EQ(info.planes, 0) << layout;
    }
  }
}

// The byte orders as the layouts' names give them, written out.
TEST(LayoutTable, PutsEachChannelWhereTheNameSays) {
  // The offsets count bytes from the start of the pixel. XBGR32 stores X, B, G, R, so red is at 3,
  // green at 2 and blue at 1.
  struct Case {
    int32_t layout;
    int32_t bytes;
    RgbBytes rgb;
  };
  const Case cases[] = {
      {LAYOUT_RGB24, 3, {0, 1, 2}},  {LAYOUT_BGR24, 3, {2, 1, 0}},  {LAYOUT_XRGB32, 4, {1, 2, 3}},
      {LAYOUT_XBGR32, 4, {3, 2, 1}}, {LAYOUT_RGBX32, 4, {0, 1, 2}}, {LAYOUT_BGRX32, 4, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    const LayoutInfo& info = layout_info(c.layout);
    EXPECT_EQ(info.holds, PIXEL_RGB_BYTES) << c.layout;
    EXPECT_EQ(info.bytes, c.bytes) << c.layout;
    EXPECT_EQ(info.rgb.red, c.rgb.red) << c.layout;
    EXPECT_EQ(info.rgb.green, c.rgb.green) << c.layout;
    EXPECT_EQ(info.rgb.blue, c.rgb.blue) << c.layout;
  }
}

// The two flags are independent, and the four layouts cover each combination of them once.
TEST(LayoutTable, GivesEachSixteenBitLayoutItsByteOrderAndFields) {
  struct Case {
    int32_t layout;
    bool low_byte_first;
    bool rgb565;
  };
  const Case cases[] = {
      {LAYOUT_XRGB16_HIGH_FIRST, false, false},
      {LAYOUT_XRGB16_LOW_FIRST, true, false},
      {LAYOUT_RGB16_HIGH_FIRST, false, true},
      {LAYOUT_RGB16_LOW_FIRST, true, true},
  };
  for (const Case& c : cases) {
    const LayoutInfo& info = layout_info(c.layout);
    EXPECT_EQ(info.holds, PIXEL_RGB16) << c.layout;
    EXPECT_EQ(info.word.low_byte_first, c.low_byte_first) << c.layout;
    EXPECT_EQ(info.word.rgb565, c.rgb565) << c.layout;
  }
}

TEST(LayoutTable, NamesTheInkAndIndexLayouts) {
  struct Case {
    int32_t layout;
    int32_t holds;
    int32_t planes;
  };
  const Case cases[] = {
      {LAYOUT_CMYK32, PIXEL_INK_BYTES, 4}, {LAYOUT_CMYK4, PIXEL_INK_BITS, 4},
      {LAYOUT_SEPARATIONS64, PIXEL_INK_BYTES, 8}, {LAYOUT_INDEX1, PIXEL_INDEX, 0},
      {LAYOUT_INDEX4, PIXEL_INDEX, 0}, {LAYOUT_INDEX8, PIXEL_INDEX, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_info(c.layout).holds, c.holds) << c.layout;
    EXPECT_EQ(layout_info(c.layout).planes, c.planes) << c.layout;
  }
}

// The bytes are 10110100 and 10100111 in binary. At 1 bit, pixel 8 is the top bit of the second
// byte; at 4 bits, pixel 1 is the low half of the first, 0x4. At 8 bits x is simply the byte's
// index.
TEST(PackedPixelAt, ReadsTheFirstPixelOfAByteFromItsHighestBits) {
  const uint8_t row[] = {0xB4, 0xA7};
  struct Case {
    int32_t bits;
    int32_t x;
    uint32_t value;
  };
  const Case cases[] = {
      {1, 0, 1}, {1, 1, 0}, {1, 2, 1}, {1, 3, 1},  {1, 4, 0},   {1, 5, 1},  {1, 6, 0},
      {1, 7, 0}, {1, 8, 1}, {1, 15, 1}, {4, 0, 0xB}, {4, 1, 0x4}, {4, 2, 0xA}, {4, 3, 0x7},
      {8, 0, 0xB4}, {8, 1, 0xA7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packed_pixel_at(row, c.x, c.bits), c.value) << c.bits << " bits, pixel " << c.x;
  }
}

// The plane number counts down from the top of a four-bit pixel, so plane 0 has the value 8 and
// plane 3 has 1.
TEST(InkBitOfPlane, PutsCyanHighestThenMagentaYellowAndBlack) {
  const uint32_t bits[PROCESS_PLANES] = {8, 4, 2, 1};
  for (int32_t plane = 0; plane < PROCESS_PLANES; ++plane) {
    EXPECT_EQ(ink_bit_of_plane(plane), bits[plane]) << plane;
  }
}

}  // namespace
