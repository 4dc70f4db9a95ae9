#include "render/scale_row.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "render/convert_row.h"
#include "render/scale_box.h"
#include "render/scale_kernels.h"

struct Scaler {
  ScalePage page;
  ScaleRatio ratio;
  ScaleBlock block;
  ScaleSpan columns;  // the page columns the block is made of
  int32_t current;    // the next screen row to make
  // The page rows last read, `held` of them: page row r in place r % held,
  // `held_row` saying which row each place holds (-1 for none), and its
  // fetched columns, in `converted` when they are not read in place. A
  // reduction holds every row of a screen row, so that the row it shares
  // with the next is still there for it.
  int32_t held;
  int32_t* held_row;
  const uint8_t** held_pixels;
  uint8_t* converted;
  // A reduction: what each screen column is made of, and the sums of the
  // screen row being made, SCALE_SUM_LANES a fetched page pixel.
  BoxColumn* plan;
  uint32_t* sums;
  ScaleSumRows sum_rows;
};

namespace {

const ScaleKernels* const LEVEL_KERNELS[CONVERT_LEVEL_COUNT] = {
    &g_plain_scale_kernels, &g_ssse3_scale_kernels, &g_avx2_scale_kernels};

bool is_reduction(ScaleRatio ratio) { return ratio.num < ratio.den; }

bool reads_in_place(const Scaler* scaler) {
  return is_reduction(scaler->ratio) && scaler->page.row_start &&
         scale_reads_layout(scaler->page.layout);
}

bool holds(const Scaler* scaler, int64_t row) {
  return scaler->held_row[row % scaler->held] == row;
}

// The fetched columns of page row `row`, read in place or converted, each
// row once while it is held.
const uint8_t* page_pixels(Scaler* scaler, int32_t row) {
  const ScalePage& page = scaler->page;
  const int32_t place = row % scaler->held;
  if (holds(scaler, row)) return scaler->held_pixels[place];
  if (reads_in_place(scaler)) {
    scaler->held_pixels[place] =
        page.row_start(page.context, row) +
        static_cast<ptrdiff_t>(scaler->columns.first) * layout_info(page.layout).bytes;
  } else {
    uint8_t* converted =
        scaler->converted + static_cast<ptrdiff_t>(place) * scaler->columns.count * BGRX_BYTES;
    page.fetch(page.context, row, scaler->columns.first, scaler->columns.count, converted);
    scaler->held_pixels[place] = converted;
  }
  scaler->held_row[place] = row;
  return scaler->held_pixels[place];
}

// The page rows a screen row of a reduction can meet: a page row is num
// parts, a screen row den.
int32_t rows_per_screen_row(ScaleRatio ratio) { return (ratio.den - 1) / ratio.num + 2; }

bool allocate_work(Scaler* scaler) {
  const size_t count = static_cast<size_t>(scaler->columns.count);
  scaler->held = is_reduction(scaler->ratio) ? rows_per_screen_row(scaler->ratio) : 1;
  const size_t held = static_cast<size_t>(scaler->held);
  scaler->held_row = static_cast<int32_t*>(malloc(held * sizeof(int32_t)));
  scaler->held_pixels = static_cast<const uint8_t**>(malloc(held * sizeof(const uint8_t*)));
  if (!scaler->held_row || !scaler->held_pixels) return false;
  for (size_t place = 0; place < held; ++place) scaler->held_row[place] = -1;
  if (!reads_in_place(scaler)) {
    scaler->converted = static_cast<uint8_t*>(malloc(held * count * BGRX_BYTES));
    if (!scaler->converted) return false;
  }
  if (!is_reduction(scaler->ratio)) return true;
  scaler->plan =
      static_cast<BoxColumn*>(malloc(static_cast<size_t>(scaler->block.width) * sizeof(BoxColumn)));
  scaler->sums = static_cast<uint32_t*>(malloc(count * SCALE_SUM_LANES * sizeof(uint32_t)));
  return scaler->plan && scaler->sums;
}

// The page rows screen row `y` is made of, as whole and split rows; returns
// their weights together.
uint32_t gather_rows(Scaler* scaler, int32_t y, ScaleRows* rows) {
  const ScaleRatio ratio = scaler->ratio;
  const ScaleSpan span = scale_source_span(ratio, y, 1, scaler->page.height);
  rows->whole_count = 0;
  rows->whole_weight = static_cast<uint32_t>(ratio.num);
  rows->split_count = 0;
  uint32_t row_weight = 0;
  for (int32_t row = span.first; row < span.first + span.count; ++row) {
    const int64_t start = std::max(int64_t{row} * ratio.num, int64_t{y} * ratio.den);
    const int64_t end = std::min(int64_t{row + 1} * ratio.num, int64_t{y + 1} * ratio.den);
    const uint32_t weight = static_cast<uint32_t>(end - start);
    const uint8_t* pixels = page_pixels(scaler, row);
    if (weight == rows->whole_weight) {
      rows->whole[rows->whole_count++] = pixels;
    } else {
      rows->split[rows->split_count] = pixels;
      rows->split_weight[rows->split_count++] = weight;
    }
    row_weight += weight;
  }
  return row_weight;
}

// Each screen row is summed from all its page rows at once, and finished.
void reduce_rows(Scaler* scaler, int32_t rows, uint8_t* destination, int32_t stride) {
  for (int32_t y = 0; y < rows; ++y, ++scaler->current) {
    ScaleRows page_rows;
    const uint32_t row_weight = gather_rows(scaler, scaler->current, &page_rows);
    scaler->sum_rows(page_rows, 0, scaler->columns.count, scaler->sums);
    scale_finish_row(scaler->sums, scaler->plan, scaler->ratio, scaler->block.width, row_weight,
                     destination + static_cast<ptrdiff_t>(y) * stride);
  }
}

// Each screen row shows one page row, converted once: a row that shows the
// same page row as the one above is a copy of it.
void enlarge_rows(Scaler* scaler, int32_t rows, uint8_t* destination, int32_t stride) {
  const size_t row_bytes = static_cast<size_t>(scaler->block.width) * BGRX_BYTES;
  for (int32_t y = 0; y < rows; ++y, ++scaler->current) {
    uint8_t* row = destination + static_cast<ptrdiff_t>(y) * stride;
    const int64_t page_row =
        floor_div(int64_t{scaler->current} * scaler->ratio.den, scaler->ratio.num);
    if (y > 0 && holds(scaler, page_row)) {
      memcpy(row, row - stride, row_bytes);
      continue;
    }
    const uint8_t* pixels = page_pixels(scaler, static_cast<int32_t>(page_row));
    scale_nearest_row(scaler->ratio, pixels, scaler->columns.first, scaler->block.x, scaler->block.width,
                row);
  }
}

}  // namespace

bool scale_reads_layout(int32_t layout) {
  return layout >= 0 && layout < LAYOUT_COUNT && g_plain_scale_kernels.sum_rows[layout] != nullptr;
}

Scaler* scaler_new(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block) {
  Scaler* scaler = static_cast<Scaler*>(calloc(1, sizeof(Scaler)));
  if (!scaler) return nullptr;
  scaler->page = page;
  scaler->ratio = ratio;
  scaler->block = block;
  scaler->current = block.y;
  if (block.width <= 0 || block.height <= 0 || page.width <= 0 || page.height <= 0) return scaler;
  scaler->columns = scale_source_span(ratio, block.x, block.width, page.width);
  if (!allocate_work(scaler)) {
    scaler_free(scaler);
    return nullptr;
  }
  if (is_reduction(ratio)) {
    plan_columns(ratio, scaler->columns, block.x, block.width, scaler->plan);
    const int32_t layout = reads_in_place(scaler) ? page.layout : LAYOUT_BGRX32;
    scaler->sum_rows = LEVEL_KERNELS[convert_runnable_level(page.level)]->sum_rows[layout];
  }
  return scaler;
}

void scaler_free(Scaler* scaler) {
  if (!scaler) return;
  free(scaler->held_row);
  free(scaler->held_pixels);
  free(scaler->converted);
  free(scaler->plan);
  free(scaler->sums);
  free(scaler);
}

void scaler_rows(Scaler* scaler, int32_t rows, uint8_t* destination, int32_t stride) {
  const ScaleBlock& block = scaler->block;
  rows = std::min(rows, block.y + block.height - scaler->current);
  if (rows <= 0 || block.width <= 0 || scaler->page.width <= 0 || scaler->page.height <= 0) return;
  if (is_reduction(scaler->ratio)) {
    reduce_rows(scaler, rows, destination, stride);
  } else {
    enlarge_rows(scaler, rows, destination, stride);
  }
}

int32_t scale_block(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                    uint8_t* destination, int32_t stride) {
  Scaler* scaler = scaler_new(page, ratio, block);
  if (!scaler) return -1;
  scaler_rows(scaler, block.height, destination, stride);
  scaler_free(scaler);
  return 0;
}
