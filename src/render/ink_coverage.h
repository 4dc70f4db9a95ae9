// Ink coverage of a page of a CMYK or separation format: how much of each
// ink the page takes, the most ink of any one pixel, and how many pixels are
// over the press's limit by the highlight's rule. The page is counted a run
// of rows at a time, so that runs can be shared out among threads: the
// tallies of runs that make up the page add up to the tally of the page.
// The counter reads only a layout, a separation table and rows, so any page
// that has them can be counted, whether it is the interpreter's or not.
#pragma once

#include <cstdint>

#include "image/display_image.h"

// What a run of rows holds. Inks are numbered as the pixel's bytes are: c, m,
// y, k for a CMYK page, the separation entries for a separation page; a
// 1-bit ink is at full tint (INK_FULL_TINT) or none.
struct InkTally {
  uint64_t pixels;
  uint64_t tints[SEPARATION_COUNT];  // each ink's tints summed; 0 for an ink not counted
  uint64_t over_limit;               // pixels whose total is at least the rule's threshold
  uint32_t most_ink;                 // the highest total tint of any pixel
};

// Which inks count and where the limit lies: every process ink, and every
// used entry of a separation table, shown or hidden, as the highlight counts.
struct InkRule {
  uint8_t counted[SEPARATION_COUNT];  // separation rows: 0xFF for a used entry, else 0
  uint32_t threshold;                 // ink_limit_threshold of the limit
};

// Adds what the `count` pixels (0 or more) from column `x` of `row` hold to
// `tally`, except the pixel count.
typedef void (*InkTallyFunction)(int32_t count, const uint8_t* row, int32_t x,
                                 const InkRule* rule, InkTally* tally);

struct InkCounter {
  InkTallyFunction function;  // null for a layout without inks
  InkRule rule;
};

// The counter of pages of `layout` (LAYOUT_*) with the separation table
// `separations` (SEPARATION_COUNT entries, copied) at `limit_percent`
// (limited to INK_LIMIT_LOWEST to INK_LIMIT_HIGHEST), with
// the functions of `level` (CONVERT_*, limited to what the processor
// supports; where a level has no function for the layout, the nearest level
// below that has one).
InkCounter ink_counter_choose(int32_t layout, const Separation* separations,
                              int32_t limit_percent, int32_t level);

// Rows of a band, when a page's count is shared out among threads, of a
// page whose rows are `raster` bytes apart: as many as make up a couple of
// megabytes, a tenth of a millisecond or so of counting on one thread
// whatever the format, and at least one.
int32_t ink_band_rows(int64_t raster);

// Adds `rows` rows of `width` pixels to `tally`, the first at `first_row`
// and each next one `raster` bytes on.
void ink_count_rows(const InkCounter& counter, const uint8_t* first_row, int64_t raster,
                    int32_t rows, int32_t width, InkTally* tally);

// Adds the tally of another run of rows to `total`.
void ink_tally_add(InkTally* total, const InkTally& part);

// `part` of `whole` in tenths of a percent, to the nearest tenth, a half
// going up: the one rounding of every figure shown with one decimal. 0 for
// an empty whole.
int64_t percent_tenths(uint64_t part, uint64_t whole);

// An ink's area coverage: its tints summed over the page, of the page's
// pixels at full tint, in tenths of a percent.
int64_t ink_coverage_tenths(const InkTally& tally, int32_t ink);

// The page's total area coverage, the inks' summed, in tenths of a percent.
int64_t ink_total_coverage_tenths(const InkTally& tally);

// The share of the page's pixels over the limit, in tenths of a percent.
int64_t ink_over_limit_tenths(const InkTally& tally);
