/*
 * Builds small separation tables and ink tallies, runs them through coverage_table_make, and
 * compares the resulting rows and texts with figures worked out by hand. The rows are read
 * directly in some tests, and turned into text by coverage_summary_lines or coverage_copy_text in
 * others. Tints are sums over the page in which a fully inked pixel adds 255, so an ink's share is
 * its sum divided by 255 times the pixel count. Making the table has to succeed before its rows or
 * texts mean anything, hence the ASSERT around those calls.
 */
#include "gui/view/coverage_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "image/ink.h"

namespace {

struct Entry {
  const char* name;
  int32_t used;
  int32_t visible;
};

std::vector<Separation> table_of(const std::vector<Entry>& entries) {
  // The result has SEPARATION_COUNT elements however short the list is, because callers pass on
  // only a bare pointer with no length. Elements past the list stay zeroed, so they count as
  // unused; list items past SEPARATION_COUNT are dropped.
  std::vector<Separation> separations(SEPARATION_COUNT);
  for (size_t j = 0; j < separations.size(); ++j) {
    memset(&separations[j], 0, sizeof separations[j]);
    if (j >= entries.size()) continue;
    snprintf(separations[j].name, sizeof separations[j].name, "%s", entries[j].name);
    separations[j].used = entries[j].used;
    separations[j].visible = entries[j].visible;
  }
  return separations;
}

const std::vector<Entry> PROCESS = {
    {"Cyan", 1, 1}, {"Magenta", 1, 1}, {"Yellow", 1, 1}, {"Black", 1, 1}};

// A tally of `pixels` pixels with ink j at `tints[j]`.
InkTally tally_of(uint64_t pixels, const std::vector<uint64_t>& tints) {
  // Inks without a given tint, the limit count and the highest ink stay zero until a test sets
  // them. The list must not be longer than the tints array.
  InkTally tally = {};
  tally.pixels = pixels;
  for (size_t j = 0; j < tints.size(); ++j) tally.tints[j] = tints[j];
  return tally;
}

std::vector<std::string> names_of(const CoverageTable& table) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < table.row_count; ++i) names.push_back(table.rows[i].name);
  return names;
}

// A CMYK page has the four process inks whatever else the table holds.
TEST(CoverageTable, CmykPagesHaveTheFourProcessInks) {
  std::vector<Entry> entries = PROCESS;
  entries.push_back({"Orange", 1, 1});
  const std::vector<Separation> separations = table_of(entries);
  // With 10 pixels a full ink sums to 2550, so these are 100%, 10%, 0% and 50%. The 999 belongs to
  // Orange, which must get no row here even though it is used and visible.
  const InkTally tally = tally_of(10, {2550, 255, 0, 1275, 999});
  for (int32_t layout : {LAYOUT_CMYK32, LAYOUT_CMYK4}) {
    CoverageTable table;
    ASSERT_TRUE(coverage_table_make(layout, separations.data(), tally, 300, &table));
    EXPECT_EQ(names_of(table), (std::vector<std::string>{"Cyan", "Magenta", "Yellow", "Black"}));
    for (int32_t i = 0; i < table.row_count; ++i) {
      EXPECT_EQ(table.rows[i].ink, i);
      // Comparing with ink_coverage_tenths pins which ink a row reads, not the arithmetic behind
      // it.
      EXPECT_EQ(table.rows[i].tenths, ink_coverage_tenths(tally, i)) << i;
    }
  }
}

// A separation page has every used entry, hidden ones marked, unnamed ones
// by their plane, in the table's order.
TEST(CoverageTable, SeparationPagesHaveEveryUsedInk) {
  std::vector<Entry> entries = PROCESS;
  entries[2].visible = 0;
  entries.push_back({"Orange", 1, 1});
  // An empty name at index 5 becomes "Ink 6", as planes are numbered from one in the text.
  entries.push_back({"", 1, 1});
  // Being visible is not enough for a row; the used flag decides.
  entries.push_back({"Unused", 0, 1});
  entries.push_back({"Varnish", 1, 0});
  const std::vector<Separation> separations = table_of(entries);
  const InkTally tally = tally_of(4, {255, 510, 765, 1020, 0, 1, 2, 3});
  CoverageTable table;
  ASSERT_TRUE(
      coverage_table_make(LAYOUT_SEPARATIONS64, separations.data(), tally, 300, &table));
  EXPECT_EQ(names_of(table),
            (std::vector<std::string>{"Cyan", "Magenta", "Yellow (hidden)", "Black", "Orange",
                                      "Ink 6", "Varnish (hidden)"}));
  // Index 6 is the unused entry, so the last row, number 6, holds ink 7: a row's position can't
  // stand in for its ink.
  const int32_t inks[] = {0, 1, 2, 3, 4, 5, 7};
  // Stops here on a wrong count, since the loop below would otherwise index past inks.
  ASSERT_EQ(table.row_count, static_cast<int32_t>(std::size(inks)));
  for (int32_t i = 0; i < table.row_count; ++i) {
    EXPECT_EQ(table.rows[i].ink, inks[i]);
    EXPECT_EQ(table.rows[i].tenths, ink_coverage_tenths(tally, inks[i])) << i;
  }
}

TEST(CoverageTable, LayoutsWithoutInksHaveNone) {
  const std::vector<Separation> separations = table_of(PROCESS);
  for (int32_t layout : {LAYOUT_BGR24, LAYOUT_INDEX8, LAYOUT_RGB16_LOW_FIRST}) {
    CoverageTable table;
    EXPECT_FALSE(coverage_table_make(layout, separations.data(), InkTally{}, 300, &table));
    // The count must be zero even after a refusal, so that looping over the rows does nothing.
    EXPECT_EQ(table.row_count, 0);
  }
}

TEST(CoverageTenthsText, HasOneDecimal) {
  struct Case {
    int64_t tenths;
    // The last digit is the decimal, so 1234 gives "123.4", and 5 keeps its leading zero. Values
    // above 1000 are valid because several inks add up; eight full ones make 8000.
    const char* text;
  } cases[] = {{0, "0.0"}, {5, "0.5"}, {10, "1.0"}, {1234, "123.4"}, {8000, "800.0"}};
  for (const Case& c : cases) {
    char text[24];
    coverage_tenths_text(c.tenths, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.tenths;
  }
}

// The summary's figures come from the tally: the total of every ink, the
// most ink as the readout rounds it, and the share over the limit with the
// pixels counted in groups of three digits.
TEST(CoverageSummary, SaysTheTotalTheMostAndTheShareOverTheLimit) {
  // The most field is in tint units, 255 for one full ink: 796 / 255 is 3.12, shown as 312%, and
  // 767 gives 300.8, which rounds up to 301%. The 4-pixel case also covers the singular "pixel".
  struct Case {
    uint64_t pixels;
    uint64_t over;
    uint32_t most;
    int32_t limit;
    const char* lines[COVERAGE_SUMMARY_LINES];
  } cases[] = {
      {4926250, 118230, 796, 300,
       {"Total area coverage: 37.5%", "Highest total ink: 312%",
        "Over 300%: 2.4% of the page (118,230 pixels)"}},
      {4, 1, 1020, 250,
       {"Total area coverage: 37.5%", "Highest total ink: 400%",
        "Over 250%: 25.0% of the page (1 pixel)"}},
      {1234567, 0, 0, 300,
       {"Total area coverage: 37.5%", "Highest total ink: 0%",
        "Over 300%: 0.0% of the page (0 pixels)"}},
      {2000000, 1234567, 767, 300,
       {"Total area coverage: 37.5%", "Highest total ink: 301%",
        "Over 300%: 61.7% of the page (1,234,567 pixels)"}},
  };
  for (const Case& c : cases) {
    // Cyan at full tint on a quarter of the page, magenta on an eighth.
    InkTally tally = tally_of(c.pixels, {c.pixels * 255 / 4, c.pixels * 255 / 8});
    // The tints above are cut to whole numbers: for 4 pixels magenta gets 127, not 127.5, so the
    // total is 382 / 1020, or 37.45%, and reaches 37.5% only by rounding.
    tally.over_limit = c.over;
    tally.most_ink = c.most;
    CoverageTable table;
    ASSERT_TRUE(coverage_table_make(LAYOUT_CMYK32, table_of(PROCESS).data(), tally, c.limit,
                                    &table));
    char lines[COVERAGE_SUMMARY_LINES][COVERAGE_LINE_SIZE];
    coverage_summary_lines(table, lines);
    for (int32_t i = 0; i < COVERAGE_SUMMARY_LINES; ++i) {
      EXPECT_STREQ(lines[i], c.lines[i]) << c.pixels;
    }
  }
}

TEST(CoverageCopyText, IsTabSeparatedWithAHeaderRow) {
  std::vector<Entry> entries = PROCESS;
  entries.push_back({"Orange", 1, 0});
  // A full ink is 255000 over 1000 pixels, so the shares are 100, 50, 0, 1 and 10 percent. They
  // add up to 161.0, with the hidden Orange included.
  InkTally tally = tally_of(1000, {255000, 127500, 0, 2550, 25500});
  tally.over_limit = 120;
  tally.most_ink = 796;
  CoverageTable table;
  // The vector from table_of is gone once this statement ends, so the names printed below must not
  // depend on its memory.
  ASSERT_TRUE(coverage_table_make(LAYOUT_SEPARATIONS64, table_of(entries).data(), tally, 300,
                                  &table));
  char text[COVERAGE_COPY_SIZE];
  coverage_copy_text(table, text);
  EXPECT_STREQ(text,
               "Ink\tCoverage (%)\r\n"
               "Cyan\t100.0\r\n"
               "Magenta\t50.0\r\n"
               "Yellow\t0.0\r\n"
               "Black\t1.0\r\n"
               "Orange (hidden)\t10.0\r\n"
               "Total area coverage\t161.0\r\n"
               "Highest total ink\t312\r\n"
               "Over 300% (share of the page)\t12.0\r\n"
               "Over 300% (pixels)\t120\r\n");
}

}  // namespace
