/*
 * Pairs a memory device context that GDI draws through with a pointer to the same pixels. GDI may
 * hold drawing calls back in a batch, so the fill and the read flush it before they touch the
 * memory.
 */
#include "support/win/paint_target.h"

PaintTarget paint_target_new(int32_t width, int32_t height, uint32_t background) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first, so pixel (x, y) lies at y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  PaintTarget target = {};
  target.dc = CreateCompatibleDC(nullptr);
  target.bitmap = CreateDIBSection(target.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  target.previous = SelectObject(target.dc, target.bitmap);
  target.pixels = static_cast<uint32_t*>(bits);
  target.width = width;
  target.height = height;
  paint_target_fill(&target, background);
  return target;
}

void paint_target_free(PaintTarget* target) {
  // The earlier bitmap goes back first, since a bitmap should not be deleted while it is selected
  // into a device context.
  SelectObject(target->dc, target->previous);
  DeleteObject(target->bitmap);
  DeleteDC(target->dc);
  *target = {};
}

void paint_target_fill(PaintTarget* target, uint32_t colour) {
  if (!target->pixels) return;
  GdiFlush();
  for (int32_t i = 0; i < target->width * target->height; ++i) target->pixels[i] = colour;
}

uint32_t paint_target_pixel(const PaintTarget& target, int32_t x, int32_t y) {
  GdiFlush();
  // The top byte carries no colour in this format, so it is masked off.
  return target.pixels[y * target.width + x] & 0xFFFFFF;
}
