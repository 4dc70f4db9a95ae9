// SSSE3 pieces shared by the row functions that use processor extensions.
// Each carries its own target attribute, so the rest of the program runs on
// any x86-64 processor; they are inlined into functions of the same or a
// wider target only.
#pragma once

#include <immintrin.h>

#include <cstdint>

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

// The divisor 255 of the subtractive rule, as a multiplier: for every x
// below 65536, x div 255 = (x * 0x8081) >> 23.
constexpr short DIVIDE_BY_255_FACTOR = static_cast<short>(0x8081);
constexpr int32_t DIVIDE_BY_255_SHIFT = 7;  // after taking the high 16 bits
