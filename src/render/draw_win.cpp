#include "render/draw_win.h"

#include <algorithm>
#include <cstdlib>

#include "render/band_workers_win.h"
#include "render/draw.h"
#include "render/scaled_bands.h"

static_assert(DRAW_RGB_COLOURS == DIB_RGB_COLORS && DRAW_PAL_COLOURS == DIB_PAL_COLORS,
              "colour uses match GDI's");

DrawScreen draw_screen_of(HDC dc) {
  return (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0 ? DRAW_SCREEN_PALETTE : DRAW_SCREEN_BGRX;
}

DrawTarget draw_target_of(HDC dc, HPALETTE palette) {
  return {dc, draw_screen_of(dc), palette, SetDIBitsToDevice, BAND_WORKERS_MOST};
}

namespace {

// Smaller paints are made on the painting thread alone: waking the workers
// costs more than they could save.
constexpr int32_t FEWEST_BANDS_FOR_WORKERS = 3;

// A paint at 1:1 hands its bands to GDI in turn from the ring, and a band can
// start only once GDI has had the band a ring before it: more workers than
// three wait on one another there, and on a loaded machine a paint of four
// spot inks took more than twice as long with seven as with three.
constexpr int32_t MOST_RING_WORKERS = 3;

// Where a block goes and what paints it.
struct DrawBlock {
  const Page* page;
  const DrawPlan* plan;
  const DrawTarget* target;
  int32_t dest_x, dest_y, width, height, src_row;
};

void hand_band_to_gdi(const DrawBlock& block, int32_t band, const uint8_t* bits,
                      DrawBitmapInfo* info) {
  const DrawBand rows = draw_band_of(*block.plan, block.height, band);
  info->header.biHeight = rows.rows;
  block.target->band_sink(
      block.target->dc, block.dest_x, block.dest_y + rows.top, static_cast<DWORD>(block.width),
      static_cast<DWORD>(rows.rows), block.plan->gdi_column, 0, 0, static_cast<UINT>(rows.rows),
      bits, reinterpret_cast<const BITMAPINFO*>(info), static_cast<UINT>(block.plan->colour_use));
}

// The one way a band's rows are made, whichever thread makes them.
const uint8_t* band_bits(const DrawBlock& block, int32_t band, uint8_t* buffer) {
  const DrawBand rows = draw_band_of(*block.plan, block.height, band);
  return draw_band_bits(*block.page, *block.plan, buffer, block.src_row + rows.top, rows.rows);
}

void make_band_in(const void* context, int32_t band, uint8_t* buffer) {
  band_bits(*static_cast<const DrawBlock*>(context), band, buffer);
}

// The bands of 32-bit rows are made on the workers, the next ones while GDI
// takes the one made before; false when the workers cannot take the paint.
bool paint_with_workers(const DrawBlock& block) {
  const int32_t bands = draw_band_count(*block.plan, block.height);
  if (block.plan->mode != DRAW_BGRX_BANDS || !block.plan->worth_workers ||
      bands < FEWEST_BANDS_FOR_WORKERS ||
      !band_workers_open(std::min(block.target->workers, MOST_RING_WORKERS), bands,
                         block.plan->buffer_bytes, make_band_in, &block)) {
    return false;
  }
  DrawBitmapInfo info = block.plan->bitmap;
  for (int32_t band = 0; band < bands; ++band) {
    hand_band_to_gdi(block, band, band_workers_wait_made(band), &info);
    band_workers_mark_handed(band);
  }
  band_workers_close();
  return true;
}

void paint_alone(const DrawBlock& block) {
  const DrawPlan& plan = *block.plan;
  uint8_t* buffer = nullptr;
  if (plan.buffer_bytes > 0) {
    // A row buffer is zero-filled, so that the padding after a copied or
    // converted row is never uninitialised memory; bands of 32-bit rows are
    // written whole before GDI reads them.
    const size_t bytes = static_cast<size_t>(plan.buffer_bytes);
    buffer = static_cast<uint8_t*>(plan.mode == DRAW_BGRX_BANDS ? malloc(bytes) : calloc(1, bytes));
    if (!buffer) return;
  }
  DrawBitmapInfo info = plan.bitmap;
  HPALETTE previous_palette = nullptr;
  const DrawTarget& target = *block.target;
  if (plan.colour_use == DRAW_PAL_COLOURS && target.palette) {
    previous_palette = SelectPalette(target.dc, target.palette, FALSE);
    RealizePalette(target.dc);
  }
  const int32_t bands = draw_band_count(plan, block.height);
  for (int32_t band = 0; band < bands; ++band) {
    hand_band_to_gdi(block, band, band_bits(block, band, buffer), &info);
  }
  if (previous_palette) SelectPalette(target.dc, previous_palette, FALSE);
  free(buffer);
}

// Where a paint at a zoom goes and what its bands are.
struct ScaledPaint {
  const ScaledBands* bands;
  const DrawTarget* target;
  int32_t dest_x, dest_y;
};

void hand_scaled_band_to_gdi(const ScaledPaint& paint, int32_t band, const uint8_t* bits) {
  const ScaleBlock rows = scaled_band_block(*paint.bands, band);
  DrawBitmapInfo info;
  // The scaled rows are made top row first.
  const int32_t colour_use = draw_describe_bgrx(rows.width, -rows.height, &info);
  paint.target->band_sink(paint.target->dc, paint.dest_x,
                          paint.dest_y + rows.y - paint.bands->block.y,
                          static_cast<DWORD>(rows.width), static_cast<DWORD>(rows.height), 0, 0, 0,
                          static_cast<UINT>(rows.height), bits,
                          reinterpret_cast<const BITMAPINFO*>(&info),
                          static_cast<UINT>(colour_use));
}

// The bands of a paint at a zoom and the buffer of all their rows.
struct ScaledParts {
  const ScaledBands* bands;
  uint8_t* rows;
};

void make_scaled_part(const void* context, int32_t band) {
  const ScaledParts& parts = *static_cast<const ScaledParts*>(context);
  scaled_band_make(*parts.bands, band, parts.rows + scaled_band_offset(*parts.bands, band));
}

// Every band of a reduction is made before GDI has any, each thread making
// the next band not yet taken straight from the page: GDI's part of a
// reduction is a few percent of it, and a worker that the system puts aside
// then holds up its own band alone, where in the ring the bands after it
// would wait for its slot.
bool paint_scaled_with_workers(const ScaledPaint& paint) {
  const ScaledBands& bands = *paint.bands;
  const int32_t count = scaled_band_count(bands);
  if (!scaled_bands_worth_workers(bands) || count < FEWEST_BANDS_FOR_WORKERS) return false;
  const size_t bytes = static_cast<size_t>(scaled_bands_block_bytes(bands));
  uint8_t* rows = static_cast<uint8_t*>(malloc(bytes));
  if (!rows) return false;
  const ScaledParts parts = {&bands, rows};
  const bool made = band_workers_run(paint.target->workers, count, make_scaled_part, &parts);
  for (int32_t band = 0; made && band < count; ++band) {
    hand_scaled_band_to_gdi(paint, band, rows + scaled_band_offset(bands, band));
  }
  free(rows);
  return made;
}

// One scaler makes the bands in turn, reading each page row once.
void paint_scaled_alone(const ScaledPaint& paint) {
  const ScaledBands& bands = *paint.bands;
  uint8_t* buffer = static_cast<uint8_t*>(malloc(static_cast<size_t>(scaled_band_bytes(bands))));
  Scaler* scaler = buffer ? scaler_new(bands.page, bands.ratio, bands.block) : nullptr;
  const int32_t count = scaled_band_count(bands);
  for (int32_t band = 0; scaler && band < count; ++band) {
    const ScaleBlock rows = scaled_band_block(bands, band);
    scaler_rows(scaler, rows.height, buffer, rows.width * (ROW_BGRX32 / 8));
    hand_scaled_band_to_gdi(paint, band, buffer);
  }
  scaler_free(scaler);
  free(buffer);
}

}  // namespace

void image_draw_scaled(const Page& page, const DrawView& view, const DrawTarget& target,
                       ScaleRatio ratio, int32_t dest_x, int32_t dest_y, int32_t width,
                       int32_t height, int32_t src_x, int32_t src_y) {
  if (!page_has_rows(page) || width <= 0 || height <= 0) return;
  DrawScaledSource source = draw_scaled_source(page, view);
  if (!source.converter.function) return;
  const int32_t band_rows = draw_bgrx_band_rows(width * (ROW_BGRX32 / 8), height);
  const ScaledBands bands =
      scaled_bands_of(draw_scaled_page(&source), ratio, {src_x, src_y, width, height}, band_rows);
  const ScaledPaint paint = {&bands, &target, dest_x, dest_y};
  if (!paint_scaled_with_workers(paint)) paint_scaled_alone(paint);
}

void image_draw(const Page& page, const DrawView& view, const DrawTarget& target, int32_t dest_x,
                int32_t dest_y, int32_t width, int32_t height, int32_t src_x, int32_t src_row) {
  const DrawPlan plan = draw_plan(page, view, target.screen, src_x, width, height);
  if (plan.mode == DRAW_NOTHING) return;
  const DrawBlock block = {&page, &plan, &target, dest_x, dest_y, width, height, src_row};
  if (!paint_with_workers(block)) paint_alone(block);
}
