#include "render/draw.h"

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "render/dib.h"

namespace {

int32_t band_rows(const DisplayImage* image) {
  if (image->raster != image->bytes_per_row) return 1;
  const int32_t rows = DRAW_BAND_BYTES / image->raster;
  return rows < 1 ? 1 : rows;
}

}  // namespace

DrawPlan draw_plan(const DisplayImage* image) {
  DrawPlan plan = {};
  plan.mode = DRAW_NOTHING;
  if (!image_has_rows_to_show(image)) return plan;
  FormatInfo info;
  format_describe(image->format, &info);
  plan.band_rows = 1;
  if (!info.paint_direct) {
    plan.mode = DRAW_CONVERTED;
    plan.buffer_bytes = image->bytes_per_row;
    plan.converter = row_converter_choose(image, ROW_BGR24, nullptr);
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
  FormatInfo format = {};
  format_describe(image->format, &format);
  const DibDescription dib = dib_describe(format, DIB_FOR_PAINT, image->header.biWidth, rows);
  info->header = dib.header;
  if (dib.header.biClrUsed > 0) {
    for (uint32_t i = 0; i < dib.header.biClrUsed; ++i) {
      info->colours.palette_indices[i] = static_cast<uint16_t>(i);
    }
    return DRAW_PAL_COLOURS;
  }
  info->colours.masks[0] = dib.masks.red;
  info->colours.masks[1] = dib.masks.green;
  info->colours.masks[2] = dib.masks.blue;
  return DRAW_RGB_COLOURS;
}

int64_t draw_band_offset(const DisplayImage* image, int32_t top, int32_t rows) {
  const int64_t lowest_memory_row = static_cast<int64_t>(image->header.biHeight) - top - rows;
  return lowest_memory_row * image->raster;
}
