#include "render/ink_colour.h"

#include <cstring>

#include "image/ink.h"
#include "render/convert_row.h"

namespace {

constexpr uint32_t WHITE = 0x00FFFFFF;

// A one-pixel page of the 8-bit format of the page's kind of inks, which
// has a byte for each ink, so that a 1-bit page's inks are made the same.
bool one_pixel_page(const Page& page, Separation shown[SEPARATION_COUNT], uint8_t* pixel,
                    Page* single) {
  *single = Page{};
  single->format = (page.format & FMT_COLOR_MASK) | FMT_DEPTH_8;
  if (format_describe(single->format, &single->info) != 0) return false;
  if (!format_has_separations(single->format)) return false;
  memcpy(shown, page.separations, sizeof(Separation) * SEPARATION_COUNT);
  for (int32_t i = 0; i < SEPARATION_COUNT; ++i) shown[i].visible = 1;
  const int32_t bytes = single->info.source_bits / 8;
  single->rows = pixel;
  single->raster = bytes;
  single->width = 1;
  single->height = 1;
  single->dib_row_bytes = bytes;
  single->separations = shown;
  return true;
}

}  // namespace

uint32_t ink_full_colour(const Page& page, int32_t ink) {
  Separation shown[SEPARATION_COUNT];
  uint8_t pixel[SEPARATION_COUNT] = {};
  Page single;
  if (ink < 0 || ink >= SEPARATION_COUNT || !one_pixel_page(page, shown, pixel, &single)) {
    return WHITE;
  }
  pixel[ink] = INK_FULL_TINT;
  const RowConverter converter = row_converter_choose(single, ROW_BGRX32, CONVERT_PLAIN);
  if (!converter.function) return WHITE;
  uint32_t colour = WHITE;
  row_convert(converter, reinterpret_cast<uint8_t*>(&colour), pixel, 0, 1);
  return colour & WHITE;
}
