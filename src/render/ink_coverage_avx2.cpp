// Tally functions that use AVX2: those of SSSE3 at twice the width.
#include "render/convert_simd.h"
#include "render/ink_coverage_kernels.h"

#define SIMD_TARGET TARGET_AVX2
#include "render/ink_coverage_simd.h"

const InkTallyKernels g_avx2_ink_tallies = width_generic_ink_tallies<Vec256>();
