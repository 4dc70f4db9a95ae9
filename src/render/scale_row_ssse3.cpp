// A reduction's row functions with SSSE3: those of scale_row_simd.h, four
// pixels a block; the plain loops finish each row.
#include "render/convert_simd.h"
#include "render/scale_kernels.h"

#define SIMD_TARGET TARGET_SSSE3
#include "render/scale_row_simd.h"

const ScaleKernels g_ssse3_scale_kernels = scale_kernels_of<SumRowsOf<Vec128>::Layout>();
