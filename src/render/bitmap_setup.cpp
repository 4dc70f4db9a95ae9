/*
 * Turns the size, raster and format announced for a bitmap into the fields of a DisplayImage, and
 * those fields into the Page that readers use. image_describe_bitmap fills the record;
 * page_of_record later checks the record afresh before it gives out any rows, and
 * page_follow_record spares that work while nothing has changed. A refused bitmap still leaves its
 * address in the record, so readers must go by the page's rows and not by the record's pointer.
 */
#include "render/bitmap_setup.h"

#include <cstring>

#include "image/format_word.h"
#include "image/palette.h"
#include "render/convert_row.h"
#include "render/dib.h"

namespace {

constexpr uint16_t FULL_INK = 65535;

void record_bitmap(DisplayImage* image, int32_t raster, uint32_t format, uint8_t* bitmap) {
  image->raster = raster;
  image->format = format;
  image->image = bitmap;
}

// The menu items of the old table still exist, so menu_present stays for the
// window to reconcile.
void reset_separations(DisplayImage* image) {
  // separation_view takes an entry only when it is both used and visible, so with `visible`
  // already 1 an entry shows as soon as it is put to use. A separation hidden under the previous
  // bitmap is visible again.
  for (Separation& separation : image->separations) {
    separation.used = 0;
    separation.visible = 1;
    memset(separation.name, 0, sizeof separation.name);
    separation.cyan = 0;
    separation.magenta = 0;
    separation.yellow = 0;
    separation.black = 0;
  }
}

void name_process_colors(DisplayImage* image) {
  static const char* const NAMES[] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int32_t index = 0; index < 4; ++index) {
    Separation& separation = image->separations[index];
    separation.used = 1;
    strcpy(separation.name, NAMES[index]);
  }
  // Only each entry's own ink is set: the other three are 0 because reset_separations ran just
  // before.
  image->separations[0].cyan = FULL_INK;
  image->separations[1].magenta = FULL_INK;
  image->separations[2].yellow = FULL_INK;
  image->separations[3].black = FULL_INK;
}

// True when rows of `raster` bytes can hold `width` pixels of the format and
// the DIB that describes them has a row size of 32 bits.
bool size_is_readable(int32_t width, int32_t height, int32_t raster, const FormatInfo& info,
                      const DibDescription& dib) {
  if (width < 0 || height < 0 || raster < 0) return false;
  // A negative row size refuses the bitmap. If ten pixels take 30 bytes, a raster of 30 or 32
  // passes and 29 does not.
  const int64_t row_bytes = format_row_bytes(width, info.source_bits);
  return row_bytes >= 0 && raster >= row_bytes && dib.row_bytes >= 0;
}

void record_dib(DisplayImage* image, const DibDescription& dib) {
  image->header = dib.header;
  image->bytes_per_row = static_cast<int32_t>(dib.row_bytes);
}

// Reads the record's format, so record_bitmap must come first. Entries from `color_count` on are
// zeroed to leave no colour of an earlier format; a count of 0 clears the whole table.
void make_bgrx_palette(DisplayImage* image, int32_t color_count) {
  for (int32_t index = 0; index < FORMAT_MOST_COLOURS; ++index) {
    uint8_t red = 0, green = 0, blue = 0;
    if (index < color_count) format_palette_entry(image->format, index, &red, &green, &blue);
    image->bgrx_palette[index] = index < color_count ? bgrx32_entry(red, green, blue) : 0;
  }
}

}  // namespace

int32_t image_describe_bitmap(DisplayImage* image, int32_t width, int32_t height, int32_t raster,
                              uint32_t format, uint8_t* bitmap) {
  record_bitmap(image, raster, format, bitmap);
  reset_separations(image);
  FormatInfo info = {};
  // The DIB is worked out before the format is known to be good, because the size check needs its
  // row size; for an unknown format it is dropped unread.
  const bool known = format_describe(format, &info) == 0;
  const DibDescription dib = dib_describe(info, DIB_OF_BITMAP, width, height);
  if (!known || !size_is_readable(width, height, raster, info, dib)) {
    // Nothing to show: a bit count of 0 tells painting and the clipboard to
    // leave the bitmap alone.
    record_dib(image, dib_describe(FormatInfo{}, DIB_OF_BITMAP, width, height));
    make_bgrx_palette(image, 0);
    return -1;
  }
  record_dib(image, dib);
  make_bgrx_palette(image, info.color_count);
  if (info.separations == SEPARATIONS_PROCESS) name_process_colors(image);
  return 0;
}

namespace {

bool rows_are_readable(const DisplayImage* image, bool known, const FormatInfo& info) {
  if (!known || !image->device || !image->image) return false;
  const DibHeader& header = image->header;
  // Catches a refused bitmap of a known format: its header was recorded with a bit count of 0.
  if (header.biBitCount != info.bit_count || header.biHeight < 0) return false;
  if (image->bytes_per_row <= 0) return false;
  const int64_t row_bytes = format_row_bytes(header.biWidth, info.source_bits);
  return row_bytes >= 0 && image->raster >= row_bytes;
}

}  // namespace

Page page_of_record(const DisplayImage* image) {
  Page page = {};
  const bool known = format_describe(image->format, &page.info) == 0;
  // The other fields are filled even when the rows are null, so a width or raster here does not
  // mean that there are pixels to read.
  page.rows = rows_are_readable(image, known, page.info) ? image->image : nullptr;
  page.raster = image->raster;
  page.width = image->header.biWidth;
  page.height = image->header.biHeight;
  page.dib_row_bytes = image->bytes_per_row;
  page.format = image->format;
  page.bgrx_palette = image->bgrx_palette;
  // The record's own table, not a copy: a change of visibility reaches the page without its being
  // made again.
  page.separations = image->separations;
  page.show_as_gray = image->show_as_gray;
  return page;
}

// A page without rows is made again each time: it is cheap, and it keeps no
// address of the record's bitmap to compare.
void page_follow_record(Page* page, const DisplayImage* image) {
  // The palette is not compared, since its colours follow from the format alone.
  const bool same_bitmap =
      page_has_rows(*page) && image->device && page->rows == image->image &&
      page->format == image->format && page->raster == image->raster &&
      page->width == image->header.biWidth && page->height == image->header.biHeight &&
      page->info.bit_count == image->header.biBitCount &&
      page->dib_row_bytes == image->bytes_per_row && page->separations == image->separations;
  if (!same_bitmap) {
    *page = page_of_record(image);
    return;
  }
  // This one is held by value and left out of the comparison, so it has to be copied each time.
  page->show_as_gray = image->show_as_gray;
}
