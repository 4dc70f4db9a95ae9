/*
 * Derives a bitmap header from a format's description: the purpose picks the bit count, which then
 * decides both the colour count and the row size.
 */
#include "render/dib.h"

namespace {

constexpr int32_t MOST_INDEXED_BITS = 8;

bool has_masks(const DibMasks& masks) {
  return masks.red != 0 || masks.green != 0 || masks.blue != 0;
}

int64_t padded_row_bytes(int32_t width, int32_t bit_count) {
  // Widened before multiplying, so a large width cannot overflow; 5 pixels of 24 bits are 120
  // bits, rounded up to four 32-bit words, 16 bytes.
  const int64_t bytes = (static_cast<int64_t>(bit_count) * width + 31) / 32 * 4;
  return bytes > INT32_MAX ? -1 : bytes;
}

}  // namespace

DibDescription dib_describe(const FormatInfo& format, DibPurpose purpose, int32_t width,
                            int32_t height) {
  const int32_t bit_count = purpose == DIB_FOR_CLIPBOARD ? format.clipboard_bits : format.bit_count;
  const uint32_t color_count =
      bit_count <= MOST_INDEXED_BITS ? static_cast<uint32_t>(format.color_count) : 0;
  DibDescription dib = {};
  dib.header.biSize = sizeof(DibHeader);
  dib.header.biWidth = width;
  dib.header.biHeight = height;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = static_cast<uint16_t>(bit_count);
  dib.header.biCompression = DIB_BI_RGB;
  dib.header.biClrUsed = color_count;
  dib.header.biClrImportant = color_count;
  // For the other purposes the header stays DIB_BI_RGB and the masks stay zero, even if the format
  // has masks.
  if (purpose == DIB_FOR_PAINT && has_masks(format.masks)) {
    dib.header.biCompression = DIB_BI_BITFIELDS;
    dib.masks = format.masks;
  }
  dib.row_bytes = padded_row_bytes(width, bit_count);
  return dib;
}
