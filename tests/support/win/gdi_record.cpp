/*
 * Builds display records with no GUI thread or window behind them and runs the Windows bitmap
 * set-up on them directly.
 */
#include "support/win/gdi_record.h"

#include <windows.h>

#include <cstdlib>

#include "image/image_lock.h"
#include "render/bitmap_setup_win.h"

namespace {

int g_test_device;

}  // namespace

DisplayImage* gdi_record_new() {
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->device = &g_test_device;
  image_lock_create(image);
  return image;
}

void gdi_record_free(DisplayImage* image) {
  if (image->palette) DeleteObject(image->palette);
  CloseHandle(image->mutex);
  free(image);
}

SizedRecord gdi_sized_record_new(uint32_t format, int32_t width, int32_t height, int32_t raster) {
  // The raster is settled before the buffer is made, so that buffer and set-up use the same row
  // length.
  if (raster == 0) raster = word_aligned_raster(format, width);
  SizedRecord record;
  record.bitmap = sized_record_bitmap(format, width, height, raster);
  record.image = gdi_record_new();
  image_setup_bitmap(record.image, width, height, raster, format, record.bitmap.data);
  return record;
}

void gdi_sized_record_free(SizedRecord* record) {
  // The record goes first, since its set-up was given the address of the buffer's data.
  gdi_record_free(record->image);
  guarded_buffer_free(&record->bitmap);
}
