#include "render/draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/format_word.h"
#include "image/layout.h"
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

// Bands of separations take two to three times as long to make as GDI takes
// them. Other bands are made in about the time GDI takes them, or less; made
// on another thread, they reach GDI from another processor's cache, and the
// paint takes longer: with the workers a 16- or 24-bit page took 1.3 to 2
// times as long as on the painting thread alone, and an 8-bit CMYK page up
// to 1.2 times.
bool bands_worth_workers(const FormatInfo& info) { return info.layout == LAYOUT_SEPARATIONS64; }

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

int32_t direct_band_rows(const Page& page) {
  if (page.raster != page.dib_row_bytes) return 1;
  const int32_t rows = DRAW_BAND_BYTES / page.raster;
  return rows < 1 ? 1 : rows;
}

// The page's own rows, or 24-bit rows made of them one by one.
DrawPlan own_rows_plan(const Page& page, const DrawView& view, int32_t src_x) {
  DrawPlan plan = {};
  plan.band_rows = 1;
  if (!page.info.paint_direct) {
    plan.mode = DRAW_CONVERTED;
    plan.buffer_bytes = page.dib_row_bytes;
    plan.converter = row_converter_choose(page, ROW_BGR24, view.level);
    plan.highlighter = draw_highlighter(page, view, ROW_BGR24);
  } else if (page.raster < page.dib_row_bytes) {
    // GDI would read a whole DIB row from each row start, beyond the last
    // row of the page; the buffer holds one row with its padding.
    plan.mode = DRAW_COPIED;
    plan.buffer_bytes = page.dib_row_bytes;
    plan.copy_bytes = page.raster;
  } else {
    plan.mode = DRAW_DIRECT;
    plan.band_rows = direct_band_rows(page);
  }
  plan.gdi_column = src_x;
  plan.colour_use = draw_describe(page, plan.band_rows, &plan.bitmap);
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
DrawPlan bgrx_bands_plan(const Page& page, const DrawView& view, int32_t src_x, int32_t width,
                         int32_t height) {
  const FormatInfo& info = page.info;
  DrawPlan plan = {};
  plan.mode = DRAW_BGRX_BANDS;
  const int32_t row_bytes = BGRX32_PIXEL_BYTES * width;
  plan.band_rows = draw_bgrx_band_rows(row_bytes, height);
  plan.buffer_bytes = plan.band_rows * row_bytes;
  plan.converter = row_converter_choose(page, ROW_BGRX32, view.level);
  plan.highlighter = draw_highlighter(page, view, ROW_BGRX32);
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
void convert_band(const Page& page, const DrawPlan& plan, uint8_t* buffer, const uint8_t* band,
                  int32_t rows) {
  const ptrdiff_t row_bytes = static_cast<ptrdiff_t>(BGRX32_PIXEL_BYTES) * plan.column_count;
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* source = band + static_cast<ptrdiff_t>(j) * page.raster;
    if (j + ROWS_READ_AHEAD < rows) {
      const ptrdiff_t ahead = static_cast<ptrdiff_t>(ROWS_READ_AHEAD) * page.raster;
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
  return page_row(static_cast<const DrawScaledSource*>(context)->page, row);
}

}  // namespace

DrawPlan draw_plan(const Page& page, const DrawView& view, DrawScreen screen, int32_t src_x,
                   int32_t width, int32_t height) {
  DrawPlan plan = {};
  plan.mode = DRAW_NOTHING;
  if (width <= 0 || height <= 0 || !page_has_rows(page)) return plan;
  if (screen == DRAW_SCREEN_BGRX && !keeps_own_rows(page.info, width)) {
    return bgrx_bands_plan(page, view, src_x, width, height);
  }
  return own_rows_plan(page, view, src_x);
}

InkHighlighter draw_highlighter(const Page& page, const DrawView& view, int32_t destination_bits) {
  if (view.ink_limit == DRAW_NO_HIGHLIGHT) return InkHighlighter{};
  return ink_highlighter_choose(page, destination_bits, view.ink_limit, view.level);
}

int32_t draw_describe(const Page& page, int32_t rows, DrawBitmapInfo* info) {
  return describe_rows(page.info, page.width, rows, info);
}

int32_t draw_describe_bgrx(int32_t width, int32_t rows, DrawBitmapInfo* info) {
  FormatInfo bgrx = {};
  format_describe(BGRX32_FORMAT, &bgrx);
  return describe_rows(bgrx, width, rows, info);
}

int32_t draw_band_count(const DrawPlan& plan, int32_t height) {
  return (height + plan.band_rows - 1) / plan.band_rows;
}

DrawBand draw_band_of(const DrawPlan& plan, int32_t height, int32_t band) {
  const int32_t top = band * plan.band_rows;
  return {top, std::min(plan.band_rows, height - top)};
}

const uint8_t* draw_band_bits(const Page& page, const DrawPlan& plan, uint8_t* buffer, int32_t top,
                              int32_t rows) {
  const uint8_t* band = page.rows + page_band_offset(page, top, rows);
  switch (plan.mode) {
    case DRAW_CONVERTED:
      row_convert_highlighted(plan.converter, plan.highlighter, buffer, band, 0, page.width);
      return buffer;
    case DRAW_COPIED:
      memcpy(buffer, band, static_cast<size_t>(plan.copy_bytes));
      return buffer;
    case DRAW_BGRX_BANDS:
      convert_band(page, plan, buffer, band, rows);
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

DrawScaledSource draw_scaled_source(const Page& page, const DrawView& view) {
  return {page, row_converter_choose(page, ROW_BGRX32, view.level),
          draw_highlighter(page, view, ROW_BGRX32), view.level};
}

void draw_fetch_converted_row(const DrawScaledSource& source, int32_t row, int32_t x, int32_t count,
                              uint8_t* bgrx) {
  row_convert_highlighted(source.converter, source.highlighter, bgrx, page_row(source.page, row), x,
                          count);
}

ScalePage draw_scaled_page(DrawScaledSource* source) {
  const Page& page = source->page;
  ScalePage scaled = {fetch_converted, source, page.width, page.height,
                      nullptr, page.info.layout, source->level};
  if (scale_reads_layout(page.info.layout) && !source->highlighter.marks.function) {
    scaled.row_start = row_in_place;
  }
  return scaled;
}
