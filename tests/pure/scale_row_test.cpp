#include "render/scale_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "render/convert_row.h"
#include "support/guarded_buffer.h"
#include "support/scale_reference.h"

namespace {

constexpr int32_t BGRX = 4;

// The layouts a reduction reads in place, and the converted rows that every
// other format comes in.
const int32_t RGB_LAYOUTS[] = {LAYOUT_RGB24,  LAYOUT_BGR24,  LAYOUT_XRGB32,
                               LAYOUT_XBGR32, LAYOUT_RGBX32, LAYOUT_BGRX32};

int32_t pixel_bytes(int32_t layout) {
  return layout == LAYOUT_RGB24 || layout == LAYOUT_BGR24 ? 3 : 4;
}

// A page of random bytes in one of the RGB layouts whose rows each end right
// before a guard page, so that a read past a row's last pixel faults; counts
// the reads of each row, through either path.
struct Page {
  int32_t width;
  int32_t height;
  int32_t layout;
  std::vector<GuardedBuffer> rows;
  std::vector<int32_t> reads;
};

Page new_page(int32_t width, int32_t height, std::mt19937* random, int32_t layout = LAYOUT_BGRX32) {
  Page page = {width, height, layout, {}, std::vector<int32_t>(static_cast<size_t>(height), 0)};
  for (int32_t y = 0; y < height; ++y) {
    page.rows.push_back(guarded_buffer_new(static_cast<size_t>(width) * pixel_bytes(layout)));
    for (size_t i = 0; i < page.rows.back().size; ++i) {
      page.rows.back().data[i] = static_cast<uint8_t>((*random)());
    }
  }
  return page;
}

void free_page(Page* page) {
  for (GuardedBuffer& row : page->rows) guarded_buffer_free(&row);
}

// A page pixel as 0x00RRGGBB, read from its layout.
uint32_t page_colour(const Page& page, int32_t x, int32_t y) {
  const int32_t bytes = pixel_bytes(page.layout);
  const uint8_t* pixel = page.rows[static_cast<size_t>(y)].data + x * bytes +
                         (page.layout == LAYOUT_XRGB32 || page.layout == LAYOUT_XBGR32 ? 1 : 0);
  const bool blue_first =
      page.layout == LAYOUT_BGR24 || page.layout == LAYOUT_XBGR32 || page.layout == LAYOUT_BGRX32;
  const uint32_t blue = blue_first ? pixel[0] : pixel[2];
  const uint32_t red = blue_first ? pixel[2] : pixel[0];
  return red << 16 | uint32_t{pixel[1]} << 8 | blue;
}

void fetch(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx) {
  Page* page = static_cast<Page*>(context);
  ASSERT_TRUE(row >= 0 && row < page->height && x >= 0 && count > 0 && x + count <= page->width)
      << "row " << row << " x " << x << " count " << count;
  ++page->reads[static_cast<size_t>(row)];
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t colour = page_colour(*page, x + i, row);
    const uint8_t pixel[BGRX] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                 static_cast<uint8_t>(colour >> 16), 0};
    memcpy(bgrx + i * BGRX, pixel, BGRX);
  }
}

const uint8_t* row_start(void* context, int32_t row) {
  Page* page = static_cast<Page*>(context);
  EXPECT_TRUE(row >= 0 && row < page->height) << "row " << row;
  ++page->reads[static_cast<size_t>(row)];
  return page->rows[static_cast<size_t>(row)].data;
}

// How the scaler reads the page: every row fetched as converted rows, or
// (for a reduction) read in place.
enum Reading { FETCHED, IN_PLACE };

ScalePage source_of(Page* page, Reading reading, int32_t level) {
  return {fetch, page, page->width, page->height, reading == IN_PLACE ? row_start : nullptr,
          page->layout, level};
}

// The block as the tests' own statement of the filter draws it, 0x00RRGGBB
// a pixel.
std::vector<uint32_t> expected_block(const Page& page, ScaleRatio ratio, const ScaleBlock& block) {
  std::vector<uint32_t> pixels;
  const PageColours colours = [&page](int32_t px, int32_t py) { return page_colour(page, px, py); };
  for (int32_t y = 0; y < block.height; ++y) {
    for (int32_t x = 0; x < block.width; ++x) {
      pixels.push_back(scaled_reference_pixel(colours, page.width, page.height, ratio, block.x + x,
                                              block.y + y));
    }
  }
  return pixels;
}

// Scales `block` in bands of `band_rows` rows into a destination that ends
// at a guard page, with the kernels of `level`, and compares every pixel
// with `expected`.
void expect_block(Page* page, Reading reading, ScaleRatio ratio, const ScaleBlock& block,
                  const std::vector<uint32_t>& expected, int32_t band_rows,
                  int32_t level = convert_best_level()) {
  const int32_t stride = block.width * BGRX;
  GuardedBuffer destination = guarded_buffer_new(static_cast<size_t>(stride) * block.height);
  Scaler* scaler = scaler_new(source_of(page, reading, level), ratio, block);
  ASSERT_NE(scaler, nullptr);
  for (int32_t done = 0; done < block.height; done += band_rows) {
    scaler_rows(scaler, band_rows, destination.data + done * stride, stride);
  }
  scaler_free(scaler);
  const std::string where = std::to_string(page->width) + "x" + std::to_string(page->height) +
                            " layout " + std::to_string(page->layout) + " at " +
                            std::to_string(ratio.num) + "/" + std::to_string(ratio.den) +
                            (reading == IN_PLACE ? " in place" : " fetched") + " level " +
                            std::to_string(level) + " bands of " + std::to_string(band_rows);
  for (int32_t y = 0; y < block.height; ++y) {
    for (int32_t x = 0; x < block.width; ++x) {
      const uint8_t* pixel = destination.data + y * stride + x * BGRX;
      const uint32_t shown = uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
      ASSERT_EQ(shown, expected[static_cast<size_t>(y * block.width + x)])
          << where << " screen pixel " << block.x + x << "," << block.y + y;
      ASSERT_EQ(pixel[3], 0) << where;
    }
  }
  guarded_buffer_free(&destination);
}

void expect_whole_block(Page* page, ScaleRatio ratio, const ScaleBlock& block) {
  expect_block(page, FETCHED, ratio, block, expected_block(*page, ratio, block), block.height);
}

// 1000/4099 has screen pixels of more than 2^23 parts, whose averages are
// divided colour by colour.
const ScaleRatio RATIOS[] = {{1, 16},  {1, 12},     {1, 4},       {1, 3}, {1, 2}, {2, 3},
                             {10, 51}, {983, 1000}, {1000, 4099}, {3, 2}, {2, 1}, {3, 1},
                             {4, 1},   {6, 1},      {16, 1},      {5, 3}};

TEST(ScaleBlock, MatchesTheFilterOverWholePagesOfOddSizes) {
  std::mt19937 random(7);
  const int32_t sizes[][2] = {{1, 1}, {3, 7}, {7, 3}, {33, 17}, {51, 40}};
  for (const auto& size : sizes) {
    Page page = new_page(size[0], size[1], &random);
    for (const ScaleRatio& ratio : RATIOS) {
      expect_whole_block(&page, ratio,
                         {0, 0, scale_size(ratio, page.width), scale_size(ratio, page.height)});
    }
    free_page(&page);
  }
}

// A paint covers any part of the scaled page: blocks that start and end
// inside page pixels, one pixel, or one row.
TEST(ScaleBlock, MatchesTheFilterInBlocksAnywhereInThePage) {
  std::mt19937 random(11);
  Page page = new_page(61, 45, &random);
  for (const ScaleRatio& ratio : RATIOS) {
    const int32_t width = scale_size(ratio, page.width);
    const int32_t height = scale_size(ratio, page.height);
    const ScaleBlock blocks[] = {{width / 3, height / 4, width - width / 3, height / 2 + 1},
                                 {width - 1, height - 1, 1, 1},
                                 {1 % width, 0, width - 1 % width, 1},
                                 {0, height / 2, 1, height - height / 2}};
    for (const ScaleBlock& block : blocks) {
      if (block.width > 0 && block.height > 0) expect_whole_block(&page, ratio, block);
    }
  }
  free_page(&page);
}

// A reduction reads the rows of the RGB layouts as they are, at every level
// of row functions, and gives what the converted rows give, in bands of any
// height; the odd widths leave every block loop a tail, and the rows end at
// guard pages.
TEST(ScaleBlock, EveryLevelReadsEachRgbLayoutInPlaceAsTheFilterSays) {
  std::mt19937 random(5);
  const ScaleRatio reductions[] = {{1, 16}, {1, 3}, {10, 51}, {2, 3}, {983, 1000}, {1000, 4099}};
  for (const int32_t layout : RGB_LAYOUTS) {
    for (const int32_t width : {37, 70}) {
      Page page = new_page(width, 35, &random, layout);
      for (const ScaleRatio& ratio : reductions) {
        const int32_t scaled_width = scale_size(ratio, page.width);
        const int32_t scaled_height = scale_size(ratio, page.height);
        const ScaleBlock blocks[] = {
            {0, 0, scaled_width, scaled_height},
            {scaled_width / 3, scaled_height / 4, scaled_width - scaled_width / 3, 1}};
        for (const ScaleBlock& block : blocks) {
          const std::vector<uint32_t> expected = expected_block(page, ratio, block);
          for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
            for (const Reading reading : {IN_PLACE, FETCHED}) {
              for (const int32_t band_rows : {1, 2, 7}) {
                expect_block(&page, reading, ratio, block, expected, band_rows, level);
              }
            }
          }
        }
      }
      free_page(&page);
    }
  }
}

// A paint makes its rows band by band; the bands join without a seam, and
// the page rows are read once in all, the split rows at the bands' edges too.
TEST(Scaler, RowsMadeInBandsAreTheBlocksRowsAndReadEachPageRowOnce) {
  std::mt19937 random(13);
  for (const Reading reading : {IN_PLACE, FETCHED}) {
    Page page = new_page(40, 97, &random, LAYOUT_RGB24);
    for (const ScaleRatio& ratio : RATIOS) {
      if (reading == IN_PLACE && ratio.num >= ratio.den) continue;
      const int32_t height = scale_size(ratio, page.height);
      const ScaleBlock block = {0, 0, scale_size(ratio, page.width), height};
      const std::vector<uint32_t> expected = expected_block(page, ratio, block);
      for (const int32_t band_rows : {1, 2, 7}) {
        std::fill(page.reads.begin(), page.reads.end(), 0);
        expect_block(&page, reading, ratio, block, expected, band_rows);
        // Rows below the last whole screen row are cut off with it.
        const int64_t used_rows = (int64_t{height} * ratio.den + ratio.num - 1) / ratio.num;
        for (int32_t row = 0; row < page.height; ++row) {
          ASSERT_EQ(page.reads[static_cast<size_t>(row)], row < used_rows ? 1 : 0)
              << "row " << row << " at " << ratio.num << "/" << ratio.den << " in bands of "
              << band_rows << (reading == IN_PLACE ? " in place" : " fetched");
        }
      }
    }
    free_page(&page);
  }
}

// Three page pixels 0, 90 and 255 in two screen pixels: the middle one is
// split between them, so (0 x 2 + 90) / 3 and (90 + 255 x 2) / 3.
TEST(ScaleBlock, SplitsAPagePixelBetweenTheScreenPixelsItLiesIn) {
  std::mt19937 random(1);
  Page page = new_page(3, 1, &random);
  const uint8_t levels[] = {0, 90, 255};
  for (int32_t x = 0; x < 3; ++x) memset(page.rows[0].data + x * BGRX, levels[x], 3);
  GuardedBuffer destination = guarded_buffer_new(2 * BGRX);
  ASSERT_EQ(scale_block({fetch, &page, 3, 1}, {2, 3}, {0, 0, 2, 1}, destination.data, 2 * BGRX), 0);
  EXPECT_EQ(destination.data[0], 30);
  EXPECT_EQ(destination.data[BGRX], 200);
  guarded_buffer_free(&destination);
  free_page(&page);
}

TEST(ScaleSize, CountsTheWholeScreenPixelsAndAtLeastOne) {
  struct Case {
    ScaleRatio ratio;
    int32_t page;
    int32_t size;
  };
  const Case cases[] = {
      {{1, 4}, 600, 150}, {{1, 4}, 601, 150},     {{2, 3}, 5, 3},
      {{3, 2}, 5, 7},     {{16, 1}, 3, 48},       {{1, 16}, 3, 1},
      {{1, 16}, 0, 0},    {{10, 51}, 5100, 1000}, {{16, 1}, 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(scale_size(c.ratio, c.page), c.size)
        << c.ratio.num << "/" << c.ratio.den << " of " << c.page;
  }
}

}  // namespace
