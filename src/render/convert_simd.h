// Pieces shared by the row functions that use processor extensions, and the
// vector traits that let one row function serve both widths. Each function
// carries its own target attribute, so the rest of the program runs on any
// x86-64 processor; they are inlined into functions of the same or a wider
// target only.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "render/convert_kernels.h"

#define TARGET_SSSE3 __attribute__((target("ssse3")))
#define TARGET_AVX2 __attribute__((target("avx2")))

TARGET_SSSE3 inline __m128i load16(const uint8_t* source) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
}

TARGET_SSSE3 inline void store16(uint8_t* destination, __m128i value) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), value);
}

// Writes the first 12 bytes of `first` and then of `second`: 24 bytes.
TARGET_SSSE3 inline void store_two_twelves(uint8_t* destination, __m128i first, __m128i second) {
  store16(destination, _mm_or_si128(first, _mm_slli_si128(second, 12)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + 16), _mm_srli_si128(second, 4));
}

// Writes the first 12 bytes of `first` and then of `second` with two
// overlapping 16-byte stores: 28 bytes, of which the last 4 are cleared bytes
// that the next block overwrites. Only for blocks with 4 more bytes of row
// after them.
TARGET_SSSE3 inline void store_two_twelves_overlapping(uint8_t* destination, __m128i first,
                                                       __m128i second) {
  store16(destination, first);
  store16(destination + 12, second);
}

// Picks bytes 0-2, 4-6, 8-10 and 12-14 of four 32-bit pixels: 12 bytes.
TARGET_SSSE3 inline __m128i fourth_bytes_dropped() {
  return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

// Picks bytes 2, 1, 0, 6, 5, 4, ... : the first three of each four reversed.
TARGET_SSSE3 inline __m128i fourth_bytes_dropped_reversed() {
  return _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
}

// The same as 32-bit pixels, the fourth byte cleared.
TARGET_SSSE3 inline __m128i first_three_reversed() {
  return _mm_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
}

// The shuffle that makes PIXELS pixels of an RGB-bytes layout into as many
// pixels of DESTINATION_BYTES (3 or 4) bytes each, blue, green and red
// first; every other byte is cleared. Made at compile time, so that a row
// function loads it as a constant.
struct ShuffleOrder {
  int8_t bytes[16];
};

template <int32_t SOURCE, int32_t PIXELS, int32_t DESTINATION_BYTES>
constexpr ShuffleOrder bgr_order_bytes() {
  constexpr LayoutInfo layout = layout_info(SOURCE);
  ShuffleOrder order = {};
  for (int8_t& byte : order.bytes) byte = -1;
  for (int32_t pixel = 0; pixel < PIXELS; ++pixel) {
    int8_t* to = order.bytes + DESTINATION_BYTES * pixel;
    const int32_t from = layout.bytes * pixel;
    to[0] = static_cast<int8_t>(from + layout.rgb.blue);
    to[1] = static_cast<int8_t>(from + layout.rgb.green);
    to[2] = static_cast<int8_t>(from + layout.rgb.red);
  }
  return order;
}

template <int32_t SOURCE, int32_t PIXELS, int32_t DESTINATION_BYTES>
TARGET_SSSE3 inline __m128i bgr_order() {
  static constexpr ShuffleOrder ORDER = bgr_order_bytes<SOURCE, PIXELS, DESTINATION_BYTES>();
  return load16(reinterpret_cast<const uint8_t*>(ORDER.bytes));
}

// The shuffle that makes four BGRX pixels of four pixels of an RGB-bytes
// layout (the fourth byte cleared); the converters and the scaler use it.
template <int32_t SOURCE>
TARGET_SSSE3 inline __m128i bgrx32_order() {
  return bgr_order<SOURCE, 4, 4>();
}

// The pixels of row that a block of four pixels of an RGB-bytes layout
// needs after it: four three-byte pixels are loaded as 16 bytes for 12.
constexpr int32_t rgb_block_spare_pixels(int32_t layout) {
  return layout_info(layout).bytes == 3 ? 2 : 0;
}

// The divisor 255 of the subtractive rule, as a multiplier: for every x
// below 65536, x div 255 = (x * 0x8081) >> 23.
constexpr short DIVIDE_BY_255_FACTOR = static_cast<short>(0x8081);
constexpr int32_t DIVIDE_BY_255_SHIFT = 7;  // after taking the high 16 bits

// The 16 BGRX entries of a table as four 16-byte tables of one byte each:
// planes[k] holds byte k of entries 0 to 15, ready for a byte shuffle.
TARGET_SSSE3 inline void nibble_planes(const uint32_t* colours, __m128i planes[4]) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(colours);
  // Each group of four entries as its four bytes k, k = 0 to 3.
  const __m128i by_byte = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m128i g0 = _mm_shuffle_epi8(load16(bytes), by_byte);
  const __m128i g1 = _mm_shuffle_epi8(load16(bytes + 16), by_byte);
  const __m128i g2 = _mm_shuffle_epi8(load16(bytes + 32), by_byte);
  const __m128i g3 = _mm_shuffle_epi8(load16(bytes + 48), by_byte);
  const __m128i low01 = _mm_unpacklo_epi32(g0, g1);
  const __m128i low23 = _mm_unpacklo_epi32(g2, g3);
  const __m128i high01 = _mm_unpackhi_epi32(g0, g1);
  const __m128i high23 = _mm_unpackhi_epi32(g2, g3);
  planes[0] = _mm_unpacklo_epi64(low01, low23);
  planes[1] = _mm_unpackhi_epi64(low01, low23);
  planes[2] = _mm_unpacklo_epi64(high01, high23);
  planes[3] = _mm_unpackhi_epi64(high01, high23);
}

// The four-bit values of 16 bytes, two a byte, in pixel order: 32 values in
// `first` (pixels 0-15) and `second` (16-31).
TARGET_SSSE3 inline void nibbles_in_pixel_order(__m128i bytes, __m128i* first, __m128i* second) {
  const __m128i nibble = _mm_set1_epi8(15);
  const __m128i even = _mm_and_si128(_mm_srli_epi16(bytes, packed_pixel_shift(4, 0)), nibble);
  const __m128i odd = _mm_and_si128(_mm_srli_epi16(bytes, packed_pixel_shift(4, 1)), nibble);
  *first = _mm_unpacklo_epi8(even, odd);
  *second = _mm_unpackhi_epi8(even, odd);
}

// Vector traits: the operations the width-generic row functions of
// convert_row_simd.h use, on 128-bit registers (SSSE3) and 256-bit ones
// (AVX2). AVX2's shuffles and unpacks keep to each 128-bit lane, so a lane
// holds its own run of pixels; the loads and stores below put the runs in
// row order, and that is where the two widths differ.
struct Vec128 {
  typedef __m128i Vec;
  static constexpr int32_t BYTES = 16;
  // Rows the blocks leave are finished by the plain loops.
  static constexpr const ConvertKernels* TAIL_KERNELS = &g_plain_kernels;
  // 24-bit stores write exactly their pixels.
  static constexpr int32_t BGR24_SPARE_PIXELS = 0;

  TARGET_SSSE3 static Vec load(const uint8_t* source) { return load16(source); }
  TARGET_SSSE3 static void store(uint8_t* destination, Vec value) { store16(destination, value); }
  TARGET_SSSE3 static Vec each_lane(__m128i value) { return value; }
  TARGET_SSSE3 static Vec zero() { return _mm_setzero_si128(); }
  TARGET_SSSE3 static Vec splat8(int8_t value) { return _mm_set1_epi8(value); }
  TARGET_SSSE3 static Vec splat16(int16_t value) { return _mm_set1_epi16(value); }
  TARGET_SSSE3 static Vec splat32(int32_t value) { return _mm_set1_epi32(value); }
  TARGET_SSSE3 static Vec add8(Vec a, Vec b) { return _mm_add_epi8(a, b); }
  TARGET_SSSE3 static Vec add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
  TARGET_SSSE3 static Vec add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
  TARGET_SSSE3 static Vec add64(Vec a, Vec b) { return _mm_add_epi64(a, b); }
  TARGET_SSSE3 static Vec sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
  TARGET_SSSE3 static Vec sub32(Vec a, Vec b) { return _mm_sub_epi32(a, b); }
  // The sums of adjacent words, those of `a` then those of `b`.
  TARGET_SSSE3 static Vec add_pairs16(Vec a, Vec b) { return _mm_hadd_epi16(a, b); }
  // a - b, or 0 where b is larger.
  TARGET_SSSE3 static Vec subs_u16(Vec a, Vec b) { return _mm_subs_epu16(a, b); }
  TARGET_SSSE3 static Vec shl16(Vec a, int bits) { return _mm_slli_epi16(a, bits); }
  TARGET_SSSE3 static Vec shr16(Vec a, int bits) { return _mm_srli_epi16(a, bits); }
  TARGET_SSSE3 static Vec shl32(Vec a, int bits) { return _mm_slli_epi32(a, bits); }
  TARGET_SSSE3 static Vec shr32(Vec a, int bits) { return _mm_srli_epi32(a, bits); }
  TARGET_SSSE3 static Vec mulhi_u16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
  TARGET_SSSE3 static Vec mullo16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
  TARGET_SSSE3 static Vec min16(Vec a, Vec b) { return _mm_min_epi16(a, b); }
  TARGET_SSSE3 static Vec max16(Vec a, Vec b) { return _mm_max_epi16(a, b); }
  TARGET_SSSE3 static Vec max_u8(Vec a, Vec b) { return _mm_max_epu8(a, b); }
  TARGET_SSSE3 static Vec greater16(Vec a, Vec b) { return _mm_cmpgt_epi16(a, b); }
  TARGET_SSSE3 static Vec equal32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
  TARGET_SSSE3 static Vec unpack_low8(Vec a, Vec b) { return _mm_unpacklo_epi8(a, b); }
  TARGET_SSSE3 static Vec unpack_high8(Vec a, Vec b) { return _mm_unpackhi_epi8(a, b); }
  TARGET_SSSE3 static Vec unpack_low16(Vec a, Vec b) { return _mm_unpacklo_epi16(a, b); }
  TARGET_SSSE3 static Vec unpack_high16(Vec a, Vec b) { return _mm_unpackhi_epi16(a, b); }
  TARGET_SSSE3 static Vec unpack_low64(Vec a, Vec b) { return _mm_unpacklo_epi64(a, b); }
  TARGET_SSSE3 static Vec unpack_high64(Vec a, Vec b) { return _mm_unpackhi_epi64(a, b); }
  TARGET_SSSE3 static Vec pack_u8(Vec a, Vec b) { return _mm_packus_epi16(a, b); }
  TARGET_SSSE3 static Vec shuffle8(Vec a, Vec order) { return _mm_shuffle_epi8(a, order); }
  TARGET_SSSE3 static Vec splat64(uint64_t value) {
    return _mm_set1_epi64x(static_cast<long long>(value));
  }
  // Unsigned bytes of `a` times signed bytes of `b`, each pair added: words.
  TARGET_SSSE3 static Vec multiply_add8(Vec a, Vec b) { return _mm_maddubs_epi16(a, b); }
  // Words of `a` times words of `b`, each pair added: 32-bit values.
  TARGET_SSSE3 static Vec multiply_add16(Vec a, Vec b) { return _mm_madd_epi16(a, b); }
  TARGET_SSSE3 static Vec greater32(Vec a, Vec b) { return _mm_cmpgt_epi32(a, b); }
  // The sum of each eight bytes, in the low word of their 64-bit lane.
  TARGET_SSSE3 static Vec sum_by_eight(Vec a) { return _mm_sad_epu8(a, _mm_setzero_si128()); }

  // Four three-byte pixels from 16 bytes: 4 bytes of row must follow them.
  TARGET_SSSE3 static Vec load_rgb24_lanes(const uint8_t* source) { return load16(source); }
  // The four-bit values of 8 bytes: 16 pixels.
  TARGET_SSSE3 static Vec load_nibbles(const uint8_t* source) {
    __m128i first, second;
    nibbles_in_pixel_order(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source)), &first,
                           &second);
    return first;
  }
  // `low` and `high`, the unpacked halves of one register of pixels.
  TARGET_SSSE3 static void store_unpacked(uint8_t* destination, Vec low, Vec high) {
    store16(destination, low);
    store16(destination + 16, high);
  }
  // The same for 24-bit pixels, 12 bytes of each.
  TARGET_SSSE3 static void store_bgr24_unpacked(uint8_t* destination, Vec low, Vec high) {
    store_two_twelves(destination, low, high);
  }
  // The first 12 bytes of `first`, then of `second`.
  TARGET_SSSE3 static void store_bgr24_in_order(uint8_t* destination, Vec first, Vec second) {
    store_two_twelves(destination, first, second);
  }
  // Four registers that unpacking made of one register of 16 pixels.
  TARGET_SSSE3 static void store_unpacked_quads(uint8_t* destination, Vec p0, Vec p1, Vec p2,
                                                Vec p3) {
    store16(destination, p0);
    store16(destination + 16, p1);
    store16(destination + 32, p2);
    store16(destination + 48, p3);
  }
  // Pixels unpacked from the words of transpose_tint_words are in order.
  TARGET_SSSE3 static Vec tint_pixels_in_order(Vec pixels) { return pixels; }
  // The 64-bit lanes' sums of sum_by_eight of two registers of pixels, below
  // 2^15, as 32-bit values in pixel order.
  TARGET_SSSE3 static Vec pack_sums_in_order(Vec first, Vec second) {
    return _mm_packs_epi32(first, second);
  }
};

struct Vec256 {
  typedef __m256i Vec;
  static constexpr int32_t BYTES = 32;
  // Rows the blocks leave are finished by the SSSE3 functions.
  static constexpr const ConvertKernels* TAIL_KERNELS = &g_ssse3_kernels;
  // 24-bit stores write 4 bytes past their pixels (cleared, and overwritten
  // by the next block), which saves a blend per store.
  static constexpr int32_t BGR24_SPARE_PIXELS = 2;

  TARGET_AVX2 static Vec load(const uint8_t* source) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  }
  TARGET_AVX2 static void store(uint8_t* destination, Vec value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination), value);
  }
  TARGET_AVX2 static Vec each_lane(__m128i value) { return _mm256_broadcastsi128_si256(value); }
  TARGET_AVX2 static Vec zero() { return _mm256_setzero_si256(); }
  TARGET_AVX2 static Vec splat8(int8_t value) { return _mm256_set1_epi8(value); }
  TARGET_AVX2 static Vec splat16(int16_t value) { return _mm256_set1_epi16(value); }
  TARGET_AVX2 static Vec splat32(int32_t value) { return _mm256_set1_epi32(value); }
  TARGET_AVX2 static Vec add8(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
  TARGET_AVX2 static Vec add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
  TARGET_AVX2 static Vec add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
  TARGET_AVX2 static Vec add64(Vec a, Vec b) { return _mm256_add_epi64(a, b); }
  TARGET_AVX2 static Vec sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
  TARGET_AVX2 static Vec sub32(Vec a, Vec b) { return _mm256_sub_epi32(a, b); }
  // Within each 128-bit lane, as for the 128-bit registers.
  TARGET_AVX2 static Vec add_pairs16(Vec a, Vec b) { return _mm256_hadd_epi16(a, b); }
  TARGET_AVX2 static Vec subs_u16(Vec a, Vec b) { return _mm256_subs_epu16(a, b); }
  TARGET_AVX2 static Vec shl16(Vec a, int bits) { return _mm256_slli_epi16(a, bits); }
  TARGET_AVX2 static Vec shr16(Vec a, int bits) { return _mm256_srli_epi16(a, bits); }
  TARGET_AVX2 static Vec shl32(Vec a, int bits) { return _mm256_slli_epi32(a, bits); }
  TARGET_AVX2 static Vec shr32(Vec a, int bits) { return _mm256_srli_epi32(a, bits); }
  TARGET_AVX2 static Vec mulhi_u16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
  TARGET_AVX2 static Vec mullo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
  TARGET_AVX2 static Vec min16(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
  TARGET_AVX2 static Vec max16(Vec a, Vec b) { return _mm256_max_epi16(a, b); }
  TARGET_AVX2 static Vec max_u8(Vec a, Vec b) { return _mm256_max_epu8(a, b); }
  TARGET_AVX2 static Vec greater16(Vec a, Vec b) { return _mm256_cmpgt_epi16(a, b); }
  TARGET_AVX2 static Vec equal32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
  TARGET_AVX2 static Vec unpack_low8(Vec a, Vec b) { return _mm256_unpacklo_epi8(a, b); }
  TARGET_AVX2 static Vec unpack_high8(Vec a, Vec b) { return _mm256_unpackhi_epi8(a, b); }
  TARGET_AVX2 static Vec unpack_low16(Vec a, Vec b) { return _mm256_unpacklo_epi16(a, b); }
  TARGET_AVX2 static Vec unpack_high16(Vec a, Vec b) { return _mm256_unpackhi_epi16(a, b); }
  TARGET_AVX2 static Vec unpack_low64(Vec a, Vec b) { return _mm256_unpacklo_epi64(a, b); }
  TARGET_AVX2 static Vec unpack_high64(Vec a, Vec b) { return _mm256_unpackhi_epi64(a, b); }
  TARGET_AVX2 static Vec pack_u8(Vec a, Vec b) { return _mm256_packus_epi16(a, b); }
  TARGET_AVX2 static Vec shuffle8(Vec a, Vec order) { return _mm256_shuffle_epi8(a, order); }
  TARGET_AVX2 static Vec splat64(uint64_t value) {
    return _mm256_set1_epi64x(static_cast<long long>(value));
  }
  TARGET_AVX2 static Vec multiply_add8(Vec a, Vec b) { return _mm256_maddubs_epi16(a, b); }
  TARGET_AVX2 static Vec multiply_add16(Vec a, Vec b) { return _mm256_madd_epi16(a, b); }
  TARGET_AVX2 static Vec greater32(Vec a, Vec b) { return _mm256_cmpgt_epi32(a, b); }
  TARGET_AVX2 static Vec sum_by_eight(Vec a) { return _mm256_sad_epu8(a, _mm256_setzero_si256()); }

  TARGET_AVX2 static Vec from_lanes(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  TARGET_AVX2 static __m128i low_lane(Vec value) { return _mm256_castsi256_si128(value); }
  TARGET_AVX2 static __m128i high_lane(Vec value) { return _mm256_extracti128_si256(value, 1); }
  // The low lanes of `low` and `high` as one register; then their high lanes.
  TARGET_AVX2 static Vec low_lanes(Vec low, Vec high) {
    return _mm256_permute2x128_si256(low, high, 0x20);
  }
  TARGET_AVX2 static Vec high_lanes(Vec low, Vec high) {
    return _mm256_permute2x128_si256(low, high, 0x31);
  }

  // Eight three-byte pixels, four a lane: 4 bytes of row must follow them.
  TARGET_AVX2 static Vec load_rgb24_lanes(const uint8_t* source) {
    return from_lanes(load16(source), load16(source + 12));
  }
  // The four-bit values of 16 bytes: 32 pixels, 16 a lane.
  TARGET_AVX2 static Vec load_nibbles(const uint8_t* source) {
    __m128i first, second;
    nibbles_in_pixel_order(load16(source), &first, &second);
    return from_lanes(first, second);
  }
  // Unpacking a register of pixels leaves the first quarter of them in the
  // low lane of `low`, the second in the low lane of `high`, then the high lanes.
  TARGET_AVX2 static void store_unpacked(uint8_t* destination, Vec low, Vec high) {
    store(destination, low_lanes(low, high));
    store(destination + 32, high_lanes(low, high));
  }
  TARGET_AVX2 static void store_bgr24_unpacked(uint8_t* destination, Vec low, Vec high) {
    store_two_twelves_overlapping(destination, low_lane(low), low_lane(high));
    store_two_twelves_overlapping(destination + 24, high_lane(low), high_lane(high));
  }
  TARGET_AVX2 static void store_bgr24_in_order(uint8_t* destination, Vec first, Vec second) {
    store_two_twelves_overlapping(destination, low_lane(first), high_lane(first));
    store_two_twelves_overlapping(destination + 24, low_lane(second), high_lane(second));
  }
  TARGET_AVX2 static void store_unpacked_quads(uint8_t* destination, Vec p0, Vec p1, Vec p2,
                                               Vec p3) {
    store(destination, low_lanes(p0, p1));
    store(destination + 32, low_lanes(p2, p3));
    store(destination + 64, high_lanes(p0, p1));
    store(destination + 96, high_lanes(p2, p3));
  }
  // transpose_tint_words reads two pixels a lane from each load, so its words
  // come in the pixel order 0, 1, 4, 5, 8, 9, 12, 13 | 2, 3, 6, 7, ..., and
  // unpacking them gives the 32-bit pixels 0, 1, 4, 5 | 2, 3, 6, 7 (then
  // 8 to 15 likewise): one move a register puts them in order.
  TARGET_AVX2 static Vec tint_pixels_in_order(Vec pixels) {
    return _mm256_permutevar8x32_epi32(pixels, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
  }
  // Packing keeps to each lane, so the sums of pixels 0-3 and 4-7 come in the
  // order 0, 1, 4, 5 | 2, 3, 6, 7, as the tint pixels do.
  TARGET_AVX2 static Vec pack_sums_in_order(Vec first, Vec second) {
    return tint_pixels_in_order(_mm256_packs_epi32(first, second));
  }
};
