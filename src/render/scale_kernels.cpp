// The plain row function of a reduction, the division of a screen row's
// sums into its pixels, and the enlargement's repeats of page pixels.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "render/convert_row.h"
#include "render/scale_kernels.h"

namespace {

uint32_t load_pixel(const uint8_t* bytes) {
  uint32_t pixel;
  memcpy(&pixel, bytes, BGRX_BYTES);
  return pixel;
}

// Adds the blue, green and red of pixel `i` of `row`, times `weight`, to
// lanes 0, 1 and 2 of `sums`.
template <int32_t SOURCE>
void add_pixel(const uint8_t* row, int32_t i, uint32_t weight, uint32_t* sums) {
  constexpr LayoutInfo layout = layout_info(SOURCE);
  const uint8_t* pixel = row + i * layout.bytes;
  sums[0] += weight * pixel[layout.rgb.blue];
  sums[1] += weight * pixel[layout.rgb.green];
  sums[2] += weight * pixel[layout.rgb.red];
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

}  // namespace

const ScaleKernels g_plain_scale_kernels = scale_kernels_of<SumRowsPlain>();

// Everything the loop reads is a parameter: its stores, of bytes, could
// otherwise stand for any of a scaler's fields.
void scale_finish_row(const uint32_t* sums, const BoxColumn* plan, ScaleRatio ratio,
                      int32_t width, uint32_t row_weight, uint8_t* destination) {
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

// Steps through the page pixels with the remainder of x * den / num, so that
// no pixel needs a division.
void scale_nearest_row(ScaleRatio ratio, const uint8_t* bgrx, int32_t source_first, int32_t first,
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
