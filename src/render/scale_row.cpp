#include "render/scale_row.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "render/convert_row.h"
#include "render/scale_kernels.h"

namespace {

constexpr int32_t BGRX_BYTES = 4;

uint32_t load_pixel(const uint8_t* bytes) {
  uint32_t pixel;
  memcpy(&pixel, bytes, BGRX_BYTES);
  return pixel;
}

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
  const int32_t weight =
      static_cast<int32_t>(std::min<int64_t>(start + ratio.num, target_end) - start);
  return {static_cast<int32_t>(target), weight, ratio.num - weight};
}

// What one screen column of a reduction is made of, as indices into the
// fetched page pixels: the pixel it shares with the column before (`lead`,
// its `rest` part), the run of pixels wholly inside it, and the pixel it
// shares with the column after (`tail`). A weight of 0 marks no such pixel.
// `weight` is the parts of page pixels in the column, at least 1.
struct BoxColumn {
  int32_t lead;
  uint32_t lead_weight;
  int32_t run_first;
  int32_t run_end;
  int32_t tail;
  uint32_t tail_weight;
  uint32_t weight;
};

void plan_columns(ScaleRatio ratio, ScaleSpan fetched, int32_t first, int32_t width,
                  BoxColumn* columns) {
  for (int32_t x = 0; x < width; ++x) columns[x] = {0, 0, 0, 0, 0, 0, 0};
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
  for (int32_t x = 0; x < width; ++x) {
    BoxColumn& column = columns[x];
    const uint32_t run = static_cast<uint32_t>(column.run_end - column.run_first);
    column.weight = std::max(
        static_cast<uint32_t>(ratio.num) * run + column.lead_weight + column.tail_weight, 1u);
  }
}

// A page pixel's blue, green or red (lane 0, 1 or 2) in its own layout.
template <int32_t SOURCE>
uint32_t channel(const uint8_t* row, int32_t pixel, int32_t lane) {
  const uint8_t* bytes =
      row + pixel * scale_pixel_bytes(SOURCE) + (layout_extra_first(SOURCE) ? 1 : 0);
  return bytes[lane == 1 || layout_blue_first(SOURCE) ? lane : 2 - lane];
}

// Adds the colours of pixel `i` of `row`, times `weight`, to `sums`.
template <int32_t SOURCE>
void add_pixel(const uint8_t* row, int32_t i, uint32_t weight, uint32_t* sums) {
  for (int32_t lane = 0; lane < 3; ++lane) sums[lane] += weight * channel<SOURCE>(row, i, lane);
}

// The plain row function of a reduction.
template <int32_t SOURCE>
struct SumRowsPlain {
  static void sum(const ScaleRows& rows, int32_t first, int32_t count, uint32_t* sums) {
    for (int32_t i = first; i < count; ++i) {
      uint32_t whole[SCALE_SUM_LANES] = {0, 0, 0, 0};
      for (int32_t k = 0; k < rows.whole_count; ++k) add_pixel<SOURCE>(rows.whole[k], i, 1, whole);
      uint32_t* pixel_sums = sums + i * SCALE_SUM_LANES;
      for (int32_t lane = 0; lane < SCALE_SUM_LANES; ++lane) {
        pixel_sums[lane] = whole[lane] * rows.whole_weight;
      }
      for (int32_t s = 0; s < rows.split_count; ++s) {
        add_pixel<SOURCE>(rows.split[s], i, rows.split_weight[s], pixel_sums);
      }
    }
  }
};

const ScaleKernels* const LEVEL_KERNELS[CONVERT_LEVEL_COUNT] = {
    &g_plain_scale_kernels, &g_ssse3_scale_kernels, &g_avx2_scale_kernels};

// Many divisions by the same divisor d, of dividends below 2^9 d (a screen
// pixel's sum, at most 255 times its weight, plus half the weight): x div d
// is x times m = ceil(2^s / d) shifted right by s = 9 + 2l, where l is the
// bit length of d. As m d - 2^s lies in [0, d), x m / 2^s exceeds x / d by
// less than x / 2^s < 2^-l < 1 / d, too little to reach the next whole
// number.
struct Divisor {
  uint64_t value;
  uint64_t multiplier;
  int32_t shift;
};

Divisor divisor_of(uint64_t value) {
  const int32_t length = 64 - __builtin_clzll(value);
  const int32_t shift = 9 + 2 * length;
  const unsigned __int128 power = static_cast<unsigned __int128>(1) << shift;
  return {value, static_cast<uint64_t>((power + value - 1) / value), shift};
}

uint64_t divide(uint64_t dividend, const Divisor& divisor) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(dividend) * divisor.multiplier >>
                               divisor.shift);
}

}  // namespace

const ScaleKernels g_plain_scale_kernels = scale_kernels_of<SumRowsPlain>();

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
        static_cast<ptrdiff_t>(scaler->columns.first) * scale_pixel_bytes(page.layout);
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

__m128i load_lanes(const uint32_t* sums, int32_t pixel) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + pixel * SCALE_SUM_LANES));
}

// The sums of a run of pixels: at most 16 of them, each below 2^24, add up
// in 32 bits.
__m128i run_sums(const uint32_t* sums, int32_t first, int32_t end) {
  __m128i run = _mm_setzero_si128();
  for (int32_t i = first; i < end; ++i) run = _mm_add_epi32(run, load_lanes(sums, i));
  return run;
}

// A column's sums as 64-bit lanes: blue and red in `even`, green in `odd`.
struct ColumnSums {
  __m128i even;
  __m128i odd;
};

ColumnSums column_sums(const uint32_t* sums, const BoxColumn& column, ScaleRatio ratio) {
  const __m128i run = run_sums(sums, column.run_first, column.run_end);
  const __m128i lead = load_lanes(sums, column.lead);
  const __m128i tail = load_lanes(sums, column.tail);
  const __m128i whole = _mm_set1_epi32(ratio.num);
  const __m128i lead_weight = _mm_set1_epi32(static_cast<int32_t>(column.lead_weight));
  const __m128i tail_weight = _mm_set1_epi32(static_cast<int32_t>(column.tail_weight));
  ColumnSums result;
  result.even =
      _mm_add_epi64(_mm_add_epi64(_mm_mul_epu32(run, whole), _mm_mul_epu32(lead, lead_weight)),
                    _mm_mul_epu32(tail, tail_weight));
  result.odd = _mm_add_epi64(_mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(run, 32), whole),
                                           _mm_mul_epu32(_mm_srli_epi64(lead, 32), lead_weight)),
                             _mm_mul_epu32(_mm_srli_epi64(tail, 32), tail_weight));
  return result;
}

// A multiplier that fits 32 bits (it is at least 2^(9 + l)) is one of a
// divisor below 2^23, whose dividends (below 2^9 d) fit 32 bits too and
// their products 64: the three colours are divided at once, in the 64-bit
// lanes, the fourth lane's sum of 0 coming out as the fourth byte.
bool divides_in_lanes(const Divisor& divisor) { return divisor.multiplier <= UINT32_MAX; }

static_assert(BGRX32_FOURTH_BYTE == 0, "the fourth lane's average is the fourth byte");

uint32_t average_in_lanes(const ColumnSums& column, uint64_t half, const Divisor& divisor) {
  const __m128i halves = _mm_set1_epi64x(static_cast<int64_t>(half));
  const __m128i multiplier = _mm_set1_epi64x(static_cast<int64_t>(divisor.multiplier));
  const __m128i shift = _mm_cvtsi32_si128(divisor.shift);
  const __m128i even =
      _mm_srl_epi64(_mm_mul_epu32(_mm_add_epi64(column.even, halves), multiplier), shift);
  const __m128i odd =
      _mm_srl_epi64(_mm_mul_epu32(_mm_add_epi64(column.odd, halves), multiplier), shift);
  // Blue and green in the low lane, red and the fourth (0) in the high one.
  const __m128i levels = _mm_or_si128(even, _mm_slli_epi64(odd, 8));
  return static_cast<uint32_t>(_mm_cvtsi128_si64(levels)) |
         static_cast<uint32_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(levels, levels))) << 16;
}

uint32_t average_one_by_one(const ColumnSums& column, uint64_t half, const Divisor& divisor) {
  const uint64_t blue =
      divide(static_cast<uint64_t>(_mm_cvtsi128_si64(column.even)) + half, divisor);
  const uint64_t green =
      divide(static_cast<uint64_t>(_mm_cvtsi128_si64(column.odd)) + half, divisor);
  const uint64_t red = divide(
      static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(column.even, column.even))) + half,
      divisor);
  return bgrx32_entry(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                      static_cast<uint8_t>(blue));
}

// The average of each screen pixel's sums, rounded to the nearest level.
// Everything the loop reads is held in locals: its stores, of bytes, could
// otherwise stand for any of the scaler's fields.
void finish_row(const Scaler* scaler, uint32_t row_weight, uint8_t* destination) {
  const uint32_t* const sums = scaler->sums;
  const BoxColumn* const plan = scaler->plan;
  const ScaleRatio ratio = scaler->ratio;
  const int32_t width = scaler->block.width;
  Divisor divisor = {0, 0, 0};
  for (int32_t x = 0; x < width; ++x) {
    const uint64_t total = uint64_t{plan[x].weight} * row_weight;
    if (total != divisor.value) divisor = divisor_of(total);
    const ColumnSums column = column_sums(sums, plan[x], ratio);
    const uint32_t pixel = divides_in_lanes(divisor)
                               ? average_in_lanes(column, total / 2, divisor)
                               : average_one_by_one(column, total / 2, divisor);
    memcpy(destination + x * BGRX_BYTES, &pixel, BGRX_BYTES);
  }
}

// Each screen row is summed from all its page rows at once, and finished.
void reduce_rows(Scaler* scaler, int32_t rows, uint8_t* destination, int32_t stride) {
  for (int32_t y = 0; y < rows; ++y, ++scaler->current) {
    ScaleRows page_rows;
    const uint32_t row_weight = gather_rows(scaler, scaler->current, &page_rows);
    scaler->sum_rows(page_rows, 0, scaler->columns.count, scaler->sums);
    finish_row(scaler, row_weight, destination + static_cast<ptrdiff_t>(y) * stride);
  }
}

// Screen pixels `from` to `to - 1` of a whole-number enlargement, one by
// one: screen pixel first + i shows page pixel (first + i) / factor.
void repeat_one_by_one(int32_t factor, const uint8_t* bgrx, int32_t source_first, int32_t first,
                       int32_t from, int32_t to, uint8_t* destination) {
  for (int32_t i = from; i < to; ++i) {
    memcpy(destination + i * BGRX_BYTES, bgrx + ((first + i) / factor - source_first) * BGRX_BYTES,
           BGRX_BYTES);
  }
}

// The shuffle that puts page pixel (4k + j) / FACTOR of four in lane j.
template <int32_t FACTOR, int32_t K>
constexpr int32_t repeat_order() {
  int32_t order = 0;
  for (int32_t j = 0; j < 4; ++j) order |= ((4 * K + j) / FACTOR) << (2 * j);
  return order;
}

template <int32_t FACTOR, int32_t K = 0>
inline void store_repeated(__m128i four, uint8_t* destination) {
  if constexpr (K < FACTOR) {
    constexpr int32_t order = repeat_order<FACTOR, K>();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * K),
                     _mm_shuffle_epi32(four, order));
    store_repeated<FACTOR, K + 1>(four, destination);
  }
}

// Four page pixels at a time become 4 x FACTOR screen pixels, FACTOR
// shuffles of them; returns the screen pixels done.
template <int32_t FACTOR>
int32_t repeat_fours(const uint8_t* bgrx, int32_t count, uint8_t* destination) {
  int32_t i = 0;
  for (; i + 4 * FACTOR <= count; i += 4 * FACTOR, bgrx += 4 * BGRX_BYTES) {
    store_repeated<FACTOR>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgrx)),
                           destination + i * BGRX_BYTES);
  }
  return i;
}

// Larger factors: each page pixel's copies stored four at a time, the last
// four overlapping the next pixel's place, which its own stores then fill.
int32_t repeat_broadcast(int32_t factor, const uint8_t* bgrx, int32_t count, uint8_t* destination) {
  const int32_t stores = (factor + 3) / 4;
  int32_t i = 0;
  for (; i + 4 * stores <= count; i += factor, bgrx += BGRX_BYTES) {
    const __m128i copies = _mm_set1_epi32(static_cast<int32_t>(load_pixel(bgrx)));
    for (int32_t s = 0; s < stores; ++s) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + (i + 4 * s) * BGRX_BYTES), copies);
    }
  }
  return i;
}

// A whole-number enlargement: each page pixel `factor` times. The screen
// pixels from the first that starts a page pixel on are made in blocks; the
// ones before it and after the last block one by one.
void repeat_pixels(int32_t factor, const uint8_t* bgrx, int32_t source_first, int32_t first,
                   int32_t count, uint8_t* destination) {
  const int32_t start = std::min(count, (factor - first % factor) % factor);
  repeat_one_by_one(factor, bgrx, source_first, first, 0, start, destination);
  const uint8_t* pixels = bgrx + ((first + start) / factor - source_first) * BGRX_BYTES;
  uint8_t* blocks = destination + start * BGRX_BYTES;
  const int32_t left = count - start;
  int32_t done = 0;
  switch (factor) {
    case 2:
      done = repeat_fours<2>(pixels, left, blocks);
      break;
    case 3:
      done = repeat_fours<3>(pixels, left, blocks);
      break;
    case 4:
      done = repeat_fours<4>(pixels, left, blocks);
      break;
    default:
      done = repeat_broadcast(factor, pixels, left, blocks);
  }
  repeat_one_by_one(factor, bgrx, source_first, first, start + done, count, destination);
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
    nearest_row(scaler->ratio, pixels, scaler->columns.first, scaler->block.x, scaler->block.width,
                row);
  }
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
