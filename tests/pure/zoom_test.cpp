/*
 * Checks the zoom arithmetic from step to screen: walking the fixed steps, fitting a page to a
 * window, keeping a point still while the scale changes, and writing the zoom into the title and
 * the saved setting. Ratios are mostly compared as "num/den" text, so a ratio of the right value
 * that is not in its expected form fails too. Sizes and positions are compared in whole pixels.
 */
#include "gui/view/zoom.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/view/view_title.h"

namespace {

std::string text_of(ScaleRatio ratio) {
  return std::to_string(ratio.num) + "/" + std::to_string(ratio.den);
}

TEST(ZoomNextStep, WalksTheStepsAndStopsAtTheEnds) {
  // Step numbers count from the middle of this list: 1/1 is step 0, 1/4 is step -4 and 16/1 is
  // step 8.
  const char* steps[] = {"1/16", "1/12", "1/8", "1/6", "1/4", "1/3", "1/2", "2/3", "1/1",
                         "3/2",  "2/1",  "3/1", "4/1", "6/1", "8/1", "12/1", "16/1"};
  ScaleRatio ratio = zoom_step_ratio(ZOOM_STEP_MIN);
  int32_t step = ZOOM_STEP_MIN;
  for (const char* expected : steps) {
    EXPECT_EQ(text_of(ratio), expected);
    // The last round finds no further step, so the ratio stays 16/1 and step has to keep
    // ZOOM_STEP_MAX for the check after the loop.
    if (zoom_next_step(ratio, 1, &step)) ratio = zoom_step_ratio(step);
  }
  EXPECT_EQ(step, ZOOM_STEP_MAX);
  EXPECT_FALSE(zoom_next_step(zoom_step_ratio(ZOOM_STEP_MAX), 1, &step));
  EXPECT_FALSE(zoom_next_step(zoom_step_ratio(ZOOM_STEP_MIN), -1, &step));
  EXPECT_EQ(zoom_step_ratio(0).num, 1);
  EXPECT_EQ(zoom_step_ratio(0).den, 1);
}

// From a fitted scale between two steps, zooming goes to the nearer step on
// that side.
TEST(ZoomNextStep, LeavesAFittedScaleForTheStepsAroundIt) {
  struct Case {
    ScaleRatio ratio;
    int32_t direction;
    const char* step;
  };
  // 10/51 is about 0.196, between 1/6 and 1/4; 5/3 lies between 3/2 and 2/1. 1/1 is a step itself
  // and has to move on to its neighbours.
  const Case cases[] = {{{10, 51}, 1, "1/4"}, {{10, 51}, -1, "1/6"}, {{5, 3}, 1, "2/1"},
                        {{5, 3}, -1, "3/2"}, {{1, 1}, 1, "3/2"},   {{1, 1}, -1, "2/3"}};
  for (const Case& c : cases) {
    int32_t step = 99;
    ASSERT_TRUE(zoom_next_step(c.ratio, c.direction, &step));
    EXPECT_EQ(text_of(zoom_step_ratio(step)), c.step) << text_of(c.ratio) << " " << c.direction;
  }
}

// Fit Page shows the whole page; Fit Width its whole width, less a vertical
// bar's width when the page is then taller than the window. Both follow the
// window and the page, within 1/16 to 16.
TEST(ZoomRatio, FitsThePageToTheWindowAsBothChange) {
  struct Case {
    int32_t mode;
    int32_t page_width, page_height;
    // The window's width and height, then the width a vertical bar takes from it.
    ZoomArea area;
    const char* ratio;
    int32_t width, height;  // the scaled page
  };
  // Fit Page takes the smaller of the two ratios: 1000/5100 = 10/51 is below 1300/6600, and the
  // height becomes 6600 * 10 / 51 = 1294 with the fraction dropped. Fit Width of 600x800 first
  // gives 1000/600, a height of 1333 that passes 500, so the bar's 17 pixels come off and the
  // ratio is 983/600. A height of 200 gives 333, needs no bar and keeps 5/3. An empty page gets
  // 1/1, which avoids a division by zero.
  const Case cases[] = {
      {ZOOM_FIT_PAGE, 5100, 6600, {1000, 1300, 17}, "10/51", 1000, 1294},
      {ZOOM_FIT_PAGE, 5100, 6600, {1000, 1200, 17}, "2/11", 927, 1200},
      {ZOOM_FIT_PAGE, 600, 800, {1000, 500, 17}, "5/8", 375, 500},
      {ZOOM_FIT_PAGE, 100, 50, {1000, 700, 17}, "10/1", 1000, 500},
      {ZOOM_FIT_PAGE, 10, 10, {1000, 700, 17}, "16/1", 160, 160},
      {ZOOM_FIT_PAGE, 5000, 5000, {10, 10, 17}, "1/16", 312, 312},
      {ZOOM_FIT_WIDTH, 600, 800, {1000, 500, 17}, "983/600", 983, 1310},
      {ZOOM_FIT_WIDTH, 600, 200, {1000, 500, 17}, "5/3", 1000, 333},
      {ZOOM_FIT_WIDTH, 5100, 6600, {1000, 1300, 17}, "10/51", 1000, 1294},
      {ZOOM_FIT_WIDTH, 5100, 6600, {1000, 1200, 17}, "983/5100", 983, 1272},
      {ZOOM_FIT_PAGE, 0, 0, {1000, 1300, 17}, "1/1", 0, 0},
  };
  for (const Case& c : cases) {
    const ScaleRatio ratio = zoom_ratio({c.mode, 0}, c.page_width, c.page_height, c.area);
    EXPECT_EQ(text_of(ratio), c.ratio) << c.page_width << "x" << c.page_height;
    EXPECT_EQ(scale_size(ratio, c.page_width), c.width) << text_of(ratio);
    EXPECT_EQ(scale_size(ratio, c.page_height), c.height) << text_of(ratio);
  }
}

// A page too wide for the box filter's denominators gets a nearby smaller
// ratio, so that it still fits and falls short by a pixel or two at most.
TEST(ZoomRatio, RoundsALargeDenominatorDownSoThePageStillFits) {
  // 9000 and 70001 share no factor, so reducing the fraction cannot bring the denominator down and
  // the ratio has to be approximated.
  const ScaleRatio ratio = zoom_ratio({ZOOM_FIT_PAGE, 0}, 70001, 70001, {9000, 9000, 17});
  EXPECT_LE(ratio.den, SCALE_MAX_DEN);
  EXPECT_LE(scale_size(ratio, 70001), 9000);
  EXPECT_GE(scale_size(ratio, 70001), 8998);  // a pixel or two short at most
}

TEST(ZoomRatio, GivesAStepItsOwnRatioWhateverTheWindow) {
  EXPECT_EQ(text_of(zoom_ratio({ZOOM_STEP, -4}, 5100, 6600, {1000, 1300, 17})), "1/4");
  EXPECT_EQ(text_of(zoom_ratio({ZOOM_STEP, 1}, 1, 1, {1, 1, 17})), "3/2");
}

// The page point under the anchor stays under it: at 1:1 the view shows
// column 150 at client x 50; at 2:1 that column's left edge is screen pixel
// 300, so the view starts at 250.
TEST(ZoomAnchoredPosition, KeepsThePagePointUnderTheAnchor) {
  struct Case {
    int32_t position, anchor;
    ScaleRatio from, to;
    int32_t expected;
  };
  // The expected value is (position + anchor) * to / from - anchor. From 2/3 to 3/2, 300 + 100 =
  // 400 becomes 900, less 100 is 800. From 1/1 to 1/4, 150 becomes 37, which is left of the
  // anchor, so the position stops at 0.
  const Case cases[] = {{100, 50, {1, 1}, {2, 1}, 250}, {250, 50, {2, 1}, {1, 1}, 100},
                        {100, 50, {1, 1}, {1, 4}, 0},    {400, 200, {1, 1}, {1, 2}, 100},
                        {0, 0, {10, 51}, {1, 4}, 0},     {300, 100, {2, 3}, {3, 2}, 800},
                        {7, 3, {1, 1}, {1, 1}, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(zoom_anchored_position(c.position, c.anchor, c.from, c.to), c.expected)
        << c.position << " " << c.anchor << " " << text_of(c.from) << " to " << text_of(c.to);
  }
  // A scale 256 times larger takes the position far past 32 bits; the result has to stop at the
  // largest int32_t and not wrap.
  EXPECT_EQ(zoom_anchored_position(0x7FFFFFF0, 0, {1, 16}, {16, 1}), 0x7FFFFFFF);
}

TEST(ZoomTitle, AddsTheZoomAndTheNoteInParenthesesExceptAtActualSizeWithoutANote) {
  struct Case {
    Zoom zoom;
    const char* note;
    const char* title;
  };
  // Percentages carry one decimal only where they need it: 1/16 is 6.25% and rounds up to 6.3%,
  // while 1/4 is plain 25%.
  const Case cases[] = {{{ZOOM_STEP, 0}, "", "Tavrel Image"},
                        {{ZOOM_STEP, -4}, "", "Tavrel Image (25%)"},
                        {{ZOOM_STEP, -3}, "", "Tavrel Image (33.3%)"},
                        {{ZOOM_STEP, -1}, "", "Tavrel Image (66.7%)"},
                        {{ZOOM_STEP, -8}, "", "Tavrel Image (6.3%)"},
                        {{ZOOM_STEP, 1}, "", "Tavrel Image (150%)"},
                        {{ZOOM_STEP, 8}, "", "Tavrel Image (1600%)"},
                        {{ZOOM_FIT_PAGE, 0}, "", "Tavrel Image (Fit Page)"},
                        {{ZOOM_FIT_WIDTH, 0}, "", "Tavrel Image (Fit Width)"},
                        {{ZOOM_STEP, 0}, "ink over 300%", "Tavrel Image (ink over 300%)"},
                        {{ZOOM_STEP, -4}, "ink over 300%", "Tavrel Image (25%, ink over 300%)"},
                        {{ZOOM_FIT_PAGE, 0}, "ink over 1%", "Tavrel Image (Fit Page, ink over 1%)"}};
  for (const Case& c : cases) {
    char zoom_note[VIEW_NOTE_SIZE];
    zoom_title_note(c.zoom, zoom_note, sizeof zoom_note);
    const char* const notes[] = {zoom_note, c.note};
    char title[VIEW_TITLE_SIZE];
    view_title("Tavrel Image", notes, 2, title);
    EXPECT_STREQ(title, c.title);
  }
  // A title longer than the buffer is cut to VIEW_TITLE_SIZE - 1 characters and a terminating
  // zero, which leaves no room for the notes.
  const std::string long_title(300, 'T');
  const char* const notes[] = {"Fit Page", "ink over 300%"};
  char title[VIEW_TITLE_SIZE];
  view_title(long_title.c_str(), notes, 2, title);
  EXPECT_EQ(std::string(title), long_title.substr(0, VIEW_TITLE_SIZE - 1));
}

TEST(ZoomSetting, ReadsBackEveryZoomItWrites) {
  std::vector<Zoom> zooms = {{ZOOM_FIT_PAGE, 0}, {ZOOM_FIT_WIDTH, 0}};
  for (int32_t step = ZOOM_STEP_MIN; step <= ZOOM_STEP_MAX; ++step) zooms.push_back({ZOOM_STEP, step});
  for (const Zoom& zoom : zooms) {
    char text[ZOOM_SETTING_SIZE];
    zoom_format_setting(zoom, text);
    const Zoom read = zoom_parse_setting(text);
    EXPECT_EQ(read.mode, zoom.mode) << text;
    EXPECT_EQ(read.step, zoom.step) << text;
  }
  const struct {
    Zoom zoom;
    const char* text;
  } texts[] = {{{ZOOM_STEP, 0}, "actual"},      {{ZOOM_FIT_PAGE, 0}, "fit-page"},
               {{ZOOM_FIT_WIDTH, 0}, "fit-width"}, {{ZOOM_STEP, -4}, "1/4"},
               {{ZOOM_STEP, 1}, "3/2"},         {{ZOOM_STEP, 2}, "2"}};
  for (const auto& c : texts) {
    char text[ZOOM_SETTING_SIZE];
    zoom_format_setting(c.zoom, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(ZoomSetting, TakesAnythingElseForActualSize) {
  // Matching is exact: a blank, a newline or a trailing letter spoils the text. 2/4 is refused
  // although it equals the step 1/2, and 5 is a proper number but no step.
  const char* garbage[] = {"",     "fit",   "fit-page ", " 1/4",  "1/4x", "5",      "2/4",
                           "1/",   "/4",    "-1/4",      "ACTUAL", "1/0",  "99999/1", "0",
                           "16/1x", "1//4", "fit-width\n"};
  for (const char* text : garbage) {
    const Zoom zoom = zoom_parse_setting(text);
    EXPECT_TRUE(zoom_is_actual(zoom)) << "'" << text << "'";
  }
  // Whole ratios are written without a denominator, as "2" above, but are read with one as well.
  EXPECT_EQ(zoom_parse_setting("16/1").step, ZOOM_STEP_MAX);
  EXPECT_TRUE(zoom_is_actual(zoom_parse_setting("1/1")));
}

}  // namespace
