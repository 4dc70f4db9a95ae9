#include "render/draw_win.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/format_word.h"
#include "image/palette.h"
#include "render/bitmap_setup.h"
#include "render/draw.h"

static_assert(DRAW_RGB_COLOURS == DIB_RGB_COLORS && DRAW_PAL_COLOURS == DIB_PAL_COLORS,
              "colour uses match GDI's");

SetDIBitsToDeviceFunction g_set_dib_bits_to_device = SetDIBitsToDevice;

namespace {

// The rows GDI is given for a band: the interpreter's own, or one row made
// in the buffer.
const uint8_t* band_bits(const DisplayImage* image, const DrawPlan& plan, uint8_t* buffer,
                         const uint8_t* rows) {
  if (plan.mode == DRAW_CONVERTED) {
    row_convert(plan.converter, buffer, rows, 0, image->header.biWidth);
    return buffer;
  }
  if (plan.mode == DRAW_COPIED) {
    memcpy(buffer, rows, static_cast<size_t>(plan.copy_bytes));
    return buffer;
  }
  return rows;
}

// The BGRX pixel of every index of a palette format.
void fill_index_colours(uint32_t format, uint32_t colours[DRAW_MAX_COLOURS]) {
  FormatInfo info = {};
  format_describe(format, &info);
  for (int32_t index = 0; index < info.color_count && index < DRAW_MAX_COLOURS; ++index) {
    uint8_t red = 0, green = 0, blue = 0;
    format_palette_entry(format, index, &red, &green, &blue);
    colours[index] = uint32_t{blue} | uint32_t{green} << 8 | uint32_t{red} << 16 |
                     uint32_t{BGRX32_FOURTH_BYTE} << 24;
  }
}

struct ScaledSource {
  const DisplayImage* image;
  const RowConverter* converter;
};

void fetch_bgrx(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx) {
  const ScaledSource* source = static_cast<const ScaledSource*>(context);
  const uint8_t* rows = source->image->image + draw_band_offset(source->image, row, 1);
  row_convert(*source->converter, bgrx, rows, x, count);
}

// A band of top-down 32-bit rows without masks: blue, green, red, unused.
void describe_bgrx_band(int32_t width, int32_t rows, BITMAPINFOHEADER* header) {
  *header = {};
  header->biSize = sizeof *header;
  header->biWidth = width;
  header->biHeight = -rows;
  header->biPlanes = 1;
  header->biBitCount = ROW_BGRX32;
  header->biCompression = BI_RGB;
}

}  // namespace

void image_draw_scaled(DisplayImage* image, HDC dc, ScaleRatio ratio, int32_t dest_x,
                       int32_t dest_y, int32_t width, int32_t height, int32_t src_x,
                       int32_t src_y) {
  if (!image_has_rows_to_show(image) || width <= 0 || height <= 0) return;
  uint32_t colours[DRAW_MAX_COLOURS] = {};
  fill_index_colours(image->format, colours);
  const RowConverter converter = row_converter_choose(image, ROW_BGRX32, colours);
  if (!converter.function) return;
  ScaledSource source = {image, &converter};
  const ScalePage page = {fetch_bgrx, &source, image->header.biWidth, image->header.biHeight};
  const int32_t stride = width * (ROW_BGRX32 / 8);
  const int32_t band_rows = std::max(1, std::min(height, DRAW_BAND_BYTES / stride));
  uint8_t* band = static_cast<uint8_t*>(malloc(static_cast<size_t>(stride) * band_rows));
  if (!band) return;
  BITMAPINFOHEADER header;
  for (int32_t done = 0; done < height;) {
    const int32_t rows = std::min(band_rows, height - done);
    if (scale_block(page, ratio, {src_x, src_y + done, width, rows}, band, stride) != 0) break;
    describe_bgrx_band(width, rows, &header);
    g_set_dib_bits_to_device(dc, dest_x, dest_y + done, static_cast<DWORD>(width),
                             static_cast<DWORD>(rows), 0, 0, 0, static_cast<UINT>(rows), band,
                             reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
    done += rows;
  }
  free(band);
}

void image_draw(DisplayImage* image, HDC dc, int32_t dest_x, int32_t dest_y, int32_t width,
                int32_t height, int32_t src_x, int32_t src_row) {
  const DrawPlan plan = draw_plan(image);
  if (plan.mode == DRAW_NOTHING || width <= 0 || height <= 0) return;
  uint8_t* buffer = nullptr;
  if (plan.buffer_bytes > 0) {
    // Zero-filled, so that the padding after a copied row is never
    // uninitialised memory.
    buffer = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(plan.buffer_bytes)));
    if (!buffer) return;
  }
  DrawBitmapInfo info;
  const int32_t colour_use = draw_describe(image, plan.band_rows, &info);
  HPALETTE previous_palette = nullptr;
  if (colour_use == DRAW_PAL_COLOURS && image->palette) {
    previous_palette = SelectPalette(dc, image->palette, FALSE);
    RealizePalette(dc);
  }
  int32_t y = dest_y;
  int32_t top = src_row;
  for (int32_t left = height; left > 0;) {
    const int32_t band = plan.band_rows < left ? plan.band_rows : left;
    info.header.biHeight = band;
    const uint8_t* rows = image->image + draw_band_offset(image, top, band);
    g_set_dib_bits_to_device(dc, dest_x, y, static_cast<DWORD>(width), static_cast<DWORD>(band),
                             src_x, 0, 0, static_cast<UINT>(band),
                             band_bits(image, plan, buffer, rows),
                             reinterpret_cast<const BITMAPINFO*>(&info),
                             static_cast<UINT>(colour_use));
    y += band;
    top += band;
    left -= band;
  }
  if (previous_palette) SelectPalette(dc, previous_palette, FALSE);
  free(buffer);
}
