// Any size call, with any width, height, raster and format word, must leave a
// record that painting and the clipboard read only inside the interpreter's
// bitmap and inside their own buffers. The bitmap is exactly raster x height
// bytes and ends at an inaccessible page, so a read past its last row faults.
// Painting is followed as its plan says, for any block of columns on either
// kind of screen: direct bands are read as GDI reads them, copied and
// converted rows go through a guarded row or band buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "render/clipboard.h"
#include "render/draw.h"
#include "support/guarded_buffer.h"
#include "support/size_call_picker.h"
#include "support/sized_record.h"

namespace {

// Sizes the harness refuses so that one input stays small in memory; the
// program itself takes any size.
constexpr int64_t MAX_BITMAP_BYTES = 2 << 20;
constexpr uint64_t MAX_BLOCK_BYTES = 16 << 20;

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
  check(draw_plan(image, DRAW_SCREEN_PALETTE, 0, 1, 1).mode == DRAW_NOTHING);
  check(draw_plan(image, DRAW_SCREEN_BGRX, 0, 1, 1).mode == DRAW_NOTHING);
  ClipboardLayout layout;
  check(!clipboard_layout(image, &layout));
}

void check_accepted(const DisplayImage* image) {
  FormatInfo info;
  check(format_describe(image->format, &info) == 0);
  check(image->header.biBitCount == info.bit_count);
  check(static_cast<int32_t>(image->header.biClrUsed) == info.color_count);
  check(image->bytes_per_row == word_row_bytes(info.bit_count, image->header.biWidth));
  check(image->raster >= format_row_bytes(image->header.biWidth, info.source_bits));
}

// The columns a paint draws, and the screen it draws on.
struct PaintBlock {
  DrawScreen screen;
  int32_t src_x;
  int32_t width;
};

PaintBlock pick_block(FuzzedDataProvider* data, int32_t bitmap_width) {
  PaintBlock block = {data->ConsumeBool() ? DRAW_SCREEN_BGRX : DRAW_SCREEN_PALETTE, 0, 0};
  if (bitmap_width <= 0) return block;
  block.src_x = data->ConsumeIntegralInRange<int32_t>(0, bitmap_width - 1);
  block.width = data->ConsumeIntegralInRange<int32_t>(1, bitmap_width - block.src_x);
  return block;
}

// Reads every row of the page as image_draw's bands would: GDI reads whole
// rows of the DIB it is given from the bits of each band.
void paint_page(const DisplayImage* image, const PaintBlock& block) {
  const int32_t height = image->header.biHeight;
  const DrawPlan plan = draw_plan(image, block.screen, block.src_x, block.width, height);
  if (plan.mode == DRAW_NOTHING) return;
  check(plan.band_rows >= 1);
  if (plan.mode == DRAW_CONVERTED) {
    check(plan.buffer_bytes >= 3 * static_cast<int64_t>(image->header.biWidth));
  }
  const DibHeader& header = plan.bitmap.header;
  const int64_t dib_row = word_row_bytes(header.biBitCount, header.biWidth);
  GuardedBuffer buffer = guarded_buffer_new(static_cast<size_t>(plan.buffer_bytes));
  for (int32_t top = 0; top < height;) {
    const int32_t band = plan.band_rows < height - top ? plan.band_rows : height - top;
    check(draw_band_offset(image, top, band) >= 0);
    read_bytes(draw_band_bits(image, plan, buffer.data, top, band), band * dib_row);
    top += band;
  }
  guarded_buffer_free(&buffer);
}

void copy_page(const DisplayImage* image) {
  ClipboardLayout layout;
  if (!clipboard_layout(image, &layout)) return;
  const uint64_t expected = 40 + 4 * static_cast<uint64_t>(layout.color_count) +
                            static_cast<uint64_t>(layout.row_size) * image->header.biHeight;
  check(layout.block_size == expected);
  if (layout.block_size > MAX_BLOCK_BYTES) return;
  GuardedBuffer block = guarded_buffer_new(static_cast<size_t>(layout.block_size));
  clipboard_fill_dib(image, &layout, block.data);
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
  const PaintBlock block = pick_block(&data, width);
  const std::vector<uint8_t> pixels = data.ConsumeRemainingBytes<uint8_t>();
  for (int64_t i = 0; i < bitmap_bytes && !pixels.empty(); ++i) {
    bitmap.data[i] = pixels[static_cast<size_t>(i) % pixels.size()];
  }
  paint_page(image, block);
  copy_page(image);
  guarded_buffer_free(&bitmap);
  free(image);
  return 0;
}
