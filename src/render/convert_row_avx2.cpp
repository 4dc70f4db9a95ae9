// Row functions that use AVX2: the width-generic ones of convert_row_simd.h
// at twice the SSSE3 width, each 128-bit lane working on its own pixels, and
// the 24-bit rows of four-byte RGB pixels; the SSSE3 functions finish each
// row's tail. Where this table has no entry the SSSE3 function serves.
#include "render/convert_kernels.h"
#include "render/convert_simd.h"

#define SIMD_TARGET TARGET_AVX2
#include "render/convert_row_simd.h"
#include "render/highlight_row_simd.h"

namespace {

// Four-byte RGB pixels, eight at a time, the extra byte dropped: each lane's
// twelve bytes are moved together and stored with eight cleared bytes after
// them, which the next block overwrites, so a block needs three pixels of
// row after it. One store a block, where two 128-bit lanes stored apart
// take two.
template <int32_t SOURCE>
TARGET_AVX2 void rgb32_to_bgr24_row(int32_t count, uint8_t* destination,
                                    const uint8_t* source_row, int32_t x, const RowView* view) {
  constexpr int32_t block = 8;
  constexpr int32_t spare = 3;
  const __m256i order = _mm256_broadcastsi128_si256(bgr_order<SOURCE, 4, 3>());
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  const uint8_t* source = pixel_at(source_row, x, 4);
  int32_t i = 0;
  for (; count - i >= block + spare; i += block, source += 4 * block, destination += 3 * block) {
    const __m256i pixels = _mm256_shuffle_epi8(Vec256::load(source), order);
    Vec256::store(destination, _mm256_permutevar8x32_epi32(pixels, together));
  }
  convert_narrower<Vec256, ROW_BGR24>(SOURCE, count - i, destination, source_row, x + i, view);
}

// This level's 24-bit functions of each layout, beside the width-generic ones.
struct Avx2ToBgr24 {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    if constexpr (layout.holds == PIXEL_RGB_BYTES && layout.bytes == 4) {
      return rgb32_to_bgr24_row<SOURCE>;
    }
    return nullptr;
  }
};

constexpr ConvertKernels avx2_kernels() {
  ConvertKernels kernels = {};
  put_width_generic_conversions<Vec256>(&kernels);
  put_width_generic_highlights<Vec256>(&kernels);
  put_by_layout<Avx2ToBgr24>(kernels.to_bgr24);
  return kernels;
}

}  // namespace

const ConvertKernels g_avx2_kernels = avx2_kernels();
