/*
 * Sums the ink in rows of CMYK or separation pixels and turns the sums into tenths of a percent.
 * ink_counter_choose picks a row function for the layout and processor and fixes the rule it
 * counts by; ink_count_rows then runs that function on each row of a run. A row function adds
 * tints, pixels over the limit and the highest total, but leaves the pixel count to
 * ink_count_rows. Runs counted into separate tallies are merged with ink_tally_add before the
 * percentages are taken, since rounded percentages could not be added exactly.
 */
#include "render/ink_coverage.h"

#include "image/ink.h"
#include "image/layout.h"
#include "render/convert_row.h"
#include "render/ink_coverage_kernels.h"
#include "render/pixel_decode.h"

namespace {

// One pixel's total in the tally: the most, and whether it is over.
inline void tally_total(uint32_t total, const InkRule& rule, InkTally* tally) {
  if (total > tally->most_ink) tally->most_ink = total;
  // A total equal to the threshold counts as over, which matches the vector loops' test for more
  // than threshold - 1, so every level gives the same count.
  if (total >= rule.threshold) ++tally->over_limit;
}

// The plain loops count into a tally of their own, which the compiler can
// keep in registers, as the caller's might alias the rows; they add it to
// the caller's at the end.
void cmyk32_tally(int32_t count, const uint8_t* row, int32_t x, const InkRule* rule,
                  InkTally* tally) {
  InkTally part = {};
  const uint8_t* pixel = pixel_at(row, x, 4);
  for (int32_t i = 0; i < count; ++i, pixel += 4) {
    uint32_t total = 0;
    for (int32_t ink = 0; ink < PROCESS_PLANES; ++ink) {
      part.tints[ink] += pixel[ink];
      total += pixel[ink];
    }
    tally_total(total, *rule, &part);
  }
  ink_tally_add(tally, part);
}

// Ink c of the tally is plane c of the pixel's four bits.
void cmyk4_tally(int32_t count, const uint8_t* row, int32_t x, const InkRule* rule,
                 InkTally* tally) {
  InkTally part = {};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t bits = packed_pixel_at(row, x + i, 4);
    for (int32_t ink = 0; ink < PROCESS_PLANES; ++ink) part.tints[ink] += ink_bits_tint(bits, ink);
    // Each set bit is one ink at full tint, so a pixel with three bits set totals 3 *
    // INK_FULL_TINT.
    tally_total(static_cast<uint32_t>(__builtin_popcount(bits)) * INK_FULL_TINT, *rule, &part);
  }
  ink_tally_add(tally, part);
}

void separations64_tally(int32_t count, const uint8_t* row, int32_t x, const InkRule* rule,
                         InkTally* tally) {
  InkTally part = {};
  const uint8_t* pixel = pixel_at(row, x, SEPARATION_COUNT);
  for (int32_t i = 0; i < count; ++i, pixel += SEPARATION_COUNT) {
    uint32_t total = 0;
    for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
      // The mask is 0xFF or 0, so an entry that is not counted adds nothing to its own sum, the
      // total or the limit test.
      const uint32_t tint = pixel[j] & rule->counted[j];
      part.tints[j] += tint;
      total += tint;
    }
    tally_total(total, *rule, &part);
  }
  ink_tally_add(tally, part);
}

// Layouts not set here stay null, which pick takes as having no function.
constexpr InkTallyKernels plain_ink_tallies() {
  InkTallyKernels kernels = {};
  kernels.of_layout[LAYOUT_CMYK32] = cmyk32_tally;
  kernels.of_layout[LAYOUT_CMYK4] = cmyk4_tally;
  kernels.of_layout[LAYOUT_SEPARATIONS64] = separations64_tally;
  return kernels;
}

// Indexed by level, so the order must follow the CONVERT_* values.
const InkTallyKernels* const LEVEL_TALLIES[CONVERT_LEVEL_COUNT] = {
    &g_plain_ink_tallies, &g_ssse3_ink_tallies, &g_avx2_ink_tallies};

InkTallyFunction pick(int32_t layout, int32_t level) {
  if (layout < 0 || layout >= LAYOUT_COUNT) return nullptr;
  // A level above the processor's best would run instructions it lacks.
  if (level > convert_best_level()) level = convert_best_level();
  for (; level >= CONVERT_PLAIN; --level) {
    const InkTallyFunction function = LEVEL_TALLIES[level]->of_layout[layout];
    if (function) return function;
  }
  return nullptr;
}

// The limit within the range the settings take, whose thresholds the
// functions' word lanes hold.
int32_t limit_in_range(int32_t limit_percent) {
  if (limit_percent < INK_LIMIT_LOWEST) return INK_LIMIT_LOWEST;
  return limit_percent > INK_LIMIT_HIGHEST ? INK_LIMIT_HIGHEST : limit_percent;
}

}  // namespace

const InkTallyKernels g_plain_ink_tallies = plain_ink_tallies();

InkCounter ink_counter_choose(int32_t layout, const Separation* separations,
                              int32_t limit_percent, int32_t level) {
  InkCounter counter = {};
  counter.function = pick(layout, level);
  counter.rule.threshold = ink_limit_threshold(limit_in_range(limit_percent));
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    // Decided by used, not visible: hiding a separation in the view leaves its ink in the count.
    counter.rule.counted[j] = separations[j].used ? 0xFF : 0;
  }
  return counter;
}

void ink_count_rows(const InkCounter& counter, const uint8_t* first_row, int64_t raster,
                    int32_t rows, int32_t width, InkTally* tally) {
  // Returns before the pixel count grows, so a layout without inks leaves the tally as it was.
  if (!counter.function || rows <= 0 || width <= 0) return;
  const uint8_t* row = first_row;
  for (int32_t y = 0; y < rows; ++y, row += raster) {
    counter.function(width, row, 0, &counter.rule, tally);
  }
  // Widened before multiplying, as the product of two 32-bit values can pass 32 bits.
  tally->pixels += static_cast<uint64_t>(rows) * static_cast<uint64_t>(width);
}

int32_t ink_band_rows(int64_t raster) {
  constexpr int64_t BAND_BYTES = int64_t{2} << 20;
  const int64_t step = raster < 0 ? -raster : raster;
  // Rows 8192 bytes apart give 2097152 / 8192 = 256 rows a band; a raster of 0 is divided as 1.
  return step >= BAND_BYTES ? 1 : static_cast<int32_t>(BAND_BYTES / (step > 0 ? step : 1));
}

void ink_tally_add(InkTally* total, const InkTally& part) {
  total->pixels += part.pixels;
  for (int32_t ink = 0; ink < SEPARATION_COUNT; ++ink) total->tints[ink] += part.tints[ink];
  total->over_limit += part.over_limit;
  // The highest total belongs to a single pixel, so runs combine by maximum, not by sum.
  if (part.most_ink > total->most_ink) total->most_ink = part.most_ink;
}

// Exact for any part and whole: the product is taken in 128 bits.
int64_t percent_tenths(uint64_t part, uint64_t whole) {
  if (whole == 0) return 0;
  // Adding half the divisor before dividing rounds to nearest: 1 of 3 gives 2003 / 6 = 333, or
  // 33.3%, and 1 of 2000 gives 4000 / 4000 = 1, the half going up.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(part) * 2000 + whole;
  return static_cast<int64_t>(scaled / (2 * static_cast<unsigned __int128>(whole)));
}

int64_t ink_coverage_tenths(const InkTally& tally, int32_t ink) {
  return percent_tenths(tally.tints[ink], tally.pixels * INK_FULL_TINT);
}

// The whole is one ink at full tint on every pixel, so several inks can pass 1000: four full inks
// everywhere give 4000, or 400%.
int64_t ink_total_coverage_tenths(const InkTally& tally) {
  uint64_t tints = 0;
  for (int32_t ink = 0; ink < SEPARATION_COUNT; ++ink) tints += tally.tints[ink];
  return percent_tenths(tints, tally.pixels * INK_FULL_TINT);
}

int64_t ink_over_limit_tenths(const InkTally& tally) {
  return percent_tenths(tally.over_limit, tally.pixels);
}
