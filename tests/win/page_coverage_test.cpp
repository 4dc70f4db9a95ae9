// A page's ink coverage counted step by step on the worker pool: each step
// takes one band for each thread the pool has, and the steps add up to the
// tally of the whole page counted at once on one thread.
#include "render/page_coverage_win.h"

#include <gtest/gtest.h>

#include "image/format_word.h"
#include "render/band_workers_win.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"
#include "support/sized_record.h"

namespace {

constexpr int32_t LIMIT_PERCENT = 250;

void expect_same_tally(const InkTally& counted, const InkTally& whole) {
  EXPECT_EQ(counted.pixels, whole.pixels);
  for (int32_t ink = 0; ink < SEPARATION_COUNT; ++ink) {
    EXPECT_EQ(counted.tints[ink], whole.tints[ink]) << "ink " << ink;
  }
  EXPECT_EQ(counted.over_limit, whole.over_limit);
  EXPECT_EQ(counted.most_ink, whole.most_ink);
}

// Pages of whole bands and a part, of a band but a row, and of whole bands.
TEST(PageCount, StepsOfABandForEachThreadAddUpToTheWholePagesTally) {
  const struct {
    uint32_t format;
    int32_t width;
    int32_t bands;
    int32_t rows_more;  // than the whole bands
  } cases[] = {
      {FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, 5100, 15, 40},
      {FMT_CMYK | FMT_DEPTH_1, 5100, 1, -1},
      {FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST, 600, 10, 0},
  };
  const int32_t threads = band_workers_threads();
  ASSERT_GE(threads, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const int32_t band_rows = ink_band_rows(word_aligned_raster(c.format, c.width));
    SizedRecord record = sized_record_new(c.format, c.width, band_rows * c.bands + c.rows_more);
    for (int32_t entry = 0; entry < SEPARATION_COUNT; entry += 3) {
      record.image->separations[entry].used = 1;
    }
    const Page page = page_of_record(record.image);
    PageCount count;
    ASSERT_TRUE(page_count_start(&count, page, LIMIT_PERCENT));
    const int32_t bands = c.bands + (c.rows_more > 0 ? 1 : 0);
    ASSERT_EQ(count.band_count, bands);
    int32_t steps = 0;
    for (bool done = false; !done && steps <= bands; ++steps) {
      const int32_t before = count.next_band;
      done = page_count_step(&count, page);
      EXPECT_EQ(count.next_band - before, std::min(threads, bands - before));
    }
    EXPECT_EQ(steps, (bands + threads - 1) / threads);
    InkTally whole = {};
    const InkCounter plain = ink_counter_choose(page.info.layout, page.separations,
                                                LIMIT_PERCENT, CONVERT_PLAIN);
    ink_count_rows(plain, page.rows, page.raster, page.height, page.width, &whole);
    expect_same_tally(count.tally, whole);
    sized_record_free(&record);
  }
}

TEST(PageCount, APageWithoutInksHasNothingToCount) {
  SizedRecord record = sized_record_new(FMT_RGB | FMT_DEPTH_8, 20, 20);
  PageCount count;
  EXPECT_FALSE(page_count_start(&count, page_of_record(record.image), LIMIT_PERCENT));
  sized_record_free(&record);
}

}  // namespace
