// Row functions that use SSSE3: the same results as the plain loops, a block
// of pixels at a time, with the plain loops finishing each row's tail.
#include <cstring>

#include "render/convert_kernels.h"
#include "render/convert_simd.h"

#define SIMD_TARGET TARGET_SSSE3
#include "render/convert_row_simd.h"
#include "render/highlight_row_simd.h"

namespace {

// The 24-bit functions below but the four-byte pixels' have no AVX2 twins:
// a 24-bit row leaves each 128-bit lane as 12 bytes, stored a lane at a time
// at either width, so twice the width would save little. Four-byte pixels
// come in whole registers, whose two lanes AVX2 moves together.

// Blue-first three-byte pixels are already a converted row.
void bgr24_to_bgr24_row(int32_t count, uint8_t* destination, const uint8_t* source_row, int32_t x,
                        const RowView*) {
  memcpy(destination, pixel_at(source_row, x, 3), static_cast<size_t>(count) * 3);
}

// Five three-byte pixels at a time, reordered.
template <int32_t SOURCE>
TARGET_SSSE3 void rgb24_to_bgr24_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  const __m128i order = bgr_order<SOURCE, 5, 3>();
  const uint8_t* source = pixel_at(source_row, x, 3);
  int32_t i = 0;
  // A 16-byte load and store covers five pixels and one byte of a sixth.
  for (; count - i >= 6; i += 5, source += 15, destination += 15) {
    store16(destination, _mm_shuffle_epi8(load16(source), order));
  }
  g_plain_kernels.to_bgr24[SOURCE](count - i, destination, source_row, x + i, view);
}

// Four-byte pixels, eight at a time, the extra byte dropped.
template <int32_t SOURCE>
TARGET_SSSE3 void rgb32_to_bgr24_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  const __m128i order = bgr_order<SOURCE, 4, 3>();
  const uint8_t* source = pixel_at(source_row, x, 4);
  int32_t i = 0;
  for (; count - i >= 8; i += 8, source += 32, destination += 24) {
    store_two_twelves(destination, _mm_shuffle_epi8(load16(source), order),
                      _mm_shuffle_epi8(load16(source + 16), order));
  }
  g_plain_kernels.to_bgr24[SOURCE](count - i, destination, source_row, x + i, view);
}

// Byte p of the 48 bytes of sixteen pixels takes channel p mod 3 of pixel
// p div 3; these masks pick, for each 16-byte third, the bytes of one channel.
struct InterleaveMasks {
  __m128i channel[3][3];  // [third][channel]
};

TARGET_SSSE3 InterleaveMasks interleave_masks() {
  InterleaveMasks masks;
  for (int32_t third = 0; third < 3; ++third) {
    for (int32_t channel = 0; channel < 3; ++channel) {
      int8_t bytes[16];
      for (int32_t q = 0; q < 16; ++q) {
        const int32_t p = 16 * third + q;
        bytes[q] = static_cast<int8_t>(p % 3 == channel ? p / 3 : -1);
      }
      masks.channel[third][channel] = load16(reinterpret_cast<const uint8_t*>(bytes));
    }
  }
  return masks;
}

// Sixteen pixels' blue, green and red bytes as 48 bytes of 24-bit pixels.
TARGET_SSSE3 void store_sixteen_bgr24(uint8_t* destination, const InterleaveMasks& masks,
                                      __m128i blue, __m128i green, __m128i red) {
  for (int32_t third = 0; third < 3; ++third) {
    const __m128i part = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(blue, masks.channel[third][0]),
                     _mm_shuffle_epi8(green, masks.channel[third][1])),
        _mm_shuffle_epi8(red, masks.channel[third][2]));
    store16(destination + 16 * third, part);
  }
}

// Every pixel is one of sixteen ink combinations: look their colours up,
// 32 pixels (16 bytes) at a time. An odd first column is converted on its
// own, so that the blocks start at a whole byte.
TARGET_SSSE3 void cmyk4_to_bgr24_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  const RowFunction plain = g_plain_kernels.to_bgr24[LAYOUT_CMYK4];
  __m128i planes[4];
  nibble_planes(view->cmyk.nibble_colours, planes);
  const InterleaveMasks masks = interleave_masks();
  int32_t i = x % 2 != 0 && count > 0 ? 1 : 0;
  plain(i, destination, source_row, x, view);
  destination += 3 * i;
  const uint8_t* source = pixel_at(source_row, (x + i) / 2, 1);
  for (; count - i >= 32; i += 32, source += 16, destination += 96) {
    __m128i halves[2];
    nibbles_in_pixel_order(load16(source), &halves[0], &halves[1]);
    for (int32_t h = 0; h < 2; ++h) {
      store_sixteen_bgr24(destination + 48 * h, masks, _mm_shuffle_epi8(planes[0], halves[h]),
                          _mm_shuffle_epi8(planes[1], halves[h]),
                          _mm_shuffle_epi8(planes[2], halves[h]));
    }
  }
  plain(count - i, destination, source_row, x + i, view);
}

// This level's 24-bit functions of each layout, beside the width-generic ones.
struct Ssse3ToBgr24 {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    constexpr RgbBytes bgr = {2, 1, 0};
    constexpr bool already_bgr24 = layout.bytes == 3 && layout.rgb.red == bgr.red &&
                                   layout.rgb.green == bgr.green && layout.rgb.blue == bgr.blue;
    if constexpr (layout.holds == PIXEL_RGB_BYTES && already_bgr24) return bgr24_to_bgr24_row;
    if constexpr (layout.holds == PIXEL_RGB_BYTES && layout.bytes == 3) {
      return rgb24_to_bgr24_row<SOURCE>;
    }
    if constexpr (layout.holds == PIXEL_RGB_BYTES) return rgb32_to_bgr24_row<SOURCE>;
    if constexpr (layout.holds == PIXEL_INK_BITS) return cmyk4_to_bgr24_row;
    return nullptr;
  }
};

constexpr ConvertKernels ssse3_kernels() {
  ConvertKernels kernels = {};
  put_width_generic_conversions<Vec128>(&kernels);
  put_width_generic_highlights<Vec128>(&kernels);
  put_by_layout<Ssse3ToBgr24>(kernels.to_bgr24);
  return kernels;
}

}  // namespace

const ConvertKernels g_ssse3_kernels = ssse3_kernels();
