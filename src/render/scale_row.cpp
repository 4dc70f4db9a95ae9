#include "render/scale_row.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/convert_row.h"

namespace {

constexpr int32_t BGRX_BYTES = 4;
constexpr int32_t SUMS_PER_PIXEL = 3;  // blue, green, red

int64_t floor_div(int64_t value, int64_t divisor) { return value / divisor; }
int64_t ceil_div(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

// The rows a block works in, allocated together.
struct Work {
  uint8_t* pixels;      // one fetched page row
  uint8_t* previous;    // enlargement: the last screen row made, to repeat
  BoxTap* taps;         // reduction: the taps of the fetched columns
  uint32_t* row_sums;   // reduction: one page row's sums per screen pixel
  uint64_t* sums[2];    // reduction: the screen row being made and the next
  uint32_t* column_weight;  // reduction: the parts each screen column gets
};

void free_work(Work* work) {
  free(work->pixels);
  free(work->taps);
  free(work->row_sums);
  free(work->sums[0]);
  free(work->sums[1]);
  free(work->column_weight);
}

bool allocate_reduction(Work* work, int32_t source_count, int32_t width) {
  const size_t sums = static_cast<size_t>(width) * SUMS_PER_PIXEL;
  work->pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(source_count) * BGRX_BYTES));
  work->taps = static_cast<BoxTap*>(malloc(static_cast<size_t>(source_count) * sizeof(BoxTap)));
  work->row_sums = static_cast<uint32_t*>(malloc(sums * sizeof(uint32_t)));
  work->sums[0] = static_cast<uint64_t*>(calloc(sums, sizeof(uint64_t)));
  work->sums[1] = static_cast<uint64_t*>(calloc(sums, sizeof(uint64_t)));
  work->column_weight = static_cast<uint32_t*>(calloc(static_cast<size_t>(width), sizeof(uint32_t)));
  return work->pixels && work->taps && work->row_sums && work->sums[0] && work->sums[1] &&
         work->column_weight;
}

// The parts each screen column of the block gets from the fetched columns:
// `den` for a whole column, fewer where the page ends inside it.
void add_column_weights(const BoxTap* taps, int32_t count, int32_t first, int32_t width,
                        uint32_t* column_weight) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t column = taps[i].target - first;
    if (column >= 0 && column < width) column_weight[column] += static_cast<uint32_t>(taps[i].weight);
    if (column + 1 >= 0 && column + 1 < width) {
      column_weight[column + 1] += static_cast<uint32_t>(taps[i].rest);
    }
  }
}

void add_weighted(uint64_t* sums, const uint32_t* row_sums, int32_t count, uint32_t weight) {
  if (weight == 0) return;
  for (int32_t i = 0; i < count; ++i) sums[i] += uint64_t{weight} * row_sums[i];
}

// The average of each pixel's sums, rounded to the nearest level.
void finish_row(const uint64_t* sums, const uint32_t* column_weight, uint64_t row_weight,
                int32_t width, uint8_t* destination) {
  for (int32_t x = 0; x < width; ++x, destination += BGRX_BYTES) {
    const uint64_t total = std::max<uint64_t>(uint64_t{column_weight[x]} * row_weight, 1);
    for (int32_t c = 0; c < SUMS_PER_PIXEL; ++c) {
      destination[c] = static_cast<uint8_t>((sums[x * SUMS_PER_PIXEL + c] + total / 2) / total);
    }
    destination[3] = BGRX32_FOURTH_BYTE;
  }
}

int32_t reduce_block(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                     uint8_t* destination, int32_t stride) {
  const ScaleSpan columns = scale_source_span(ratio, block.x, block.width, page.width);
  const ScaleSpan rows = scale_source_span(ratio, block.y, block.height, page.height);
  Work work = {};
  if (!allocate_reduction(&work, columns.count, block.width)) {
    free_work(&work);
    return -1;
  }
  box_taps(ratio, columns.first, columns.count, work.taps);
  add_column_weights(work.taps, columns.count, block.x, block.width, work.column_weight);
  const int32_t sums_count = block.width * SUMS_PER_PIXEL;
  const size_t sums_bytes = static_cast<size_t>(sums_count) * sizeof(uint64_t);
  uint64_t row_weight[2] = {0, 0};
  int32_t current = block.y;  // the screen row work.sums[0] makes
  const int32_t end = block.y + block.height;
  const int32_t last_row = rows.first + rows.count - 1;
  for (int32_t row = rows.first; row <= last_row; ++row) {
    page.fetch(page.context, row, columns.first, columns.count, work.pixels);
    memset(work.row_sums, 0, static_cast<size_t>(sums_count) * sizeof(uint32_t));
    box_add_row(work.pixels, columns.count, work.taps, block.x, block.width, work.row_sums);
    BoxTap tap;
    box_taps(ratio, row, 1, &tap);
    // A page row falls on the screen row before `current` only for the
    // block's first row, whose part there belongs to another block.
    for (int32_t slot = 0; slot < 2; ++slot) {
      const int32_t target = current + slot;
      const uint32_t weight = static_cast<uint32_t>(
          target == tap.target ? tap.weight : target == tap.target + 1 ? tap.rest : 0);
      add_weighted(work.sums[slot], work.row_sums, sums_count, weight);
      row_weight[slot] += weight;
    }
    while (current < end &&
           (row == last_row || int64_t{row + 1} * ratio.num >= int64_t{current + 1} * ratio.den)) {
      finish_row(work.sums[0], work.column_weight, row_weight[0], block.width,
                 destination + static_cast<int64_t>(current - block.y) * stride);
      std::swap(work.sums[0], work.sums[1]);
      memset(work.sums[1], 0, sums_bytes);
      row_weight[0] = row_weight[1];
      row_weight[1] = 0;
      ++current;
    }
  }
  free_work(&work);
  return 0;
}

// Each screen row shows one page row; a row that shows the same page row as
// the one above is a copy of it.
int32_t enlarge_block(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                      uint8_t* destination, int32_t stride) {
  const ScaleSpan columns = scale_source_span(ratio, block.x, block.width, page.width);
  uint8_t* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(columns.count) * BGRX_BYTES));
  if (!pixels) return -1;
  const size_t row_bytes = static_cast<size_t>(block.width) * BGRX_BYTES;
  int64_t shown_row = -1;
  for (int32_t y = 0; y < block.height; ++y) {
    uint8_t* row = destination + static_cast<int64_t>(y) * stride;
    const int64_t page_row = floor_div(int64_t{block.y + y} * ratio.den, ratio.num);
    if (page_row == shown_row) {
      memcpy(row, row - stride, row_bytes);
      continue;
    }
    page.fetch(page.context, static_cast<int32_t>(page_row), columns.first, columns.count, pixels);
    nearest_row(ratio, pixels, columns.first, block.x, block.width, row);
    shown_row = page_row;
  }
  free(pixels);
  return 0;
}

}  // namespace

int32_t scale_size(ScaleRatio ratio, int32_t page_size) {
  if (page_size <= 0) return 0;
  const int64_t size = floor_div(int64_t{page_size} * ratio.num, ratio.den);
  return static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX));
}

ScaleSpan scale_source_span(ScaleRatio ratio, int32_t first, int32_t count, int32_t page_size) {
  const int64_t start = floor_div(int64_t{first} * ratio.den, ratio.num);
  const int64_t end = ceil_div(int64_t{first + count} * ratio.den, ratio.num);
  const int64_t clipped_start = std::min<int64_t>(start, page_size - 1);
  const int64_t clipped_end = std::clamp<int64_t>(end, clipped_start + 1, page_size);
  return {static_cast<int32_t>(clipped_start), static_cast<int32_t>(clipped_end - clipped_start)};
}

int32_t scale_block(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                    uint8_t* destination, int32_t stride) {
  if (block.width <= 0 || block.height <= 0 || page.width <= 0 || page.height <= 0) return 0;
  if (ratio.num < ratio.den) return reduce_block(page, ratio, block, destination, stride);
  return enlarge_block(page, ratio, block, destination, stride);
}

// A page pixel spans `num` parts from pixel x * num on, a screen pixel `den`
// parts from x * den on; since num < den a page pixel meets at most two.
void box_taps(ScaleRatio ratio, int32_t first, int32_t count, BoxTap* taps) {
  for (int32_t i = 0; i < count; ++i) {
    const int64_t start = int64_t{first + i} * ratio.num;
    const int64_t target = floor_div(start, ratio.den);
    const int64_t target_end = (target + 1) * ratio.den;
    const int32_t weight = static_cast<int32_t>(std::min<int64_t>(start + ratio.num, target_end) - start);
    taps[i] = {static_cast<int32_t>(target), weight, ratio.num - weight};
  }
}

void box_add_row(const uint8_t* bgrx, int32_t count, const BoxTap* taps, int32_t sums_first,
                 int32_t sums_count, uint32_t* sums) {
  for (int32_t i = 0; i < count; ++i, bgrx += BGRX_BYTES) {
    const int32_t pixel = taps[i].target - sums_first;
    if (pixel >= 0 && pixel < sums_count) {
      uint32_t* sum = sums + pixel * SUMS_PER_PIXEL;
      for (int32_t c = 0; c < SUMS_PER_PIXEL; ++c) sum[c] += static_cast<uint32_t>(taps[i].weight) * bgrx[c];
    }
    if (taps[i].rest > 0 && pixel + 1 >= 0 && pixel + 1 < sums_count) {
      uint32_t* sum = sums + (pixel + 1) * SUMS_PER_PIXEL;
      for (int32_t c = 0; c < SUMS_PER_PIXEL; ++c) sum[c] += static_cast<uint32_t>(taps[i].rest) * bgrx[c];
    }
  }
}

// Steps through the page pixels with the remainder of x * den / num, so that
// no pixel needs a division.
void nearest_row(ScaleRatio ratio, const uint8_t* bgrx, int32_t source_first, int32_t first,
                 int32_t count, uint8_t* destination) {
  const int64_t start = int64_t{first} * ratio.den;
  int64_t source = start / ratio.num - source_first;
  int64_t remainder = start % ratio.num;
  for (int32_t i = 0; i < count; ++i, destination += BGRX_BYTES) {
    memcpy(destination, bgrx + source * BGRX_BYTES, BGRX_BYTES);
    remainder += ratio.den;
    if (remainder >= ratio.num) {
      remainder -= ratio.num;
      ++source;
    }
  }
}
