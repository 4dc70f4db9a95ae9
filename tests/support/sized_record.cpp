/*
 * Builds display records over guarded bitmaps, and renders or reads their rows. sized_record_new
 * settles the raster, fills a bitmap of that size and then describes it in a zeroed record; the
 * record and its bitmap stay together until sized_record_free releases both.
 */
#include "support/sized_record.h"

#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "render/bitmap_setup.h"

namespace {

int g_test_device;

constexpr uint8_t NATIVE8_COLOURS = 96;

}  // namespace

int32_t word_aligned_raster(uint32_t format, int32_t width, int32_t pad) {
  FormatInfo info;
  EXPECT_EQ(format_describe(format, &info), 0) << std::hex << format;
  // Three pixels of 24 bits are 72 bits, so three words or 12 bytes before the pad.
  return static_cast<int32_t>(word_row_bytes(info.source_bits, width)) + pad;
}

GuardedBuffer sized_record_bitmap(uint32_t format, int32_t width, int32_t height, int32_t raster) {
  GuardedBuffer bitmap = guarded_buffer_new(static_cast<size_t>(raster) * height);
  // The raster is not part of the seed, so bitmaps that differ only in raster start with the same
  // byte sequence.
  std::mt19937 random(format ^ static_cast<uint32_t>(width * 131 + height));
  for (size_t i = 0; i < bitmap.size; i++) bitmap.data[i] = static_cast<uint8_t>(random());
  return bitmap;
}

SizedRecord sized_record_new(uint32_t format, int32_t width, int32_t height, int32_t raster) {
  // Has to come before the bitmap is made, whose size is raster x height.
  if (raster == 0) raster = word_aligned_raster(format, width);
  SizedRecord record;
  record.bitmap = sized_record_bitmap(format, width, height, raster);
  record.image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  record.image->device = &g_test_device;
  image_describe_bitmap(record.image, width, height, raster, format, record.bitmap.data);
  return record;
}

const uint8_t* sized_record_row(const SizedRecord& record, int32_t row) {
  return record.bitmap.data + static_cast<size_t>(row) * record.image->raster;
}

void sized_record_use_palette_colours(SizedRecord* record) {
  // Kind and depth must both match; the other format bits do not matter.
  if ((record->image->format & (FMT_COLOR_MASK | FMT_DEPTH_MASK)) != (FMT_NATIVE | FMT_DEPTH_8)) return;
  // Row padding is reduced too, which is harmless to the pixels. A byte of 200 becomes 8.
  for (size_t i = 0; i < record->bitmap.size; i++) record->bitmap.data[i] %= NATIVE8_COLOURS;
}

void sized_record_free(SizedRecord* record) {
  free(record->image);
  guarded_buffer_free(&record->bitmap);
}

void render_bgr_rows(uint8_t* bitmap, int32_t raster, int32_t width, int32_t height,
                     int32_t first_row, int32_t end_row, uint32_t (*pixel)(int32_t, int32_t)) {
  for (int32_t row = first_row; row < end_row; ++row) {
    // Picture row 0 of a bitmap 4 rows high goes to memory row 3. Rows outside the range and the
    // padding after each row stay untouched, so a page can be rendered in bands.
    uint8_t* out = &bitmap[static_cast<size_t>(height - 1 - row) * raster];
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t colour = pixel(x, row);
      out[3 * x] = colour & 0xFF;
      out[3 * x + 1] = colour >> 8 & 0xFF;
      out[3 * x + 2] = colour >> 16 & 0xFF;
    }
  }
}

Page page_with_colours(const DisplayImage* image, const uint32_t* colours) {
  Page page = page_of_record(image);
  // The page keeps the pointer, so the colours must outlive it.
  page.bgrx_palette = colours;
  return page;
}
