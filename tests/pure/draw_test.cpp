#include "render/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "support/sized_record.h"

namespace {

constexpr uint32_t NATIVE1 = FMT_NATIVE | FMT_DEPTH_1;
constexpr uint32_t NATIVE4 = FMT_NATIVE | FMT_DEPTH_4;
constexpr uint32_t NATIVE8 = FMT_NATIVE | FMT_DEPTH_8;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16;
constexpr uint32_t GRAY1 = FMT_GRAY | FMT_DEPTH_1;
constexpr uint32_t GRAY8 = FMT_GRAY | FMT_DEPTH_8;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;

uint8_t g_pixels[16];
int g_device;

// A record as a size call leaves it; a raster of 0 stands for a DIB row.
DisplayImage* new_record(uint32_t format, int32_t width, int32_t height, int32_t raster) {
  FormatInfo info;
  EXPECT_EQ(format_describe(format, &info), 0) << std::hex << format;
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->device = &g_device;
  if (raster == 0) raster = static_cast<int32_t>(word_row_bytes(info.bit_count, width));
  EXPECT_EQ(image_describe_bitmap(image, width, height, raster, format, g_pixels), 0);
  return image;
}

struct PlanCase {
  const char* what;
  uint32_t format;
  int32_t width;
  int32_t raster;  // 0: a DIB row
  DrawMode mode;
  int32_t band_rows;
};

TEST(DrawPlan, DrawsDirectFormatsInBandsAndConvertsTheOthersRowByRow) {
  const PlanCase cases[] = {
      {"8-bit native, 2000 rows a band", NATIVE8, 1000, 1000, DRAW_DIRECT, 2000},
      {"24-bit direct", RGB8 | LOW | FMT_BOTTOM_ROW_FIRST, 1000, 3000, DRAW_DIRECT, 666},
      {"rows spaced unlike a DIB's", NATIVE8, 1000, 1004, DRAW_DIRECT, 1},
      {"row above the band size", RGB8 | LOW, 700000, 2100000, DRAW_DIRECT, 1},
      {"1-bit native", NATIVE1, 3, 0, DRAW_DIRECT, 500000},
      {"4-bit native", NATIVE4, 8, 0, DRAW_DIRECT, 500000},
      {"1-bit grey", GRAY1, 32, 0, DRAW_DIRECT, 500000},
      {"8-bit grey", GRAY8, 100, 0, DRAW_DIRECT, 20000},
      {"16-bit low first", NATIVE16 | LOW, 10, 0, DRAW_DIRECT, 100000},
      {"16-bit 565 low first", NATIVE16 | LOW | FMT_RGB565, 10, 0, DRAW_DIRECT, 100000},
      {"32-bit filler last", RGB8 | LOW | FMT_FILLER_LAST, 10, 0, DRAW_DIRECT, 50000},
      {"16-bit high first", NATIVE16, 10, 20, DRAW_CONVERTED, 1},
      {"screen word for 32 bits", 0x20804, 10, 30, DRAW_CONVERTED, 1},
      {"extra last", RGB8 | LOW | FMT_EXTRA_LAST, 10, 40, DRAW_CONVERTED, 1},
      {"filler first", RGB8 | LOW | FMT_FILLER_FIRST, 10, 40, DRAW_CONVERTED, 1},
      {"CMYK 8", FMT_CMYK | FMT_DEPTH_8, 10, 40, DRAW_CONVERTED, 1},
      {"CMYK 1", FMT_CMYK | FMT_DEPTH_1, 10, 5, DRAW_CONVERTED, 1},
      {"separations", FMT_SEPARATION | FMT_DEPTH_8, 10, 80, DRAW_CONVERTED, 1},
      {"24-bit direct, raster short of a DIB row", RGB8 | LOW, 5, 15, DRAW_COPIED, 1},
      {"8-bit native, raster short of a DIB row", NATIVE8, 3, 3, DRAW_COPIED, 1},
  };
  for (const PlanCase& c : cases) {
    DisplayImage* image = new_record(c.format, c.width, 10, c.raster);
    const DrawPlan plan = draw_plan(image);
    EXPECT_EQ(plan.mode, c.mode) << c.what;
    EXPECT_EQ(plan.band_rows, c.band_rows) << c.what;
    const bool buffered = c.mode == DRAW_CONVERTED || c.mode == DRAW_COPIED;
    EXPECT_EQ(plan.buffer_bytes, buffered ? image->bytes_per_row : 0) << c.what;
    EXPECT_EQ(plan.copy_bytes, c.mode == DRAW_COPIED ? c.raster : 0) << c.what;
    free(image);
  }
}

TEST(DrawDescribe, PaletteFormatsGiveIndicesInOrderWithPaletteColours) {
  for (uint32_t format : {NATIVE1, NATIVE4, NATIVE8, GRAY1, GRAY8}) {
    DisplayImage* image = new_record(format, 9, 30, 12);
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(image, 7, &info), DRAW_PAL_COLOURS);
    EXPECT_EQ(info.header.biSize, 40u);
    EXPECT_EQ(info.header.biWidth, 9);
    EXPECT_EQ(info.header.biHeight, 7);
    EXPECT_EQ(info.header.biPlanes, 1);
    EXPECT_EQ(info.header.biBitCount, image->header.biBitCount);
    EXPECT_EQ(info.header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
    EXPECT_EQ(info.header.biSizeImage, 0u);
    EXPECT_EQ(info.header.biClrUsed, image->header.biClrUsed);
    EXPECT_EQ(info.header.biClrImportant, image->header.biClrUsed);
    for (uint32_t i = 0; i < image->header.biClrUsed; ++i) {
      ASSERT_EQ(info.colours.palette_indices[i], i) << std::hex << format;
    }
    free(image);
  }
}

TEST(DrawDescribe, DirectColourFormatsGiveTheirMasks) {
  struct Case {
    uint32_t format;
    uint32_t compression;
    uint32_t red, green, blue;
  };
  const Case cases[] = {
      {NATIVE16 | LOW, DIB_BI_BITFIELDS, 0x7C00, 0x03E0, 0x001F},
      {NATIVE16 | LOW | FMT_RGB565, DIB_BI_BITFIELDS, 0xF800, 0x07E0, 0x001F},
      {RGB8 | LOW | FMT_FILLER_LAST, DIB_BI_BITFIELDS, 0x00FF0000, 0x0000FF00, 0x000000FF},
  };
  for (const Case& c : cases) {
    DisplayImage* image = new_record(c.format, 4, 2, 16);
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(image, 2, &info), DRAW_RGB_COLOURS);
    EXPECT_EQ(info.header.biCompression, c.compression);
    EXPECT_EQ(info.header.biClrUsed, 0u);
    EXPECT_EQ(info.colours.masks[0], c.red);
    EXPECT_EQ(info.colours.masks[1], c.green);
    EXPECT_EQ(info.colours.masks[2], c.blue);
    free(image);
  }
}

TEST(DrawDescribe, TwentyFourBitRowsHaveNoColourPart) {
  for (uint32_t format : {RGB8 | LOW, 0x20804u, NATIVE16, FMT_CMYK | FMT_DEPTH_8}) {
    DisplayImage* image = new_record(format, 4, 2, 16);
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(image, 1, &info), DRAW_RGB_COLOURS);
    EXPECT_EQ(info.header.biBitCount, 24);
    EXPECT_EQ(info.header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
    EXPECT_EQ(info.header.biClrUsed, 0u);
    EXPECT_EQ(info.header.biClrImportant, 0u);
    free(image);
  }
}

TEST(DrawBandOffset, CountsPictureRowsFromTheLastRowInMemory) {
  DisplayImage* image = new_record(NATIVE8, 1000, 50, 1000);
  EXPECT_EQ(draw_band_offset(image, 0, 1), 49 * 1000);
  EXPECT_EQ(draw_band_offset(image, 0, 50), 0);
  EXPECT_EQ(draw_band_offset(image, 10, 5), 35 * 1000);
  EXPECT_EQ(draw_band_offset(image, 49, 1), 0);
  free(image);
}

TEST(DrawBandOffset, AddressesBitmapsBeyondTwoGigabytes) {
  DisplayImage* image = new_record(RGB8 | LOW, 20000, 40000, 60000);
  EXPECT_EQ(draw_band_offset(image, 0, 1), int64_t{39999} * 60000);
  EXPECT_EQ(draw_band_offset(image, 2, 3), int64_t{39995} * 60000);
  free(image);
}

}  // namespace
