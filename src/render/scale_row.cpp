#include "render/scale_row.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/convert_row.h"

namespace {

constexpr int32_t BGRX_BYTES = 4;
constexpr int32_t SUMS_PER_PIXEL = 3;  // blue, green, red

int64_t floor_div(int64_t value, int64_t divisor) { return value / divisor; }
int64_t ceil_div(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

// Where a page pixel of a reduction goes along one axis: of its `ratio.num`
// parts, `weight` fall on screen pixel `target` and `rest` on the next one.
// A page pixel spans num parts from pixel x * num on, a screen pixel den
// parts from x * den on; since num < den a page pixel meets at most two.
struct BoxTap {
  int32_t target;
  int32_t weight;
  int32_t rest;
};

BoxTap box_tap(ScaleRatio ratio, int32_t pixel) {
  const int64_t start = int64_t{pixel} * ratio.num;
  const int64_t target = floor_div(start, ratio.den);
  const int64_t target_end = (target + 1) * ratio.den;
  const int32_t weight = static_cast<int32_t>(std::min<int64_t>(start + ratio.num, target_end) - start);
  return {static_cast<int32_t>(target), weight, ratio.num - weight};
}

// What one screen column of a reduction is made of, as indices into the
// fetched page pixels: the pixel it shares with the column before (`lead`,
// its `rest` part), the run of pixels wholly inside it, and the pixel it
// shares with the column after (`tail`). A weight of 0 marks no such pixel.
struct BoxColumn {
  int32_t lead;
  uint32_t lead_weight;
  int32_t run_first;
  int32_t run_end;
  int32_t tail;
  uint32_t tail_weight;
};

void plan_columns(ScaleRatio ratio, ScaleSpan fetched, int32_t first, int32_t width,
                  BoxColumn* columns) {
  for (int32_t x = 0; x < width; ++x) columns[x] = {0, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < fetched.count; ++i) {
    const BoxTap tap = box_tap(ratio, fetched.first + i);
    const int32_t x = tap.target - first;
    if (tap.rest == 0 && x >= 0 && x < width) {
      if (columns[x].run_end == columns[x].run_first) columns[x].run_first = i;
      columns[x].run_end = i + 1;
    } else if (tap.rest > 0) {
      if (x >= 0 && x < width) {
        columns[x].tail = i;
        columns[x].tail_weight = static_cast<uint32_t>(tap.weight);
      }
      if (x + 1 >= 0 && x + 1 < width) {
        columns[x + 1].lead = i;
        columns[x + 1].lead_weight = static_cast<uint32_t>(tap.rest);
      }
    }
  }
}

uint32_t column_weight(const BoxColumn& column, ScaleRatio ratio) {
  return static_cast<uint32_t>(ratio.num) * static_cast<uint32_t>(column.run_end - column.run_first) +
         column.lead_weight + column.tail_weight;
}

// The channel sums of `count` BGRX pixels, two at a time in 16-bit lanes:
// a run holds at most 16 pixels at the smallest scale, 1/16, so no lane
// overflows.
__m128i sum_run(const uint8_t* pixels, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  __m128i pairs = zero;
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + i * BGRX_BYTES));
    pairs = _mm_add_epi16(pairs, _mm_unpacklo_epi8(two, zero));
  }
  __m128i sum = _mm_add_epi16(pairs, _mm_srli_si128(pairs, 8));
  if (i < count) {
    int32_t last;
    memcpy(&last, pixels + i * BGRX_BYTES, BGRX_BYTES);
    sum = _mm_add_epi16(sum, _mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero));
  }
  return sum;
}

// One page row's weighted sums for each screen column: the run's pixels are
// added as they are and weighted once.
void box_row(const uint8_t* bgrx, const BoxColumn* columns, int32_t width, ScaleRatio ratio,
             uint32_t* sums) {
  const uint32_t whole = static_cast<uint32_t>(ratio.num);
  for (int32_t x = 0; x < width; ++x, sums += SUMS_PER_PIXEL) {
    const BoxColumn& column = columns[x];
    const __m128i run =
        sum_run(bgrx + column.run_first * BGRX_BYTES, column.run_end - column.run_first);
    const uint32_t run_sums[SUMS_PER_PIXEL] = {static_cast<uint32_t>(_mm_extract_epi16(run, 0)),
                                               static_cast<uint32_t>(_mm_extract_epi16(run, 1)),
                                               static_cast<uint32_t>(_mm_extract_epi16(run, 2))};
    const uint8_t* lead = bgrx + column.lead * BGRX_BYTES;
    const uint8_t* tail = bgrx + column.tail * BGRX_BYTES;
    for (int32_t c = 0; c < SUMS_PER_PIXEL; ++c) {
      sums[c] = whole * run_sums[c] + column.lead_weight * lead[c] + column.tail_weight * tail[c];
    }
  }
}

// The rows a block works in, allocated together.
struct Work {
  uint8_t* pixels;      // one fetched page row
  BoxColumn* columns;   // what each screen column is made of
  uint32_t* row_sums;   // one page row's sums per screen pixel
  // The sums of the page rows wholly inside the screen row being made, as
  // they are: at most 16 rows (at 1/16) of sums of at most SCALE_MAX_DEN x
  // 255 fit 32 bits.
  uint32_t* run_sums;
  uint64_t* sums[2];    // the screen row being made and the next
};

void free_work(Work* work) {
  free(work->pixels);
  free(work->columns);
  free(work->row_sums);
  free(work->run_sums);
  free(work->sums[0]);
  free(work->sums[1]);
}

bool allocate_reduction(Work* work, int32_t source_count, int32_t width) {
  const size_t sums = static_cast<size_t>(width) * SUMS_PER_PIXEL;
  work->pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(source_count) * BGRX_BYTES));
  work->columns = static_cast<BoxColumn*>(malloc(static_cast<size_t>(width) * sizeof(BoxColumn)));
  work->row_sums = static_cast<uint32_t*>(malloc(sums * sizeof(uint32_t)));
  work->run_sums = static_cast<uint32_t*>(calloc(sums, sizeof(uint32_t)));
  work->sums[0] = static_cast<uint64_t*>(calloc(sums, sizeof(uint64_t)));
  work->sums[1] = static_cast<uint64_t*>(calloc(sums, sizeof(uint64_t)));
  return work->pixels && work->columns && work->row_sums && work->run_sums && work->sums[0] &&
         work->sums[1];
}

void add_weighted(uint64_t* sums, const uint32_t* row_sums, int32_t count, uint32_t weight) {
  if (weight == 0) return;
  for (int32_t i = 0; i < count; ++i) sums[i] += uint64_t{weight} * row_sums[i];
}

void add_run(uint32_t* run_sums, const uint32_t* row_sums, int32_t count) {
  for (int32_t i = 0; i < count; ++i) run_sums[i] += row_sums[i];
}

// The average of each pixel's sums, rounded to the nearest level.
void finish_row(const uint64_t* sums, const BoxColumn* columns, ScaleRatio ratio,
                uint64_t row_weight, int32_t width, uint8_t* destination) {
  for (int32_t x = 0; x < width; ++x, destination += BGRX_BYTES) {
    const uint64_t total = std::max<uint64_t>(column_weight(columns[x], ratio) * row_weight, 1);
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
  plan_columns(ratio, columns, block.x, block.width, work.columns);
  const int32_t sums_count = block.width * SUMS_PER_PIXEL;
  const size_t sums_bytes = static_cast<size_t>(sums_count) * sizeof(uint64_t);
  uint64_t row_weight[2] = {0, 0};
  int32_t current = block.y;  // the screen row work.sums[0] makes
  const int32_t end = block.y + block.height;
  const int32_t last_row = rows.first + rows.count - 1;
  for (int32_t row = rows.first; row <= last_row; ++row) {
    page.fetch(page.context, row, columns.first, columns.count, work.pixels);
    box_row(work.pixels, work.columns, block.width, ratio, work.row_sums);
    const BoxTap tap = box_tap(ratio, row);
    if (tap.rest == 0) {
      // Wholly inside the screen row being made, as most rows are.
      add_run(work.run_sums, work.row_sums, sums_count);
      row_weight[0] += static_cast<uint32_t>(ratio.num);
    } else {
      // A page row falls on the screen row before `current` only for the
      // block's first row, whose part there belongs to another block.
      for (int32_t slot = 0; slot < 2; ++slot) {
        const int32_t target = current + slot;
        const uint32_t weight = static_cast<uint32_t>(
            target == tap.target ? tap.weight : target == tap.target + 1 ? tap.rest : 0);
        add_weighted(work.sums[slot], work.row_sums, sums_count, weight);
        row_weight[slot] += weight;
      }
    }
    while (current < end &&
           (row == last_row || int64_t{row + 1} * ratio.num >= int64_t{current + 1} * ratio.den)) {
      add_weighted(work.sums[0], work.run_sums, sums_count, static_cast<uint32_t>(ratio.num));
      memset(work.run_sums, 0, static_cast<size_t>(sums_count) * sizeof(uint32_t));
      finish_row(work.sums[0], work.columns, ratio, row_weight[0], block.width,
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

// A whole-number enlargement: each page pixel `factor` times.
void repeat_pixels(int32_t factor, const uint8_t* bgrx, int32_t source_first, int32_t first,
                   int32_t count, uint8_t* destination) {
  int32_t page_pixel = first / factor - source_first;
  int32_t left = factor - first % factor;  // copies of the first pixel
  for (int32_t i = 0; i < count; ++page_pixel, left = factor) {
    uint32_t pixel;
    memcpy(&pixel, bgrx + page_pixel * BGRX_BYTES, BGRX_BYTES);
    for (const int32_t end = std::min(count, i + left); i < end; ++i) {
      memcpy(destination + i * BGRX_BYTES, &pixel, BGRX_BYTES);
    }
  }
}

// Steps through the page pixels with the remainder of x * den / num, so that
// no pixel needs a division.
void nearest_row(ScaleRatio ratio, const uint8_t* bgrx, int32_t source_first, int32_t first,
                 int32_t count, uint8_t* destination) {
  if (ratio.den == 1) {
    repeat_pixels(ratio.num, bgrx, source_first, first, count, destination);
    return;
  }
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

