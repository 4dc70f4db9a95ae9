#include "render/ink_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "image/ink.h"
#include "render/convert_row.h"
#include "support/format_cases.h"
#include "support/guarded_buffer.h"
#include "support/ink_rule.h"

namespace {

const int32_t LIMITS[] = {INK_LIMIT_LOWEST, 150, INK_LIMIT_DEFAULT, 301, INK_LIMIT_HIGHEST};

// Used entries of a separation table, and which of them are shown and named;
// the unused entries' bytes are random and must count for nothing.
struct Table {
  const char* what;
  uint32_t used;     // bit j: entry j is used
  uint32_t visible;  // bit j: entry j is shown
  uint32_t named;    // bit j: entry j has a name
};

const Table TABLES[] = {
    {"the process inks", 0x0F, 0x0F, 0x0F},
    {"one spot ink", 0x1F, 0x1F, 0x1F},
    {"four spot inks", 0xFF, 0xFF, 0xFF},
    {"hidden spot and process inks", 0xFF, 0x35, 0xFF},
    {"an unnamed spot ink", 0x3F, 0x3F, 0x1F},
    {"spot inks only, with gaps", 0xA0, 0xA0, 0xA0},
    {"two spot inks, one hidden", 0x6F, 0x2F, 0x6F},
};

std::vector<Separation> separation_table(const Table& table) {
  std::vector<Separation> separations(SEPARATION_COUNT);
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    Separation& entry = separations[static_cast<size_t>(j)];
    memset(&entry, 0, sizeof entry);
    entry.used = table.used >> j & 1;
    entry.visible = table.visible >> j & 1;
    if (table.named >> j & 1) snprintf(entry.name, sizeof entry.name, "Ink %d", j);
  }
  return separations;
}

// The CMYK and separation words among the supported ones, with their variants.
std::vector<uint32_t> ink_formats() {
  std::vector<uint32_t> words;
  for (const FormatCase& c : supported_format_cases()) {
    if (format_has_separations(c.word)) words.push_back(c.word);
  }
  return words;
}

int32_t layout_of(uint32_t format) {
  FormatInfo info;
  EXPECT_EQ(format_describe(format, &info), 0) << std::hex << format;
  return info.layout;
}

// The first of those words of each layout.
std::vector<uint32_t> ink_format_of_each_layout() {
  std::vector<uint32_t> words;
  std::vector<int32_t> layouts;
  for (uint32_t word : ink_formats()) {
    if (std::find(layouts.begin(), layouts.end(), layout_of(word)) != layouts.end()) continue;
    layouts.push_back(layout_of(word));
    words.push_back(word);
  }
  return words;
}

int64_t row_bytes_of(uint32_t format, int32_t width) {
  FormatInfo info;
  format_describe(format, &info);
  return format_row_bytes(width, info.source_bits);
}

// A page's rows back to back, the last one ending at a guard page.
struct GuardedPage {
  GuardedBuffer buffer;
  int64_t raster;
  int32_t width;
  int32_t height;

  GuardedPage(uint32_t format, int32_t page_width, int32_t page_height)
      : raster(row_bytes_of(format, page_width)), width(page_width), height(page_height) {
    buffer = guarded_buffer_new(static_cast<size_t>(raster * height));
  }
  ~GuardedPage() { guarded_buffer_free(&buffer); }
  const uint8_t* row(int32_t y) const { return buffer.data + y * raster; }
};

// Random tints, a third of them near full so that totals reach every limit.
void fill_heavy(uint8_t* bytes, size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  for (size_t i = 0; i < size; ++i) {
    const uint32_t value = random();
    bytes[i] = static_cast<uint8_t>(value % 3 == 0 ? 255 - (value >> 8) % 48 : value >> 8);
  }
}

// Columns `first` to one before `end`.
struct Columns {
  int32_t first;
  int32_t end;
};

// The tests' own tally of rows, by the rule, pixel by pixel.
InkTally rule_tally(uint32_t format, const Separation* separations, const uint8_t* first_row,
                    int64_t raster, Columns columns, int32_t height, int32_t limit) {
  InkTally tally = {};
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = first_row + y * raster;
    for (int32_t x = columns.first; x < columns.end; ++x) {
      for (int32_t ink = 0; ink < SEPARATION_COUNT; ++ink) {
        const bool process_ink = ink < 4;
        const bool cmyk = (format & FMT_COLOR_MASK) == FMT_CMYK;
        if (!cmyk || process_ink) {
          tally.tints[ink] += rule_ink_tint(format, separations, row, x, ink);
        }
      }
      const uint32_t total = rule_total_tint(format, separations, row, x);
      if (total > tally.most_ink) tally.most_ink = total;
      if (rule_over_limit(total, limit)) ++tally.over_limit;
      ++tally.pixels;
    }
  }
  return tally;
}

void expect_same_tally(const InkTally& got, const InkTally& expected, const std::string& what) {
  EXPECT_EQ(got.pixels, expected.pixels) << what;
  for (int32_t ink = 0; ink < SEPARATION_COUNT; ++ink) {
    EXPECT_EQ(got.tints[ink], expected.tints[ink]) << what << ", ink " << ink;
  }
  EXPECT_EQ(got.most_ink, expected.most_ink) << what;
  EXPECT_EQ(got.over_limit, expected.over_limit) << what;
}

std::string describe(uint32_t format, const Table& table, int32_t width, int32_t height,
                     int32_t limit, int32_t level) {
  char text[200];
  snprintf(text, sizeof text, "format %#x, %s, %d x %d, limit %d%%, level %d", format, table.what,
           width, height, limit, level);
  return text;
}

// The tables that matter to a format: a CMYK page counts its four inks
// whatever the table says.
std::vector<Table> tables_of(uint32_t format) {
  if ((format & FMT_COLOR_MASK) == FMT_CMYK) return {TABLES[0], TABLES[5]};
  return std::vector<Table>(std::begin(TABLES), std::end(TABLES));
}

// Every level gives the rule's tally of every ink page, at every limit, on
// widths around each level's blocks, with the page's last byte before a
// guard page.
TEST(InkCoverage, EveryLevelTalliesEveryInkFormatByTheRule) {
  const int32_t widths[] = {0, 1, 2, 3, 15, 16, 17, 31, 32, 33, 63, 64, 65, 129, 1001};
  for (uint32_t format : ink_formats()) {
    for (const Table& table : tables_of(format)) {
      const std::vector<Separation> separations = separation_table(table);
      for (int32_t width : widths) {
        const int32_t height = 3;
        GuardedPage page(format, width, height);
        fill_heavy(page.buffer.data, page.buffer.size, static_cast<uint32_t>(width) * 7919u);
        for (int32_t limit : LIMITS) {
          const InkTally expected = rule_tally(format, separations.data(), page.row(0),
                                               page.raster, {0, width}, height, limit);
          for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
            const InkCounter counter =
                ink_counter_choose(layout_of(format), separations.data(), limit, level);
            ASSERT_NE(counter.function, nullptr) << std::hex << format;
            InkTally got = {};
            ink_count_rows(counter, page.row(0), page.raster, height, width, &got);
            expect_same_tally(got, expected,
                              describe(format, table, width, height, limit, level));
          }
        }
      }
    }
  }
}

// A run of columns from any column, odd ones included, tallies as the rule
// does: the functions finish one another's rows from wherever a block ends.
TEST(InkCoverage, RunsFromAnyColumnTallyByTheRule) {
  const int32_t width = 300;
  for (uint32_t format : ink_formats()) {
    const std::vector<Separation> separations = separation_table(TABLES[3]);
    GuardedPage page(format, width, 1);
    fill_heavy(page.buffer.data, page.buffer.size, format);
    for (int32_t x : {1, 2, 3, 5, 8, 33, 299}) {
      const InkTally expected = rule_tally(format, separations.data(), page.row(0), page.raster,
                                           {x, width}, 1, INK_LIMIT_DEFAULT);
      for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
        const InkCounter counter =
            ink_counter_choose(layout_of(format), separations.data(), INK_LIMIT_DEFAULT, level);
        InkTally got = {};
        counter.function(width - x, page.row(0), x, &counter.rule, &got);
        got.pixels = static_cast<uint64_t>(width - x);
        char what[80];
        snprintf(what, sizeof what, "format %#x, from column %d, level %d", format, x, level);
        expect_same_tally(got, expected, what);
      }
    }
  }
}

// The tallies of runs of rows, counted apart as threads count them, add up
// to the rule's tally of the page.
TEST(InkCoverage, TalliesOfRunsOfRowsAddUpToThePage) {
  const int32_t width = 97;
  const int32_t height = 37;
  const int32_t splits[] = {0, 1, 2, 10, 11, 30, 37};
  for (uint32_t format : ink_formats()) {
    const std::vector<Separation> separations = separation_table(TABLES[3]);
    GuardedPage page(format, width, height);
    fill_heavy(page.buffer.data, page.buffer.size, format + 1);
    const InkTally expected = rule_tally(format, separations.data(), page.row(0), page.raster,
                                         {0, width}, height, INK_LIMIT_DEFAULT);
    const InkCounter counter = ink_counter_choose(layout_of(format), separations.data(),
                                                  INK_LIMIT_DEFAULT, convert_best_level());
    InkTally total = {};
    for (size_t s = 0; s + 1 < std::size(splits); ++s) {
      InkTally part = {};
      ink_count_rows(counter, page.row(splits[s]), page.raster, splits[s + 1] - splits[s], width,
                     &part);
      ink_tally_add(&total, part);
    }
    char what[40];
    snprintf(what, sizeof what, "format %#x", format);
    expect_same_tally(total, expected, what);
  }
}

// Pages whose sums pass 2^32: the rows are one row read again and again (a
// raster of 0), nearly all of it at full tint, so that every narrow lane of
// the blocks fills up before it is emptied.
TEST(InkCoverage, SumsPastTwoToTheThirtySecondAreExact) {
  const int32_t width = 4100;
  const int32_t height = 5000;
  const std::vector<uint32_t> formats = ink_format_of_each_layout();
  ASSERT_EQ(formats.size(), 3u);
  for (uint32_t format : formats) {
    const std::vector<Separation> separations = separation_table(TABLES[2]);
    GuardedPage row(format, width, 1);
    memset(row.buffer.data, 0xFF, row.buffer.size);
    std::mt19937 random(format);
    for (size_t i = 0; i < row.buffer.size; i += 1 + random() % 61) {
      row.buffer.data[i] = static_cast<uint8_t>(random());
    }
    const InkTally one_row = rule_tally(format, separations.data(), row.row(0), 0, {0, width}, 1,
                                        INK_LIMIT_DEFAULT);
    InkTally expected = one_row;
    expected.pixels *= height;
    for (uint64_t& tints : expected.tints) tints *= height;
    expected.over_limit *= height;
    ASSERT_GT(expected.tints[0], uint64_t{UINT32_MAX}) << std::hex << format;
    for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
      const InkCounter counter =
          ink_counter_choose(layout_of(format), separations.data(), INK_LIMIT_DEFAULT, level);
      InkTally got = {};
      ink_count_rows(counter, row.row(0), 0, height, width, &got);
      char what[40];
      snprintf(what, sizeof what, "format %#x, level %d", format, level);
      expect_same_tally(got, expected, what);
    }
  }
}

// Formats without inks have nothing to count.
TEST(InkCoverage, FormatsWithoutInksHaveNoCounter) {
  const std::vector<Separation> separations = separation_table(TABLES[2]);
  const uint8_t row[64] = {};
  for (const FormatCase& c : supported_format_cases()) {
    if (format_has_separations(c.word)) continue;
    const InkCounter counter = ink_counter_choose(layout_of(c.word), separations.data(),
                                                  INK_LIMIT_DEFAULT, convert_best_level());
    EXPECT_EQ(counter.function, nullptr) << std::hex << c.word;
    InkTally tally = {};
    ink_count_rows(counter, row, 0, 1, 1, &tally);
    EXPECT_EQ(tally.pixels, 0u) << std::hex << c.word;
  }
}

// One decimal, to the nearest tenth, a half going up.
TEST(PercentTenths, RoundsToTheNearestTenthAHalfUp) {
  struct Case {
    uint64_t part;
    uint64_t whole;
    int64_t tenths;
  } cases[] = {
      {0, 0, 0},          {5, 0, 0},          {0, 10, 0},        {1, 2000, 1},
      {1, 2001, 0},       {3, 2000, 2},       {1, 3, 333},       {2, 3, 667},
      {7, 7, 1000},       {3, 1, 3000},       {118230, 4926250, 24},
      {uint64_t{1} << 62, uint64_t{1} << 63, 500}, {UINT64_MAX, UINT64_MAX, 1000},
      {UINT64_MAX / 2000, UINT64_MAX, 0}, {UINT64_MAX / 2000 + 1, UINT64_MAX, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_tenths(c.part, c.whole), c.tenths) << c.part << " of " << c.whole;
  }
}

// Area coverage is an ink's tints of the page's pixels at full tint; the
// total is the inks' summed; the share over the limit is of the pixels.
TEST(InkCoverageFigures, AreShareOfThePageAtFullTint) {
  InkTally tally = {};
  tally.pixels = 8;
  tally.tints[0] = 8 * 255;      // full tint everywhere
  tally.tints[1] = 255;          // one pixel in eight
  tally.tints[6] = 3;            // a trace
  tally.over_limit = 1;
  EXPECT_EQ(ink_coverage_tenths(tally, 0), 1000);
  EXPECT_EQ(ink_coverage_tenths(tally, 1), 125);
  EXPECT_EQ(ink_coverage_tenths(tally, 2), 0);
  EXPECT_EQ(ink_coverage_tenths(tally, 6), 1);  // 0.147%
  EXPECT_EQ(ink_total_coverage_tenths(tally), 1126);  // 112.647%
  EXPECT_EQ(ink_over_limit_tenths(tally), 125);
  const InkTally empty = {};
  EXPECT_EQ(ink_coverage_tenths(empty, 0), 0);
  EXPECT_EQ(ink_total_coverage_tenths(empty), 0);
  EXPECT_EQ(ink_over_limit_tenths(empty), 0);
}

}  // namespace
