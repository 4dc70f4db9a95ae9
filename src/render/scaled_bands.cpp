#include "render/scaled_bands.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t BGRX_BYTES = 4;

// The pixels of a band of 32-bit rows converted at 1:1: 61,440 bytes.
constexpr int64_t PIXELS_OF_A_CONVERTED_BAND = 15360;

}  // namespace

ScaledBands scaled_bands_of(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                            int32_t band_rows) {
  return {page, ratio, block, std::max(1, band_rows)};
}

int32_t scaled_band_count(const ScaledBands& bands) {
  if (bands.block.height <= 0) return 0;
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

int32_t scaled_band_cost(const ScaledBands& bands) {
  const ScaleBlock& block = bands.block;
  const int32_t rows = std::min(bands.band_rows, block.height);
  if (rows <= 0 || block.width <= 0) return 1;
  const ScaleSpan columns = scale_source_span(bands.ratio, block.x, block.width, bands.page.width);
  const ScaleSpan page_rows = scale_source_span(bands.ratio, block.y, rows, bands.page.height);
  const int64_t read = int64_t{columns.count} * page_rows.count;
  const int64_t made = int64_t{block.width} * rows;
  const int64_t pixels = std::max(read, made);
  return static_cast<int32_t>(std::min<int64_t>(
      (pixels + PIXELS_OF_A_CONVERTED_BAND - 1) / PIXELS_OF_A_CONVERTED_BAND, INT32_MAX));
}
