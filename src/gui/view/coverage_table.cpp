/*
 * Turns a page's ink tally into a table of rows and summary figures, then formats that table
 * either as the window's summary lines or as clipboard text. The table must be made first, since
 * both formatters read nothing else. They share one conversion of tenths to text, so a figure
 * reads the same in either place.
 */
#include "gui/view/coverage_table.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "image/format_word.h"
#include "image/ink.h"

namespace {

constexpr int32_t PROCESS_INK_COUNT = 4;

bool counts_inks(int32_t layout) {
  return layout == LAYOUT_CMYK32 || layout == LAYOUT_CMYK4 || layout == LAYOUT_SEPARATIONS64;
}

// An interpreter may leave a separation unnamed: it goes by its plane, as in
// the readout. A hidden ink is printed all the same, and says so.
void name_ink(const Separation& separation, int32_t index, char name[COVERAGE_NAME_SIZE]) {
  const char* hidden = separation.visible ? "" : " (hidden)";
  if (separation.name[0] == '\0') {
    snprintf(name, COVERAGE_NAME_SIZE, "Ink %d%s", static_cast<int>(index + 1), hidden);
  } else {
    // The precision ends the read after SEPARATION_NAME_SIZE characters even when the name has no
    // terminating null. The 16 extra bytes of the row's name hold the suffix.
    snprintf(name, COVERAGE_NAME_SIZE, "%.*s%s", static_cast<int>(SEPARATION_NAME_SIZE),
             separation.name, hidden);
  }
}

// 118230 as "118,230".
void grouped_count(uint64_t count, char* text, size_t size) {
  char digits[24];
  const int length = snprintf(digits, sizeof digits, "%" PRIu64, count);
  size_t used = 0;
  for (int i = 0; i < length && used + 1 < size; ++i) {
    // A comma goes in where the digits left are a multiple of three: for 118230 that is at i = 3,
    // with three left. The test on i prevents a leading comma, and the one on size keeps room for
    // the comma, the digit after it and the null.
    if (i > 0 && (length - i) % 3 == 0 && used + 2 < size) text[used++] = ',';
    text[used++] = digits[i];
  }
  text[used] = '\0';
}

}  // namespace

bool coverage_table_make(int32_t layout, const Separation* separations, const InkTally& tally,
                         int32_t limit_percent, CoverageTable* table) {
  // Clearing first means that a refused layout leaves zero rows.
  memset(table, 0, sizeof *table);
  if (!counts_inks(layout)) return false;
  const bool process_only = layout != LAYOUT_SEPARATIONS64;
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    // Process inks are chosen by position alone, so their used field is not consulted.
    const bool shown = process_only ? j < PROCESS_INK_COUNT : separations[j].used != 0;
    if (!shown) continue;
    CoverageRow& row = table->rows[table->row_count++];
    // The entry, not the row number, is kept: when only entries 0 and 5 are used, row 1 has ink 5.
    row.ink = j;
    name_ink(separations[j], j, row.name);
    row.tenths = ink_coverage_tenths(tally, j);
  }
  table->total_tenths = ink_total_coverage_tenths(tally);
  table->most_percent = ink_percent(tally.most_ink);
  table->limit_percent = limit_percent;
  table->over_tenths = ink_over_limit_tenths(tally);
  table->over_pixels = tally.over_limit;
  return true;
}

void coverage_tenths_text(int64_t tenths, char* text, size_t size) {
  // Quotient and remainder keep the figure exact without floating point: 5 gives "0.5" and 1000
  // gives "100.0".
  snprintf(text, size, "%" PRId64 ".%d", tenths / 10, static_cast<int>(tenths % 10));
}

void coverage_summary_lines(const CoverageTable& table,
                            char lines[COVERAGE_SUMMARY_LINES][COVERAGE_LINE_SIZE]) {
  char total[24], over[24], pixels[32];
  coverage_tenths_text(table.total_tenths, total, sizeof total);
  coverage_tenths_text(table.over_tenths, over, sizeof over);
  grouped_count(table.over_pixels, pixels, sizeof pixels);
  snprintf(lines[0], COVERAGE_LINE_SIZE, "Total area coverage: %s%%", total);
  snprintf(lines[1], COVERAGE_LINE_SIZE, "Highest total ink: %d%%", table.most_percent);
  snprintf(lines[2], COVERAGE_LINE_SIZE, "Over %d%%: %s%% of the page (%s %s)",
           table.limit_percent, over, pixels, table.over_pixels == 1 ? "pixel" : "pixels");
}

void coverage_copy_text(const CoverageTable& table, char text[COVERAGE_COPY_SIZE]) {
  size_t used = 0;
  const auto line = [&](const char* name, const char* value) {
    const int written =
        snprintf(text + used, COVERAGE_COPY_SIZE - used, "%s\t%s\r\n", name, value);
    // snprintf returns the length the whole line needed, which can exceed the room left. Capping
    // the offset at the last byte keeps the next size at least 1, where an offset past the end
    // would make the unsigned subtraction wrap.
    if (written > 0) used += static_cast<size_t>(written);
    if (used > COVERAGE_COPY_SIZE - 1) used = COVERAGE_COPY_SIZE - 1;
  };
  text[0] = '\0';
  line("Ink", "Coverage (%)");
  char value[32];
  for (int32_t i = 0; i < table.row_count; ++i) {
    coverage_tenths_text(table.rows[i].tenths, value, sizeof value);
    line(table.rows[i].name, value);
  }
  coverage_tenths_text(table.total_tenths, value, sizeof value);
  line("Total area coverage", value);
  snprintf(value, sizeof value, "%d", table.most_percent);
  line("Highest total ink", value);
  // Each line is written out at once, so this buffer and value can be reused for the next.
  char over_name[COVERAGE_LINE_SIZE];
  snprintf(over_name, sizeof over_name, "Over %d%% (share of the page)", table.limit_percent);
  coverage_tenths_text(table.over_tenths, value, sizeof value);
  line(over_name, value);
  snprintf(over_name, sizeof over_name, "Over %d%% (pixels)", table.limit_percent);
  snprintf(value, sizeof value, "%" PRIu64, table.over_pixels);
  line(over_name, value);
}
