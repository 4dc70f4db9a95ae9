#include "render/draw_win.h"

#include <cstdlib>
#include <cstring>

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

}  // namespace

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
