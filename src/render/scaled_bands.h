// A paint at a zoom cut into bands of screen rows, each of which any thread
// can make on its own straight from the page: a screen row of a reduction
// is the average of its own page rows, one of an enlargement a copy of one
// page row, so a band made apart from the others has the pixels that the
// whole block made at once has there.
#pragma once

#include <cstdint>

#include "render/scale_row.h"

struct ScaledBands {
  ScalePage page;
  ScaleRatio ratio;
  ScaleBlock block;   // the screen pixels of the whole paint
  int32_t band_rows;  // screen rows a band; the last band may have fewer
};

// The paint of `block` at `ratio` in bands of `band_rows` rows (at least 1).
ScaledBands scaled_bands_of(const ScalePage& page, ScaleRatio ratio, const ScaleBlock& block,
                            int32_t band_rows);

int32_t scaled_band_count(const ScaledBands& bands);

// The screen pixels of band `band`, a block of the scaled page.
ScaleBlock scaled_band_block(const ScaledBands& bands, int32_t band);

// The bytes of a full band of top-down BGRX rows, a block's width apart.
int32_t scaled_band_bytes(const ScaledBands& bands);

// Makes band `band` in `buffer` (of scaled_band_bytes) as top-down BGRX
// rows; when memory for the scaler's work rows is short the band is black.
void scaled_band_make(const ScaledBands& bands, int32_t band, uint8_t* buffer);

// Where band `band` lies in a buffer of the whole block's rows, of
// scaled_bands_block_bytes.
int64_t scaled_bands_block_bytes(const ScaledBands& bands);
int64_t scaled_band_offset(const ScaledBands& bands, int32_t band);

// Whether the bands are worth making on worker threads: a reduction's are,
// as each of its screen pixels sums many page pixels; an enlargement's are
// made faster than GDI takes them.
bool scaled_bands_worth_workers(const ScaledBands& bands);
