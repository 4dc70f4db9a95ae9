#include "render/clipboard.h"

#include <cstddef>
#include <cstring>

#include "image/format_word.h"
#include "image/palette.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"

int32_t clipboard_bit_count(int32_t header_bit_count) {
  if (header_bit_count <= 1) return 1;
  if (header_bit_count <= 4) return 4;
  if (header_bit_count <= 8) return 8;
  return 24;
}

bool clipboard_layout(const DisplayImage* image, ClipboardLayout* layout) {
  if (!image_has_rows_to_show(image)) return false;
  layout->bit_count = clipboard_bit_count(image->header.biBitCount);
  layout->color_count = layout->bit_count <= 8 ? static_cast<int32_t>(image->header.biClrUsed) : 0;
  layout->row_size = (static_cast<int64_t>(layout->bit_count) * image->header.biWidth + 31) / 32 * 4;
  layout->block_size = sizeof(DibHeader) +
                       static_cast<uint64_t>(layout->color_count) * sizeof(DibColor) +
                       static_cast<uint64_t>(layout->row_size) * image->header.biHeight;
  return true;
}

namespace {

void write_header(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* block) {
  DibHeader header;
  memset(&header, 0, sizeof header);
  header.biSize = sizeof header;
  header.biWidth = image->header.biWidth;
  header.biHeight = image->header.biHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(layout->bit_count);
  header.biCompression = DIB_BI_RGB;
  header.biClrUsed = static_cast<uint32_t>(layout->color_count);
  header.biClrImportant = header.biClrUsed;
  memcpy(block, &header, sizeof header);
}

void write_color_table(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* table) {
  for (int32_t i = 0; i < layout->color_count; i++) {
    DibColor entry = {0, 0, 0, 0};
    format_palette_entry(image->format, i, &entry.rgbRed, &entry.rgbGreen, &entry.rgbBlue);
    memcpy(table + i * sizeof entry, &entry, sizeof entry);
  }
}

// A direct row is copied as far as the interpreter's row reaches: a raster
// shorter than the clipboard row must not be read past its end.
void copy_row(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* destination,
              const uint8_t* source) {
  const int64_t length = image->raster < layout->row_size ? image->raster : layout->row_size;
  memcpy(destination, source, static_cast<size_t>(length));
  memset(destination + length, 0, static_cast<size_t>(layout->row_size - length));
}

void convert_row(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* destination,
                 const uint8_t* source) {
  const int64_t length = 3 * static_cast<int64_t>(image->header.biWidth);
  image_convert_row(image, destination, source);
  memset(destination + length, 0, static_cast<size_t>(layout->row_size - length));
}

}  // namespace

void clipboard_fill_dib(const DisplayImage* image, const ClipboardLayout* layout, uint8_t* block) {
  FormatInfo info;
  format_describe(image->format, &info);
  write_header(image, layout, block);
  write_color_table(image, layout, block + sizeof(DibHeader));
  uint8_t* destination = block + sizeof(DibHeader) + layout->color_count * sizeof(DibColor);
  for (int32_t row = 0; row < image->header.biHeight; row++) {
    const uint8_t* source = image->image + static_cast<std::ptrdiff_t>(row) * image->raster;
    if (info.clipboard_direct) {
      copy_row(image, layout, destination, source);
    } else {
      convert_row(image, layout, destination, source);
    }
    destination += layout->row_size;
  }
}
