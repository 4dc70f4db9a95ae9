/*
 * Lays out and fills the clipboard's block in two steps. clipboard_layout fixes the sizes, the
 * header and the row converter, so that the caller can allocate `block_size` bytes;
 * clipboard_fill_dib then writes by that same layout, which must come from the same page.
 */
#include "render/clipboard.h"

#include <cstddef>
#include <cstring>

#include "image/format_word.h"
#include "render/dib.h"

bool clipboard_layout(const Page& page, int32_t level, ClipboardLayout* layout) {
  if (!page_has_rows(page)) return false;
  const DibDescription dib = dib_describe(page.info, DIB_FOR_CLIPBOARD, page.width, page.height);
  layout->bit_count = dib.header.biBitCount;
  layout->color_count = static_cast<int32_t>(dib.header.biClrUsed);
  layout->row_size = dib.row_bytes;
  // The products are taken in 64 bits so that a large page does not overflow them. Five rows of 32
  // bytes without a colour table add 160 bytes to the header.
  layout->block_size = sizeof(DibHeader) +
                       static_cast<uint64_t>(layout->color_count) * sizeof(DibColor) +
                       static_cast<uint64_t>(layout->row_size) * page.height;
  layout->header = dib.header;
  layout->converter = {};
  // An empty converter is the sign by which clipboard_fill_dib copies rows instead of converting
  // them.
  if (!page.info.clipboard_direct) layout->converter = row_converter_choose(page, ROW_BGR24, level);
  return true;
}

namespace {

// The page's BGRX palette holds a colour table's entries as they are: blue,
// green, red, then a fourth byte of 0.
static_assert(sizeof(DibColor) == sizeof(uint32_t) && BGRX32_FOURTH_BYTE == 0,
              "a BGRX palette entry is a colour table entry");

void write_color_table(const Page& page, const ClipboardLayout* layout, uint8_t* table) {
  memcpy(table, page.bgrx_palette, static_cast<size_t>(layout->color_count) * sizeof(DibColor));
}

// A direct row is copied as far as the interpreter's row reaches: a raster
// shorter than the clipboard row must not be read past its end.
void copy_row(const Page& page, const ClipboardLayout* layout, uint8_t* destination,
              const uint8_t* source) {
  // With a raster of 30 and a clipboard row of 32, 30 bytes are copied and 2 zeroed; with a raster
  // of 40, 32 are copied and none zeroed.
  const int64_t length = page.raster < layout->row_size ? page.raster : layout->row_size;
  memcpy(destination, source, static_cast<size_t>(length));
  memset(destination + length, 0, static_cast<size_t>(layout->row_size - length));
}

void convert_row(const Page& page, const ClipboardLayout* layout, uint8_t* destination,
                 const uint8_t* source) {
  const int32_t width = page.width;
  // Ten pixels make 30 bytes, and the 2 left in a row of 32 are zeroed.
  const int64_t length = 3 * static_cast<int64_t>(width);
  row_convert(layout->converter, destination, source, 0, width);
  memset(destination + length, 0, static_cast<size_t>(layout->row_size - length));
}

}  // namespace

void clipboard_fill_dib(const Page& page, const ClipboardLayout* layout, uint8_t* block) {
  memcpy(block, &layout->header, sizeof layout->header);
  write_color_table(page, layout, block + sizeof(DibHeader));
  uint8_t* destination = block + sizeof(DibHeader) + layout->color_count * sizeof(DibColor);
  for (int32_t row = 0; row < page.height; row++) {
    // Source and destination advance by different steps, the raster and the clipboard's row size.
    const uint8_t* source = page.rows + static_cast<std::ptrdiff_t>(row) * page.raster;
    if (layout->converter.function) {
      convert_row(page, layout, destination, source);
    } else {
      copy_row(page, layout, destination, source);
    }
    destination += layout->row_size;
  }
}
