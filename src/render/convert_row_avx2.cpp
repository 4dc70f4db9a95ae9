// Row functions that use AVX2 for the heaviest conversions: sixteen pixels
// at a time, each 128-bit half of a register working as the SSSE3 functions
// do on its own pixels; the plain loops finish each row's tail.
#include <cstring>

#include "render/convert_kernels.h"
#include "render/convert_simd.h"

namespace {

TARGET_AVX2 inline __m256i load32(const uint8_t* source) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
}

TARGET_AVX2 inline __m256i both_halves(__m128i value) { return _mm256_broadcastsi128_si256(value); }

TARGET_AVX2 inline __m128i low_half(__m256i value) { return _mm256_castsi256_si128(value); }
TARGET_AVX2 inline __m128i high_half(__m256i value) { return _mm256_extracti128_si256(value, 1); }

// 48 bytes: the first 12 bytes of the low halves of `first` and `second`,
// then of their high halves. The last store reaches 4 bytes further, into
// the next block: only for blocks that have at least 4 more bytes of row.
TARGET_AVX2 inline void store_four_twelves(uint8_t* destination, __m256i first, __m256i second) {
  store_two_twelves_overlapping(destination, low_half(first), low_half(second));
  store_two_twelves_overlapping(destination + 24, high_half(first), high_half(second));
}

// Blocks of sixteen pixels while two more pixels of row follow them, for
// the 4 bytes that store_four_twelves writes beyond the block.
constexpr int32_t BLOCK_16_WITH_SPARE = 18;

TARGET_AVX2 inline __m256i divide_by_255(__m256i product) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(DIVIDE_BY_255_FACTOR)),
                           DIVIDE_BY_255_SHIFT);
}

// Blue, green and red of sixteen pixels (16-bit lanes; pixels 0-7 in the low
// half, 8-15 in the high half) as 48 bytes.
TARGET_AVX2 inline void store_bgr16(uint8_t* destination, __m256i blue, __m256i green, __m256i red) {
  const __m256i blue_green = _mm256_or_si256(blue, _mm256_slli_epi16(green, 8));
  const __m256i drop = both_halves(fourth_bytes_dropped());
  store_four_twelves(destination, _mm256_shuffle_epi8(_mm256_unpacklo_epi16(blue_green, red), drop),
                     _mm256_shuffle_epi8(_mm256_unpackhi_epi16(blue_green, red), drop));
}

TARGET_AVX2 inline __m256i expand5(__m256i value) {
  return _mm256_or_si256(_mm256_slli_epi16(value, 3), _mm256_srli_epi16(value, 2));
}

TARGET_AVX2 inline __m256i expand6(__m256i value) {
  return _mm256_or_si256(_mm256_slli_epi16(value, 2), _mm256_srli_epi16(value, 4));
}

template <bool LOW_FIRST, bool RGB565>
TARGET_AVX2 void expand_rgb16_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  const __m256i five_bits = _mm256_set1_epi16(31);
  int32_t i = 0;
  for (; count - i >= BLOCK_16_WITH_SPARE; i += 16, source += 32, destination += 48) {
    __m256i word = load32(source);
    if (!LOW_FIRST) word = _mm256_or_si256(_mm256_slli_epi16(word, 8), _mm256_srli_epi16(word, 8));
    const __m256i blue = expand5(_mm256_and_si256(word, five_bits));
    const __m256i green =
        RGB565 ? expand6(_mm256_and_si256(_mm256_srli_epi16(word, 5), _mm256_set1_epi16(63)))
               : expand5(_mm256_and_si256(_mm256_srli_epi16(word, 5), five_bits));
    const __m256i red = RGB565 ? expand5(_mm256_srli_epi16(word, 11))
                               : expand5(_mm256_and_si256(_mm256_srli_epi16(word, 10), five_bits));
    store_bgr16(destination, blue, green, red);
  }
  g_ssse3_kernels.rgb16[rgb16_layout_of(LOW_FIRST, RGB565)](count - i, destination, source);
}

// Eight CMYK pixels (32 bytes) to 12 bytes of blue, green, red in each half.
TARGET_AVX2 inline __m256i mix_cmyk8(__m256i inks, __m256i keep, bool grey) {
  inks = _mm256_and_si256(inks, keep);
  if (grey) {
    __m256i single = _mm256_or_si256(inks, _mm256_srli_epi32(inks, 16));
    single = _mm256_or_si256(single, _mm256_srli_epi32(single, 8));
    inks = _mm256_slli_epi32(single, 24);
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i remaining = _mm256_xor_si256(inks, _mm256_set1_epi8(-1));
  const __m256i low = _mm256_unpacklo_epi8(remaining, zero);
  const __m256i high = _mm256_unpackhi_epi8(remaining, zero);
  const int black_lane = _MM_SHUFFLE(3, 3, 3, 3);
  const __m256i low_white = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(low, black_lane), black_lane);
  const __m256i high_white =
      _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(high, black_lane), black_lane);
  const __m256i mixed = _mm256_packus_epi16(divide_by_255(_mm256_mullo_epi16(low, low_white)),
                                            divide_by_255(_mm256_mullo_epi16(high, high_white)));
  return _mm256_shuffle_epi8(mixed, both_halves(fourth_bytes_dropped_reversed()));
}

TARGET_AVX2 void cmyk8_row(int32_t count, uint8_t* destination, const uint8_t* source,
                           const CmykView* view) {
  uint32_t keep_word;
  memcpy(&keep_word, view->keep, 4);
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(keep_word));
  int32_t i = 0;
  for (; count - i >= BLOCK_16_WITH_SPARE; i += 16, source += 64, destination += 48) {
    // Pixels 0-3 and 4-7 are in the halves of the first, 8-15 in the second.
    const __m256i first = mix_cmyk8(load32(source), keep, view->grey);
    const __m256i second = mix_cmyk8(load32(source + 32), keep, view->grey);
    store_four_twelves(destination, _mm256_permute2x128_si256(first, second, 0x20),
                       _mm256_permute2x128_si256(first, second, 0x31));
  }
  g_ssse3_kernels.cmyk8(count - i, destination, source, view);
}

TARGET_AVX2 inline __m256i ink_of(__m256i tint, uint32_t amount, __m256i factor) {
  if (amount == 65535) return tint;
  const __m256i high = _mm256_mulhi_epu16(tint, factor);
  const __m256i low = _mm256_mullo_epi16(tint, factor);
  const __m256i carry = _mm256_cmpeq_epi16(_mm256_adds_epu16(high, low), _mm256_set1_epi16(-1));
  return _mm256_sub_epi16(high, carry);
}


// The tints of sixteen pixels as 16-bit words: words[p] holds, for each
// pixel, the tint of separation 2p in its low byte and of 2p + 1 in its high
// byte. Each 32-byte load holds four pixels, two in each half, so the pixels
// come out in the order 0, 1, 4, 5, 8, 9, 12, 13 in the low halves and 2, 3,
// 6, 7, 10, 11, 14, 15 in the high halves; in_pixel_order puts them right.
TARGET_AVX2 inline void transpose_tint_words(const uint8_t* source, __m256i words[4]) {
  const __m256i r0 = load32(source);
  const __m256i r1 = load32(source + 32);
  const __m256i r2 = load32(source + 64);
  const __m256i r3 = load32(source + 96);
  const __m256i a0 = _mm256_unpacklo_epi16(r0, r1);
  const __m256i a1 = _mm256_unpackhi_epi16(r0, r1);
  const __m256i a2 = _mm256_unpacklo_epi16(r2, r3);
  const __m256i a3 = _mm256_unpackhi_epi16(r2, r3);
  const __m256i b0 = _mm256_unpacklo_epi16(a0, a1);
  const __m256i b1 = _mm256_unpackhi_epi16(a0, a1);
  const __m256i b2 = _mm256_unpacklo_epi16(a2, a3);
  const __m256i b3 = _mm256_unpackhi_epi16(a2, a3);
  words[0] = _mm256_unpacklo_epi64(b0, b2);
  words[1] = _mm256_unpackhi_epi64(b0, b2);
  words[2] = _mm256_unpacklo_epi64(b1, b3);
  words[3] = _mm256_unpackhi_epi64(b1, b3);
}

// Moves the pixel pairs of transpose_tint_words back into pixel order.
TARGET_AVX2 inline __m256i in_pixel_order(__m256i value) {
  return _mm256_permutevar8x32_epi32(value, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// The process inks of a block of pixels, 16-bit lanes.
struct Inks {
  __m256i cyan, magenta, yellow, black;
};

TARGET_AVX2 inline void add_ink(__m256i& ink, __m256i tint, uint32_t amount, __m256i factor) {
  if (amount) ink = _mm256_add_epi16(ink, ink_of(tint, amount, factor));
}

// 255 less the ink, the ink limited to 255.
TARGET_AVX2 inline __m256i remaining(__m256i ink, __m256i limit) {
  return _mm256_sub_epi16(limit, _mm256_min_epi16(ink, limit));
}

// Adds what one separation's tints give to each ink.
TARGET_AVX2 inline void add_separation(Inks& inks, __m256i tint, const uint32_t amount[4],
                                 const __m256i factors[4]) {
  add_ink(inks.cyan, tint, amount[0], factors[0]);
  add_ink(inks.magenta, tint, amount[1], factors[1]);
  add_ink(inks.yellow, tint, amount[2], factors[2]);
  add_ink(inks.black, tint, amount[3], factors[3]);
}

TARGET_AVX2 void separation_row(int32_t count, uint8_t* destination, const uint8_t* source,
                                const SeparationView* view) {
  SeparationAmounts amounts;
  separation_amounts(&amounts, view);
  __m256i factors[SEPARATION_COUNT][4];
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    for (int32_t colour = 0; colour < 4; ++colour) {
      factors[j][colour] = _mm256_set1_epi16(static_cast<short>(amounts.amount[j][colour]));
    }
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i limit = _mm256_set1_epi16(255);
  int32_t i = 0;
  for (; count - i >= BLOCK_16_WITH_SPARE; i += 16, source += 128, destination += 48) {
    __m256i words[4];
    transpose_tint_words(source, words);
    // Written out separation by separation, so that every tint and ink stays
    // in a register.
    Inks inks = {zero, zero, zero, zero};
    const uint32_t (*amount)[4] = amounts.amount;
    add_separation(inks, _mm256_and_si256(words[0], limit), amount[0], factors[0]);
    add_separation(inks, _mm256_srli_epi16(words[0], 8), amount[1], factors[1]);
    add_separation(inks, _mm256_and_si256(words[1], limit), amount[2], factors[2]);
    add_separation(inks, _mm256_srli_epi16(words[1], 8), amount[3], factors[3]);
    add_separation(inks, _mm256_and_si256(words[2], limit), amount[4], factors[4]);
    add_separation(inks, _mm256_srli_epi16(words[2], 8), amount[5], factors[5]);
    add_separation(inks, _mm256_and_si256(words[3], limit), amount[6], factors[6]);
    add_separation(inks, _mm256_srli_epi16(words[3], 8), amount[7], factors[7]);
    const __m256i white = remaining(inks.black, limit);
    store_bgr16(destination,
                in_pixel_order(divide_by_255(_mm256_mullo_epi16(remaining(inks.yellow, limit), white))),
                in_pixel_order(divide_by_255(_mm256_mullo_epi16(remaining(inks.magenta, limit), white))),
                in_pixel_order(divide_by_255(_mm256_mullo_epi16(remaining(inks.cyan, limit), white))));
  }
  g_ssse3_kernels.separation(count - i, destination, source, view);
}

}  // namespace

const ConvertKernels g_avx2_kernels = {
    {expand_rgb16_row<false, false>, expand_rgb16_row<true, false>,
     expand_rgb16_row<false, true>, expand_rgb16_row<true, true>},
    {},
    cmyk8_row,
    nullptr,
    separation_row,
};
