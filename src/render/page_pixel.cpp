/*
 * Decodes one pixel according to what its layout holds, filling only the fields that apply and
 * leaving the rest zero.
 */
#include "render/page_pixel.h"

PagePixel page_pixel_read(int32_t layout, const uint8_t* row, int32_t x) {
  const LayoutInfo& info = layout_info(layout);
  const uint8_t* bytes = pixel_at(row, x, info.bytes);
  PagePixel pixel = {};
  switch (info.holds) {
    case PIXEL_RGB16:
      pixel.colour = rgb16_colour(bytes, info.word);
      break;
    case PIXEL_RGB_BYTES:
      pixel.colour = rgb_bytes_colour(bytes, info.rgb);
      break;
    case PIXEL_INK_BYTES:
      pixel.planes = info.planes;
      for (int32_t plane = 0; plane < info.planes; ++plane) pixel.tints[plane] = bytes[plane];
      break;
    case PIXEL_INK_BITS:
      pixel.planes = info.planes;
      for (int32_t plane = 0; plane < info.planes; ++plane) {
        // The planes share one packed value, and each plane's bit gives either full tint or none.
        pixel.tints[plane] = ink_bits_tint(packed_pixel_at(row, x, info.bits), plane);
      }
      break;
    // Whatever is neither RGB nor ink is read as a palette index.
    default:
      pixel.index = packed_pixel_at(row, x, info.bits);
  }
  return pixel;
}
