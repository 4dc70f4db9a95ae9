// A reduction's row functions with AVX2: four pixels at a time brought into
// blue, green, red order by one shuffle, then widened to 16 bits and added,
// or two pixels a register widened to 32 bits and multiplied; the plain
// loops finish each row.
#include "render/convert_simd.h"
#include "render/scale_kernels.h"

namespace {

TARGET_AVX2 inline void add32_to(uint32_t* sums, __m256i values) {
  __m256i* place = reinterpret_cast<__m256i*>(sums);
  _mm256_storeu_si256(place, _mm256_add_epi32(_mm256_loadu_si256(place), values));
}

TARGET_AVX2 inline void add16_to(uint16_t* sums, __m256i values) {
  __m256i* place = reinterpret_cast<__m256i*>(sums);
  _mm256_storeu_si256(place, _mm256_add_epi16(_mm256_loadu_si256(place), values));
}

template <int32_t SOURCE>
struct AddRow {
  TARGET_AVX2 static void split(const uint8_t* pixels, int32_t count, const uint32_t weights[2],
                                uint32_t* const sums[2]) {
    const __m128i order = bgrx32_order<SOURCE>();
    const __m256i factors[2] = {_mm256_set1_epi32(static_cast<int32_t>(weights[0])),
                                _mm256_set1_epi32(static_cast<int32_t>(weights[1]))};
    int32_t i = 0;
    for (; count - i >= 4 + scale_spare_pixels(SOURCE);
         i += 4, pixels += 4 * scale_pixel_bytes(SOURCE)) {
      const __m128i bgrx = _mm_shuffle_epi8(load16(pixels), order);
      const __m256i values[2] = {_mm256_cvtepu8_epi32(bgrx),
                                 _mm256_cvtepu8_epi32(_mm_srli_si128(bgrx, 8))};
      for (int32_t slot = 0; slot < 2; ++slot) {
        uint32_t* const place = sums[slot] + i * SCALE_SUM_LANES;
        add32_to(place, _mm256_mullo_epi32(values[0], factors[slot]));
        add32_to(place + 8, _mm256_mullo_epi32(values[1], factors[slot]));
      }
    }
    uint32_t* const rest[2] = {sums[0] + i * SCALE_SUM_LANES, sums[1] + i * SCALE_SUM_LANES};
    g_plain_scale_kernels.add_split[SOURCE](pixels, count - i, weights, rest);
  }

  TARGET_AVX2 static void whole(const uint8_t* pixels, int32_t count, uint16_t* sums) {
    const __m128i order = bgrx32_order<SOURCE>();
    int32_t i = 0;
    for (; count - i >= 4 + scale_spare_pixels(SOURCE);
         i += 4, pixels += 4 * scale_pixel_bytes(SOURCE), sums += 4 * SCALE_SUM_LANES) {
      add16_to(sums, _mm256_cvtepu8_epi16(_mm_shuffle_epi8(load16(pixels), order)));
    }
    g_plain_scale_kernels.add_whole[SOURCE](pixels, count - i, sums);
  }
};

}  // namespace

const ScaleKernels g_avx2_scale_kernels = scale_kernels_of<AddRow>();
