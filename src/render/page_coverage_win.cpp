/*
 * Tallies a page's ink band by band, each band into a tally of its own, so that threads counting
 * side by side share nothing they write. Starting records the page's shape and its number of
 * bands; each step then counts the next few, adds them to the running tally and moves on.
 */
#include "render/page_coverage_win.h"

#include <algorithm>

#include "render/band_workers_win.h"
#include "render/convert_row.h"

namespace {

// The most threads a step has: the workers and the calling thread.
constexpr int32_t STEP_MOST_THREADS = BAND_WORKERS_MOST + 1;

struct StepParts {
  const Page* page;
  const PageCount* count;  // its next band is the step's first
  InkTally* tallies;       // one per band of the step
};

void count_band(const void* context, int32_t part) {
  const StepParts& parts = *static_cast<const StepParts*>(context);
  const Page& page = *parts.page;
  const int32_t band_rows = parts.count->band_rows;
  const int32_t top = (parts.count->next_band + part) * band_rows;
  // The last band may be short: 100 rows in bands of 32 leave 4 for the band that starts at row
  // 96.
  const int32_t rows = std::min(band_rows, page.height - top);
  parts.tallies[part] = InkTally{};
  ink_count_rows(parts.count->counter, page.rows + page_band_offset(page, top, rows), page.raster,
                 rows, page.width, &parts.tallies[part]);
}

}  // namespace

bool page_count_start(PageCount* count, const Page& page, int32_t limit_percent) {
  *count = PageCount{};
  if (!page_has_rows(page) || page.width <= 0 || page.height <= 0) return false;
  count->counter = ink_counter_choose(page.info.layout, page.separations, limit_percent,
                                      convert_best_level());
  count->rows = page.rows;
  count->raster = page.raster;
  count->width = page.width;
  count->height = page.height;
  count->format = page.format;
  count->band_rows = ink_band_rows(page.raster);
  // Rounds up so that a partial band counts: 100 rows in bands of 32 give 131 / 32 = 4.
  count->band_count = (page.height + count->band_rows - 1) / count->band_rows;
  return count->counter.function != nullptr;
}

bool page_count_follows(const PageCount& count, const Page& page) {
  return page.rows == count.rows && page.raster == count.raster && page.width == count.width &&
         page.height == count.height && page.format == count.format;
}

bool page_count_step(PageCount* count, const Page& page) {
  if (count->next_band >= count->band_count) return true;
  int32_t bands = std::min({band_workers_threads(), STEP_MOST_THREADS,
                            count->band_count - count->next_band});
  InkTally tallies[STEP_MOST_THREADS];
  const StepParts parts = {&page, count, tallies};
  // A lone band, or a failed run, is counted on the calling thread, so every step advances.
  // Recounting part 0 adds nothing twice, as count_band clears its tally first.
  if (bands < 2 || !band_workers_run(BAND_WORKERS_MOST, bands, count_band, &parts)) {
    bands = 1;
    count_band(&parts, 0);
  }
  for (int32_t part = 0; part < bands; ++part) ink_tally_add(&count->tally, tallies[part]);
  // Moves only after the counting, because count_band derives its rows from next_band.
  count->next_band += bands;
  return count->next_band >= count->band_count;
}
