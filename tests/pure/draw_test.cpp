/*
 * Checks how a page is cut up and handed to GDI for painting: the choice between direct, copied,
 * converted and 32-bit band drawing, the rows in a band, the bits a band holds, the bitmap headers
 * and the offsets into bottom-up memory. Tests of plans, headers and offsets use new_record, whose
 * pixel pointer is a small static array, while tests that read rows take a page from new_page. A
 * plan comes before any band bits, because its buffer size, columns and converter steer
 * draw_band_bits. Expected pixels are cut from whole_bgrx_row, with the ink-limit marks added by
 * rule_highlighted.
 */
#include "render/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "support/ink_rule.h"
#include "support/sized_record.h"

namespace {

constexpr uint32_t NATIVE1 = FMT_NATIVE | FMT_DEPTH_1;
constexpr uint32_t NATIVE4 = FMT_NATIVE | FMT_DEPTH_4;
constexpr uint32_t NATIVE8 = FMT_NATIVE | FMT_DEPTH_8;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16;
constexpr uint32_t GRAY1 = FMT_GRAY | FMT_DEPTH_1;
constexpr uint32_t GRAY8 = FMT_GRAY | FMT_DEPTH_8;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;

// Records from new_record claim bitmaps far larger than these 16 bytes, so a test that uses them
// may plan, describe and compute offsets, but must not read their rows.
uint8_t g_pixels[16];
int g_device;

// A record as a size call leaves it; a raster of 0 stands for a DIB row.
DisplayImage* new_record(uint32_t format, int32_t width, int32_t height, int32_t raster) {
  FormatInfo info;
  EXPECT_EQ(format_describe(format, &info), 0) << std::hex << format;
  // The record is zeroed and belongs to the caller, who releases it with free(). Its device and
  // pixels point at statics and are not released with it.
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->device = &g_device;
  // A DIB row is padded to a multiple of four bytes, so a 1-bit row of 3 pixels takes 4 bytes
  // here, not 1.
  if (raster == 0) raster = static_cast<int32_t>(word_row_bytes(info.bit_count, width));
  EXPECT_EQ(image_describe_bitmap(image, width, height, raster, format, g_pixels), 0);
  return image;
}

// One bitmap drawn at its full width, 10 rows high, on a palette screen, with the plan expected
// for it.
struct PlanCase {
  const char* what;
  uint32_t format;
  int32_t width;
  int32_t raster;  // 0: a DIB row
  // Also decides which buffer sizes the test expects: converted and copied rows need a buffer,
  // direct ones do not.
  DrawMode mode;
  int32_t band_rows;
};

TEST(DrawPlan, DrawsDirectFormatsInBandsAndConvertsTheOthersRowByRow) {
  // Direct bands hold as many whole rows as fit in 2,000,000 bytes: 1000-byte rows give 2000,
  // 3000-byte rows give 666, and a 2,100,000-byte row still gives 1. The count is not cut to the
  // 10 rows drawn. A raster longer than the DIB row, 1004 for 1000, forces one row at a time,
  // since GDI derives the row spacing from the width. A raster shorter than it, 15 for 16, needs a
  // copy.
  const PlanCase cases[] = {
      {"8-bit native, 2000 rows a band", NATIVE8, 1000, 1000, DRAW_DIRECT, 2000},
      {"24-bit direct", RGB8 | LOW | FMT_BOTTOM_ROW_FIRST, 1000, 3000, DRAW_DIRECT, 666},
      {"rows spaced unlike a DIB's", NATIVE8, 1000, 1004, DRAW_DIRECT, 1},
      {"row above the band size", RGB8 | LOW, 700000, 2100000, DRAW_DIRECT, 1},
      {"1-bit native", NATIVE1, 3, 0, DRAW_DIRECT, 500000},
      {"4-bit native", NATIVE4, 8, 0, DRAW_DIRECT, 500000},
      {"1-bit grey", GRAY1, 32, 0, DRAW_DIRECT, 500000},
      {"8-bit grey", GRAY8, 100, 0, DRAW_DIRECT, 20000},
      {"16-bit low first", NATIVE16 | LOW, 10, 0, DRAW_DIRECT, 100000},
      {"16-bit 565 low first", NATIVE16 | LOW | FMT_RGB565, 10, 0, DRAW_DIRECT, 100000},
      {"32-bit filler last", RGB8 | LOW | FMT_FILLER_LAST, 10, 0, DRAW_DIRECT, 50000},
      {"16-bit high first", NATIVE16, 10, 20, DRAW_CONVERTED, 1},
      {"screen word for 32 bits", 0x20804, 10, 30, DRAW_CONVERTED, 1},
      {"extra last", RGB8 | LOW | FMT_EXTRA_LAST, 10, 40, DRAW_CONVERTED, 1},
      {"filler first", RGB8 | LOW | FMT_FILLER_FIRST, 10, 40, DRAW_CONVERTED, 1},
      {"CMYK 8", FMT_CMYK | FMT_DEPTH_8, 10, 40, DRAW_CONVERTED, 1},
      {"CMYK 1", FMT_CMYK | FMT_DEPTH_1, 10, 5, DRAW_CONVERTED, 1},
      {"separations", FMT_SEPARATION | FMT_DEPTH_8, 10, 80, DRAW_CONVERTED, 1},
      {"24-bit direct, raster short of a DIB row", RGB8 | LOW, 5, 15, DRAW_COPIED, 1},
      {"8-bit native, raster short of a DIB row", NATIVE8, 3, 3, DRAW_COPIED, 1},
  };
  for (const PlanCase& c : cases) {
    DisplayImage* image = new_record(c.format, c.width, 10, c.raster);
    const DrawPlan plan = draw_plan(page_of_record(image), paint_view_of(),
                                    DRAW_SCREEN_PALETTE, 0, c.width, 10);
    EXPECT_EQ(plan.mode, c.mode) << c.what;
    EXPECT_EQ(plan.band_rows, c.band_rows) << c.what;
    // The buffer holds a single output row of bytes_per_row. A copied row takes only the raster's
    // bytes from the page, 15 for the 5-pixel 24-bit row, because the source has no padding to
    // read.
    const bool buffered = c.mode == DRAW_CONVERTED || c.mode == DRAW_COPIED;
    EXPECT_EQ(plan.buffer_bytes, buffered ? image->bytes_per_row : 0) << c.what;
    EXPECT_EQ(plan.copy_bytes, c.mode == DRAW_COPIED ? c.raster : 0) << c.what;
    free(image);
  }
}

// A block that may start inside the bitmap and be narrower than it, with the plan expected on a
// screen without a palette.
struct BandCase {
  const char* what;
  uint32_t format;
  // Sets the raster only; the band size follows from the drawn width, so a wide bitmap with a
  // narrow block still gets tall bands.
  int32_t bitmap_width;
  int32_t src_x, width, height;  // the block drawn
  DrawMode mode;
  int32_t band_rows;
};

// On a screen without a palette a band holds the drawn columns of about
// 60 KB of 32-bit rows, from 8 to 128 rows, no more than the block's and
// never above the band buffer's limit; the interpreter's 32-bit rows, and
// blocks too wide for one row in the band buffer, keep the bitmap's own
// path.
TEST(DrawPlan, ConvertsTheDrawnColumnsInCachedBandsOnAScreenWithoutAPalette) {
  // A row of 1920 columns is 7680 bytes, so 8 rows fill about 60 KB; 1000 columns give 15 rows,
  // and 100 columns would give over 150 but stop at 128. The buffer limit is one row of 122880
  // columns, 491520 bytes: at 20000 columns a row is 80000 bytes, so 6 rows fit and the minimum of
  // 8 gives way. One column more than 122880 falls back to the direct or converted path. Direct
  // rows of 7680 bytes then give 260 a band.
  const BandCase cases[] = {
      {"1920 columns of 24-bit rows", RGB8 | LOW, 1920, 0, 1920, 1080, DRAW_BGRX_BANDS, 8},
      {"1000 of 4000 columns, 8-bit palette", NATIVE8, 4000, 1500, 1000, 800, DRAW_BGRX_BANDS, 15},
      {"narrow rows, 128 a band", GRAY8, 100, 0, 100, 1000, DRAW_BGRX_BANDS, 128},
      {"4000 columns, the fewest rows", GRAY1, 4000, 0, 3800, 3000, DRAW_BGRX_BANDS, 8},
      {"20000 columns, fewer rows for the limit", FMT_CMYK | FMT_DEPTH_8, 20000, 0, 20000, 100,
       DRAW_BGRX_BANDS, 6},
      {"one row of the limit", FMT_GRAY | FMT_DEPTH_4, 122880, 0, 122880, 3, DRAW_BGRX_BANDS, 1},
      {"a strip fewer rows high than a band", NATIVE16 | LOW, 800, 13, 700, 5, DRAW_BGRX_BANDS, 5},
      {"separations from an odd column", FMT_SEPARATION | FMT_DEPTH_8, 99, 33, 7, 40,
       DRAW_BGRX_BANDS, 40},
      {"32-bit rows as they are", RGB8 | LOW | FMT_FILLER_LAST, 1920, 0, 1920, 1080, DRAW_DIRECT,
       260},
      {"too wide for one row in a band", RGB8 | LOW, 130000, 0, 122881, 10, DRAW_DIRECT, 5},
      {"too wide, converted rows", RGB8, 130000, 0, 122881, 10, DRAW_CONVERTED, 1},
  };
  for (const BandCase& c : cases) {
    // The raster comes from the whole bitmap's width, not the block's, so that a block starting at
    // src_x lies inside a row.
    const int32_t raster = word_aligned_raster(c.format, c.bitmap_width);
    DisplayImage* image = new_record(c.format, c.bitmap_width, c.height, raster);
    const DrawPlan plan = draw_plan(page_of_record(image), paint_view_of(),
                                    DRAW_SCREEN_BGRX, c.src_x, c.width, c.height);
    EXPECT_EQ(plan.mode, c.mode) << c.what;
    EXPECT_EQ(plan.band_rows, c.band_rows) << c.what;
    if (c.mode == DRAW_BGRX_BANDS) {
      // Four bytes a pixel of the drawn width only, for a full band: 15 rows of 1000 columns take
      // 60000 bytes.
      EXPECT_EQ(plan.buffer_bytes, c.band_rows * 4 * c.width) << c.what;
      EXPECT_NE(plan.converter.function, nullptr) << c.what;
      EXPECT_EQ(plan.first_column, c.src_x) << c.what;
      EXPECT_EQ(plan.column_count, c.width) << c.what;
      // The converter has already skipped to src_x, so the band's first pixel is the first one
      // drawn. Giving GDI src_x as well would skip those columns twice.
      EXPECT_EQ(plan.gdi_column, 0) << c.what;
      EXPECT_EQ(plan.colour_use, DRAW_RGB_COLOURS) << c.what;
      const DibHeader& header = plan.bitmap.header;
      // The header describes the band buffer, not the page's bitmap: the drawn width, the rows of
      // one band and 32 bits with no colour table.
      EXPECT_EQ(header.biWidth, c.width) << c.what;
      EXPECT_EQ(header.biHeight, c.band_rows) << c.what;
      EXPECT_EQ(header.biBitCount, 32) << c.what;
      EXPECT_EQ(header.biClrUsed, 0u) << c.what;
    } else {
      // On these paths GDI gets rows that start at the bitmap's column 0, so it has to be told
      // where the block begins.
      EXPECT_EQ(plan.gdi_column, c.src_x) << c.what;
    }
    free(image);
  }
}

// The bytes read ahead of each row are those that hold its drawn columns,
// the packed bytes at either end included.
TEST(DrawPlan, ReadsAheadTheBytesThatHoldTheDrawnColumns) {
  // The offset rounds down to the byte of the first column and the end rounds up past the last.
  // Columns 5 to 8 at 4 bits lie in bytes 2 to 4, so 3 bytes are read though the pixels fill only
  // 2. Columns 3 to 12 at 1 bit lie in bytes 0 and 1. Whole-byte formats are plain products:
  // column 33 of 8-byte separation pixels starts at 264, and 7 of them take 56.
  const struct {
    uint32_t format;
    int32_t src_x, width;
    int64_t offset, bytes;
  } cases[] = {
      {GRAY1, 3, 10, 0, 2},      {GRAY1, 8, 8, 1, 1},       {NATIVE4, 5, 4, 2, 3},
      {RGB8 | LOW, 7, 2, 21, 6}, {NATIVE16 | LOW, 13, 700, 26, 1400},
      {FMT_SEPARATION | FMT_DEPTH_8, 33, 7, 264, 56},
  };
  for (const auto& c : cases) {
    DisplayImage* image = new_record(c.format, 800, 2, word_aligned_raster(c.format, 800));
    const DrawPlan plan = draw_plan(page_of_record(image), paint_view_of(),
                                    DRAW_SCREEN_BGRX, c.src_x, c.width, 2);
    EXPECT_EQ(plan.drawn_offset, c.offset) << std::hex << c.format;
    EXPECT_EQ(plan.drawn_bytes, c.bytes) << std::hex << c.format;
    free(image);
  }
}

// Spot-ink bands are made on workers; the others are converted about as
// fast as GDI takes them.
TEST(DrawPlan, MakesTheBandsOfSpotInksOnWorkers) {
  // Each of these formats is planned as 32-bit bands, so worth_workers is tested as a choice
  // within that mode and not as a result of the mode.
  const struct {
    uint32_t format;
    bool worth_workers;
  } cases[] = {
      {NATIVE1, false},
      {NATIVE8, false},
      {GRAY8, false},
      {FMT_CMYK | FMT_DEPTH_1, false},
      {NATIVE16 | LOW, false},
      {NATIVE16 | FMT_RGB565, false},
      {RGB8 | LOW, false},
      {RGB8 | FMT_EXTRA_FIRST, false},
      {FMT_CMYK | FMT_DEPTH_8, false},
      {FMT_SEPARATION | FMT_DEPTH_8, true},
  };
  for (const auto& c : cases) {
    DisplayImage* image = new_record(c.format, 640, 40, word_aligned_raster(c.format, 640));
    const DrawPlan plan =
        draw_plan(page_of_record(image), paint_view_of(), DRAW_SCREEN_BGRX, 0, 640, 40);
    EXPECT_EQ(plan.mode, DRAW_BGRX_BANDS) << std::hex << c.format;
    EXPECT_EQ(plan.worth_workers, c.worth_workers) << std::hex << c.format;
    free(image);
  }
}

// Bands follow one another from the block's top; the last takes the rows
// left.
TEST(DrawBandOf, CutsTheBlockIntoBandsOfThePlansRowsAndAShortLastOne) {
  // The expected last band is given as its top and its rows. With 8 rows a band, 20 rows leave 4
  // from row 16, 16 rows end in a full band and not an empty one, and 5 rows make a single short
  // band.
  const struct {
    int32_t band_rows, height, count;
    DrawBand last;
  } cases[] = {
      {8, 20, 3, {16, 4}}, {8, 16, 2, {8, 8}}, {8, 5, 1, {0, 5}}, {1, 3, 3, {2, 1}},
  };
  for (const auto& c : cases) {
    // Only band_rows is set, so cutting a block must depend on nothing else in the plan but that
    // and the height passed in.
    DrawPlan plan = {};
    plan.band_rows = c.band_rows;
    const int32_t count = draw_band_count(plan, c.height);
    EXPECT_EQ(count, c.count) << c.band_rows << " rows a band, " << c.height;
    // Stops before the last band, which may be short and is checked on its own below.
    for (int32_t band = 0; band + 1 < count; ++band) {
      const DrawBand rows = draw_band_of(plan, c.height, band);
      EXPECT_EQ(rows.top, band * c.band_rows);
      EXPECT_EQ(rows.rows, c.band_rows);
    }
    const DrawBand last = draw_band_of(plan, c.height, count - 1);
    EXPECT_EQ(last.top, c.last.top) << c.band_rows << " rows a band, " << c.height;
    EXPECT_EQ(last.rows, c.last.rows) << c.band_rows << " rows a band, " << c.height;
  }
}

// An empty or negative size has to be caught before the row counts are worked out, on either kind
// of screen. The caller can then test for DRAW_NOTHING alone.
TEST(DrawPlan, PlansNothingForAnEmptyBlock) {
  DisplayImage* image = new_record(RGB8 | LOW, 10, 10, 0);
  for (DrawScreen screen : {DRAW_SCREEN_PALETTE, DRAW_SCREEN_BGRX}) {
    EXPECT_EQ(draw_plan(page_of_record(image), paint_view_of(), screen, 0, 0, 10).mode,
              DRAW_NOTHING);
    EXPECT_EQ(draw_plan(page_of_record(image), paint_view_of(), screen, 0, 10, 0).mode,
              DRAW_NOTHING);
    EXPECT_EQ(draw_plan(page_of_record(image), paint_view_of(), screen, 0, -1, 10).mode,
              DRAW_NOTHING);
  }
  free(image);
}

// A record as a size call leaves it; the separation format gets eight inks.
SizedRecord new_page(uint32_t format, int32_t width, int32_t height) {
  SizedRecord page = sized_record_new(format, width, height);
  // Seeded by the format, so a page's ink settings repeat from run to run and a failure can be
  // reproduced.
  std::mt19937 random(format);
  // The format test does not change within the loop: a separation page gets an ink in each entry,
  // and other formats get none.
  for (int32_t j = 0; j < SEPARATION_COUNT && (format & FMT_COLOR_MASK) == FMT_SEPARATION; ++j) {
    image_set_separation(page.image, j, "Ink", static_cast<uint16_t>(random()),
                         static_cast<uint16_t>(random()), 0, static_cast<uint16_t>(random()));
  }
  return page;
}

// The whole picture row `y` in 32-bit rows, by the converter of the format.
std::vector<uint8_t> whole_bgrx_row(const DisplayImage* image, int32_t y) {
  // Converting from column 0 avoids the starts inside a packed byte that the band tests exercise,
  // so the result can serve as their reference. Column x is at byte 4 * x.
  const int32_t width = image->header.biWidth;
  std::vector<uint8_t> row(static_cast<size_t>(4 * width));
  const RowConverter converter =
      row_converter_choose(page_of_record(image), ROW_BGRX32, convert_best_level());
  row_convert(converter, row.data(), page_row(page_of_record(image), y), 0, width);
  return row;
}

// Row j of a band is the drawn columns of the band's picture row
// top + rows - 1 - j, bottom-up as GDI reads it, from any column and any
// phase within a packed byte; the band buffer is written and nothing else.
TEST(DrawBandBits, HoldTheDrawnColumnsOfEachRowOfTheBandBottomUp) {
  const uint32_t formats[] = {NATIVE1, NATIVE4, GRAY8, NATIVE16, RGB8 | LOW,
                              FMT_CMYK | FMT_DEPTH_1, FMT_SEPARATION | FMT_DEPTH_8};
  // The blocks cover the whole page, a start and end inside a packed byte, the last picture row
  // alone, the last column alone and a band in the middle. Each of them stays within 37 columns
  // and 9 rows.
  const struct {
    int32_t src_x, width, top, rows;
  } blocks[] = {{0, 37, 0, 9}, {1, 5, 2, 3}, {7, 30, 8, 1}, {36, 1, 0, 9}, {13, 11, 4, 5}};
  for (uint32_t format : formats) {
    SizedRecord page = new_page(format, 37, 9);
    for (const auto& block : blocks) {
      // Planned for all 9 rows, so the buffer is large enough for each band below, and shorter
      // bands fill only its beginning.
      const DrawPlan plan = draw_plan(page_of_record(page.image), paint_view_of(),
                                      DRAW_SCREEN_BGRX, block.src_x, block.width, 9);
      ASSERT_EQ(plan.mode, DRAW_BGRX_BANDS) << std::hex << format;
      // The buffer ends at a guard page, so a write past the size the plan asked for faults at
      // once.
      GuardedBuffer buffer = guarded_buffer_new(static_cast<size_t>(plan.buffer_bytes));
      const uint8_t* bits =
          draw_band_bits(page_of_record(page.image), plan, buffer.data, block.top, block.rows);
      EXPECT_EQ(bits, buffer.data);
      const size_t row_bytes = static_cast<size_t>(4 * block.width);
      for (int32_t j = 0; j < block.rows; ++j) {
        // For the block with top 4 and 5 rows, band row 0 is picture row 8 and band row 4 is
        // picture row 4.
        const int32_t y = block.top + block.rows - 1 - j;
        const std::vector<uint8_t> whole = whole_bgrx_row(page.image, y);
        const uint8_t* want = whole.data() + 4 * block.src_x;
        EXPECT_EQ(memcmp(bits + j * row_bytes, want, row_bytes), 0)
            << std::hex << format << std::dec << ", columns from " << block.src_x
            << ", band row " << j;
      }
      guarded_buffer_free(&buffer);
    }
    sized_record_free(&page);
  }
}

// Each converted pixel of a row, or the warning colour where the rule says
// the page pixel is over the limit.
std::vector<uint8_t> rule_highlighted(const DisplayImage* image, int32_t y, int32_t limit,
                                      std::vector<uint8_t> row, int32_t pixel_bytes) {
  // The rule reads the page's own tints, not the converted colours, because the ink total cannot
  // be recovered from a converted pixel.
  const uint8_t* source = page_row(page_of_record(image), y);
  // In the byte order of the converted rows, so a 24-bit pixel takes the first three bytes and a
  // 32-bit pixel all four.
  const uint8_t warning[4] = {INK_WARNING_BLUE, INK_WARNING_GREEN, INK_WARNING_RED,
                              BGRX32_FOURTH_BYTE};
  for (int32_t x = 0; x < image->header.biWidth; ++x) {
    if (rule_over_limit(rule_total_tint(image->format, image->separations, source, x), limit)) {
      // The row is indexed by page column, so it must be the whole row from column 0. A block's
      // columns are cut out only after marking.
      memcpy(&row[static_cast<size_t>(x * pixel_bytes)], warning, static_cast<size_t>(pixel_bytes));
    }
  }
  return row;
}

// Both paths that convert rows for painting mark them: the drawn columns of
// a band on a screen without a palette, the whole 24-bit row on a palette
// screen.
TEST(DrawBandBits, MarkThePixelsOverTheInkLimitInBothConvertedPaths) {
  constexpr int32_t limit = 250;
  for (uint32_t format : {FMT_CMYK | FMT_DEPTH_8, FMT_CMYK | FMT_DEPTH_1, FMT_SEPARATION | FMT_DEPTH_8}) {
    SizedRecord page = new_page(format, 37, 9);
    // The band plan starts at column 5 while the row plan covers the full width, so the first also
    // shows that marks follow the page's columns and not the buffer's.
    const DrawPlan bands =
        draw_plan(page_of_record(page.image), paint_view_of(limit), DRAW_SCREEN_BGRX, 5, 30, 9);
    const DrawPlan rows =
        draw_plan(page_of_record(page.image), paint_view_of(limit), DRAW_SCREEN_PALETTE, 0, 37, 9);
    ASSERT_EQ(bands.mode, DRAW_BGRX_BANDS);
    ASSERT_EQ(rows.mode, DRAW_CONVERTED);
    GuardedBuffer buffer = guarded_buffer_new(static_cast<size_t>(bands.buffer_bytes));
    const uint8_t* band = draw_band_bits(page_of_record(page.image), bands, buffer.data, 0, 9);
    for (int32_t j = 0; j < 9; ++j) {
      const int32_t y = 8 - j;
      const std::vector<uint8_t> want = rule_highlighted(page.image, y, limit, whole_bgrx_row(page.image, y), 4);
      // Both sides start at page column 5: the band because it holds only the drawn columns, the
      // expected row by skipping 20 bytes.
      EXPECT_EQ(memcmp(band + j * 4 * 30, want.data() + 4 * 5, 4 * 30), 0)
          << std::hex << format << std::dec << ", band row " << j;
    }
    guarded_buffer_free(&buffer);
    // Sized for the row plan's single row, which each pass below overwrites, so a row must be
    // compared before the next is made.
    buffer = guarded_buffer_new(static_cast<size_t>(rows.buffer_bytes));
    for (int32_t y = 0; y < 9; ++y) {
      std::vector<uint8_t> converted(static_cast<size_t>(page.image->bytes_per_row));
      page_convert_row(page_of_record(page.image), converted.data(),
                       page_row(page_of_record(page.image), y), convert_best_level());
      const std::vector<uint8_t> want = rule_highlighted(page.image, y, limit, converted, 3);
      // Compares 111 bytes, the 37 pixels of 3 bytes, and leaves out the padding that rounds the
      // DIB row up.
      EXPECT_EQ(memcmp(draw_band_bits(page_of_record(page.image), rows, buffer.data, y, 1),
                       want.data(), 3 * 37),
                0)
          << std::hex << format << std::dec << ", row " << y;
    }
    guarded_buffer_free(&buffer);
    sized_record_free(&page);
  }
}

// A paint at a zoom reads the rows of the 24- and 32-bit RGB formats in
// place when it reduces; every format's rows are also fetched through the
// one conversion step, the columns asked for as 32-bit rows of the converter
// with the marks of the ink-limit highlight where it is on.
TEST(DrawScaledPage, ReadsTheRgbFormatsInPlaceAndConvertsEveryFormatThroughOneStep) {
  constexpr int32_t limit = 250;
  // Reading in place depends on the format alone: an RGB format keeps it with the highlight on,
  // and CMYK lacks it with the highlight off.
  const struct {
    uint32_t format;
    bool highlight;
    bool in_place;
  } cases[] = {{RGB8 | LOW, false, true},
               {RGB8, false, true},
               {RGB8 | LOW | FMT_FILLER_LAST, false, true},
               {RGB8 | FMT_EXTRA_FIRST, false, true},
               {RGB8 | LOW | FMT_EXTRA_LAST, true, true},
               {NATIVE8, false, false},
               {GRAY8, false, false},
               {NATIVE16 | LOW, false, false},
               {FMT_CMYK | FMT_DEPTH_8, false, false},
               {FMT_CMYK | FMT_DEPTH_8, true, false},
               {FMT_SEPARATION | FMT_DEPTH_8, true, false}};
  for (const auto& c : cases) {
    SizedRecord record = new_page(c.format, 37, 9);
    // Kept in a variable because draw_scaled_page takes its address; it stays in scope while the
    // page's callbacks are used.
    DrawScaledSource source = draw_scaled_source(page_of_record(record.image),
                                                 paint_view_of(c.highlight ? limit : DRAW_NO_HIGHLIGHT));
    const ScalePage page = draw_scaled_page(&source);
    EXPECT_EQ(page.width, 37);
    EXPECT_EQ(page.height, 9);
    EXPECT_EQ(page.row_start != nullptr, c.in_place) << std::hex << c.format;
    for (int32_t y = 0; y < 9; ++y) {
      // A null row_start means that rows can only be had through fetch. Otherwise it must give the
      // page's own memory, with no copy.
      if (page.row_start) {
        EXPECT_EQ(page.row_start(page.context, y), page_row(page_of_record(record.image), y));
      }
      std::vector<uint8_t> fetched(4 * 30);
      // Columns 5 to 34 are asked for, so the result lines up with byte 20 of the whole converted
      // row. This runs for the in-place formats too, as they must support both ways.
      page.fetch(page.context, y, 5, 30, fetched.data());
      const std::vector<uint8_t> converted = whole_bgrx_row(record.image, y);
      const std::vector<uint8_t> whole =
          c.highlight ? rule_highlighted(record.image, y, limit, converted, 4) : converted;
      EXPECT_EQ(memcmp(fetched.data(), whole.data() + 4 * 5, fetched.size()), 0)
          << std::hex << c.format << std::dec << " row " << y;
    }
    sized_record_free(&record);
  }
}

TEST(DrawDescribe, PaletteFormatsGiveIndicesInOrderWithPaletteColours) {
  for (uint32_t format : {NATIVE1, NATIVE4, NATIVE8, GRAY1, GRAY8}) {
    // Rows of 12 bytes are 9 pixels of 8 bits padded to four; for the 1- and 4-bit formats the
    // raster is longer than a row needs.
    DisplayImage* image = new_record(format, 9, 30, 12);
    // Left uninitialised, so the fields checked below have to be written by draw_describe itself.
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(page_of_record(image), 7, &info), DRAW_PAL_COLOURS);
    EXPECT_EQ(info.header.biSize, 40u);
    EXPECT_EQ(info.header.biWidth, 9);
    // The height is that of the 7 rows asked for, not of the 30-row bitmap. Being positive, it
    // tells GDI that the rows run bottom-up.
    EXPECT_EQ(info.header.biHeight, 7);
    EXPECT_EQ(info.header.biPlanes, 1);
    EXPECT_EQ(info.header.biBitCount, image->header.biBitCount);
    EXPECT_EQ(info.header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
    EXPECT_EQ(info.header.biSizeImage, 0u);
    EXPECT_EQ(info.header.biClrUsed, image->header.biClrUsed);
    EXPECT_EQ(info.header.biClrImportant, image->header.biClrUsed);
    for (uint32_t i = 0; i < image->header.biClrUsed; ++i) {
      // With DRAW_PAL_COLOURS the colour part holds indices into the selected palette instead of
      // colours, and entry i must name palette entry i. The assertion stops at the first mismatch
      // to avoid a long run of failures.
      ASSERT_EQ(info.colours.palette_indices[i], i) << std::hex << format;
    }
    free(image);
  }
}

TEST(DrawDescribe, DirectColourFormatsGiveTheirMasks) {
  struct Case {
    uint32_t format;
    uint32_t compression;
    uint32_t red, green, blue;
  };
  // GDI reads 16-bit rows without masks as 5-5-5 and needs them for 5-6-5, where green has six
  // bits, 0x07E0. The 5-5-5 and 32-bit rows are also described by explicit masks.
  const Case cases[] = {
      {NATIVE16 | LOW, DIB_BI_BITFIELDS, 0x7C00, 0x03E0, 0x001F},
      {NATIVE16 | LOW | FMT_RGB565, DIB_BI_BITFIELDS, 0xF800, 0x07E0, 0x001F},
      {RGB8 | LOW | FMT_FILLER_LAST, DIB_BI_BITFIELDS, 0x00FF0000, 0x0000FF00, 0x000000FF},
  };
  for (const Case& c : cases) {
    DisplayImage* image = new_record(c.format, 4, 2, 16);
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(page_of_record(image), 2, &info), DRAW_RGB_COLOURS);
    EXPECT_EQ(info.header.biCompression, c.compression);
    EXPECT_EQ(info.header.biClrUsed, 0u);
    EXPECT_EQ(info.colours.masks[0], c.red);
    EXPECT_EQ(info.colours.masks[1], c.green);
    EXPECT_EQ(info.colours.masks[2], c.blue);
    free(image);
  }
}

TEST(DrawDescribe, TwentyFourBitRowsHaveNoColourPart) {
  // Only the first of these is stored as 24-bit pixels that GDI can take. The others are
  // converted, and the header must describe the converted rows rather than the page's. The u
  // suffix keeps the list's elements one type, which its deduction requires.
  for (uint32_t format : {RGB8 | LOW, 0x20804u, NATIVE16, FMT_CMYK | FMT_DEPTH_8}) {
    DisplayImage* image = new_record(format, 4, 2, 16);
    DrawBitmapInfo info;
    EXPECT_EQ(draw_describe(page_of_record(image), 1, &info), DRAW_RGB_COLOURS);
    EXPECT_EQ(info.header.biBitCount, 24);
    EXPECT_EQ(info.header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
    EXPECT_EQ(info.header.biClrUsed, 0u);
    EXPECT_EQ(info.header.biClrImportant, 0u);
    free(image);
  }
}

TEST(DrawBandOffset, CountsPictureRowsFromTheLastRowInMemory) {
  DisplayImage* image = new_record(NATIVE8, 1000, 50, 1000);
  // The offset is (height - top - rows) * raster, the start of the band's lowest picture row,
  // which comes first in memory. The top row alone is at 49 rows, rows 10 to 14 start at 35, and a
  // band reaching the bottom starts at 0.
  EXPECT_EQ(page_band_offset(page_of_record(image), 0, 1), 49 * 1000);
  EXPECT_EQ(page_band_offset(page_of_record(image), 0, 50), 0);
  EXPECT_EQ(page_band_offset(page_of_record(image), 10, 5), 35 * 1000);
  EXPECT_EQ(page_band_offset(page_of_record(image), 49, 1), 0);
  free(image);
}

TEST(DrawBandOffset, AddressesBitmapsBeyondTwoGigabytes) {
  DisplayImage* image = new_record(RGB8 | LOW, 20000, 40000, 60000);
  // The product is 2,399,940,000, above the largest 32-bit signed value of 2,147,483,647. The
  // expected value is therefore computed in 64 bits too, as an int product would overflow.
  EXPECT_EQ(page_band_offset(page_of_record(image), 0, 1), int64_t{39999} * 60000);
  EXPECT_EQ(page_band_offset(page_of_record(image), 2, 3), int64_t{39995} * 60000);
  free(image);
}

}  // namespace
