// Row functions that use SSSE3: the same results as the plain loops, a block
// of pixels at a time, with the plain loops finishing each row's tail.
#include <cstring>

#include "image/format_word.h"
#include "render/convert_kernels.h"
#include "render/convert_simd.h"

namespace {

TARGET_SSSE3 inline __m128i drop_fourth_bytes(__m128i pixels) {
  return _mm_shuffle_epi8(pixels, fourth_bytes_dropped());
}

// Eight blue, green and red values (16-bit lanes, 0 to 255) as 24 bytes.
TARGET_SSSE3 inline void store_bgr8(uint8_t* destination, __m128i blue, __m128i green, __m128i red) {
  const __m128i blue_green = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
  store_two_twelves(destination, drop_fourth_bytes(_mm_unpacklo_epi16(blue_green, red)),
                    drop_fourth_bytes(_mm_unpackhi_epi16(blue_green, red)));
}

// x div 255 for products of two values 0 to 255, in 16-bit lanes.
TARGET_SSSE3 inline __m128i divide_by_255(__m128i product) {
  return _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(DIVIDE_BY_255_FACTOR)),
                        DIVIDE_BY_255_SHIFT);
}

// Repeats the top bits of 5- and 6-bit values below them.
TARGET_SSSE3 inline __m128i expand5(__m128i value) {
  return _mm_or_si128(_mm_slli_epi16(value, 3), _mm_srli_epi16(value, 2));
}

TARGET_SSSE3 inline __m128i expand6(__m128i value) {
  return _mm_or_si128(_mm_slli_epi16(value, 2), _mm_srli_epi16(value, 4));
}

template <bool LOW_FIRST, bool RGB565>
TARGET_SSSE3 void expand_rgb16_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  const __m128i five_bits = _mm_set1_epi16(31);
  int32_t i = 0;
  for (; count - i >= 8; i += 8, source += 16, destination += 24) {
    __m128i word = load16(source);
    if (!LOW_FIRST) word = _mm_or_si128(_mm_slli_epi16(word, 8), _mm_srli_epi16(word, 8));
    const __m128i blue = expand5(_mm_and_si128(word, five_bits));
    const __m128i green = RGB565 ? expand6(_mm_and_si128(_mm_srli_epi16(word, 5), _mm_set1_epi16(63)))
                                 : expand5(_mm_and_si128(_mm_srli_epi16(word, 5), five_bits));
    const __m128i red = RGB565 ? expand5(_mm_srli_epi16(word, 11))
                               : expand5(_mm_and_si128(_mm_srli_epi16(word, 10), five_bits));
    store_bgr8(destination, blue, green, red);
  }
  g_plain_kernels.rgb16[rgb16_layout_of(LOW_FIRST, RGB565)](count - i, destination, source);
}

// Blue-first three-byte pixels are already a converted row.
void copy_rgb8_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  memcpy(destination, source, static_cast<size_t>(count) * 3);
}

// Five three-byte pixels at a time, red and blue swapped.
TARGET_SSSE3 void reverse_rgb8_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, -1);
  int32_t i = 0;
  // A 16-byte load and store covers five pixels and one byte of a sixth.
  for (; count - i >= 6; i += 5, source += 15, destination += 15) {
    store16(destination, _mm_shuffle_epi8(load16(source), order));
  }
  g_plain_kernels.rgb8[RGB8_REVERSED_3](count - i, destination, source);
}

// Four-byte pixels, eight at a time: LEAD is 1 when the extra byte comes
// first; IN_ORDER keeps blue first.
template <int32_t LEAD, bool IN_ORDER>
TARGET_SSSE3 void pack_rgb8x4_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  const __m128i picks = IN_ORDER ? fourth_bytes_dropped() : fourth_bytes_dropped_reversed();
  // Moves every pick past the leading byte; the bytes that are cleared stay so.
  const __m128i cleared = _mm_cmpeq_epi8(picks, _mm_set1_epi8(-1));
  const __m128i order = _mm_or_si128(_mm_add_epi8(picks, _mm_set1_epi8(LEAD)), cleared);
  int32_t i = 0;
  for (; count - i >= 8; i += 8, source += 32, destination += 24) {
    store_two_twelves(destination, _mm_shuffle_epi8(load16(source), order),
                      _mm_shuffle_epi8(load16(source + 16), order));
  }
  const int32_t layout = LEAD ? (IN_ORDER ? RGB8_IN_ORDER_SKIP_FIRST : RGB8_REVERSED_SKIP_FIRST)
                              : (IN_ORDER ? RGB8_IN_ORDER_SKIP_LAST : RGB8_REVERSED_SKIP_LAST);
  g_plain_kernels.rgb8[layout](count - i, destination, source);
}

// Four CMYK pixels (16 bytes) to 12 bytes of blue, green, red.
TARGET_SSSE3 inline __m128i mix_cmyk4(__m128i inks, __m128i keep, bool grey) {
  inks = _mm_and_si128(inks, keep);
  if (grey) {
    // Only one ink of each pixel is left: gather it into black.
    __m128i single = _mm_or_si128(inks, _mm_srli_epi32(inks, 16));
    single = _mm_or_si128(single, _mm_srli_epi32(single, 8));
    inks = _mm_slli_epi32(single, 24);
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i remaining = _mm_xor_si128(inks, _mm_set1_epi8(-1));  // 255 - ink
  const __m128i low = _mm_unpacklo_epi8(remaining, zero);
  const __m128i high = _mm_unpackhi_epi8(remaining, zero);
  const int black_lane = _MM_SHUFFLE(3, 3, 3, 3);
  const __m128i low_white = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, black_lane), black_lane);
  const __m128i high_white = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, black_lane), black_lane);
  const __m128i mixed = _mm_packus_epi16(divide_by_255(_mm_mullo_epi16(low, low_white)),
                                         divide_by_255(_mm_mullo_epi16(high, high_white)));
  // Red, green, blue come out where cyan, magenta and yellow were.
  return _mm_shuffle_epi8(mixed, fourth_bytes_dropped_reversed());
}

TARGET_SSSE3 void cmyk8_row(int32_t count, uint8_t* destination, const uint8_t* source,
                            const CmykView* view) {
  uint32_t keep_word;
  memcpy(&keep_word, view->keep, 4);
  const __m128i keep = _mm_set1_epi32(static_cast<int>(keep_word));
  int32_t i = 0;
  for (; count - i >= 8; i += 8, source += 32, destination += 24) {
    store_two_twelves(destination, mix_cmyk4(load16(source), keep, view->grey),
                      mix_cmyk4(load16(source + 16), keep, view->grey));
  }
  g_plain_kernels.cmyk8(count - i, destination, source, view);
}

// Byte p of the 48 bytes of sixteen pixels takes channel p mod 3 of pixel
// p div 3; these masks pick, for each 16-byte third, the bytes of one channel.
struct InterleaveMasks {
  __m128i channel[3][3];  // [third][channel]
};

TARGET_SSSE3 InterleaveMasks interleave_masks() {
  InterleaveMasks masks;
  for (int32_t third = 0; third < 3; ++third) {
    for (int32_t channel = 0; channel < 3; ++channel) {
      int8_t bytes[16];
      for (int32_t q = 0; q < 16; ++q) {
        const int32_t p = 16 * third + q;
        bytes[q] = static_cast<int8_t>(p % 3 == channel ? p / 3 : -1);
      }
      masks.channel[third][channel] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
  }
  return masks;
}

TARGET_SSSE3 void store_bgr16(uint8_t* destination, const InterleaveMasks& masks, __m128i blue,
                              __m128i green, __m128i red) {
  for (int32_t third = 0; third < 3; ++third) {
    const __m128i part = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(blue, masks.channel[third][0]),
                     _mm_shuffle_epi8(green, masks.channel[third][1])),
        _mm_shuffle_epi8(red, masks.channel[third][2]));
    store16(destination + 16 * third, part);
  }
}

// Every pixel is one of sixteen ink combinations: look their colours up,
// 32 pixels (16 bytes) at a time.
TARGET_SSSE3 void cmyk1_row(int32_t count, uint8_t* destination, const uint8_t* source,
                            const CmykView* view) {
  uint8_t colours[16 * 3];
  cmyk1_colour_table(colours, view);
  const __m128i blue_table = load16(colours);
  const __m128i green_table = load16(colours + 16);
  const __m128i red_table = load16(colours + 32);
  const InterleaveMasks masks = interleave_masks();
  const __m128i nibble = _mm_set1_epi8(15);
  int32_t i = 0;
  for (; count - i >= 32; i += 32, source += 16, destination += 96) {
    const __m128i bytes = load16(source);
    const __m128i first = _mm_and_si128(_mm_srli_epi16(bytes, CMYK1_FIRST_PIXEL_SHIFT), nibble);
    const __m128i second = _mm_and_si128(_mm_srli_epi16(bytes, CMYK1_SECOND_PIXEL_SHIFT), nibble);
    const __m128i halves[2] = {_mm_unpacklo_epi8(first, second), _mm_unpackhi_epi8(first, second)};
    for (int32_t h = 0; h < 2; ++h) {
      store_bgr16(destination + 48 * h, masks, _mm_shuffle_epi8(blue_table, halves[h]),
                  _mm_shuffle_epi8(green_table, halves[h]), _mm_shuffle_epi8(red_table, halves[h]));
    }
  }
  g_plain_kernels.cmyk1(count - i, destination, source, view);
}

// t x amount div 65535 for tints t in 16-bit lanes, `factor` holding the
// amount: with the product split into high and low 16-bit halves,
// t x amount = high x 65535 + high + low, and high + low stays below
// 2 x 65535, so the quotient is high, plus one when high + low reaches 65535.
TARGET_SSSE3 inline __m128i ink_of(__m128i tint, uint32_t amount, __m128i factor) {
  if (amount == 65535) return tint;
  const __m128i high = _mm_mulhi_epu16(tint, factor);
  const __m128i low = _mm_mullo_epi16(tint, factor);
  const __m128i carry = _mm_cmpeq_epi16(_mm_adds_epu16(high, low), _mm_set1_epi16(-1));
  return _mm_sub_epi16(high, carry);
}

// The tints of eight pixels as 16-bit words: words[p] holds, for each pixel,
// the tint of separation 2p in its low byte and of 2p + 1 in its high byte.
TARGET_SSSE3 inline void transpose_tint_words(const uint8_t* source, __m128i words[4]) {
  const __m128i r0 = load16(source);
  const __m128i r1 = load16(source + 16);
  const __m128i r2 = load16(source + 32);
  const __m128i r3 = load16(source + 48);
  const __m128i a0 = _mm_unpacklo_epi16(r0, r1);
  const __m128i a1 = _mm_unpackhi_epi16(r0, r1);
  const __m128i a2 = _mm_unpacklo_epi16(r2, r3);
  const __m128i a3 = _mm_unpackhi_epi16(r2, r3);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1);
  const __m128i b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3);
  const __m128i b3 = _mm_unpackhi_epi16(a2, a3);
  words[0] = _mm_unpacklo_epi64(b0, b2);
  words[1] = _mm_unpackhi_epi64(b0, b2);
  words[2] = _mm_unpacklo_epi64(b1, b3);
  words[3] = _mm_unpackhi_epi64(b1, b3);
}

// The process inks of a block of pixels, 16-bit lanes.
struct Inks {
  __m128i cyan, magenta, yellow, black;
};

TARGET_SSSE3 inline void add_ink(__m128i& ink, __m128i tint, uint32_t amount, __m128i factor) {
  if (amount) ink = _mm_add_epi16(ink, ink_of(tint, amount, factor));
}

// 255 less the ink, the ink limited to 255.
TARGET_SSSE3 inline __m128i remaining(__m128i ink, __m128i limit) {
  return _mm_sub_epi16(limit, _mm_min_epi16(ink, limit));
}

// Adds what one separation's tints give to each ink.
TARGET_SSSE3 inline void add_separation(Inks& inks, __m128i tint, const uint32_t amount[4],
                                 const __m128i factors[4]) {
  add_ink(inks.cyan, tint, amount[0], factors[0]);
  add_ink(inks.magenta, tint, amount[1], factors[1]);
  add_ink(inks.yellow, tint, amount[2], factors[2]);
  add_ink(inks.black, tint, amount[3], factors[3]);
}

TARGET_SSSE3 void separation_row(int32_t count, uint8_t* destination, const uint8_t* source,
                                const SeparationView* view) {
  SeparationAmounts amounts;
  separation_amounts(&amounts, view);
  __m128i factors[SEPARATION_COUNT][4];
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    for (int32_t colour = 0; colour < 4; ++colour) {
      factors[j][colour] = _mm_set1_epi16(static_cast<short>(amounts.amount[j][colour]));
    }
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i limit = _mm_set1_epi16(255);
  int32_t i = 0;
  for (; count - i >= 8; i += 8, source += 64, destination += 24) {
    __m128i words[4];
    transpose_tint_words(source, words);
    // Written out separation by separation, so that every tint and ink stays
    // in a register.
    Inks inks = {zero, zero, zero, zero};
    const uint32_t (*amount)[4] = amounts.amount;
    add_separation(inks, _mm_and_si128(words[0], limit), amount[0], factors[0]);
    add_separation(inks, _mm_srli_epi16(words[0], 8), amount[1], factors[1]);
    add_separation(inks, _mm_and_si128(words[1], limit), amount[2], factors[2]);
    add_separation(inks, _mm_srli_epi16(words[1], 8), amount[3], factors[3]);
    add_separation(inks, _mm_and_si128(words[2], limit), amount[4], factors[4]);
    add_separation(inks, _mm_srli_epi16(words[2], 8), amount[5], factors[5]);
    add_separation(inks, _mm_and_si128(words[3], limit), amount[6], factors[6]);
    add_separation(inks, _mm_srli_epi16(words[3], 8), amount[7], factors[7]);
    const __m128i white = remaining(inks.black, limit);
    store_bgr8(destination, divide_by_255(_mm_mullo_epi16(remaining(inks.yellow, limit), white)),
                divide_by_255(_mm_mullo_epi16(remaining(inks.magenta, limit), white)),
                divide_by_255(_mm_mullo_epi16(remaining(inks.cyan, limit), white)));
  }
  g_plain_kernels.separation(count - i, destination, source, view);
}

}  // namespace

const ConvertKernels g_ssse3_kernels = {
    {expand_rgb16_row<false, false>, expand_rgb16_row<true, false>,
     expand_rgb16_row<false, true>, expand_rgb16_row<true, true>},
    {reverse_rgb8_row, copy_rgb8_row, pack_rgb8x4_row<1, false>, pack_rgb8x4_row<1, true>,
     pack_rgb8x4_row<0, false>, pack_rgb8x4_row<0, true>},
    cmyk8_row,
    cmyk1_row,
    separation_row,
};
