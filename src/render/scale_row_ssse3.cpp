// A reduction's row functions with SSSE3: four pixels at a time brought into
// blue, green, red order by one shuffle and widened to 16 bits, then added,
// or multiplied into 32-bit products from their low and high halves; the
// plain loops finish each row.
#include "render/convert_simd.h"
#include "render/scale_kernels.h"

namespace {

TARGET_SSSE3 inline void add32_to(uint32_t* sums, __m128i values) {
  __m128i* place = reinterpret_cast<__m128i*>(sums);
  _mm_storeu_si128(place, _mm_add_epi32(_mm_loadu_si128(place), values));
}

TARGET_SSSE3 inline void add16_to(uint16_t* sums, __m128i values) {
  __m128i* place = reinterpret_cast<__m128i*>(sums);
  _mm_storeu_si128(place, _mm_add_epi16(_mm_loadu_si128(place), values));
}

template <int32_t SOURCE>
struct AddRow {
  TARGET_SSSE3 static void split(const uint8_t* pixels, int32_t count, const uint32_t weights[2],
                                 uint32_t* const sums[2]) {
    const __m128i order = bgrx32_order<SOURCE>();
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors[2] = {_mm_set1_epi16(static_cast<int16_t>(weights[0])),
                                _mm_set1_epi16(static_cast<int16_t>(weights[1]))};
    int32_t i = 0;
    for (; count - i >= 4 + scale_spare_pixels(SOURCE);
         i += 4, pixels += 4 * scale_pixel_bytes(SOURCE)) {
      const __m128i bgrx = _mm_shuffle_epi8(load16(pixels), order);
      const __m128i words[2] = {_mm_unpacklo_epi8(bgrx, zero), _mm_unpackhi_epi8(bgrx, zero)};
      for (int32_t slot = 0; slot < 2; ++slot) {
        uint32_t* const place = sums[slot] + i * SCALE_SUM_LANES;
        for (int32_t half = 0; half < 2; ++half) {
          const __m128i low = _mm_mullo_epi16(words[half], factors[slot]);
          const __m128i high = _mm_mulhi_epu16(words[half], factors[slot]);
          add32_to(place + 8 * half, _mm_unpacklo_epi16(low, high));
          add32_to(place + 8 * half + 4, _mm_unpackhi_epi16(low, high));
        }
      }
    }
    uint32_t* const rest[2] = {sums[0] + i * SCALE_SUM_LANES, sums[1] + i * SCALE_SUM_LANES};
    g_plain_scale_kernels.add_split[SOURCE](pixels, count - i, weights, rest);
  }

  TARGET_SSSE3 static void whole(const uint8_t* pixels, int32_t count, uint16_t* sums) {
    const __m128i order = bgrx32_order<SOURCE>();
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; count - i >= 4 + scale_spare_pixels(SOURCE);
         i += 4, pixels += 4 * scale_pixel_bytes(SOURCE), sums += 4 * SCALE_SUM_LANES) {
      const __m128i bgrx = _mm_shuffle_epi8(load16(pixels), order);
      add16_to(sums, _mm_unpacklo_epi8(bgrx, zero));
      add16_to(sums + 8, _mm_unpackhi_epi8(bgrx, zero));
    }
    g_plain_scale_kernels.add_whole[SOURCE](pixels, count - i, sums);
  }
};

}  // namespace

const ScaleKernels g_ssse3_scale_kernels = scale_kernels_of<AddRow>();
