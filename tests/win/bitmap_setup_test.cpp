// The size call's set-up as a whole: the description of the bitmap and the
// logical palette built from the palette colours.
#include "render/bitmap_setup_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "image/format_word.h"
#include "support/format_colours.h"
#include "support/win/gdi_record.h"

namespace {

// Room for the 4 rows of 64 bytes that the fixture's setup passes.
uint8_t g_bitmap[256];

// Gives each test a fresh record and frees it even when an ASSERT ends the test early. A test may
// call setup repeatedly on that record, and the palette left by one call is then the old palette
// of the next.
class BitmapSetup : public ::testing::Test {
 protected:
  void SetUp() override { image_ = gdi_record_new(); }
  void TearDown() override { gdi_record_free(image_); }
  int32_t setup(uint32_t format) { return image_setup_bitmap(image_, 4, 4, 64, format, g_bitmap); }

  DisplayImage* image_ = nullptr;
};

TEST_F(BitmapSetup, PaletteFormatsGetALogicalPaletteOfTheirColours) {
  struct Case {
    uint32_t format;
    int32_t entries;
  };
  // The cases run on one record, so each after the first also replaces the palette of the case
  // before.
  const Case cases[] = {
      {FMT_NATIVE | FMT_DEPTH_1, 2}, {FMT_NATIVE | FMT_DEPTH_4, 16}, {FMT_NATIVE | FMT_DEPTH_8, 96},
      {FMT_GRAY | FMT_DEPTH_1, 2},   {FMT_GRAY | FMT_DEPTH_4, 16},   {FMT_GRAY | FMT_DEPTH_8, 256},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setup(c.format), 0);
    ASSERT_NE(image_->palette, nullptr) << std::hex << c.format;
    // For a palette GetObject yields just the number of entries, as a 16-bit value.
    WORD count = 0;
    ASSERT_EQ(GetObjectA(image_->palette, sizeof count, &count), static_cast<int>(sizeof count));
    EXPECT_EQ(count, c.entries) << std::hex << c.format;
    std::vector<PALETTEENTRY> entries(c.entries);
    ASSERT_EQ(GetPaletteEntries(image_->palette, 0, c.entries, entries.data()), static_cast<UINT>(c.entries));
    for (int32_t index = 0; index < c.entries; ++index) {
      const PALETTEENTRY& entry = entries[index];
      // Packs the entry as 0x00RRGGBB to match the rule's colours: red 255, green 128, blue 0
      // becomes 0xFF8000.
      const uint32_t colour = static_cast<uint32_t>(entry.peRed) << 16 | entry.peGreen << 8 | entry.peBlue;
      EXPECT_EQ(colour, rule_palette_colour(c.format, index))
          << std::hex << c.format << std::dec << " index " << index;
      EXPECT_EQ(entry.peFlags, 0);
    }
  }
}

// The old palette is deleted at once when no new one takes its place.
TEST_F(BitmapSetup, FormatWithoutPaletteOrRefusedDeletesTheOldPalette) {
  struct Case {
    const char* name;
    uint32_t format;
    int32_t result;
  };
  const Case cases[] = {
      {"RGB", FMT_RGB | FMT_DEPTH_8 | FMT_LOW_BYTE_FIRST, 0},
      {"CMYK", FMT_CMYK | FMT_DEPTH_8, 0},
      {"refused kind", 0x3 | FMT_DEPTH_8, -1},
      {"refused depth", FMT_GRAY | FMT_DEPTH_16, -1},
  };
  for (const Case& c : cases) {
    // Installs a palette anew in each round, so that there is one to delete whatever the round
    // before left.
    ASSERT_EQ(setup(FMT_NATIVE | FMT_DEPTH_8), 0);
    HPALETTE old_palette = image_->palette;
    ASSERT_EQ(GetObjectType(old_palette), static_cast<DWORD>(OBJ_PAL));
    EXPECT_EQ(setup(c.format), c.result) << c.name;
    EXPECT_EQ(image_->palette, nullptr) << c.name;
    // The type is 0 for a handle that no longer names an object, which shows that the palette was
    // deleted and not merely dropped from the record.
    EXPECT_EQ(GetObjectType(old_palette), 0u) << c.name;
  }
}

TEST_F(BitmapSetup, UnreadableSizeDeletesThePaletteAndLeavesNothingToShow) {
  ASSERT_EQ(setup(FMT_GRAY | FMT_DEPTH_8), 0);
  HPALETTE old_palette = image_->palette;
  // Ten pixels of 8 bits need 10 bytes, one more than the 9 given for a row, so the size is
  // refused.
  EXPECT_EQ(image_setup_bitmap(image_, 10, 4, 9, FMT_GRAY | FMT_DEPTH_8, g_bitmap), -1);
  EXPECT_EQ(image_->palette, nullptr);
  EXPECT_EQ(GetObjectType(old_palette), 0u);
  // The earlier call had succeeded, so these zeros show that the refusal clears the old
  // description too.
  EXPECT_EQ(image_->header.biBitCount, 0);
  EXPECT_EQ(image_->header.biClrUsed, 0u);
  EXPECT_EQ(image_->bytes_per_row, 0);
}

// Goes from a 2-entry palette to a 16-entry one, so reading 16 entries succeeds only if the second
// palette took the first one's place.
TEST_F(BitmapSetup, PaletteFormatAfterPaletteFormatReplacesThePalette) {
  ASSERT_EQ(setup(FMT_NATIVE | FMT_DEPTH_1), 0);
  ASSERT_EQ(setup(FMT_GRAY | FMT_DEPTH_4), 0);
  ASSERT_NE(image_->palette, nullptr);
  PALETTEENTRY entries[16];
  ASSERT_EQ(GetPaletteEntries(image_->palette, 0, 16, entries), 16u);
  // Sixteen greys spread evenly over 0 to 255 lie 255 / 15 = 17 apart, so entry 1 is 17 and entry
  // 15 is 255.
  EXPECT_EQ(entries[1].peRed, 17);
  EXPECT_EQ(entries[15].peBlue, 255);
}

}  // namespace
