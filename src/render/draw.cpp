#include "render/draw.h"

#include "image/format_word.h"
#include "render/bitmap_setup.h"

namespace {

int32_t band_rows(const DisplayImage* image) {
  if (image->raster != image->bytes_per_row) return 1;
  const int32_t rows = DRAW_BAND_BYTES / image->raster;
  return rows < 1 ? 1 : rows;
}

}  // namespace

DrawPlan draw_plan(const DisplayImage* image) {
  DrawPlan plan = {DRAW_NOTHING, 0, 0, 0};
  if (!image_has_rows_to_show(image)) return plan;
  FormatInfo info;
  format_describe(image->format, &info);
  plan.band_rows = 1;
  if (!info.paint_direct) {
    plan.mode = DRAW_CONVERTED;
    plan.buffer_bytes = image->bytes_per_row;
  } else if (image->raster < image->bytes_per_row) {
    // GDI would read a whole DIB row from each row start, beyond the last
    // row of the bitmap; the buffer holds one row with its padding.
    plan.mode = DRAW_COPIED;
    plan.buffer_bytes = image->bytes_per_row;
    plan.copy_bytes = image->raster;
  } else {
    plan.mode = DRAW_DIRECT;
    plan.band_rows = band_rows(image);
  }
  return plan;
}

int32_t draw_describe(const DisplayImage* image, int32_t rows, DrawBitmapInfo* info) {
  DibHeader& header = info->header;
  header = {};
  header.biSize = sizeof(DibHeader);
  header.biWidth = image->header.biWidth;
  header.biHeight = rows;
  header.biPlanes = 1;
  header.biBitCount = image->header.biBitCount;
  header.biCompression = DIB_BI_RGB;
  header.biClrUsed = image->header.biClrUsed;
  header.biClrImportant = image->header.biClrImportant;
  if (header.biClrUsed > 0 && header.biClrUsed <= DRAW_MAX_COLOURS) {
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
      info->colours.palette_indices[i] = static_cast<uint16_t>(i);
    }
    return DRAW_PAL_COLOURS;
  }
  header.biClrUsed = header.biClrImportant = 0;
  if (header.biBitCount == 16) {
    const bool rgb565 = (image->format & FMT_RGB565) != 0;
    header.biCompression = DIB_BI_BITFIELDS;
    info->colours.masks[0] = rgb565 ? 0xF800 : 0x7C00;
    info->colours.masks[1] = rgb565 ? 0x07E0 : 0x03E0;
    info->colours.masks[2] = 0x001F;
  } else if (header.biBitCount == 32) {
    header.biCompression = DIB_BI_BITFIELDS;
    info->colours.masks[0] = 0x00FF0000;
    info->colours.masks[1] = 0x0000FF00;
    info->colours.masks[2] = 0x000000FF;
  }
  return DRAW_RGB_COLOURS;
}

int64_t draw_band_offset(const DisplayImage* image, int32_t top, int32_t rows) {
  const int64_t lowest_memory_row = static_cast<int64_t>(image->header.biHeight) - top - rows;
  return lowest_memory_row * image->raster;
}
