/*
 * Checks the device-independent bitmap block that a page becomes on the clipboard: a 40-byte
 * header, a colour table, then the rows. A test builds a record, asks clipboard_layout for the bit
 * count, colour count, row size and block size, and either checks those numbers or goes through
 * fill_block, which allocates a block of that size and has clipboard_fill_dib write it. The layout
 * must come first, since it gives both the allocation and the offsets by which block_row finds a
 * row. Records from sized_record_new are released with sized_record_free at the end of the pass
 * that made them.
 */
#include "render/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"
#include "support/format_cases.h"
#include "support/format_colours.h"
#include "support/sized_record.h"

namespace {

// Offset of the colour table within the block; the header test expects biSize to hold the same 40.
constexpr size_t HEADER_BYTES = 40;

int g_device;
// A bitmap address for records whose rows the test never reads.
uint8_t g_unread_pixel;

// The block, pre-filled with a pattern so that bytes left unwritten show.
std::vector<uint8_t> fill_block(const DisplayImage& image, ClipboardLayout* layout) {
  // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a function
  // that returns one. After a failed layout the code below still runs.
  EXPECT_TRUE(clipboard_layout(page_of_record(&image), convert_best_level(), layout));
  // The fill byte is not zero, so a reserved or padding byte that the fill skips fails the zero
  // checks.
  std::vector<uint8_t> block(layout->block_size, 0xA5);
  clipboard_fill_dib(page_of_record(&image), layout, block.data());
  return block;
}

DibHeader header_of(const std::vector<uint8_t>& block) {
  DibHeader header;
  memcpy(&header, block.data(), sizeof header);
  return header;
}

const uint8_t* block_row(const std::vector<uint8_t>& block, const ClipboardLayout& layout, int32_t r) {
  // With 24-bit rows of 16 bytes and no colours, row 1 starts at 40 + 0 + 16 = 56; with 256
  // colours row 0 starts at 40 + 1024 = 1064. Casting r first makes the product a size_t.
  return block.data() + HEADER_BYTES + 4 * layout.color_count + static_cast<size_t>(r) * layout.row_size;
}

// True for a count of zero, which is what a row without padding passes.
bool all_zero(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; i++) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(ClipboardDib, LayoutOfEverySupportedFormatAtOddWidths) {
  for (const FormatCase& c : supported_format_cases()) {
    // Widths whose rows rarely end on a four-byte boundary: 33 pixels of 1 bit need 5 bytes and
    // take 8, and 3 pixels of 24 bits need 9 and take 12.
    for (int32_t width : {1, 3, 5, 7, 33}) {
      const int32_t height = 3;
      SizedRecord picture = sized_record_new(c.word, width, height);
      ClipboardLayout layout;
      ASSERT_TRUE(clipboard_layout(page_of_record(picture.image), convert_best_level(), &layout))
          << std::hex << c.word;
      // A format that the clipboard cannot take as it is becomes 24-bit, which has no colour
      // table.
      const int32_t bits = c.clipboard_direct ? c.bit_count : 24;
      const int32_t colors = c.clipboard_direct ? c.color_count : 0;
      const int64_t row_size = word_row_bytes(bits, width);
      EXPECT_EQ(layout.bit_count, bits) << std::hex << c.word;
      EXPECT_EQ(layout.color_count, colors) << std::hex << c.word;
      EXPECT_EQ(layout.row_size, row_size) << std::hex << c.word << std::dec << " width " << width;
      // For 24 bits at width 5 this is 40 + 0 + 16 * 3 = 88 bytes.
      EXPECT_EQ(layout.block_size, 40u + 4u * colors + static_cast<uint64_t>(row_size) * height);
      sized_record_free(&picture);
    }
  }
}

TEST(ClipboardDib, TwentyFourBitRowsOfFivePixelsTakeSixteenBytesWhateverTheRaster) {
  for (int32_t pad : {0, 4, 9}) {
    // The source rasters are 15, 19 and 24 bytes, yet the clipboard row follows from the width
    // alone: 5 * 3 = 15, rounded up to 16.
    SizedRecord picture = sized_record_new(FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, 5, 2, 15 + pad);
    ClipboardLayout layout;
    ASSERT_TRUE(clipboard_layout(page_of_record(picture.image), convert_best_level(), &layout));
    EXPECT_EQ(layout.row_size, 16);
    sized_record_free(&picture);
  }
}

TEST(ClipboardDib, ThousandByThousandAtTwentyFourBitsNeedsHeaderAndRowsOnly) {
  DisplayImage image{};
  image.device = &g_device;
  image_describe_bitmap(&image, 1000, 1000, 3000, FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST,
                        &g_unread_pixel);
  ClipboardLayout layout;
  ASSERT_TRUE(clipboard_layout(page_of_record(&image), convert_best_level(), &layout));
  // 3000 is already a multiple of four, so the rows get no padding and the block is 3,000,040
  // bytes.
  EXPECT_EQ(layout.block_size, 40u + 3000u * 1000u);
}

// The widest 24-bit page whose DIB row still fits 32 bits, as tall as a
// page can be.
TEST(ClipboardDib, HugeBitmapSizeIsWorkedOutWithoutOverflow) {
  // Three bytes a pixel give 2,147,483,640, a multiple of four that is 7 below INT32_MAX, so 3 *
  // WIDTH below still fits an int32_t.
  constexpr int32_t WIDTH = 715827880;
  DisplayImage image{};
  image.device = &g_device;
  ASSERT_EQ(image_describe_bitmap(&image, WIDTH, INT32_MAX, 3 * WIDTH,
                                  FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, &g_unread_pixel),
            0);
  ClipboardLayout layout;
  ASSERT_TRUE(clipboard_layout(page_of_record(&image), convert_best_level(), &layout));
  const uint64_t row_size = static_cast<uint64_t>(word_row_bytes(24, WIDTH));
  EXPECT_EQ(static_cast<uint64_t>(layout.row_size), row_size);
  // The product is about 4.6e18, just under 2 to the 62nd. It fits 64 bits unsigned, while a
  // 32-bit step anywhere in the calculation would wrap and give another size.
  EXPECT_EQ(layout.block_size, 40 + row_size * INT32_MAX);
}

TEST(ClipboardDib, NothingToShowGivesNoLayout) {
  DisplayImage before_any_size{};
  ClipboardLayout layout;
  EXPECT_FALSE(clipboard_layout(page_of_record(&before_any_size), convert_best_level(), &layout));
  for (uint32_t word : refused_format_words()) {
    // The raster is given outright as 64 bytes, sixteen for each of the four pixels, so that the
    // format word is under test and not a short row.
    SizedRecord picture = sized_record_new(word, 4, 2, 64);
    EXPECT_FALSE(clipboard_layout(page_of_record(picture.image), convert_best_level(), &layout))
        << std::hex << word;
    sized_record_free(&picture);
  }
  // A raster too short for one row of the format is refused by the set-up.
  SizedRecord short_rows = sized_record_new(FMT_RGB | FMT_DEPTH_8, 4, 2, 11);
  EXPECT_FALSE(clipboard_layout(page_of_record(short_rows.image), convert_best_level(), &layout));
  sized_record_free(&short_rows);
}

TEST(ClipboardDib, HeaderDescribesAPlainBottomUpDib) {
  for (const FormatCase& c : supported_format_cases()) {
    SizedRecord picture = sized_record_new(c.word, 7, 4);
    ClipboardLayout layout;
    const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
    const DibHeader header = header_of(block);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 7);
    // In a DIB header a positive height means that the first stored row is the bottom one.
    EXPECT_EQ(header.biHeight, 4);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.clipboard_direct ? c.bit_count : 24) << std::hex << c.word;
    EXPECT_EQ(header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
    // Zero is permitted for the image size of an uncompressed DIB.
    EXPECT_EQ(header.biSizeImage, 0u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, static_cast<uint32_t>(c.clipboard_direct ? c.color_count : 0));
    EXPECT_EQ(header.biClrImportant, header.biClrUsed);
    sized_record_free(&picture);
  }
}

TEST(ClipboardDib, ColourTableHoldsThePaletteColoursWithReservedZero) {
  struct Entry {
    uint32_t format;
    int32_t index;
    uint8_t blue, green, red;
  };
  // Colours written out by hand, so that the table is also checked without rule_palette_colour.
  // The 4-bit grey steps by 17, since 15 * 17 = 255; index 0 of the 1-bit formats is white in the
  // native palette and black in the grey one.
  const Entry known[] = {
      {FMT_NATIVE | FMT_DEPTH_1, 0, 255, 255, 255}, {FMT_NATIVE | FMT_DEPTH_1, 1, 0, 0, 0},
      {FMT_GRAY | FMT_DEPTH_1, 0, 0, 0, 0},          {FMT_GRAY | FMT_DEPTH_1, 1, 255, 255, 255},
      {FMT_NATIVE | FMT_DEPTH_4, 1, 128, 0, 0},      {FMT_NATIVE | FMT_DEPTH_4, 9, 255, 0, 0},
      {FMT_NATIVE | FMT_DEPTH_8, 48, 0, 0, 255},     {FMT_NATIVE | FMT_DEPTH_8, 80, 132, 132, 132},
      {FMT_NATIVE | FMT_DEPTH_8, 95, 255, 255, 255}, {FMT_GRAY | FMT_DEPTH_4, 1, 17, 17, 17},
      {FMT_GRAY | FMT_DEPTH_8, 200, 200, 200, 200},
  };
  for (const Entry& e : known) {
    SizedRecord picture = sized_record_new(e.format, 2, 1, 4);
    ClipboardLayout layout;
    const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
    const uint8_t* entry = block.data() + HEADER_BYTES + 4 * e.index;
    EXPECT_EQ(entry[0], e.blue) << std::hex << e.format << std::dec << " index " << e.index;
    EXPECT_EQ(entry[1], e.green) << std::hex << e.format << std::dec << " index " << e.index;
    EXPECT_EQ(entry[2], e.red) << std::hex << e.format << std::dec << " index " << e.index;
    EXPECT_EQ(entry[3], 0) << std::hex << e.format << std::dec << " index " << e.index;
    sized_record_free(&picture);
  }
  for (const FormatCase& c : supported_format_cases()) {
    SizedRecord picture = sized_record_new(c.word, 2, 1);
    ClipboardLayout layout;
    const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
    for (int32_t i = 0; i < layout.color_count; i++) {
      const uint32_t colour = rule_palette_colour(c.word, i);
      // The rule packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00102030 is
      // stored as the bytes 0x30, 0x20, 0x10, 0.
      const uint8_t expected[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour >> 16), 0};
      EXPECT_EQ(memcmp(block.data() + HEADER_BYTES + 4 * i, expected, 4), 0) << std::hex << c.word;
    }
    sized_record_free(&picture);
  }
}

TEST(ClipboardDib, RowsAreCopiedOrConvertedInStoredOrderWithZeroPadding) {
  for (const FormatCase& c : supported_format_cases()) {
    for (int32_t width : {1, 3, 7, 33}) {
      for (int32_t pad : {0, 5}) {
        const int32_t height = 4;
        SizedRecord picture =
            sized_record_new(c.word, width, height, word_aligned_raster(c.word, width, pad));
        ClipboardLayout layout;
        const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
        // A direct format is compared over the whole clipboard row, source padding included, which
        // leaves no bytes for the zero check. A converted row of 7 pixels has 21 pixel bytes in a
        // row of 24, so 3 bytes must be zero.
        const size_t pixel_bytes = c.clipboard_direct ? layout.row_size : 3 * width;
        std::vector<uint8_t> converted(3 * width);
        for (int32_t r = 0; r < height; r++) {
          // Row r of the block is compared with stored row r of the record: the fill does not
          // reverse the rows.
          const uint8_t* expected = sized_record_row(picture, r);
          if (!c.clipboard_direct) {
            page_convert_row(page_of_record(picture.image), converted.data(),
                             sized_record_row(picture, r), convert_best_level());
            expected = converted.data();
          }
          const uint8_t* actual = block_row(block, layout, r);
          EXPECT_EQ(memcmp(actual, expected, pixel_bytes), 0)
              << std::hex << c.word << std::dec << " width " << width << " row " << r;
          EXPECT_TRUE(all_zero(actual + pixel_bytes, layout.row_size - pixel_bytes))
              << std::hex << c.word << std::dec << " width " << width << " row " << r;
        }
        sized_record_free(&picture);
      }
    }
  }
}

TEST(ClipboardDib, ConvertedPixelsShowTheirColoursAsBlueGreenRed) {
  // Each pixel is given as its bytes in memory. 0x7C, 0x00 with the high byte first is 0x7C00, the
  // five red bits; 0xE0, 0x07 with the low byte first is 0x07E0, the six green bits of the 565
  // layout.
  const struct {
    uint32_t format;
    std::vector<uint8_t> pixel;
    uint8_t blue, green, red;
  } cases[] = {
      {FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, {255, 0, 0}, 0, 0, 255},
      {FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST, {0x7C, 0x00}, 0, 0, 255},
      {FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST, {0x00, 0x1F}, 255, 0, 0},
      {FMT_NATIVE | FMT_DEPTH_16 | FMT_LOW_BYTE_FIRST | FMT_RGB565, {0xE0, 0x07}, 0, 255, 0},
      {FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_FILLER_LAST, {10, 20, 30, 99}, 10, 20, 30},
      {FMT_CMYK | FMT_DEPTH_8, {255, 0, 0, 0}, 255, 255, 0},
  };
  for (const auto& c : cases) {
    const int32_t raster = static_cast<int32_t>(c.pixel.size());
    SizedRecord picture = sized_record_new(c.format, 1, 1, raster);
    memcpy(picture.bitmap.data, c.pixel.data(), c.pixel.size());
    ClipboardLayout layout;
    const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
    // The fourth byte is row padding, because one 24-bit pixel fills three bytes of a four-byte
    // row.
    const uint8_t expected[4] = {c.blue, c.green, c.red, 0};
    EXPECT_EQ(memcmp(block_row(block, layout, 0), expected, 4), 0) << std::hex << c.format;
    sized_record_free(&picture);
  }
}

TEST(ClipboardDib, CopyShowsTheGreyViewAndHiddenSeparationsAsTheWindowDoes) {
  // Cyan 200 and black 100 in one pixel.
  SizedRecord picture = sized_record_new(FMT_CMYK | FMT_DEPTH_8, 1, 1, 4);
  const uint8_t pixel[4] = {200, 0, 0, 100};
  memcpy(picture.bitmap.data, pixel, 4);
  picture.image->separations[1].visible = 0;
  picture.image->separations[2].visible = 0;
  picture.image->separations[3].visible = 0;
  ClipboardLayout layout;
  std::vector<uint8_t> block = fill_block(*picture.image, &layout);
  // Cyan alone: red = 55, green and blue full.
  const uint8_t cyan_only[3] = {255, 255, 55};
  EXPECT_EQ(memcmp(block_row(block, layout, 0), cyan_only, 3), 0);
  // With a single separation left visible the grey view shows its tint as black: 255 - 200 = 55 in
  // all three channels. The hidden black tint of 100 plays no part in either view.
  picture.image->show_as_gray = 1;
  block = fill_block(*picture.image, &layout);
  const uint8_t grey[3] = {55, 55, 55};
  EXPECT_EQ(memcmp(block_row(block, layout, 0), grey, 3), 0);
  sized_record_free(&picture);
}

// Five 8-bit pixels with a raster of 5 make a row of 8 bytes, 5 copied and 3 zero. With a raster
// of 6 the source's own padding byte is copied too, leaving 2 zero bytes.
TEST(ClipboardDib, RasterShorterThanTheClipboardRowCopiesOnlyWhatEachRowHolds) {
  const struct {
    uint32_t format;
    int32_t width, raster;
  } cases[] = {
      {FMT_NATIVE | FMT_DEPTH_8, 5, 5},
      {FMT_NATIVE | FMT_DEPTH_8, 5, 6},
      {FMT_GRAY | FMT_DEPTH_1, 9, 2},
      {FMT_NATIVE | FMT_DEPTH_4, 3, 2},
      {FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, 3, 9},
  };
  for (const auto& c : cases) {
    const int32_t height = 3;
    // The last row ends at the guard page: reading a clipboard row's worth
    // from it would fault.
    SizedRecord picture = sized_record_new(c.format, c.width, height, c.raster);
    ClipboardLayout layout;
    const std::vector<uint8_t> block = fill_block(*picture.image, &layout);
    // Stops the test unless the raster is the shorter one, since the difference of the two is
    // passed below as an unsigned count.
    ASSERT_GT(layout.row_size, c.raster);
    for (int32_t r = 0; r < height; r++) {
      const uint8_t* actual = block_row(block, layout, r);
      EXPECT_EQ(memcmp(actual, sized_record_row(picture, r), c.raster), 0)
          << std::hex << c.format << " row " << r;
      EXPECT_TRUE(all_zero(actual + c.raster, layout.row_size - c.raster))
          << std::hex << c.format << " row " << r;
    }
    sized_record_free(&picture);
  }
}

}  // namespace
