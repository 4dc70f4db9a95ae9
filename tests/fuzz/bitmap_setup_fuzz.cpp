// Any size call, with any width, height, raster and format word, must leave a
// record whose page every reader reads only inside the interpreter's bitmap
// and inside its own buffers. The bitmap is exactly raster x height bytes and
// ends at an inaccessible page, so a read past its last row faults. The
// page value made of the record is followed through each reader, at any
// level of the row functions, with or without the ink-limit highlight at any
// limit the user can set: painting at actual size as its plan says, for any
// block of columns and rows (a scroll position and a window size) on either
// kind of screen, direct bands read as GDI reads them and copied or
// converted rows through a guarded row or band buffer; painting at any zoom,
// its reduction or enlargement made band by band into guarded rows; the
// readout at any pixel; and the clipboard's block.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/view/pixel_readout.h"
#include "image/format_word.h"
#include "image/ink.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "render/clipboard.h"
#include "render/draw.h"
#include "render/scale_row.h"
#include "support/guarded_buffer.h"
#include "support/size_call_picker.h"
#include "support/sized_record.h"

namespace {

// Sizes the harness refuses so that one input stays small in memory; the
// program itself takes any size.
constexpr int64_t MAX_BITMAP_BYTES = 2 << 20;
constexpr uint64_t MAX_BLOCK_BYTES = 16 << 20;
// The largest window the harness paints at a zoom, in screen pixels, and the
// furthest it zooms in: enough for every path of the scaler.
constexpr int32_t MAX_WINDOW_SIDE = 2048;
constexpr int32_t MOST_SCREEN_PIXELS_PER_PAGE_PIXEL = 64;
constexpr int32_t FEWEST_SCREEN_PIXELS_PER_PAGE_PIXEL_DIVISOR = 16;

int g_device;
volatile uint8_t g_read_sum;

void check(bool condition) {
  if (!condition) abort();
}

// Touches every byte, as GDI or the clipboard's reader would.
void read_bytes(const uint8_t* bytes, int64_t count) {
  uint8_t sum = 0;
  for (int64_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  g_read_sum = static_cast<uint8_t>(g_read_sum + sum);
}

uint32_t pick_from_input(void* source, uint32_t limit) {
  return static_cast<FuzzedDataProvider*>(source)->ConsumeIntegralInRange<uint32_t>(0, limit);
}

// The separation callback's names and inks, and the user's choice of shown
// separations and grey view.
void pick_separations(FuzzedDataProvider* data, DisplayImage* image) {
  if ((image->format & FMT_COLOR_MASK) == FMT_SEPARATION) {
    const int count = data->ConsumeIntegralInRange<int>(0, SEPARATION_COUNT);
    for (int i = 0; i < count; ++i) {
      const int32_t index = data->ConsumeIntegralInRange<int32_t>(-1, SEPARATION_COUNT);
      const uint16_t cyan = data->ConsumeIntegral<uint16_t>();
      const uint16_t magenta = data->ConsumeIntegral<uint16_t>();
      const uint16_t yellow = data->ConsumeIntegral<uint16_t>();
      const uint16_t black = data->ConsumeIntegral<uint16_t>();
      image_set_separation(image, index, "Spot", cyan, magenta, yellow, black);
    }
  }
  for (Separation& separation : image->separations) separation.visible = data->ConsumeBool();
  image->show_as_gray = data->ConsumeBool();
}

// What the size call must leave when it refuses: nothing to show.
void check_refused(const DisplayImage* image) {
  check(image->header.biBitCount == 0);
  check(image->header.biClrUsed == 0 && image->header.biClrImportant == 0);
  check(image->bytes_per_row == 0);
  const Page page = page_of_record(image);
  check(!page_has_rows(page));
  const DrawView view = {DRAW_NO_HIGHLIGHT, convert_best_level()};
  check(draw_plan(page, view, DRAW_SCREEN_PALETTE, 0, 1, 1).mode == DRAW_NOTHING);
  check(draw_plan(page, view, DRAW_SCREEN_BGRX, 0, 1, 1).mode == DRAW_NOTHING);
  ClipboardLayout layout;
  check(!clipboard_layout(page, view.level, &layout));
}

void check_accepted(const DisplayImage* image) {
  FormatInfo info;
  check(format_describe(image->format, &info) == 0);
  check(image->header.biBitCount == info.bit_count);
  check(static_cast<int32_t>(image->header.biClrUsed) == info.color_count);
  check(image->bytes_per_row == word_row_bytes(info.bit_count, image->header.biWidth));
  check(image->raster >= format_row_bytes(image->header.biWidth, info.source_bits));
}

// What the window's view adds: the highlight, off or at a limit the user
// can set, and the level of the row functions.
DrawView pick_view(FuzzedDataProvider* data) {
  DrawView view = {};
  const int32_t limit = data->ConsumeIntegralInRange<int32_t>(INK_LIMIT_LOWEST, INK_LIMIT_HIGHEST);
  view.ink_limit = data->ConsumeBool() ? limit : int32_t{DRAW_NO_HIGHLIGHT};
  view.level = data->ConsumeIntegralInRange<int32_t>(CONVERT_PLAIN, convert_best_level());
  return view;
}

// A span of `count` (at least 1) from `first` within `size` things.
struct Span {
  int32_t first;
  int32_t count;
};

Span pick_span(FuzzedDataProvider* data, int32_t size, int32_t most) {
  const int32_t first = data->ConsumeIntegralInRange<int32_t>(0, size - 1);
  const int32_t left = size - first < most ? size - first : most;
  return {first, data->ConsumeIntegralInRange<int32_t>(1, left)};
}

// The block a paint draws at actual size, and the screen it draws on.
struct PaintBlock {
  DrawScreen screen;
  Span columns;
  Span rows;
};

PaintBlock pick_block(FuzzedDataProvider* data, const Page& page) {
  PaintBlock block = {data->ConsumeBool() ? DRAW_SCREEN_BGRX : DRAW_SCREEN_PALETTE, {0, 0}, {0, 0}};
  if (page.width <= 0 || page.height <= 0) return block;
  block.columns = pick_span(data, page.width, page.width);
  block.rows = pick_span(data, page.height, page.height);
  return block;
}

// Reads every row of the block as image_draw's bands would: GDI reads whole
// rows of the DIB it is given from the bits of each band.
void paint_page(const Page& page, const DrawView& view, const PaintBlock& block) {
  const int32_t height = block.rows.count;
  const DrawPlan plan =
      draw_plan(page, view, block.screen, block.columns.first, block.columns.count, height);
  if (plan.mode == DRAW_NOTHING) return;
  check(page_has_rows(page));
  check(plan.band_rows >= 1);
  if (plan.mode == DRAW_CONVERTED) check(plan.buffer_bytes >= 3 * static_cast<int64_t>(page.width));
  const DibHeader& header = plan.bitmap.header;
  const int64_t dib_row = word_row_bytes(header.biBitCount, header.biWidth);
  GuardedBuffer buffer = guarded_buffer_new(static_cast<size_t>(plan.buffer_bytes));
  for (int32_t band = 0; band < draw_band_count(plan, height); ++band) {
    const DrawBand rows = draw_band_of(plan, height, band);
    const int32_t top = block.rows.first + rows.top;
    check(page_band_offset(page, top, rows.rows) >= 0);
    read_bytes(draw_band_bits(page, plan, buffer.data, top, rows.rows), rows.rows * dib_row);
  }
  guarded_buffer_free(&buffer);
}

// A zoom: screen pixels per page pixel from 1/16 to 64, with any divisor.
ScaleRatio pick_ratio(FuzzedDataProvider* data) {
  const int32_t num = data->ConsumeIntegralInRange<int32_t>(1, MOST_SCREEN_PIXELS_PER_PAGE_PIXEL);
  const int64_t most_den = int64_t{num} * FEWEST_SCREEN_PIXELS_PER_PAGE_PIXEL_DIVISOR;
  const int32_t den = data->ConsumeIntegralInRange<int32_t>(
      1, static_cast<int32_t>(most_den < SCALE_MAX_DEN ? most_den : SCALE_MAX_DEN));
  return {num, den};
}

// Makes a window's block of the page at a zoom, as image_draw_scaled does,
// in bands of any height, each into a guarded band of exactly its rows.
void paint_zoomed(FuzzedDataProvider* data, const Page& page, const DrawView& view) {
  if (!page_has_rows(page) || page.width <= 0 || page.height <= 0) return;
  const ScaleRatio ratio = pick_ratio(data);
  const Span columns = pick_span(data, scale_size(ratio, page.width), MAX_WINDOW_SIDE);
  const Span rows = pick_span(data, scale_size(ratio, page.height), MAX_WINDOW_SIDE);
  const int32_t band_rows = data->ConsumeIntegralInRange<int32_t>(1, rows.count);
  DrawScaledSource source = draw_scaled_source(page, view);
  if (!source.converter.function) return;
  const ScaleBlock block = {columns.first, rows.first, columns.count, rows.count};
  Scaler* scaler = scaler_new(draw_scaled_page(&source), ratio, block);
  check(scaler != nullptr);
  const int32_t stride = columns.count * (ROW_BGRX32 / 8);
  for (int32_t done = 0; done < rows.count; done += band_rows) {
    const int32_t rows_now = band_rows < rows.count - done ? band_rows : rows.count - done;
    GuardedBuffer band = guarded_buffer_new(static_cast<size_t>(stride) * rows_now);
    scaler_rows(scaler, rows_now, band.data, stride);
    read_bytes(band.data, static_cast<int64_t>(band.size));
    guarded_buffer_free(&band);
  }
  scaler_free(scaler);
}

// The readout's text of any page pixel fits its buffer, with its end.
void read_out_pixel(FuzzedDataProvider* data, const Page& page) {
  if (!page_has_rows(page) || page.width <= 0 || page.height <= 0) return;
  const int32_t x = data->ConsumeIntegralInRange<int32_t>(0, page.width - 1);
  const int32_t y = data->ConsumeIntegralInRange<int32_t>(0, page.height - 1);
  GuardedBuffer text = guarded_buffer_new(READOUT_TEXT_SIZE);
  readout_text(page, x, y, reinterpret_cast<char*>(text.data));
  check(memchr(text.data, '\0', READOUT_TEXT_SIZE) != nullptr);
  guarded_buffer_free(&text);
}

void copy_page(const Page& page, int32_t level) {
  ClipboardLayout layout;
  if (!clipboard_layout(page, level, &layout)) return;
  const uint64_t expected = 40 + 4 * static_cast<uint64_t>(layout.color_count) +
                            static_cast<uint64_t>(layout.row_size) * page.height;
  check(layout.block_size == expected);
  if (layout.block_size > MAX_BLOCK_BYTES) return;
  GuardedBuffer block = guarded_buffer_new(static_cast<size_t>(layout.block_size));
  clipboard_fill_dib(page, &layout, block.data);
  int32_t written_bit_count = 0;
  memcpy(&written_bit_count, block.data + 14, 2);
  check(written_bit_count == layout.bit_count);
  guarded_buffer_free(&block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  const SizeCall call = pick_size_call(pick_from_input, &data);
  const int32_t width = call.width;
  const int32_t height = call.height;
  const int32_t raster = call.raster;
  const uint32_t format = call.format;
  const int64_t bitmap_bytes = raster > 0 && height > 0 ? static_cast<int64_t>(raster) * height : 0;
  if (bitmap_bytes > MAX_BITMAP_BYTES) return 0;

  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->device = &g_device;
  // Mark a previous format in the header, as a page before this one would.
  image->header.biBitCount = 8;
  image->header.biClrUsed = image->header.biClrImportant = 256;
  image->bytes_per_row = 1;
  GuardedBuffer bitmap = guarded_buffer_new(static_cast<size_t>(bitmap_bytes));
  const int32_t result = image_describe_bitmap(image, width, height, raster, format, bitmap.data);
  if (result == 0) {
    check_accepted(image);
  } else {
    check(result == -1);
    check_refused(image);
  }
  pick_separations(&data, image);
  const Page page = page_of_record(image);
  const DrawView view = pick_view(&data);
  const PaintBlock block = pick_block(&data, page);
  // The pixels take a part of what is left, the zoom and the readout their
  // choices from the rest.
  const size_t pixel_count = data.ConsumeIntegralInRange<size_t>(0, data.remaining_bytes());
  const std::vector<uint8_t> pixels = data.ConsumeBytes<uint8_t>(pixel_count);
  for (int64_t i = 0; i < bitmap_bytes && !pixels.empty(); ++i) {
    bitmap.data[i] = pixels[static_cast<size_t>(i) % pixels.size()];
  }
  paint_page(page, view, block);
  paint_zoomed(&data, page, view);
  read_out_pixel(&data, page);
  copy_page(page, view.level);
  guarded_buffer_free(&bitmap);
  free(image);
  return 0;
}
