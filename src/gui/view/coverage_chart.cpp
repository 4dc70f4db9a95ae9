/*
 * Scales sizes given for 96 DPI to the window's DPI, then derives bar lengths, line tops and the
 * client size from the resulting chart, so that drawing and window size agree.
 */
#include "gui/view/coverage_chart.h"

namespace {

constexpr int32_t BASE_DPI = 96;
constexpr int64_t WHOLE_TENTHS = 1000;

int32_t scaled(int32_t size, int32_t dpi) {
  // Half the divisor rounds to the nearest pixel: 10 at 120 DPI gives (1200 + 48) / 96 = 13.
  return static_cast<int32_t>((int64_t{size} * dpi + BASE_DPI / 2) / BASE_DPI);
}

}  // namespace

CoverageChart coverage_chart_at(int32_t dpi) {
  if (dpi <= 0) dpi = BASE_DPI;
  return {scaled(10, dpi), scaled(20, dpi), scaled(120, dpi),
          scaled(200, dpi), scaled(8, dpi), scaled(14, dpi)};
}

int32_t coverage_bar_length(const CoverageChart& chart, int64_t tenths) {
  if (tenths <= 0) return 0;
  if (tenths >= WHOLE_TENTHS) return chart.bar_width;
  // With a bar width of 200, 123 tenths give (24600 + 500) / 1000 = 25 pixels.
  return static_cast<int32_t>((tenths * chart.bar_width + WHOLE_TENTHS / 2) / WHOLE_TENTHS);
}

int32_t coverage_line_top(const CoverageChart& chart, int32_t line) {
  return chart.margin + line * chart.line;
}

int32_t coverage_bar_inset(const CoverageChart& chart) { return chart.line / 5; }

int32_t coverage_client_width(const CoverageChart& chart) {
  return 2 * chart.margin + chart.name_width + chart.bar_width + chart.gap + 4 * chart.line;
}

int32_t coverage_client_height(const CoverageChart& chart, int32_t lines) {
  return 2 * chart.margin + lines * chart.line;
}
