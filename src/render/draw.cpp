#include "render/draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "render/dib.h"

namespace {

// Painted bands are rows of the direct 32-bit format.
constexpr uint32_t BGRX32_FORMAT = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_FILLER_LAST;
constexpr int32_t BGRX32_PIXEL_BYTES = ROW_BGRX32 / 8;

// While a row of a band is converted, the drawn bytes of the row this many
// rows on are asked for, so that they come from memory in the meantime: in
// a page wider than the window the drawn parts of the rows lie apart, and
// the processor does not foresee them.
constexpr int32_t ROWS_READ_AHEAD = 2;
constexpr int32_t CACHE_LINE_BYTES = 64;

// Only spot-ink bands, whose conversion is arithmetic several times their
// reading, are made faster on worker threads. Every other format's bands
// are converted about as fast as GDI takes them; made on another thread they
// reach GDI from another processor's cache, and on a loaded machine a worker
// put aside holds the ring up: those paints took 1.2 to 2 times as long with
// the workers as on the painting thread alone.
bool bands_worth_workers(const FormatInfo& info) {
  return info.layout == LAYOUT_SEPARATIONS64;
}

int32_t describe_rows(const FormatInfo& format, int32_t width, int32_t rows, DrawBitmapInfo* info) {
  const DibDescription dib = dib_describe(format, DIB_FOR_PAINT, width, rows);
  info->header = dib.header;
  if (dib.header.biClrUsed > 0) {
    for (uint32_t i = 0; i < dib.header.biClrUsed; ++i) {
      info->colours.palette_indices[i] = static_cast<uint16_t>(i);
    }
    return DRAW_PAL_COLOURS;
  }
  info->colours.masks[0] = dib.masks.red;
  info->colours.masks[1] = dib.masks.green;
  info->colours.masks[2] = dib.masks.blue;
  return DRAW_RGB_COLOURS;
}

int32_t direct_band_rows(const DisplayImage* image) {
  if (image->raster != image->bytes_per_row) return 1;
  const int32_t rows = DRAW_BAND_BYTES / image->raster;
  return rows < 1 ? 1 : rows;
}

// The bitmap's own rows, or 24-bit rows made of them one by one.
DrawPlan own_rows_plan(const DisplayImage* image, const FormatInfo& info, int32_t src_x,
                       int32_t ink_limit) {
  DrawPlan plan = {};
  plan.band_rows = 1;
  if (!info.paint_direct) {
    plan.mode = DRAW_CONVERTED;
    plan.buffer_bytes = image->bytes_per_row;
    plan.converter = row_converter_choose(image, ROW_BGR24, nullptr);
    plan.highlighter = draw_highlighter(image, ROW_BGR24, ink_limit);
  } else if (image->raster < image->bytes_per_row) {
    // GDI would read a whole DIB row from each row start, beyond the last
    // row of the bitmap; the buffer holds one row with its padding.
    plan.mode = DRAW_COPIED;
    plan.buffer_bytes = image->bytes_per_row;
    plan.copy_bytes = image->raster;
  } else {
    plan.mode = DRAW_DIRECT;
    plan.band_rows = direct_band_rows(image);
  }
  plan.gdi_column = src_x;
  plan.colour_use = draw_describe(image, plan.band_rows, &plan.bitmap);
  return plan;
}

// The interpreter's 32-bit rows go to a screen without a palette as they
// are. So do the rows of a block so wide that not one 32-bit row of it fits
// the band buffer, through the bitmap's own path.
bool keeps_own_rows(const FormatInfo& info, int32_t width) {
  const bool bgrx_rows = info.paint_direct && info.bit_count == ROW_BGRX32;
  return bgrx_rows || int64_t{BGRX32_PIXEL_BYTES} * width > DRAW_BAND_BUFFER_LIMIT;
}

// Only the drawn columns are converted, so GDI reads the band from its
// first column.
DrawPlan bgrx_bands_plan(const DisplayImage* image, const FormatInfo& info, int32_t src_x,
                         int32_t width, int32_t height, int32_t ink_limit) {
  DrawPlan plan = {};
  plan.mode = DRAW_BGRX_BANDS;
  const int32_t row_bytes = BGRX32_PIXEL_BYTES * width;
  plan.band_rows = draw_bgrx_band_rows(row_bytes, height);
  plan.buffer_bytes = plan.band_rows * row_bytes;
  plan.converter = row_converter_choose(image, ROW_BGRX32, image->bgrx_palette);
  plan.highlighter = draw_highlighter(image, ROW_BGRX32, ink_limit);
  plan.first_column = src_x;
  plan.column_count = width;
  plan.drawn_offset = int64_t{src_x} * info.source_bits / 8;
  plan.drawn_bytes = ((int64_t{src_x} + width) * info.source_bits + 7) / 8 - plan.drawn_offset;
  plan.worth_workers = bands_worth_workers(info);
  plan.gdi_column = 0;
  plan.colour_use = draw_describe_bgrx(width, plan.band_rows, &plan.bitmap);
  return plan;
}

void read_ahead(const uint8_t* bytes, int64_t count) {
  for (int64_t offset = 0; offset < count; offset += CACHE_LINE_BYTES) {
    __builtin_prefetch(bytes + offset);
  }
}

// Row j of the band buffer is memory row j of the band, bottom-up as the
// bitmap is.
void convert_band(const DisplayImage* image, const DrawPlan& plan, uint8_t* buffer,
                  const uint8_t* band, int32_t rows) {
  const ptrdiff_t row_bytes = static_cast<ptrdiff_t>(BGRX32_PIXEL_BYTES) * plan.column_count;
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* source = band + static_cast<ptrdiff_t>(j) * image->raster;
    if (j + ROWS_READ_AHEAD < rows) {
      const ptrdiff_t ahead = static_cast<ptrdiff_t>(ROWS_READ_AHEAD) * image->raster;
      read_ahead(source + ahead + plan.drawn_offset, plan.drawn_bytes);
    }
    row_convert_highlighted(plan.converter, plan.highlighter, buffer + j * row_bytes, source,
                            plan.first_column, plan.column_count);
  }
}

void fetch_converted(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx) {
  draw_fetch_converted_row(*static_cast<const DrawScaledSource*>(context), row, x, count, bgrx);
}

const uint8_t* row_in_place(void* context, int32_t row) {
  const DisplayImage* image = static_cast<const DrawScaledSource*>(context)->image;
  return image->image + draw_band_offset(image, row, 1);
}

}  // namespace

DrawPlan draw_plan(const DisplayImage* image, DrawScreen screen, int32_t src_x, int32_t width,
                   int32_t height, int32_t ink_limit) {
  DrawPlan plan = {};
  plan.mode = DRAW_NOTHING;
  if (width <= 0 || height <= 0 || !image_has_rows_to_show(image)) return plan;
  FormatInfo info;
  format_describe(image->format, &info);
  if (screen == DRAW_SCREEN_BGRX && !keeps_own_rows(info, width)) {
    return bgrx_bands_plan(image, info, src_x, width, height, ink_limit);
  }
  return own_rows_plan(image, info, src_x, ink_limit);
}

InkHighlighter draw_highlighter(const DisplayImage* image, int32_t destination_bits,
                                int32_t ink_limit) {
  if (ink_limit == DRAW_NO_HIGHLIGHT) return InkHighlighter{};
  return ink_highlighter_choose(image, destination_bits, ink_limit);
}

int32_t draw_describe(const DisplayImage* image, int32_t rows, DrawBitmapInfo* info) {
  FormatInfo format = {};
  format_describe(image->format, &format);
  return describe_rows(format, image->header.biWidth, rows, info);
}

int32_t draw_describe_bgrx(int32_t width, int32_t rows, DrawBitmapInfo* info) {
  FormatInfo bgrx = {};
  format_describe(BGRX32_FORMAT, &bgrx);
  return describe_rows(bgrx, width, rows, info);
}

int64_t draw_band_offset(const DisplayImage* image, int32_t top, int32_t rows) {
  const int64_t lowest_memory_row = static_cast<int64_t>(image->header.biHeight) - top - rows;
  return lowest_memory_row * image->raster;
}

int32_t draw_band_count(const DrawPlan& plan, int32_t height) {
  return (height + plan.band_rows - 1) / plan.band_rows;
}

DrawBand draw_band_of(const DrawPlan& plan, int32_t height, int32_t band) {
  const int32_t top = band * plan.band_rows;
  return {top, std::min(plan.band_rows, height - top)};
}

const uint8_t* draw_band_bits(const DisplayImage* image, const DrawPlan& plan, uint8_t* buffer,
                              int32_t top, int32_t rows) {
  const uint8_t* band = image->image + draw_band_offset(image, top, rows);
  switch (plan.mode) {
    case DRAW_CONVERTED:
      row_convert_highlighted(plan.converter, plan.highlighter, buffer, band, 0,
                              image->header.biWidth);
      return buffer;
    case DRAW_COPIED:
      memcpy(buffer, band, static_cast<size_t>(plan.copy_bytes));
      return buffer;
    case DRAW_BGRX_BANDS:
      convert_band(image, plan, buffer, band, rows);
      return buffer;
    default:
      return band;
  }
}

int32_t draw_bgrx_band_rows(int32_t row_bytes, int32_t height) {
  const int32_t cached_rows = std::clamp(DRAW_CACHED_BAND_BYTES / row_bytes,
                                         int32_t{DRAW_FEWEST_BAND_ROWS},
                                         int32_t{DRAW_MOST_BAND_ROWS});
  return std::max(1, std::min({cached_rows, DRAW_BAND_BUFFER_LIMIT / row_bytes, height}));
}

DrawScaledSource draw_scaled_source(const DisplayImage* image, int32_t ink_limit) {
  return {image, row_converter_choose(image, ROW_BGRX32, image->bgrx_palette),
          draw_highlighter(image, ROW_BGRX32, ink_limit)};
}

void draw_fetch_converted_row(const DrawScaledSource& source, int32_t row, int32_t x, int32_t count,
                              uint8_t* bgrx) {
  const uint8_t* rows = source.image->image + draw_band_offset(source.image, row, 1);
  row_convert_highlighted(source.converter, source.highlighter, bgrx, rows, x, count);
}

ScalePage draw_scaled_page(DrawScaledSource* source) {
  const DisplayImage* image = source->image;
  FormatInfo info = {};
  format_describe(image->format, &info);
  ScalePage page = {fetch_converted, source, image->header.biWidth, image->header.biHeight, nullptr,
                    info.layout};
  if (scale_reads_layout(info.layout) && !source->highlighter.marks.function) {
    page.row_start = row_in_place;
  }
  return page;
}
