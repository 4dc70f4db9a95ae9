// Row functions that use AVX2: the width-generic ones of convert_row_simd.h
// at twice the SSSE3 width, each 128-bit lane working on its own pixels; the
// SSSE3 functions finish each row's tail. Where this table has no entry the
// SSSE3 function serves.
#include "render/convert_kernels.h"
#include "render/convert_simd.h"

#define SIMD_TARGET TARGET_AVX2
#include "render/convert_row_simd.h"
#include "render/highlight_row_simd.h"

namespace {

constexpr ConvertKernels avx2_kernels() {
  ConvertKernels kernels = {};
  put_width_generic_conversions<Vec256>(&kernels);
  put_width_generic_highlights<Vec256>(&kernels);
  return kernels;
}

}  // namespace

const ConvertKernels g_avx2_kernels = avx2_kernels();
