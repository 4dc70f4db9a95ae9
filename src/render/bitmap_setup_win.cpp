/*
 * Builds a GDI palette from a format's colours and keeps the record's own palette in step with its
 * description. The description comes first, because the palette's size is read from the header it
 * fills; a count of 0 there leaves the record with no palette.
 */
#include "render/bitmap_setup_win.h"

#include <cstdlib>

#include "image/palette.h"
#include "render/bitmap_setup.h"

constexpr WORD LOGPALETTE_VERSION = 0x300;

HPALETTE create_format_palette(uint32_t format, DWORD color_count) {
  if (color_count == 0) return nullptr;
  // LOGPALETTE already holds one entry, so 16 colours need the structure plus 15 more. The early
  // return for 0 keeps this subtraction from wrapping.
  const size_t size = sizeof(LOGPALETTE) + (color_count - 1) * sizeof(PALETTEENTRY);
  LOGPALETTE* description = static_cast<LOGPALETTE*>(malloc(size));
  if (description == nullptr) return nullptr;
  description->palVersion = LOGPALETTE_VERSION;
  description->palNumEntries = static_cast<WORD>(color_count);
  for (DWORD index = 0; index < color_count; ++index) {
    PALETTEENTRY& entry = description->palPalEntry[index];
    format_palette_entry(format, static_cast<int32_t>(index), &entry.peRed, &entry.peGreen, &entry.peBlue);
    entry.peFlags = 0;
  }
  const HPALETTE palette = CreatePalette(description);
  free(description);
  return palette;
}

int32_t image_setup_bitmap(DisplayImage* image, int32_t width, int32_t height, int32_t raster,
                           uint32_t format, uint8_t* bitmap) {
  const int32_t result = image_describe_bitmap(image, width, height, raster, format, bitmap);
  if (image->palette != nullptr) DeleteObject(image->palette);
  image->palette = create_format_palette(format, image->header.biClrUsed);
  return result;
}
