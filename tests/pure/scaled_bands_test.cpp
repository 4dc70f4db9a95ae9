#include "render/scaled_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "render/convert_row.h"
#include "render/work_parts.h"
#include "support/scale_reference.h"

namespace {

constexpr int32_t BGRX = 4;

// A page of random 24-bit blue-first pixels, read in place or fetched as
// BGRX pixels.
struct Page {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> bytes;
};

Page new_page(int32_t width, int32_t height, uint32_t seed) {
  Page page = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  std::mt19937 random(seed);
  for (uint8_t& byte : page.bytes) byte = static_cast<uint8_t>(random());
  return page;
}

const uint8_t* pixel_of(const Page& page, int32_t x, int32_t y) {
  return page.bytes.data() + (static_cast<size_t>(y) * page.width + x) * 3;
}

uint32_t page_colour(const Page& page, int32_t x, int32_t y) {
  const uint8_t* pixel = pixel_of(page, x, y);
  return uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
}

void fetch(void* context, int32_t row, int32_t x, int32_t count, uint8_t* bgrx) {
  const Page& page = *static_cast<const Page*>(context);
  for (int32_t i = 0; i < count; ++i) {
    memcpy(bgrx + i * BGRX, pixel_of(page, x + i, row), 3);
    bgrx[i * BGRX + 3] = 0;
  }
}

const uint8_t* row_start(void* context, int32_t row) {
  return pixel_of(*static_cast<const Page*>(context), 0, row);
}

ScalePage source_of(Page* page, bool in_place) {
  return {fetch, page, page->width, page->height, in_place ? row_start : nullptr, LAYOUT_BGR24};
}

// The rows of a paint as they reach "GDI", band after band.
struct Painted {
  int32_t width;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

void add_band(Painted* painted, const ScaledBands& bands, int32_t band, const uint8_t* bits) {
  const ScaleBlock rows = scaled_band_block(bands, band);
  for (int32_t i = 0; i < rows.width * rows.height; ++i) {
    const uint8_t* pixel = bits + i * BGRX;
    painted->pixels.push_back(uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0]);
  }
}

// Every pixel of the paint against the tests' own statement of the filter.
void expect_reference(const Page& page, const ScaledBands& bands, const Painted& painted,
                      const char* what) {
  const ScaleBlock& block = bands.block;
  ASSERT_EQ(painted.pixels.size(), static_cast<size_t>(block.width) * block.height) << what;
  const PageColours colours = [&page](int32_t x, int32_t y) { return page_colour(page, x, y); };
  int32_t failures = 0;
  for (int32_t y = 0; y < block.height && failures < 5; ++y) {
    for (int32_t x = 0; x < block.width && failures < 5; ++x) {
      const uint32_t want = scaled_reference_pixel(colours, page.width, page.height, bands.ratio,
                                                   block.x + x, block.y + y);
      const uint32_t got = painted.pixels[static_cast<size_t>(y) * block.width + x];
      if (got != want) {
        ADD_FAILURE() << what << " at " << bands.ratio.num << "/" << bands.ratio.den << " pixel "
                      << x << "," << y << ": got " << std::hex << got << ", want " << want
                      << std::dec;
        ++failures;
      }
    }
  }
}

struct ZoomCase {
  ScaleRatio ratio;
  ScaleBlock block;  // inside the scaled 97 x 131 page
  int32_t band_rows;
};

// Levels below and above 1:1, blocks from the corner, scrolled and at the
// far edges, cut into bands of one row, of rows that do not divide the
// block, and of more rows than it has.
const ZoomCase ZOOMS[] = {
    {{1, 16}, {0, 0, 6, 8}, 3},     {{1, 5}, {2, 3, 15, 21}, 4},  {{10, 51}, {0, 0, 19, 25}, 7},
    {{1, 3}, {5, 11, 27, 32}, 1},   {{2, 3}, {30, 40, 34, 47}, 5}, {{3, 7}, {1, 2, 40, 54}, 60},
    {{1, 2}, {20, 30, 28, 35}, 6},  {{2, 1}, {50, 70, 100, 90}, 8}, {{3, 1}, {0, 1, 31, 40}, 9},
};

constexpr int32_t PAGE_WIDTH = 97;
constexpr int32_t PAGE_HEIGHT = 131;

TEST(ScaledBands, CutTheBlockIntoBandsOfTheGivenRowsTheLastShort) {
  Page page = new_page(PAGE_WIDTH, PAGE_HEIGHT, 1);
  const ScaledBands bands = scaled_bands_of(source_of(&page, true), {1, 4}, {3, 5, 20, 23}, 10);
  ASSERT_EQ(scaled_band_count(bands), 3);
  const int32_t tops[] = {5, 15, 25};
  const int32_t rows[] = {10, 10, 3};
  for (int32_t band = 0; band < 3; ++band) {
    const ScaleBlock block = scaled_band_block(bands, band);
    EXPECT_EQ(block.x, 3);
    EXPECT_EQ(block.width, 20);
    EXPECT_EQ(block.y, tops[band]) << band;
    EXPECT_EQ(block.height, rows[band]) << band;
  }
  EXPECT_EQ(scaled_band_bytes(bands), 20 * BGRX * 10);
  EXPECT_EQ(scaled_bands_block_bytes(bands), 20 * BGRX * 23);
  EXPECT_EQ(scaled_band_offset(bands, 2), 20 * BGRX * 20);
  const ScaledBands short_block = scaled_bands_of(source_of(&page, true), {1, 4}, {0, 0, 8, 2}, 10);
  EXPECT_EQ(scaled_band_count(short_block), 1);
  EXPECT_EQ(scaled_band_bytes(short_block), 8 * BGRX * 2) << "a band no larger than the block";
}

// Bands made one by one, each apart, in any order of threads: the pixels of
// the filter, read in place or fetched.
TEST(ScaledBands, EachBandMadeApartShowsTheFilteredPage) {
  Page page = new_page(PAGE_WIDTH, PAGE_HEIGHT, 2);
  for (bool in_place : {true, false}) {
    for (const ZoomCase& zoom : ZOOMS) {
      const ScaledBands bands =
          scaled_bands_of(source_of(&page, in_place), zoom.ratio, zoom.block, zoom.band_rows);
      std::vector<uint8_t> buffer(static_cast<size_t>(scaled_band_bytes(bands)));
      Painted painted = {zoom.block.width, {}};
      for (int32_t band = scaled_band_count(bands) - 1; band >= 0; --band) {
        Painted alone = {zoom.block.width, {}};
        scaled_band_make(bands, band, buffer.data());
        add_band(&alone, bands, band, buffer.data());
        painted.pixels.insert(painted.pixels.begin(), alone.pixels.begin(), alone.pixels.end());
      }
      expect_reference(page, bands, painted, in_place ? "in place" : "fetched");
    }
  }
}

TEST(ScaledBands, OnlyAReductionIsWorthTheWorkers) {
  Page page = new_page(PAGE_WIDTH, PAGE_HEIGHT, 4);
  for (const ZoomCase& zoom : ZOOMS) {
    const ScaledBands bands =
        scaled_bands_of(source_of(&page, true), zoom.ratio, zoom.block, zoom.band_rows);
    EXPECT_EQ(scaled_bands_worth_workers(bands), zoom.ratio.num < zoom.ratio.den)
        << zoom.ratio.num << "/" << zoom.ratio.den;
  }
}

// A paint of many bands made into one buffer of the block's rows by racing
// threads, one of them put aside in the first band it takes until every
// other band is made: every pixel is the filter's.
constexpr int32_t HELPERS = 3;

struct RacePaint {
  const ScaledBands* bands;
  uint8_t* rows;
  WorkParts* parts;
};

thread_local bool t_late = false;

void make_race_band(const void* context, int32_t band) {
  const RacePaint& paint = *static_cast<const RacePaint*>(context);
  if (t_late) {
    t_late = false;
    while (paint.parts->done.load() < paint.parts->count - 1) std::this_thread::yield();
  }
  scaled_band_make(*paint.bands, band, paint.rows + scaled_band_offset(*paint.bands, band));
}

void help_once(WorkParts* parts, bool late) {
  t_late = late;
  work_parts_help(parts);
}

Painted paint_by_racing_threads(const ScaledBands& bands) {
  std::vector<uint8_t> rows(static_cast<size_t>(scaled_bands_block_bytes(bands)));
  WorkParts parts;
  const RacePaint paint = {&bands, rows.data(), &parts};
  work_parts_open(&parts, make_race_band, &paint, scaled_band_count(bands));
  std::vector<std::thread> helpers;
  for (int32_t h = 0; h < HELPERS; ++h) helpers.emplace_back(help_once, &parts, h == 0);
  work_parts_help(&parts);
  while (!work_parts_all_done(&parts)) std::this_thread::yield();
  // Read as soon as the work is done, while the helpers may still be about.
  Painted painted = {bands.block.width, {}};
  for (int32_t band = 0; band < scaled_band_count(bands); ++band) {
    add_band(&painted, bands, band, rows.data() + scaled_band_offset(bands, band));
  }
  for (std::thread& helper : helpers) helper.join();
  return painted;
}

TEST(ScaledBands, BandsMadeByRacingThreadsWithOneLateShowTheFilteredPage) {
  Page page = new_page(PAGE_WIDTH, PAGE_HEIGHT, 3);
  for (const ZoomCase& zoom : ZOOMS) {
    for (int32_t band_rows : {1, 2, zoom.band_rows}) {
      const ScaledBands bands =
          scaled_bands_of(source_of(&page, true), zoom.ratio, zoom.block, band_rows);
      expect_reference(page, bands, paint_by_racing_threads(bands), "by racing threads");
    }
  }
}

}  // namespace
