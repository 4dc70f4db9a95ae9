/*
 * These tests run the size call on zeroed, previously described or scribbled image records and
 * compare every result with sizes worked out here or with the tables of supported and refused
 * formats. Accepted calls must fill the DIB header, row size, separation table and 32-bit palette;
 * refused calls must clear what could be shown yet keep the caller's sizes. The later tests turn
 * such a record into a page and check that painting, the clipboard and the window's followed page
 * reach the same verdict. The size call comes first in each of these chains, since the page is
 * read from the fields it leaves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "image/format_word.h"
#include "image/palette.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup.h"
#include "render/clipboard.h"
#include "render/convert_row.h"
#include "render/draw.h"
#include "support/format_cases.h"
#include "support/sized_record.h"

namespace {

// A zeroed record, as image_new leaves it, plus a palette handle the pure
// part must leave alone.
struct Record {
  DisplayImage* image;
  Record() : image(static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)))) {}
  ~Record() { free(image); }
};

// The tests use only its address. The 10 by 4 page with a raster of 40 described over it further
// down would need 160 bytes, so nothing called on such a page here may read its rows.
uint8_t g_bitmap[64];

// Row size of a DIB: whole 32-bit words.
int32_t dib_row(int32_t bit_count, int32_t width) {
  // The product is taken in 64 bits because bits times width can pass the 32-bit range. For 24
  // bits and width 5 it is 120 bits: 3 whole words and 24 bits over, so 4 words or 16 bytes.
  const int64_t bits = static_cast<int64_t>(bit_count) * width;
  return static_cast<int32_t>((bits / 32 + (bits % 32 != 0 ? 1 : 0)) * 4);
}

// Bytes one row of the interpreter's bitmap needs.
int32_t source_row(int32_t source_bits, int32_t width) {
  // Rounded up to bytes only, with no padding to a word: 9 pixels of 1 bit are 9 bits, so 2 bytes,
  // where the DIB row would take 4.
  const int64_t bits = static_cast<int64_t>(source_bits) * width;
  return static_cast<int32_t>(bits / 8 + (bits % 8 != 0 ? 1 : 0));
}

// A bit count of 0 marks a record without a showable bitmap. Raster and dimensions are left out,
// because a refused call still stores those; the word only labels a failure.
void expect_nothing_to_show(const DisplayImage* image, uint32_t word) {
  EXPECT_EQ(image->header.biBitCount, 0) << std::hex << word;
  EXPECT_EQ(image->header.biClrUsed, 0u) << std::hex << word;
  EXPECT_EQ(image->header.biClrImportant, 0u) << std::hex << word;
  EXPECT_EQ(image->bytes_per_row, 0) << std::hex << word;
}

// An unused entry still counts as visible, so the reset value there is 1 and not 0. The
// menu_present flag is not looked at, since a size call has to keep it.
void expect_table_reset(const DisplayImage* image) {
  for (const Separation& separation : image->separations) {
    EXPECT_EQ(separation.used, 0);
    EXPECT_EQ(separation.visible, 1);
    for (char byte : separation.name) EXPECT_EQ(byte, 0);
    EXPECT_EQ(separation.cyan, 0);
    EXPECT_EQ(separation.magenta, 0);
    EXPECT_EQ(separation.yellow, 0);
    EXPECT_EQ(separation.black, 0);
  }
}

// Leaves every field that set-up may write holding something else.
void scribble(DisplayImage* image) {
  // The values are chosen to differ from a reset: the names are filled without a terminator and
  // visible is 0, so a field that set-up forgets shows up in the checks.
  memset(&image->header, 0x5A, sizeof image->header);
  image->bytes_per_row = -5;
  image->raster = -5;
  for (Separation& separation : image->separations) {
    separation.used = 1;
    separation.visible = 0;
    memset(separation.name, 'x', sizeof separation.name);
    separation.cyan = separation.magenta = separation.yellow = separation.black = 77;
  }
}

TEST(ImageDescribeBitmap, FillsTheHeaderOfEverySupportedFormat) {
  for (const FormatCase& c : supported_format_cases()) {
    // At 1 bit a pixel these widths cover a part of a byte, exactly one byte (8) and one bit more
    // than a 32-bit word (33), which are the places where rounding goes wrong.
    for (int32_t width : {1, 3, 5, 8, 33}) {
      Record record;
      DisplayImage* image = record.image;
      scribble(image);
      const int32_t height = 7;
      // The smallest raster that holds the row, so set-up has to accept source rows that are not
      // padded to 32-bit words.
      const int32_t raster = source_row(c.source_bits, width);
      ASSERT_EQ(image_describe_bitmap(image, width, height, raster, c.word, g_bitmap), 0)
          << std::hex << c.word;
      const DibHeader& header = image->header;
      EXPECT_EQ(header.biSize, 40u);
      EXPECT_EQ(header.biWidth, width);
      EXPECT_EQ(header.biHeight, height);
      EXPECT_EQ(header.biPlanes, 1);
      EXPECT_EQ(header.biBitCount, c.bit_count) << std::hex << c.word;
      EXPECT_EQ(header.biClrUsed, static_cast<uint32_t>(c.color_count)) << std::hex << c.word;
      EXPECT_EQ(header.biClrImportant, static_cast<uint32_t>(c.color_count)) << std::hex << c.word;
      EXPECT_EQ(header.biCompression, static_cast<uint32_t>(DIB_BI_RGB));
      // The DIB format allows a size of 0 for uncompressed BI_RGB bitmaps.
      EXPECT_EQ(header.biSizeImage, 0u);
      EXPECT_EQ(header.biXPelsPerMeter, 0);
      EXPECT_EQ(header.biYPelsPerMeter, 0);
      EXPECT_EQ(image->bytes_per_row, dib_row(c.bit_count, width)) << std::hex << c.word << " width " << width;
      EXPECT_EQ(image->raster, raster);
      EXPECT_EQ(image->format, c.word);
      EXPECT_EQ(image->image, g_bitmap);
    }
  }
}

TEST(ImageDescribeBitmap, RowSizeIsTheDibRowOfTheBitCount) {
  struct Case {
    uint32_t word;
    int32_t width;
    int32_t bytes_per_row;
  };
  // The expected sizes are written out by hand, independent of dib_row. Nine pixels of 4 bits are
  // 36 bits, hence two words or 8 bytes; two CMYK pixels of depth 1 are described as 24-bit
  // pixels, 48 bits, hence 8 bytes too. Width 0 is accepted and gives an empty row.
  const Case cases[] = {
      {FMT_NATIVE | FMT_DEPTH_1, 3, 4},
      {FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, 5, 16},
      {FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST | FMT_FILLER_LAST, 8, 32},
      {FMT_NATIVE | FMT_DEPTH_4, 9, 8},
      {FMT_NATIVE | FMT_DEPTH_16 | FMT_LOW_BYTE_FIRST, 3, 8},
      {FMT_CMYK | FMT_DEPTH_1, 2, 8},
      {FMT_GRAY | FMT_DEPTH_8, 0, 0},
  };
  for (const Case& c : cases) {
    Record record;
    ASSERT_EQ(image_describe_bitmap(record.image, c.width, 1, 64, c.word, g_bitmap), 0);
    EXPECT_EQ(record.image->bytes_per_row, c.bytes_per_row) << std::hex << c.word << std::dec << " width " << c.width;
  }
}

TEST(ImageDescribeBitmap, RefusedFormatLeavesNothingToShow) {
  for (uint32_t word : refused_format_words()) {
    Record record;
    DisplayImage* image = record.image;
    // A good description goes in first, so that the refusal has something to clear away.
    ASSERT_EQ(image_describe_bitmap(image, 4, 4, 64, FMT_GRAY | FMT_DEPTH_8, g_bitmap), 0);
    scribble(image);
    // Only the address is compared, so the contents do not matter. It differs from g_bitmap to
    // prove that a refused call still stores the new pointer.
    uint8_t other_bitmap[16];
    EXPECT_EQ(image_describe_bitmap(image, 3, 2, 16, word, other_bitmap), -1) << std::hex << word;
    expect_nothing_to_show(image, word);
    EXPECT_EQ(image->raster, 16);
    EXPECT_EQ(image->format, word);
    EXPECT_EQ(image->image, other_bitmap);
    EXPECT_EQ(image->header.biSize, 40u);
    EXPECT_EQ(image->header.biWidth, 3);
    EXPECT_EQ(image->header.biHeight, 2);
    EXPECT_EQ(image->header.biPlanes, 1);
    expect_table_reset(image);
  }
}

TEST(ImageDescribeBitmap, SizeThatDescribesNoReadableBitmapIsRefused) {
  const uint32_t rgb = FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST;
  const uint32_t cmyk1 = FMT_CMYK | FMT_DEPTH_1;
  const uint32_t native16 = FMT_NATIVE | FMT_DEPTH_16;
  struct Case {
    const char* name;
    uint32_t word;
    int32_t width;
    int32_t height;
    int32_t raster;
    int32_t result;
  };
  // Pairs of rasters sit on both sides of the limit. Five RGB pixels need 15 bytes, so 14 fails
  // and 15 passes; three CMYK pixels of depth 1 need 12 bits, so 1 byte fails and 2 pass. In the
  // last case 1000000000 pixels take 2000000000 source bytes, which fit in an int32_t, but
  // 3000000000 bytes at 24 bits, which do not.
  const Case cases[] = {
      {"negative width", rgb, -1, 4, 64, -1},
      {"negative height", rgb, 4, -1, 64, -1},
      {"negative raster", rgb, 4, 4, -12, -1},
      {"raster one byte short", rgb, 5, 4, 14, -1},
      {"raster of the bare row", rgb, 5, 4, 15, 0},
      {"raster of the padded row", rgb, 5, 4, 16, 0},
      {"cmyk1 raster short of the odd pixel", cmyk1, 3, 1, 1, -1},
      {"cmyk1 raster of two pixels per byte", cmyk1, 3, 1, 2, 0},
      {"gray1 raster short", FMT_GRAY | FMT_DEPTH_1, 9, 1, 1, -1},
      {"gray1 raster of nine bits", FMT_GRAY | FMT_DEPTH_1, 9, 1, 2, 0},
      {"separation raster short", FMT_SEPARATION | FMT_DEPTH_8, 2, 1, 15, -1},
      {"empty bitmap", rgb, 0, 0, 0, 0},
      {"row too long for 32 bits", rgb, 0x40000000, 1, INT32_MAX, -1},
      // The interpreter's row fits, the 24-bit row GDI is told of does not.
      {"described row too long for 32 bits", native16, 1000000000, 1, 2000000000, -1},
  };
  for (const Case& c : cases) {
    Record record;
    DisplayImage* image = record.image;
    ASSERT_EQ(image_describe_bitmap(image, 4, 4, 64, FMT_GRAY | FMT_DEPTH_8, g_bitmap), 0);
    EXPECT_EQ(image_describe_bitmap(image, c.width, c.height, c.raster, c.word, g_bitmap), c.result) << c.name;
    // Even a negative raster or width is stored as given when the call refuses it; the cleared bit
    // count is what tells that nothing can be shown.
    if (c.result != 0) {
      expect_nothing_to_show(image, c.word);
      EXPECT_EQ(image->raster, c.raster) << c.name;
      EXPECT_EQ(image->header.biWidth, c.width) << c.name;
    } else {
      // This holds for the empty bitmap as well, so a bit count other than 0 does not prove that
      // there are rows to show.
      EXPECT_NE(image->header.biBitCount, 0) << c.name;
    }
  }
}

TEST(ImageDescribeBitmap, CmykNamesTheFourProcessColoursAtBothDepths) {
  struct Entry {
    const char* name;
    int32_t cyan, magenta, yellow, black;
  };
  // The position in this table is the separation's index in the record, so the order is part of
  // what is tested.
  const Entry entries[] = {
      {"Cyan", 65535, 0, 0, 0},
      {"Magenta", 0, 65535, 0, 0},
      {"Yellow", 0, 0, 65535, 0},
      {"Black", 0, 0, 0, 65535},
  };
  for (uint32_t word : {FMT_CMYK | FMT_DEPTH_8, FMT_CMYK | FMT_DEPTH_1}) {
    Record record;
    DisplayImage* image = record.image;
    scribble(image);
    // Raster 8 is exactly two pixels of four bytes at depth 8, and more than enough at depth 1.
    ASSERT_EQ(image_describe_bitmap(image, 2, 2, 8, word, g_bitmap), 0);
    EXPECT_EQ(image->header.biBitCount, 24);
    for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
      const Separation& separation = image->separations[index];
      EXPECT_EQ(separation.visible, 1);
      if (index >= 4) {
        EXPECT_EQ(separation.used, 0) << index;
        EXPECT_STREQ(separation.name, "") << index;
        continue;
      }
      const Entry& entry = entries[index];
      EXPECT_EQ(separation.used, 1);
      EXPECT_STREQ(separation.name, entry.name);
      const size_t length = strlen(entry.name);
      // The string comparison stops at the terminator. This loop goes on to the end of the array,
      // where an 'x' left by scribble would otherwise pass unnoticed.
      for (size_t i = length; i < sizeof separation.name; ++i) EXPECT_EQ(separation.name[i], 0);
      EXPECT_EQ(separation.cyan, entry.cyan);
      EXPECT_EQ(separation.magenta, entry.magenta);
      EXPECT_EQ(separation.yellow, entry.yellow);
      EXPECT_EQ(separation.black, entry.black);
    }
  }
}

TEST(ImageDescribeBitmap, NewSizeResetsSeparationsButKeepsMenuItemsAndGreyView) {
  Record record;
  DisplayImage* image = record.image;
  ASSERT_EQ(image_describe_bitmap(image, 2, 2, 8, FMT_CMYK | FMT_DEPTH_8, g_bitmap), 0);
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    // Set by hand, as if menu items existed for the four process colours. The next size call has
    // to leave the flags alone although it empties the entries they belong to.
    image->separations[index].menu_present = index < 4 ? 1 : 0;
  }
  // Hidden here so that the reset has to turn it visible again; show_as_gray below is the opposite
  // case and must survive.
  image->separations[1].visible = 0;
  image->show_as_gray = 1;

  ASSERT_EQ(image_describe_bitmap(image, 2, 2, 8, FMT_RGB | FMT_DEPTH_8, g_bitmap), 0);

  expect_table_reset(image);
  for (int32_t index = 0; index < SEPARATION_COUNT; ++index) {
    EXPECT_EQ(image->separations[index].menu_present, index < 4 ? 1 : 0) << index;
  }
  EXPECT_EQ(image->show_as_gray, 1);
}

TEST(ImageDescribeBitmap, SeparationFormatStartsWithAnEmptyTable) {
  Record record;
  DisplayImage* image = record.image;
  // A separation set before the size call is lost, so a caller has to name its separations after
  // it.
  ASSERT_EQ(image_set_separation(image, 5, "Orange", 0, 30000, 65535, 0), 0);
  ASSERT_EQ(image_describe_bitmap(image, 2, 2, 16, FMT_SEPARATION | FMT_DEPTH_8, g_bitmap), 0);
  expect_table_reset(image);
}

// Painting and the clipboard ask the same rule, so a record is painted
// exactly when it can be copied.
TEST(PageOfRecord, PaintingAndTheClipboardAgreeOnEveryRecord) {
  struct Case {
    const char* what;
    void (*change)(DisplayImage*);
    bool rows_to_show;
  };
  constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8;
  // Each change starts from a good record. Some repeat the size call with bad arguments, which
  // clears the description; the others alter a field directly and leave the old header standing,
  // so the page itself has to notice that the parts no longer fit together.
  const Case cases[] = {
      {"as the size call left it", [](DisplayImage*) {}, true},
      {"trace record", [](DisplayImage* image) { image->device = nullptr; }, false},
      {"size call without a bitmap", [](DisplayImage* image) {
         image_describe_bitmap(image, 10, 4, 40, CMYK8, nullptr);
       }, false},
      {"refused format", [](DisplayImage* image) {
         image_describe_bitmap(image, 10, 4, 40, FMT_GRAY | FMT_DEPTH_16, g_bitmap);
       }, false},
      {"raster refused by the size call", [](DisplayImage* image) {
         // Ten CMYK pixels of 4 bytes need 40, so 39 is one byte short.
         image_describe_bitmap(image, 10, 4, 39, CMYK8, g_bitmap);
       }, false},
      {"negative size refused by the size call", [](DisplayImage* image) {
         image_describe_bitmap(image, 10, -4, 40, CMYK8, g_bitmap);
       }, false},
      {"no columns", [](DisplayImage* image) {
         // A width of 0 is no error to the size call, yet the page must report no rows.
         image_describe_bitmap(image, 0, 4, 40, CMYK8, g_bitmap);
       }, false},
      {"refused format with the old description", [](DisplayImage* image) {
         image->format = 0x3 | FMT_DEPTH_8;
       }, false},
      {"bit count of another format", [](DisplayImage* image) {
         // The header still says 24 bits from the CMYK call, which is not the bit count of this
         // format word.
         image->format = FMT_NATIVE | FMT_DEPTH_8;
       }, false},
      {"raster shorter than the source row", [](DisplayImage* image) { image->raster = 39; }, false},
      {"no raster", [](DisplayImage* image) { image->raster = 0; }, false},
      {"negative raster", [](DisplayImage* image) { image->raster = -40; }, false},
      {"negative width with the old description", [](DisplayImage* image) {
         image->header.biWidth = -10;
       }, false},
      {"negative height with the old description", [](DisplayImage* image) {
         image->header.biHeight = -4;
       }, false},
  };
  // Only its address matters: a record whose device is null counts as a trace record and is not
  // shown.
  int device = 0;
  for (const Case& c : cases) {
    Record record;
    DisplayImage* image = record.image;
    image->device = &device;
    ASSERT_EQ(image_describe_bitmap(image, 10, 4, 40, CMYK8, g_bitmap), 0);
    c.change(image);
    EXPECT_EQ(page_has_rows(page_of_record(image)), c.rows_to_show) << c.what;
    // The verdict may not depend on the kind of screen, so both are asked.
    for (DrawScreen screen : {DRAW_SCREEN_PALETTE, DRAW_SCREEN_BGRX}) {
      EXPECT_EQ(draw_plan(page_of_record(image), paint_view_of(), screen, 0, 10, 4).mode !=
                    DRAW_NOTHING,
                c.rows_to_show)
          << c.what << ", screen " << screen;
    }
    ClipboardLayout layout;
    EXPECT_EQ(clipboard_layout(page_of_record(image), convert_best_level(), &layout),
              c.rows_to_show)
        << c.what;
  }
}

// Each entry holds blue, green, red and the fourth byte in memory order, as
// a 32-bit row shows the index; a format without a palette, or a refused
// word after a palette format, leaves every entry 0.
TEST(ImageDescribeBitmap, MakesTheThirtyTwoBitPixelOfEveryPaletteIndex) {
  Record record;
  DisplayImage* image = record.image;
  for (const FormatCase& c : supported_format_cases()) {
    // The refused word follows each format on the same record, so colours of the earlier format
    // must be wiped and not merely left unused.
    for (uint32_t word : {c.word, 0x3u | FMT_DEPTH_8}) {
      // Filled before each call, so an entry that set-up skips reads 0x5A and not a lucky 0.
      memset(image->bgrx_palette, 0x5A, sizeof image->bgrx_palette);
      image_describe_bitmap(image, 1, 1, 8, word, g_bitmap);
      const int32_t colours = word == c.word ? c.color_count : 0;
      for (int32_t i = 0; i < FORMAT_MOST_COLOURS; ++i) {
        uint8_t want[4] = {0, 0, 0, 0};
        if (i < colours) {
          format_palette_entry(word, i, &want[2], &want[1], &want[0]);
          want[3] = BGRX32_FOURTH_BYTE;
        }
        uint8_t got[4];
        // Copied out as bytes because the order in memory is what counts, not the value of the
        // integer.
        memcpy(got, &image->bgrx_palette[i], 4);
        ASSERT_EQ(memcmp(got, want, 4), 0) << std::hex << word << std::dec << " index " << i;
      }
    }
  }
}

TEST(ImageDescribeBitmap, LeavesThePaletteToTheCaller) {
  Record record;
  DisplayImage* image = record.image;
  // A made-up handle that is only compared. Record frees just the structure, so the value never
  // reaches GDI.
  HPALETTE marker = reinterpret_cast<HPALETTE>(static_cast<intptr_t>(0x1234));
  image->palette = marker;
  // An accepted call and then a refused one, since neither path may touch the handle.
  image_describe_bitmap(image, 2, 2, 8, FMT_GRAY | FMT_DEPTH_8, g_bitmap);
  image_describe_bitmap(image, 2, 2, 8, 0x3 | FMT_DEPTH_8, g_bitmap);
  EXPECT_EQ(image->palette, marker);
}

}  // namespace

// The clipboard_bits field is left out on purpose: the test below puts its mark there, and the
// mark differs from a fresh page whenever the page was not made again.
void expect_same_page(const Page& followed, const Page& made, const char* step) {
  EXPECT_EQ(followed.rows, made.rows) << step;
  EXPECT_EQ(followed.raster, made.raster) << step;
  EXPECT_EQ(followed.width, made.width) << step;
  EXPECT_EQ(followed.height, made.height) << step;
  EXPECT_EQ(followed.dib_row_bytes, made.dib_row_bytes) << step;
  EXPECT_EQ(followed.format, made.format) << step;
  EXPECT_EQ(followed.info.layout, made.info.layout) << step;
  EXPECT_EQ(followed.info.bit_count, made.info.bit_count) << step;
  EXPECT_EQ(followed.bgrx_palette, made.bgrx_palette) << step;
  EXPECT_EQ(followed.separations, made.separations) << step;
  EXPECT_EQ(followed.show_as_gray, made.show_as_gray) << step;
}

// The window's page follows every size call and the grey view, and is made
// again only when a size call changed the bitmap: a mark left in a field
// that only the making fills stays until then.
TEST(PageFollowRecord, IsMadeAgainOnlyWhenASizeCallChangedTheBitmap) {
  Record record;
  DisplayImage* image = record.image;
  int device = 0;
  image->device = &device;
  constexpr int32_t MARK = -7;
  struct Step {
    const char* what;
    int32_t width, height, raster;
    uint32_t format;
    int32_t show_as_gray;
    bool made_again;
  };
  // The steps build on each other, and each differs from the one before in at most one respect, so
  // their order matters. The grey view alone does not cause a new page, while a refused format
  // does so even when repeated unchanged.
  const Step steps[] = {
      {"first size call", 4, 2, 16, FMT_CMYK | FMT_DEPTH_8, 0, true},
      {"the same size call", 4, 2, 16, FMT_CMYK | FMT_DEPTH_8, 0, false},
      {"the grey view", 4, 2, 16, FMT_CMYK | FMT_DEPTH_8, 1, false},
      {"another format", 4, 2, 16, FMT_GRAY | FMT_DEPTH_8, 1, true},
      {"another width", 3, 2, 16, FMT_GRAY | FMT_DEPTH_8, 1, true},
      {"another height", 3, 1, 16, FMT_GRAY | FMT_DEPTH_8, 1, true},
      {"another raster", 3, 1, 12, FMT_GRAY | FMT_DEPTH_8, 1, true},
      {"a refused format", 3, 1, 12, 0x3 | FMT_DEPTH_8, 1, true},
      {"the refused format again", 3, 1, 12, 0x3 | FMT_DEPTH_8, 1, true},
  };
  // A zeroed page matches no described bitmap yet, so the first step has to make it.
  Page page = {};
  for (const Step& step : steps) {
    image_describe_bitmap(image, step.width, step.height, step.raster, step.format, g_bitmap);
    image->show_as_gray = step.show_as_gray;
    // Put back before every step, because a step that makes the page overwrites it.
    page.info.clipboard_bits = MARK;
    page_follow_record(&page, image);
    // Compared with a page made from scratch, so a step that skips the making must still be up to
    // date, the grey view included.
    expect_same_page(page, page_of_record(image), step.what);
    EXPECT_EQ(page.info.clipboard_bits != MARK, step.made_again) << step.what;
  }
}
