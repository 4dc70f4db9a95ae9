#include "render/draw_win.h"

#include <algorithm>
#include <cstdlib>

#include "render/bitmap_setup.h"
#include "render/draw.h"

static_assert(DRAW_RGB_COLOURS == DIB_RGB_COLORS && DRAW_PAL_COLOURS == DIB_PAL_COLORS,
              "colour uses match GDI's");

SetDIBitsToDeviceFunction g_set_dib_bits_to_device = SetDIBitsToDevice;

DrawScreen draw_screen_of(HDC dc) {
  return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0 ? DRAW_SCREEN_PALETTE : DRAW_SCREEN_BGRX;
}

void image_draw_scaled(DisplayImage* image, HDC dc, ScaleRatio ratio, int32_t dest_x,
                       int32_t dest_y, int32_t width, int32_t height, int32_t src_x,
                       int32_t src_y) {
  if (!image_has_rows_to_show(image) || width <= 0 || height <= 0) return;
  DrawScaledSource source = draw_scaled_source(image);
  if (!source.converter.function) return;
  const int32_t stride = width * (ROW_BGRX32 / 8);
  const int32_t band_rows = draw_bgrx_band_rows(stride, height);
  uint8_t* band = static_cast<uint8_t*>(malloc(static_cast<size_t>(stride) * band_rows));
  const ScaleBlock block = {src_x, src_y, width, height};
  Scaler* scaler = band ? scaler_new(draw_scaled_page(&source), ratio, block) : nullptr;
  DrawBitmapInfo info;
  for (int32_t done = 0; scaler && done < height;) {
    const int32_t rows = std::min(band_rows, height - done);
    scaler_rows(scaler, rows, band, stride);
    // The scaled rows are made top row first.
    const int32_t colour_use = draw_describe_bgrx(width, -rows, &info);
    g_set_dib_bits_to_device(dc, dest_x, dest_y + done, static_cast<DWORD>(width),
                             static_cast<DWORD>(rows), 0, 0, 0, static_cast<UINT>(rows), band,
                             reinterpret_cast<const BITMAPINFO*>(&info),
                             static_cast<UINT>(colour_use));
    done += rows;
  }
  scaler_free(scaler);
  free(band);
}

void image_draw(DisplayImage* image, HDC dc, DrawScreen screen, int32_t dest_x, int32_t dest_y,
                int32_t width, int32_t height, int32_t src_x, int32_t src_row) {
  const DrawPlan plan = draw_plan(image, screen, src_x, width, height);
  if (plan.mode == DRAW_NOTHING) return;
  uint8_t* buffer = nullptr;
  if (plan.buffer_bytes > 0) {
    // A row buffer is zero-filled, so that the padding after a copied or
    // converted row is never uninitialised memory; bands of 32-bit rows are
    // written whole before GDI reads them.
    const size_t bytes = static_cast<size_t>(plan.buffer_bytes);
    buffer = static_cast<uint8_t*>(plan.mode == DRAW_BGRX_BANDS ? malloc(bytes) : calloc(1, bytes));
    if (!buffer) return;
  }
  DrawBitmapInfo info = plan.bitmap;
  HPALETTE previous_palette = nullptr;
  if (plan.colour_use == DRAW_PAL_COLOURS && image->palette) {
    previous_palette = SelectPalette(dc, image->palette, FALSE);
    RealizePalette(dc);
  }
  int32_t y = dest_y;
  int32_t top = src_row;
  for (int32_t left = height; left > 0;) {
    const int32_t band = plan.band_rows < left ? plan.band_rows : left;
    info.header.biHeight = band;
    g_set_dib_bits_to_device(dc, dest_x, y, static_cast<DWORD>(width), static_cast<DWORD>(band),
                             plan.gdi_column, 0, 0, static_cast<UINT>(band),
                             draw_band_bits(image, plan, buffer, top, band),
                             reinterpret_cast<const BITMAPINFO*>(&info),
                             static_cast<UINT>(plan.colour_use));
    y += band;
    top += band;
    left -= band;
  }
  if (previous_palette) SelectPalette(dc, previous_palette, FALSE);
  free(buffer);
}
