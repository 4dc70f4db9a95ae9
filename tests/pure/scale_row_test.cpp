#include "render/scale_row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/scale_reference.h"

namespace {

constexpr int32_t BGRX = 4;

// A page of BGRX pixels whose rows each end right before a guard page, so
// that a fetch past a row's last pixel faults; counts the fetches of each row.
struct Page {
  int32_t width;
  int32_t height;
  std::vector<GuardedBuffer> rows;
  std::vector<int32_t> fetches;
};

Page new_page(int32_t width, int32_t height, std::mt19937* random) {
  Page page = {width, height, {}, std::vector<int32_t>(static_cast<size_t>(height), 0)};
  for (int32_t y = 0; y < height; ++y) {
    page.rows.push_back(guarded_buffer_new(static_cast<size_t>(width) * BGRX));
    for (int32_t i = 0; i < width * BGRX; ++i) {
      // The fourth byte is the converters' fixed one.
      page.rows.back().data[i] = i % BGRX == 3 ? 0 : static_cast<uint8_t>((*random)());
    }
  }
  return page;
}

void free_page(Page* page) {
  for (GuardedBuffer& row : page->rows) guarded_buffer_free(&row);
}

void fetch(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx) {
  Page* page = static_cast<Page*>(context);
  ASSERT_TRUE(row >= 0 && row < page->height && x >= 0 && count > 0 && x + count <= page->width)
      << "row " << row << " x " << x << " count " << count;
  ++page->fetches[static_cast<size_t>(row)];
  memcpy(bgrx, page->rows[static_cast<size_t>(row)].data + x * BGRX, static_cast<size_t>(count) * BGRX);
}

// A page pixel as 0x00RRGGBB, from its blue, green and red bytes.
uint32_t page_colour(const Page& page, int32_t x, int32_t y) {
  const uint8_t* pixel = page.rows[static_cast<size_t>(y)].data + x * BGRX;
  return uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
}

// Scales `block` into a destination that ends at a guard page and compares
// every pixel with the statement above.
void expect_block(Page* page, ScaleRatio ratio, const ScaleBlock& block) {
  const int32_t stride = block.width * BGRX;
  GuardedBuffer destination = guarded_buffer_new(static_cast<size_t>(stride) * block.height);
  const ScalePage source = {fetch, page, page->width, page->height};
  ASSERT_EQ(scale_block(source, ratio, block, destination.data, stride), 0);
  const std::string where = std::to_string(page->width) + "x" + std::to_string(page->height) +
                            " at " + std::to_string(ratio.num) + "/" + std::to_string(ratio.den);
  for (int32_t y = 0; y < block.height; ++y) {
    for (int32_t x = 0; x < block.width; ++x) {
      const uint8_t* pixel = destination.data + y * stride + x * BGRX;
      const uint32_t shown = uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
      const uint32_t expected = scaled_reference_pixel(
          [page](int32_t px, int32_t py) { return page_colour(*page, px, py); }, page->width,
          page->height, ratio, block.x + x, block.y + y);
      ASSERT_EQ(shown, expected) << where << " screen pixel " << block.x + x << "," << block.y + y;
      ASSERT_EQ(pixel[3], 0) << where;
    }
  }
  guarded_buffer_free(&destination);
}

const ScaleRatio RATIOS[] = {{1, 16}, {1, 12}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {10, 51},
                             {983, 1000}, {3, 2}, {2, 1}, {3, 1}, {16, 1}, {5, 3}};

TEST(ScaleBlock, MatchesTheFilterOverWholePagesOfOddSizes) {
  std::mt19937 random(7);
  const int32_t sizes[][2] = {{1, 1}, {3, 7}, {7, 3}, {33, 17}, {51, 40}};
  for (const auto& size : sizes) {
    Page page = new_page(size[0], size[1], &random);
    for (const ScaleRatio& ratio : RATIOS) {
      expect_block(&page, ratio,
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
      if (block.width > 0 && block.height > 0) expect_block(&page, ratio, block);
    }
  }
  free_page(&page);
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

// Fitting a large page reads it once: every row is fetched exactly once.
TEST(ScaleBlock, ReducingAWholePageFetchesEachRowOnce) {
  std::mt19937 random(3);
  Page page = new_page(40, 97, &random);
  for (const ScaleRatio& ratio : {ScaleRatio{1, 3}, ScaleRatio{10, 51}, ScaleRatio{2, 3}}) {
    std::fill(page.fetches.begin(), page.fetches.end(), 0);
    const int32_t width = scale_size(ratio, page.width);
    const int32_t height = scale_size(ratio, page.height);
    std::vector<uint8_t> destination(static_cast<size_t>(width) * height * BGRX);
    ASSERT_EQ(scale_block({fetch, &page, page.width, page.height}, ratio, {0, 0, width, height},
                          destination.data(), width * BGRX),
              0);
    // Rows below the last whole screen row are cut off with it.
    const int32_t used_rows = static_cast<int32_t>(
        (int64_t{height} * ratio.den + ratio.num - 1) / ratio.num);
    for (int32_t row = 0; row < page.height; ++row) {
      EXPECT_EQ(page.fetches[static_cast<size_t>(row)], row < used_rows ? 1 : 0)
          << "row " << row << " at " << ratio.num << "/" << ratio.den;
    }
  }
  free_page(&page);
}

TEST(ScaleSize, CountsTheWholeScreenPixelsAndAtLeastOne) {
  struct Case {
    ScaleRatio ratio;
    int32_t page;
    int32_t size;
  };
  const Case cases[] = {{{1, 4}, 600, 150}, {{1, 4}, 601, 150}, {{2, 3}, 5, 3},   {{3, 2}, 5, 7},
                        {{16, 1}, 3, 48},   {{1, 16}, 3, 1},    {{1, 16}, 0, 0},  {{10, 51}, 5100, 1000},
                        {{16, 1}, 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(scale_size(c.ratio, c.page), c.size) << c.ratio.num << "/" << c.ratio.den << " of " << c.page;
  }
}

}  // namespace
