// Tally functions that use SSSE3.
#include "render/convert_simd.h"
#include "render/ink_coverage_kernels.h"

#define SIMD_TARGET TARGET_SSSE3
#include "render/ink_coverage_simd.h"

const InkTallyKernels g_ssse3_ink_tallies = width_generic_ink_tallies<Vec128>();
