// The ink coverage window's table of a page: a row for each ink the page
// has, with its name and area coverage, and the summary of the page's total
// coverage, its most ink and its share over the limit; as the lines the
// window shows and as the tab-separated text it puts on the clipboard, which
// pastes into a spreadsheet. Pure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/display_image.h"
#include "render/ink_coverage.h"

enum : int32_t {
  COVERAGE_NAME_SIZE = SEPARATION_NAME_SIZE + 16,
  COVERAGE_LINE_SIZE = 96,
  COVERAGE_SUMMARY_LINES = 3,
  COVERAGE_COPY_SIZE = SEPARATION_COUNT * (COVERAGE_NAME_SIZE + 16) + 4 * COVERAGE_LINE_SIZE,
};

struct CoverageRow {
  int32_t ink;  // the tally's ink: its separation entry
  char name[COVERAGE_NAME_SIZE];
  int64_t tenths;  // area coverage in tenths of a percent
};

struct CoverageTable {
  int32_t row_count;
  CoverageRow rows[SEPARATION_COUNT];
  int64_t total_tenths;
  int32_t most_percent;  // the most ink of any pixel, in whole percent
  int32_t limit_percent;
  int64_t over_tenths;  // the share of the page's pixels over the limit
  uint64_t over_pixels;
};

// The table of a page of `layout` with the separation table `separations`
// from its tally at `limit_percent`: the four process inks of a CMYK page,
// every used entry of a separation page, hidden ones too (marked so), each
// by its name or, unnamed, by its plane ("Ink 6"), as the readout names
// them. False, and no rows, for a layout without inks.
bool coverage_table_make(int32_t layout, const Separation* separations, const InkTally& tally,
                         int32_t limit_percent, CoverageTable* table);

// Tenths of a percent with their one decimal: "12.3".
void coverage_tenths_text(int64_t tenths, char* text, size_t size);

// The summary as the window shows it: "Total area coverage: 245.3%",
// "Highest total ink: 312%", "Over 300%: 2.4% of the page (118,230 pixels)".
void coverage_summary_lines(const CoverageTable& table,
                            char lines[COVERAGE_SUMMARY_LINES][COVERAGE_LINE_SIZE]);

// The table as tab-separated lines ending in CR LF: a header row, a row for
// each ink, then the summary, its numbers without thousands separators.
void coverage_copy_text(const CoverageTable& table, char text[COVERAGE_COPY_SIZE]);
