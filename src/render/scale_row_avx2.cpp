// A reduction's row functions with AVX2: those of scale_row_simd.h at twice
// the SSSE3 width, eight pixels a block, four a 128-bit lane; the plain
// loops finish each row.
#include "render/convert_simd.h"
#include "render/scale_kernels.h"

#define SIMD_TARGET TARGET_AVX2
#include "render/scale_row_simd.h"

const ScaleKernels g_avx2_scale_kernels = scale_kernels_of<SumRowsOf<Vec256>::Layout>();
