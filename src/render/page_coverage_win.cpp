#include "render/page_coverage_win.h"

#include <cstdlib>

#include "render/band_workers_win.h"
#include "render/convert_row.h"

namespace {

// Rows of a band: a few hundred kilobytes of a 600-dpi page, short enough
// that the threads share the page out evenly.
constexpr int32_t BAND_ROWS = 64;

struct CoverageParts {
  const Page* page;
  const InkCounter* counter;
  InkTally* tallies;  // one per band
};

int32_t band_count(const Page& page) { return (page.height + BAND_ROWS - 1) / BAND_ROWS; }

void count_band(const void* context, int32_t band) {
  const CoverageParts& parts = *static_cast<const CoverageParts*>(context);
  const Page& page = *parts.page;
  const int32_t top = band * BAND_ROWS;
  const int32_t rows = page.height - top < BAND_ROWS ? page.height - top : BAND_ROWS;
  parts.tallies[band] = InkTally{};
  ink_count_rows(*parts.counter, page.rows + page_band_offset(page, top, rows), page.raster, rows,
                 page.width, &parts.tallies[band]);
}

}  // namespace

InkTally page_ink_tally(const Page& page, int32_t limit_percent) {
  InkTally total = {};
  if (!page_has_rows(page) || page.width <= 0 || page.height <= 0) return total;
  const InkCounter counter = ink_counter_choose(page.info.layout, page.separations, limit_percent,
                                                convert_best_level());
  if (!counter.function) return total;
  const int32_t count = band_count(page);
  InkTally* tallies = static_cast<InkTally*>(calloc(static_cast<size_t>(count), sizeof(InkTally)));
  if (!tallies) return total;
  const CoverageParts parts = {&page, &counter, tallies};
  if (!band_workers_run(BAND_WORKERS_MOST, count, count_band, &parts)) {
    for (int32_t band = 0; band < count; ++band) count_band(&parts, band);
  }
  for (int32_t band = 0; band < count; ++band) ink_tally_add(&total, tallies[band]);
  free(tallies);
  return total;
}
