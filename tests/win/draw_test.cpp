#include "render/draw_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/band_ring.h"
#include "render/band_workers_win.h"
#include "render/bitmap_setup_win.h"
#include "support/format_colours.h"
#include "support/scale_reference.h"
#include "support/sized_record.h"
#include "support/win/gdi_record.h"
#include "support/win/paint_target.h"
#include "support/win/record_paint.h"

namespace {

// Its three colour bytes all differ, so a background read back with channels swapped would not
// pass as untouched.
constexpr uint32_t BACKGROUND = 0x00ABCDEF;
constexpr uint32_t NATIVE8 = FMT_NATIVE | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8;

// An interpreter bitmap of random pixels at the very end of readable memory,
// described in the record as a size call leaves it, and what the test knows
// of it: its layout and the inks of its separations.
struct Bitmap {
  SizedRecord record;
  uint32_t format;
  int32_t height;
  // Bytes from one row to the next in memory; it can differ from a DIB's spacing when a test
  // passes its own value.
  int32_t raster;
  InkAmounts inks[RULE_SEPARATION_TINTS];
};

// A raster of 0 asks for the word-aligned spacing; any other value is used as it stands. Each
// bitmap made here needs one free_bitmap, even though the struct is returned by value, because the
// record holds pointers.
Bitmap new_bitmap(uint32_t format, int32_t width, int32_t height, int32_t raster = 0) {
  Bitmap bitmap = {};
  bitmap.record = gdi_sized_record_new(format, width, height, raster);
  sized_record_use_palette_colours(&bitmap.record);
  bitmap.format = format;
  bitmap.height = height;
  bitmap.raster = raster == 0 ? word_aligned_raster(format, width) : raster;
  // Filled for every format so that the prediction has an ink table to read; a separation bitmap
  // then overwrites the entries below.
  rule_process_inks(bitmap.inks);
  if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
    // Seeded from the format and size, so a failing case gets the same inks on the next run. For
    // 13 by 9 pixels the format is combined with 13 * 7 + 9 = 100.
    std::mt19937 random(format ^ static_cast<uint32_t>(width * 7 + height));
    for (int32_t j = 0; j < RULE_SEPARATION_TINTS; ++j) {
      // Braced initialisers are evaluated left to right, so the three random amounts are drawn in
      // a fixed order. The same amounts then go to the image, which keeps the prediction and the
      // painted inks in step.
      bitmap.inks[j] = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random()),
                        static_cast<uint16_t>(random()), 0};
      image_set_separation(bitmap.record.image, j, "Spot", static_cast<uint16_t>(bitmap.inks[j].cyan),
                           static_cast<uint16_t>(bitmap.inks[j].magenta),
                           static_cast<uint16_t>(bitmap.inks[j].yellow), 0);
    }
  }
  return bitmap;
}

void free_bitmap(Bitmap* bitmap) { gdi_sized_record_free(&bitmap->record); }

// The colour (0xRRGGBB) that pixel x of picture row y must show.
uint32_t predicted_colour(const Bitmap& bitmap, int32_t x, int32_t y) {
  // Row y counts from the top of the picture, while memory holds the bottom row first: in a bitmap
  // 6 rows high, picture row 0 is memory row 5. Only the height and y enter this step, so
  // FMT_BOTTOM_ROW_FIRST does not change which row is predicted.
  const uint8_t* row = bitmap.record.bitmap.data +
                       static_cast<size_t>(rule_memory_row(bitmap.height, y)) * bitmap.raster;
  return rule_stored_colour(bitmap.format, row, x, bitmap.inks);
}

// Wine expands 16-bit fields by repeating their top bits, as the converter
// does; Windows GDI may round differently, so direct 16-bit paints are
// compared within a few levels to hold on both.
int32_t tolerance_of(uint32_t format) {
  return (format & FMT_COLOR_MASK) == FMT_NATIVE && (format & LOW) &&
                 (format & FMT_DEPTH_MASK) == FMT_DEPTH_16
             ? 8
             : 0;
}

// Compares the three colour bytes one at a time and ignores the top byte. With a tolerance of 8,
// 0xFF0000 matches 0xF80000 because 255 - 248 = 7; a comparison of whole values could not tell a
// small change in red from a large one in blue.
bool colours_match(uint32_t got, uint32_t want, int32_t tolerance) {
  for (int32_t shift = 0; shift < 24; shift += 8) {
    if (abs(static_cast<int32_t>(got >> shift & 255) - static_cast<int32_t>(want >> shift & 255)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

// The dest fields are target pixels; src_x and src_row are the picture column and row, counted
// from the top, that land on the block's top-left corner.
struct Block {
  int32_t dest_x, dest_y, width, height, src_x, src_row;
};

// Every target pixel shows the block's predicted colour inside the block and
// the background outside it.
void expect_block_painted(const Bitmap& bitmap, const PaintTarget& target, const Block& block) {
  const int32_t tolerance = tolerance_of(bitmap.format);
  // Both loops stop at five failures, so a wholly wrong paint does not flood the log with one
  // message per pixel.
  int32_t failures = 0;
  for (int32_t y = 0; y < target.height && failures < 5; ++y) {
    for (int32_t x = 0; x < target.width && failures < 5; ++x) {
      const bool inside = x >= block.dest_x && x < block.dest_x + block.width &&
                          y >= block.dest_y && y < block.dest_y + block.height;
      // Maps a target pixel back to the picture. For the block {6, 1, 5, 4, 28, 0}, target column
      // 10 shows picture column 28 + 10 - 6 = 32. The prediction is made only inside the block, so
      // no picture position outside it is looked up.
      const uint32_t want =
          inside ? predicted_colour(bitmap, block.src_x + x - block.dest_x,
                                    block.src_row + y - block.dest_y)
                 : BACKGROUND;
      const uint32_t got = paint_target_pixel(target, x, y);
      // The background must match exactly, even for formats whose painted pixels are allowed some
      // rounding.
      if (!colours_match(got, want, inside ? tolerance : 0)) {
        ADD_FAILURE() << "format " << std::hex << bitmap.record.image->format << " pixel " << std::dec
                      << x << "," << y << ": got " << std::hex << got << ", want " << want;
        ++failures;
      }
    }
  }
}

// Every screen paints the same pixels: a palette screen from the bitmap's
// own rows, one without a palette from 32-bit rows.
const DrawScreen SCREENS[] = {DRAW_SCREEN_PALETTE, DRAW_SCREEN_BGRX};

struct Call {
  int y;
  UINT lines;
  // Kept as an address to compare, not to read: a buffer may hold another band, or be gone, by the
  // time the test looks.
  const void* bits;
  int src_x;
  LONG dib_width;
};

// Global because the hook is a plain function pointer and has no object in which to keep its log.
// There is no lock, so the hook must not be entered by two threads at once.
std::vector<Call> g_calls;

// Has the signature of SetDIBitsToDevice, so it fits the same pointer. It passes the arguments on
// unchanged and returns GDI's result, which lets one test check both the calls and the pixels.
int WINAPI counting_set_dib_bits(HDC dc, int x, int y, DWORD width, DWORD height, int src_x,
                                 int src_y, UINT start_scan, UINT scan_lines, const void* bits,
                                 const BITMAPINFO* info, UINT colour_use) {
  g_calls.push_back({y, scan_lines, bits, src_x, info->bmiHeader.biWidth});
  return SetDIBitsToDevice(dc, x, y, width, height, src_x, src_y, start_scan, scan_lines, bits,
                           info, colour_use);
}

// Whether the paints of a test may make their bands on the workers.
bool g_workers_allowed = true;

// The record's target, with every band counted on its way to GDI.
DrawTarget counted_target(const DisplayImage* image, HDC dc, DrawScreen screen) {
  DrawTarget target = record_target(image, dc, screen);
  target.band_sink = counting_set_dib_bits;
  target.workers = g_workers_allowed ? BAND_WORKERS_MOST : 0;
  return target;
}

void draw_block(const Bitmap& bitmap, const PaintTarget& target, const Block& block,
                DrawScreen screen) {
  record_draw(bitmap.record.image, counted_target(bitmap.record.image, target.dc, screen),
              block.dest_x, block.dest_y, block.width, block.height, block.src_x, block.src_row);
}

class ImageDraw : public testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  void TearDown() override { g_workers_allowed = true; }
};

// Tells rows handed over straight from the bitmap from rows made in a buffer. Only the start
// address is tested, against a range that excludes the end.
bool inside_bitmap(const Bitmap& bitmap, const void* bits) {
  const uint8_t* address = static_cast<const uint8_t*>(bits);
  return address >= bitmap.record.bitmap.data && address < bitmap.record.bitmap.data + bitmap.record.bitmap.size;
}

TEST_F(ImageDraw, PaintsEverySupportedFormatInThePredictedColours) {
  const uint32_t formats[] = {
      FMT_NATIVE | FMT_DEPTH_1, FMT_NATIVE | FMT_DEPTH_4, NATIVE8,
      NATIVE16 | LOW, NATIVE16 | LOW | FMT_RGB565, NATIVE16, NATIVE16 | FMT_RGB565,
      FMT_GRAY | FMT_DEPTH_1, FMT_GRAY | FMT_DEPTH_4, FMT_GRAY | FMT_DEPTH_8,
      RGB8 | LOW, RGB8 | LOW | FMT_FILLER_LAST, RGB8, RGB8 | LOW | FMT_EXTRA_LAST,
      RGB8 | FMT_EXTRA_FIRST, CMYK8, FMT_CMYK | FMT_DEPTH_1, FMT_SEPARATION | FMT_DEPTH_8,
      (RGB8 | LOW) & ~FMT_BOTTOM_ROW_FIRST, RGB8 & ~FMT_BOTTOM_ROW_FIRST};
  for (DrawScreen screen : SCREENS) {
    for (uint32_t format : formats) {
      // The odd width makes packed rows end inside a byte: 13 one-bit pixels take one byte and 5
      // bits, and 13 four-bit pixels take six and a half bytes.
      Bitmap bitmap = new_bitmap(format, 13, 9);
      // Leaves a border on all four sides of the block, 2 left, 3 above, 4 right and 2 below,
      // where stray painting would show.
      PaintTarget target = paint_target_new(19, 14, BACKGROUND);
      const Block block = {2, 3, 13, 9, 0, 0};
      draw_block(bitmap, target, block, screen);
      expect_block_painted(bitmap, target, block);
      paint_target_free(&target);
      free_bitmap(&bitmap);
    }
  }
}

TEST_F(ImageDraw, PaintsOnlyTheBlockAtTheEdgesAndInTheMiddle) {
  // Positions fit a bitmap of 33 by 20: the right-hand blocks end at column 28 + 5 = 33 and the
  // bottom ones at row 16 + 4 = 20 or 17 + 3 = 20, so an error of one column or row at an edge
  // shows up.
  const Block blocks[] = {
      {0, 0, 5, 4, 0, 0},     // top-left corner
      {6, 1, 5, 4, 28, 0},    // top-right corner
      {3, 7, 6, 3, 0, 17},    // bottom-left corner
      {10, 9, 5, 4, 28, 16},  // bottom-right corner
      {1, 2, 9, 7, 11, 6},    // middle
      {4, 4, 1, 1, 15, 10},   // one pixel
  };
  for (DrawScreen screen : SCREENS) {
    for (uint32_t format : {RGB8 | LOW, CMYK8, FMT_NATIVE | FMT_DEPTH_4, NATIVE8, NATIVE16}) {
      Bitmap bitmap = new_bitmap(format, 33, 20);
      for (const Block& block : blocks) {
        PaintTarget target = paint_target_new(16, 14, BACKGROUND);
        draw_block(bitmap, target, block, screen);
        expect_block_painted(bitmap, target, block);
        paint_target_free(&target);
      }
      free_bitmap(&bitmap);
    }
  }
}

struct BandCase {
  const char* what;
  uint32_t format;
  int32_t width, height, raster;
  int32_t block_height;
  // Scan lines expected in each GDI call, in call order; they add up to the block height.
  std::vector<UINT> bands;
};

TEST_F(ImageDraw, HandsDirectRowsToGdiInBandsOfAboutTwoMillionBytesOnAPaletteScreen) {
  const BandCase cases[] = {
      {"8-bit, 2000 rows a band", NATIVE8, 1000, 600, 1000, 600, {600}},
      {"24-bit, 666 rows a band", RGB8 | LOW, 1000, 1500, 3000, 1500, {666, 666, 168}},
      {"rows spaced unlike a DIB's", NATIVE8, 1000, 5, 1004, 5, {1, 1, 1, 1, 1}},
      {"rows above the band size", RGB8 | LOW, 700000, 2, 2100000, 2, {1, 1}},
      {"converted rows", 0x20804, 10, 7, 30, 7, {1, 1, 1, 1, 1, 1, 1}},
  };
  for (const BandCase& c : cases) {
    Bitmap bitmap = new_bitmap(c.format, c.width, c.height, c.raster);
    PaintTarget target = paint_target_new(8, 8, BACKGROUND);
    g_calls.clear();
    record_draw(bitmap.record.image,
                counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_PALETTE), 0, 0, c.width,
                c.block_height, 0, 0);
    std::vector<UINT> bands;
    int32_t y = 0;
    for (const Call& call : g_calls) {
      bands.push_back(call.lines);
      EXPECT_EQ(call.y, y) << c.what;
      y += static_cast<int32_t>(call.lines);
    }
    EXPECT_EQ(bands, c.bands) << c.what;
    const bool converted = c.format == 0x20804;
    for (const Call& call : g_calls) EXPECT_EQ(inside_bitmap(bitmap, call.bits), !converted) << c.what;
    if (!converted && !g_calls.empty()) {
      const size_t lowest_row = static_cast<size_t>(c.height) - c.bands[0];
      EXPECT_EQ(g_calls[0].bits, bitmap.record.bitmap.data + lowest_row * c.raster) << c.what;
    }
    paint_target_free(&target);
    free_bitmap(&bitmap);
  }
}

// On a screen without a palette GDI is given bands of 32-bit rows made of
// the drawn columns only, read from their first column; the interpreter's
// 32-bit rows go as they are, in bands of about two million bytes.
TEST_F(ImageDraw, HandsTheDrawnColumnsToGdiInCachedBandsOnAScreenWithoutAPalette) {
  struct Case {
    const char* what;
    uint32_t format;
    int32_t width, height;
    int32_t src_x, block_width;
    std::vector<UINT> bands;
    bool converted;
  };
  const Case cases[] = {
      {"1000 of 1300 columns, 8-bit palette", NATIVE8, 1300, 40, 150, 1000, {15, 15, 10}, true},
      {"1920 columns of 24-bit rows", RGB8 | LOW, 1920, 20, 0, 1920, {8, 8, 4}, true},
      {"CMYK from column 5", CMYK8, 64, 20, 5, 40, {20}, true},
      {"32-bit rows as they are", RGB8 | LOW | FMT_FILLER_LAST, 1920, 300, 20, 1900, {260, 40},
       false},
  };
  for (const Case& c : cases) {
    Bitmap bitmap = new_bitmap(c.format, c.width, c.height);
    PaintTarget target = paint_target_new(8, 8, BACKGROUND);
    g_calls.clear();
    record_draw(bitmap.record.image,
                counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_BGRX), 0, 0,
                c.block_width, c.height, c.src_x, 0);
    std::vector<UINT> bands;
    int32_t y = 0;
    for (const Call& call : g_calls) {
      bands.push_back(call.lines);
      EXPECT_EQ(call.y, y) << c.what;
      EXPECT_EQ(inside_bitmap(bitmap, call.bits), !c.converted) << c.what;
      EXPECT_EQ(call.src_x, c.converted ? 0 : c.src_x) << c.what;
      EXPECT_EQ(call.dib_width, c.converted ? c.block_width : c.width) << c.what;
      y += static_cast<int32_t>(call.lines);
    }
    EXPECT_EQ(bands, c.bands) << c.what;
    paint_target_free(&target);
    free_bitmap(&bitmap);
  }
}

// A paint at a zoom hands GDI its scaled rows in bands of the same rule as
// the drawn columns at actual size; made on the painting thread alone, all
// in one buffer.
TEST_F(ImageDraw, HandsAZoomedPaintToGdiInCachedBandsOfOneBuffer) {
  g_workers_allowed = false;
  struct Case {
    const char* what;
    uint32_t format;
    int32_t width, height;
    ScaleRatio ratio;
    int32_t block_width, block_height;
    std::vector<UINT> bands;
  };
  const Case cases[] = {
      {"1920 columns at 2:1", RGB8 | LOW, 960, 50, {2, 1}, 1920, 20, {8, 8, 4}},
      {"1000 columns at 10/51", RGB8 | LOW, 5100, 510, {10, 51}, 1000, 40, {15, 15, 10}},
      {"narrow rows, 128 a band", CMYK8, 300, 300, {2, 3}, 100, 200, {128, 72}},
      {"a strip fewer rows high than a band", NATIVE8, 500, 20, {3, 1}, 1500, 5, {5}},
  };
  for (const Case& c : cases) {
    Bitmap bitmap = new_bitmap(c.format, c.width, c.height);
    PaintTarget target = paint_target_new(8, 8, BACKGROUND);
    g_calls.clear();
    record_draw_scaled(bitmap.record.image,
                       counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_BGRX), c.ratio, 0,
                       0, c.block_width, c.block_height, 0, 0);
    std::vector<UINT> bands;
    int32_t y = 0;
    for (const Call& call : g_calls) {
      bands.push_back(call.lines);
      EXPECT_EQ(call.y, y) << c.what;
      EXPECT_EQ(call.bits, g_calls[0].bits) << c.what;
      EXPECT_EQ(call.dib_width, c.block_width) << c.what;
      y += static_cast<int32_t>(call.lines);
    }
    EXPECT_EQ(bands, c.bands) << c.what;
    paint_target_free(&target);
    free_bitmap(&bitmap);
  }
}

// A page wider and taller than the window, scrolled: the block from each
// position shows its own pixels, from a column within a packed byte, word
// or pixel, up to the page's right and bottom edges.
TEST_F(ImageDraw, ShowsAPageLargerThanTheTargetFromEveryScrollPosition) {
  const uint32_t formats[] = {
      FMT_NATIVE | FMT_DEPTH_1, FMT_NATIVE | FMT_DEPTH_4, NATIVE8, FMT_GRAY | FMT_DEPTH_4,
      NATIVE16 | LOW, NATIVE16 | FMT_RGB565, RGB8, RGB8 | LOW, RGB8 | LOW | FMT_FILLER_LAST,
      CMYK8, FMT_CMYK | FMT_DEPTH_1, FMT_SEPARATION | FMT_DEPTH_8};
  constexpr int32_t PAGE_WIDTH = 300, PAGE_HEIGHT = 40, VIEW_WIDTH = 64, VIEW_HEIGHT = 24;
  // Column 117 falls inside packed data: for one-bit pixels it is bit 5 of byte 14, as 14 * 8 + 5
  // = 117, and for four-bit pixels the second half of byte 58. The last positions end exactly at
  // column 300 and row 40.
  const struct {
    int32_t src_x, src_row;
  } positions[] = {{0, 0},
                   {1, 1},
                   {3, 7},
                   {117, 9},
                   {PAGE_WIDTH - VIEW_WIDTH, 0},
                   {PAGE_WIDTH - VIEW_WIDTH, PAGE_HEIGHT - VIEW_HEIGHT}};
  for (DrawScreen screen : SCREENS) {
    for (uint32_t format : formats) {
      Bitmap bitmap = new_bitmap(format, PAGE_WIDTH, PAGE_HEIGHT);
      PaintTarget target = paint_target_new(VIEW_WIDTH, VIEW_HEIGHT, BACKGROUND);
      for (const auto& position : positions) {
        const Block block = {0, 0, VIEW_WIDTH, VIEW_HEIGHT, position.src_x, position.src_row};
        // The target is reused between positions, so without this a pixel left unpainted could
        // keep an earlier colour that happens to match, which is likely with one-bit pixels.
        paint_target_fill(&target, BACKGROUND);
        draw_block(bitmap, target, block, screen);
        expect_block_painted(bitmap, target, block);
      }
      paint_target_free(&target);
      free_bitmap(&bitmap);
    }
  }
}

// A page wider than the window, from a scroll position, in fifteen bands of
// 32-bit rows: a spot-ink page's bands, made on the workers, reach GDI from
// the ring's slots; the other formats', and a spot-ink page's with no worker
// to be had, from the one buffer of a paint on the painting thread alone.
// The pixels are the same either way.
TEST_F(ImageDraw, PaintsAPageOfManyBandsAlikeWithAndWithoutWorkers) {
  constexpr uint32_t SPOT_INKS = FMT_SEPARATION | FMT_DEPTH_8;
  const uint32_t formats[] = {NATIVE16 | FMT_RGB565, RGB8, RGB8 | LOW | FMT_EXTRA_LAST, CMYK8,
                              SPOT_INKS};
  const Block block = {3, 2, 1900, 120, 301, 13};
  for (bool workers : {true, false}) {
    g_workers_allowed = workers;
    for (uint32_t format : formats) {
      Bitmap bitmap = new_bitmap(format, 2400, 140);
      PaintTarget target = paint_target_new(1906, 124, BACKGROUND);
      g_calls.clear();
      draw_block(bitmap, target, block, DRAW_SCREEN_BGRX);
      expect_block_painted(bitmap, target, block);
      EXPECT_EQ(g_calls.size(), 15u);
      std::set<const void*> buffers;
      for (const Call& call : g_calls) buffers.insert(call.bits);
      if (workers && format == SPOT_INKS) {
        EXPECT_GE(buffers.size(), static_cast<size_t>(BAND_RING_SLOTS)) << std::hex << format;
      } else {
        EXPECT_EQ(buffers.size(), 1u) << std::hex << format;
      }
      paint_target_free(&target);
      free_bitmap(&bitmap);
    }
  }
}

// A page reduced at several levels from several scroll positions, in bands
// cut where the block's width puts them (15 to 128 rows): made on the
// workers, each band straight from the page, the bands reach GDI from their
// places in a buffer of the whole block; with no worker to be had, from the
// one band buffer of a paint on the painting thread alone. Every pixel is
// the filter's either way.
TEST_F(ImageDraw, PaintsAReducedPageAlikeWithAndWithoutWorkers) {
  struct Case {
    ScaleRatio ratio;
    Block block;  // src_x and src_row are screen pixels of the scaled page
    size_t bands;
  };
  const Case cases[] = {
      {{1, 5}, {3, 2, 1000, 50, 0, 0}, 4},
      {{10, 51}, {0, 0, 400, 110, 17, 9}, 3},
      {{1, 3}, {1, 1, 260, 200, 100, 30}, 4},
      {{2, 3}, {0, 4, 120, 300, 800, 200}, 3},
  };
  for (uint32_t format : {RGB8 | LOW, CMYK8, FMT_SEPARATION | FMT_DEPTH_8}) {
    Bitmap bitmap = new_bitmap(format, 5200, 1000);
    const PageColours page = [&bitmap](int32_t x, int32_t y) {
      return predicted_colour(bitmap, x, y);
    };
    for (bool workers : {true, false}) {
      g_workers_allowed = workers;
      for (const Case& c : cases) {
        const Block& block = c.block;
        PaintTarget target = paint_target_new(1004, 306, BACKGROUND);
        g_calls.clear();
        record_draw_scaled(bitmap.record.image,
                           counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_BGRX),
                           c.ratio, block.dest_x, block.dest_y, block.width, block.height,
                           block.src_x, block.src_row);
        ASSERT_EQ(g_calls.size(), c.bands) << std::hex << format;
        std::set<const void*> buffers;
        for (const Call& call : g_calls) buffers.insert(call.bits);
        EXPECT_EQ(buffers.size() > 1, workers) << std::hex << format;
        int32_t failures = 0;
        for (int32_t y = 0; y < block.height && failures < 5; ++y) {
          for (int32_t x = 0; x < block.width && failures < 5; ++x) {
            const uint32_t want = scaled_reference_pixel(page, 5200, 1000, c.ratio,
                                                         block.src_x + x, block.src_row + y);
            const uint32_t got = paint_target_pixel(target, block.dest_x + x, block.dest_y + y);
            if (got != want) {
              ADD_FAILURE() << "format " << std::hex << format << std::dec << " at "
                            << c.ratio.num << "/" << c.ratio.den << (workers ? " with" : " without")
                            << " workers, pixel " << x << "," << y << ": got " << std::hex << got
                            << ", want " << want;
              ++failures;
            }
          }
        }
        paint_target_free(&target);
      }
    }
    free_bitmap(&bitmap);
  }
}

TEST_F(ImageDraw, ReadsThePictureTopRowFromTheLastRowInMemory) {
  Bitmap bitmap = new_bitmap(NATIVE8, 12, 6);
  PaintTarget target = paint_target_new(12, 6, BACKGROUND);
  record_draw(bitmap.record.image,
              counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_PALETTE), 0, 0, 12, 1, 0,
              0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].bits, bitmap.record.image->image + 5 * bitmap.record.image->raster);
  expect_block_painted(bitmap, target, {0, 0, 12, 1, 0, 0});
  paint_target_free(&target);
  free_bitmap(&bitmap);
}

TEST_F(ImageDraw, PaintsNothingForATraceImageAnEmptyBlockOrNothingToShow) {
  struct Case {
    const char* what;
    void (*spoil)(DisplayImage*);
    int32_t height;
  };
  const Case cases[] = {
      {"trace image", [](DisplayImage* image) { image->device = nullptr; }, 4},
      {"block of height 0", [](DisplayImage*) {}, 0},
      {"block of negative height", [](DisplayImage*) {}, -2},
      {"refused format", [](DisplayImage* image) {
         image_setup_bitmap(image, 6, 4, 20, FMT_GRAY | FMT_DEPTH_16, image->image);
       }, 4},
  };
  for (DrawScreen screen : SCREENS) {
    for (const Case& c : cases) {
      Bitmap bitmap = new_bitmap(RGB8 | LOW, 6, 4);
      c.spoil(bitmap.record.image);
      PaintTarget target = paint_target_new(8, 6, BACKGROUND);
      g_calls.clear();
      record_draw(bitmap.record.image, counted_target(bitmap.record.image, target.dc, screen), 0, 0,
                  6, c.height, 0, 0);
      EXPECT_TRUE(g_calls.empty()) << c.what;
      expect_block_painted(bitmap, target, {0, 0, 0, 0, 0, 0});
      paint_target_free(&target);
      free_bitmap(&bitmap);
    }
  }
}

// The interpreter's rows are shorter than DIB rows, and the last one ends
// at an inaccessible page: on a palette screen each row goes through the row
// buffer.
TEST_F(ImageDraw, ShortRowsAreCopiedSoNothingPastTheBitmapIsRead) {
  struct Case {
    uint32_t format;
    int32_t width, raster;
  };
  for (const Case& c : {Case{RGB8 | LOW, 5, 15}, Case{NATIVE8, 3, 3}, Case{NATIVE16 | LOW, 3, 6}}) {
    Bitmap bitmap = new_bitmap(c.format, c.width, 4, c.raster);
    PaintTarget target = paint_target_new(7, 6, BACKGROUND);
    record_draw(bitmap.record.image,
                counted_target(bitmap.record.image, target.dc, DRAW_SCREEN_PALETTE), 1, 1, c.width,
                4, 0, 0);
    EXPECT_EQ(g_calls.size(), 4u);
    for (const Call& call : g_calls) EXPECT_FALSE(inside_bitmap(bitmap, call.bits));
    expect_block_painted(bitmap, target, {1, 1, c.width, 4, 0, 0});
    g_calls.clear();
    paint_target_free(&target);
    free_bitmap(&bitmap);
  }
}

TEST_F(ImageDraw, GivesTheDeviceContextBackItsPalette) {
  for (DrawScreen screen : SCREENS) {
    Bitmap bitmap = new_bitmap(FMT_GRAY | FMT_DEPTH_8, 16, 4);
    PaintTarget target = paint_target_new(16, 4, BACKGROUND);
    const HGDIOBJ before = GetCurrentObject(target.dc, OBJ_PAL);
    record_draw(bitmap.record.image, counted_target(bitmap.record.image, target.dc, screen), 0, 0,
                16, 4, 0, 0);
    EXPECT_EQ(GetCurrentObject(target.dc, OBJ_PAL), before);
    EXPECT_NE(before, bitmap.record.image->palette);
    expect_block_painted(bitmap, target, {0, 0, 16, 4, 0, 0});
    paint_target_free(&target);
    free_bitmap(&bitmap);
  }
}

}  // namespace
