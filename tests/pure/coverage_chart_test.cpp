// The coverage window's chart geometry: bars as long as their coverage, and
// every size following the window's DPI.
#include "gui/view/coverage_chart.h"

#include <gtest/gtest.h>

namespace {

// Coverage comes in tenths of a percent, so 1000 fills the bar, and a total such as 3120 (312%) is
// held to the full width while negatives give 0. Adding 500 before dividing by 1000 rounds to the
// nearest pixel. The 500 case expects a plain half, which agrees with that rounding only while
// bar_width at 96 DPI is even.
TEST(CoverageChart, ABarIsItsShareOfTheWholeBarRoundedAndNeverPastIt) {
  const CoverageChart chart = coverage_chart_at(96);
  const struct {
    int64_t tenths;
    int32_t length;
  } cases[] = {{-5, 0},
               {0, 0},
               {1, (chart.bar_width + 500) / 1000},
               {500, chart.bar_width / 2},
               {999, (chart.bar_width * 999 + 500) / 1000},
               {1000, chart.bar_width},
               {3120, chart.bar_width}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.tenths);
    EXPECT_EQ(coverage_bar_length(chart, item.tenths), item.length);
  }
}

// Doubling is exact, so derived positions and heights must scale along with the basic sizes.
TEST(CoverageChart, SizesFollowTheDpiAndAnUnknownDpiIsTheBaseOne) {
  const CoverageChart base = coverage_chart_at(96);
  const CoverageChart doubled = coverage_chart_at(192);
  EXPECT_EQ(doubled.bar_width, 2 * base.bar_width);
  EXPECT_EQ(doubled.line, 2 * base.line);
  EXPECT_EQ(coverage_line_top(doubled, 3), 2 * coverage_line_top(base, 3));
  EXPECT_EQ(coverage_client_height(doubled, 5), 2 * coverage_client_height(base, 5));
  EXPECT_EQ(coverage_chart_at(0).bar_width, base.bar_width);
  EXPECT_GT(coverage_client_width(base), base.name_width + base.bar_width);
}

}  // namespace
