// Row functions that use AVX2: the width-generic ones of convert_row_simd.h
// at twice the SSSE3 width, each 128-bit lane working on its own pixels; the
// SSSE3 functions finish each row's tail. Where this table has no entry the
// SSSE3 function serves.
#include "render/convert_kernels.h"
#include "render/convert_simd.h"

#define SIMD_TARGET TARGET_AVX2
#include "render/convert_row_simd.h"

const ConvertKernels g_avx2_kernels = {
    {
        rgb16_row_to<Vec256, ROW_BGR24, FROM_XRGB16_HIGH_FIRST>,
        rgb16_row_to<Vec256, ROW_BGR24, FROM_XRGB16_LOW_FIRST>,
        rgb16_row_to<Vec256, ROW_BGR24, FROM_RGB16_HIGH_FIRST>,
        rgb16_row_to<Vec256, ROW_BGR24, FROM_RGB16_LOW_FIRST>,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        cmyk32_row_to<Vec256, ROW_BGR24>,
        nullptr,
        separations64_row_to<Vec256, ROW_BGR24>,
        nullptr,
        nullptr,
        nullptr,
    },
    {
        rgb16_row_to<Vec256, ROW_BGRX32, FROM_XRGB16_HIGH_FIRST>,
        rgb16_row_to<Vec256, ROW_BGRX32, FROM_XRGB16_LOW_FIRST>,
        rgb16_row_to<Vec256, ROW_BGRX32, FROM_RGB16_HIGH_FIRST>,
        rgb16_row_to<Vec256, ROW_BGRX32, FROM_RGB16_LOW_FIRST>,
        rgb_to_bgrx32_row<Vec256, FROM_RGB24>,
        rgb_to_bgrx32_row<Vec256, FROM_BGR24>,
        rgb_to_bgrx32_row<Vec256, FROM_XRGB32>,
        rgb_to_bgrx32_row<Vec256, FROM_XBGR32>,
        rgb_to_bgrx32_row<Vec256, FROM_RGBX32>,
        rgb_to_bgrx32_row<Vec256, FROM_BGRX32>,
        cmyk32_row_to<Vec256, ROW_BGRX32>,
        cmyk4_to_bgrx32_row<Vec256>,
        separations64_row_to<Vec256, ROW_BGRX32>,
        index1_to_bgrx32_row<Vec256>,
        index4_to_bgrx32_row<Vec256>,
        nullptr,
    },
};
