// The colour of an ink at full tint alone, as the coverage window's bars
// show it, against the tests' own statement of printed colours.
#include "render/ink_colour.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/format_word.h"
#include "support/format_colours.h"

namespace {

Page page_of(uint32_t format, const Separation* separations) {
  Page page = {};
  page.format = format;
  EXPECT_EQ(format_describe(format, &page.info), 0);
  page.separations = separations;
  return page;
}

// Full tint of the spot ink of `amounts` (0 to 65535 each) takes the amounts'
// share of each process ink.
uint32_t printed_spot(const uint32_t amounts[4]) {
  uint8_t cmyk[4];
  for (int i = 0; i < 4; ++i) cmyk[i] = static_cast<uint8_t>(255 * amounts[i] / 65535);
  return rule_printed_colour(cmyk);
}

TEST(InkColour, EachProcessInkOfACmykPageIsThatInkPrintedAloneAtEveryDepth) {
  Separation separations[SEPARATION_COUNT] = {};
  for (const uint32_t depth : {FMT_DEPTH_1, FMT_DEPTH_8}) {
    const Page page = page_of(FMT_CMYK | depth, separations);
    for (int32_t ink = 0; ink < 4; ++ink) {
      SCOPED_TRACE(ink);
      uint8_t cmyk[4] = {};
      cmyk[ink] = 255;
      EXPECT_EQ(ink_full_colour(page, ink), rule_printed_colour(cmyk));
    }
  }
}

TEST(InkColour, ASpotInkIsItsAmountsPrintedShownOrHidden) {
  Separation separations[SEPARATION_COUNT] = {};
  const uint32_t amounts[][4] = {{0, 40000, 60000, 0}, {65535, 0, 0, 20000}};
  for (int32_t spot = 0; spot < 2; ++spot) {
    Separation& separation = separations[4 + spot];
    separation.used = 1;
    separation.visible = spot;  // the first is hidden from view
    strcpy(separation.name, spot ? "Teal" : "Orange");
    separation.cyan = static_cast<int32_t>(amounts[spot][0]);
    separation.magenta = static_cast<int32_t>(amounts[spot][1]);
    separation.yellow = static_cast<int32_t>(amounts[spot][2]);
    separation.black = static_cast<int32_t>(amounts[spot][3]);
  }
  const Page page = page_of(FMT_SEPARATION | FMT_DEPTH_8, separations);
  for (int32_t spot = 0; spot < 2; ++spot) {
    SCOPED_TRACE(spot);
    EXPECT_EQ(ink_full_colour(page, 4 + spot), printed_spot(amounts[spot]));
  }
}

TEST(InkColour, APageWithoutInksOrAnInkOutOfRangeIsWhite) {
  Separation separations[SEPARATION_COUNT] = {};
  EXPECT_EQ(ink_full_colour(page_of(FMT_RGB | FMT_DEPTH_8, separations), 0), 0xFFFFFFu);
  const Page cmyk = page_of(FMT_CMYK | FMT_DEPTH_8, separations);
  EXPECT_EQ(ink_full_colour(cmyk, -1), 0xFFFFFFu);
  EXPECT_EQ(ink_full_colour(cmyk, SEPARATION_COUNT), 0xFFFFFFu);
}

}  // namespace
