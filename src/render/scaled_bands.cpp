/*
 * Finds the rows, size and buffer offset of a band by arithmetic on its number alone, so that
 * scaled_band_make can scale bands in any order, each into its caller's buffer.
 */
#include "render/scaled_bands.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t BGRX_BYTES = 4;

}  // namespace

ScaledBands scaled_bands_of(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                            int32_t band_rows) {
  return {page, ratio, block, std::max(1, band_rows)};
}

int32_t scaled_band_count(const ScaledBands& bands) {
  if (bands.block.height <= 0) return 0;
  // Rounds up, so that a short last band counts: 100 rows in bands of 32 give 131 / 32 = 4, the
  // last of 4 rows.
  return (bands.block.height + bands.band_rows - 1) / bands.band_rows;
}

ScaleBlock scaled_band_block(const ScaledBands& bands, int32_t band) {
  const int32_t top = band * bands.band_rows;
  return {bands.block.x, bands.block.y + top, bands.block.width,
          std::min(bands.band_rows, bands.block.height - top)};
}

int32_t scaled_band_bytes(const ScaledBands& bands) {
  return bands.block.width * BGRX_BYTES * std::min(bands.band_rows, bands.block.height);
}

void scaled_band_make(const ScaledBands& bands, int32_t band, uint8_t* buffer) {
  const ScaleBlock block = scaled_band_block(bands, band);
  const int32_t stride = block.width * BGRX_BYTES;
  if (scale_block(bands.page, bands.ratio, block, buffer, stride) != 0) {
    memset(buffer, 0, static_cast<size_t>(stride) * block.height);
  }
}

int64_t scaled_bands_block_bytes(const ScaledBands& bands) {
  return int64_t{bands.block.width} * BGRX_BYTES * std::max(bands.block.height, 0);
}

int64_t scaled_band_offset(const ScaledBands& bands, int32_t band) {
  // Every band before this one is full, so the offset needs no sum; the leading int64_t keeps the
  // whole product in 64 bits.
  return int64_t{bands.block.width} * BGRX_BYTES * band * bands.band_rows;
}

bool scaled_bands_worth_workers(const ScaledBands& bands) {
  return bands.ratio.num < bands.ratio.den;
}
