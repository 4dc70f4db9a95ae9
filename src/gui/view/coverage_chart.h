// Where the ink coverage window draws its chart, at a scale of the window's
// DPI: a line for each ink with its name, a bar as long as its coverage (the
// whole bar is 100%) and the figure, then the summary lines. Pure.
#pragma once

#include <cstdint>

struct CoverageChart {
  int32_t margin;      // around the chart
  int32_t line;        // height of a line
  int32_t name_width;  // of the names' column, before the bars
  int32_t bar_width;   // of a bar at 100%
  int32_t gap;         // between a bar and its figure
  int32_t font_height;
};

CoverageChart coverage_chart_at(int32_t dpi);

// The pixels of the bar of `tenths` (tenths of a percent; past 100% the bar
// is whole).
int32_t coverage_bar_length(const CoverageChart& chart, int64_t tenths);

// The top of line `line` (0 for the first ink's).
int32_t coverage_line_top(const CoverageChart& chart, int32_t line);

// The pixels a bar leaves free above and below it in its line.
int32_t coverage_bar_inset(const CoverageChart& chart);

// The client size that shows `lines` lines.
int32_t coverage_client_width(const CoverageChart& chart);
int32_t coverage_client_height(const CoverageChart& chart, int32_t lines);
