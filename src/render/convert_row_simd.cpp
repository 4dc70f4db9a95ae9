/*
 * Defines the SSSE3 and AVX2 kernel tables with null entries throughout.
 */
#include "render/convert_kernels.h"

const ConvertKernels g_ssse3_kernels = {};
const ConvertKernels g_avx2_kernels = {};
