/*
 * Checks the arithmetic that maps a bitmap onto a window: visible size, scroll range and position,
 * wheel and zoom notches, paint plans, and the page pixel under a client point. The numbers live
 * in two plain records, a DisplayImage for sizes and positions and an ImageView for scale,
 * gathered wheel movement and the page, so no window is needed. Most tests describe a bitmap, fit
 * it to a client size, scroll or zoom, and compare the result with literal values. Order matters:
 * the view must follow the record before it is read, and a changed bitmap or scale reaches the
 * scroll ranges through the next fit. Tables of cases build fresh records per row, so that no
 * remainder or position leaks from one row into the next.
 */
#include "gui/view/view_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/format_word.h"
#include "render/bitmap_setup.h"

namespace {

// Lets a test run the same table on both axes, which must obey identical rules.
const int32_t BARS[] = {VIEW_SB_HORZ, VIEW_SB_VERT};

const char* bar_name(int32_t bar) { return bar == VIEW_SB_HORZ ? "horizontal" : "vertical"; }

// At one byte per pixel the bytes in a row equal the width, so set_bitmap can pass the width for
// both.
constexpr uint32_t BYTE_PIXELS = FMT_NATIVE | FMT_DEPTH_8;

// Gives the record a device pointer that is not null. Without one the record counts as having
// nothing to show, as the trace record case below relies on.
int g_device;
// Never read: the view only asks whether the record has rows to show.
uint8_t g_pixels[1];

// A record whose bitmap has the given size, as a size call in a format of one
// byte per pixel leaves it, and whose view is at rest. A size call refuses
// a negative size and leaves nothing to show.
void set_bitmap(DisplayImage* image, int32_t width, int32_t height) {
  image->device = &g_device;
  // The second width is the length of a row in bytes, exactly enough at one byte per pixel. One
  // byte less would make the record unshowable, as the 899 for 900 case below shows.
  image_describe_bitmap(image, width, height, width, BYTE_PIXELS, g_pixels);
}

// Puts one bar of the record into the state (visible, pos, max).
void set_axis(DisplayImage* image, int32_t bar, int32_t visible, int32_t pos, int32_t max) {
  // Writes the fields directly, with no bitmap and no fit behind them. Nothing is clamped here, so
  // the caller must give a position from 0 to max.
  if (bar == VIEW_SB_HORZ) {
    image->client_width = visible;
    image->hscroll_pos = pos;
    image->hscroll_max = max;
  } else {
    image->client_height = visible;
    image->vscroll_pos = pos;
    image->vscroll_max = max;
  }
}

int32_t position(const DisplayImage& image, int32_t bar) {
  return bar == VIEW_SB_HORZ ? image.hscroll_pos : image.vscroll_pos;
}

// The view with the page of the record, as a reader of the window brings it
// up to date under the image lock.
const ImageView* showing(ImageView* view, const DisplayImage* image) {
  // Called inside the argument list of a view function, so the page is brought up to date before
  // that function's body runs. Passing the view without this step would let it work from the page
  // of an earlier bitmap.
  page_follow_record(&view->page, image);
  return view;
}

// The window procedure's order: the vertical axis from the new client
// height, then the horizontal one from the client width it has stored.
void fit_to_client(DisplayImage* image, ImageView* view, int32_t client_width,
                   int32_t client_height) {
  // Parks the raw client width in the record first. The horizontal fit reads it back as its
  // argument and then replaces it with the visible width: 1000 over a bitmap 600 wide ends as 600.
  image->client_width = client_width;
  view_fit(image, showing(view, image), VIEW_SB_VERT, client_height);
  view_fit(image, showing(view, image), VIEW_SB_HORZ, image->client_width);
}

// Puts both axes into one string, so a single comparison covers all six numbers and a failure
// shows them together.
std::string describe_view(const DisplayImage& image) {
  return "width " + std::to_string(image.client_width) + " hpos " +
         std::to_string(image.hscroll_pos) + " hmax " + std::to_string(image.hscroll_max) +
         " height " + std::to_string(image.client_height) + " vpos " +
         std::to_string(image.vscroll_pos) + " vmax " + std::to_string(image.vscroll_max);
}

// On each axis the visible size is the smaller of client and bitmap, and the maximum is the bitmap
// size less that. A bitmap 2000 wide in a client of 800 gives 800 and 1200; a client of 0 shows
// nothing and leaves the whole 100 as range.
TEST(ViewFit, VisiblePartIsTheClientClippedToTheBitmapAndTheMaximumWhatLiesBeyond) {
  struct Case {
    int32_t bitmap_width, bitmap_height, client_width, client_height;
    const char* view;
  } cases[] = {
      {600, 800, 1000, 500, "width 600 hpos 0 hmax 0 height 500 vpos 0 vmax 300"},
      {640, 480, 640, 480, "width 640 hpos 0 hmax 0 height 480 vpos 0 vmax 0"},
      {2000, 1500, 800, 600, "width 800 hpos 0 hmax 1200 height 600 vpos 0 vmax 900"},
      {100, 50, 800, 600, "width 100 hpos 0 hmax 0 height 50 vpos 0 vmax 0"},
      {1500, 300, 1000, 700, "width 1000 hpos 0 hmax 500 height 300 vpos 0 vmax 0"},
      {100, 100, 0, 0, "width 0 hpos 0 hmax 100 height 0 vpos 0 vmax 100"},
      {0, 0, 800, 600, "width 0 hpos 0 hmax 0 height 0 vpos 0 vmax 0"},
      {1, 1, 65535, 65535, "width 1 hpos 0 hmax 0 height 1 vpos 0 vmax 0"},
      // A refused size call may leave a negative size: nothing is visible.
      {-5, -70000, 800, 600, "width 0 hpos 0 hmax 0 height 0 vpos 0 vmax 0"},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, c.bitmap_width, c.bitmap_height);
    fit_to_client(&image, &view, c.client_width, c.client_height);
    EXPECT_EQ(describe_view(image), c.view)
        << "bitmap " << c.bitmap_width << "x" << c.bitmap_height << " client " << c.client_width
        << "x" << c.client_height;
  }
}

// The extent must come from what the last fit stored, not from the current bitmap. With 800 fitted
// into 500 the record holds 500 visible and a maximum of 300, which still add up to 800 after the
// bitmap has changed.
TEST(ViewFit, ExtentIsTheFittedBitmapSizeUntilTheNextFit) {
  struct Case {
    int32_t bitmap, client;
  } cases[] = {{800, 500}, {800, 800}, {800, 1000}, {0, 300}, {1, 0}, {70000, 65535}};
  for (int32_t bar : BARS) {
    for (const Case& c : cases) {
      DisplayImage image{};
      ImageView view{};
      set_bitmap(&image, c.bitmap, c.bitmap);
      view_fit(&image, showing(&view, &image), bar, c.client);
      // Changes the bitmap without a fit, so an extent read from the new bitmap would give 5 and
      // fail.
      set_bitmap(&image, 5, 5);
      EXPECT_EQ(view_extent(&image, bar), c.bitmap) << bar_name(bar) << " client " << c.client;
    }
  }
}

// The new position is the smaller of the old one and the new maximum. Growing the client from 500
// to 600 over a bitmap of 800 lowers the maximum from 300 to 200, so position 300 becomes 200;
// shrinking to 400 raises it to 400 and 300 stays.
TEST(ViewFit, ResizeKeepsThePositionWhereItFitsAndPullsItBackToTheNewMaximum) {
  struct Case {
    int32_t bitmap, client, pos, new_client;
    int32_t visible, new_pos, new_max;
  } cases[] = {
      {800, 500, 300, 600, 600, 200, 200},  // at the bottom, 100 taller
      {800, 500, 300, 400, 400, 300, 400},  // at the bottom, shrunk: stays
      {800, 500, 100, 700, 700, 100, 100},  // grown, still within
      {800, 500, 300, 900, 800, 0, 0},      // grown past the bitmap
      {800, 500, 0, 1, 1, 0, 799},
      {800, 0, 0, 800, 800, 0, 0},
  };
  for (int32_t bar : BARS) {
    for (const Case& c : cases) {
      DisplayImage image{};
      ImageView view{};
      set_bitmap(&image, c.bitmap, c.bitmap);
      view_fit(&image, showing(&view, &image), bar, c.client);
      // The first fit leaves the position at 0, so scrolling by c.pos also lands on c.pos,
      // provided it is within the first maximum.
      view_scroll_by(&image, bar, c.pos);
      // Stops the test if the starting position was not reached, because the expectations after
      // the second fit would then mean nothing.
      ASSERT_EQ(position(image, bar), c.pos);
      view_fit(&image, showing(&view, &image), bar, c.new_client);
      EXPECT_EQ(bar == VIEW_SB_HORZ ? image.client_width : image.client_height, c.visible)
          << bar_name(bar) << " client " << c.client << " -> " << c.new_client;
      EXPECT_EQ(position(image, bar), c.new_pos) << bar_name(bar) << " -> " << c.new_client;
      EXPECT_EQ(bar == VIEW_SB_HORZ ? image.hscroll_max : image.vscroll_max, c.new_max)
          << bar_name(bar) << " -> " << c.new_client;
    }
  }
}

// The positions outlive a change of bitmap, and the fit is what pulls them in. Going from
// 2000x1500 to 1000x700 in an 800x600 client cuts the maxima to 200 and 100, so 1200 and 500
// become 200 and 100. A bitmap smaller than the client then brings both back to 0.
TEST(ViewFit, NewBitmapSizeRefitsBothAxesAndClampsThePositions) {
  DisplayImage image{};
  ImageView view{};
  set_bitmap(&image, 2000, 1500);
  fit_to_client(&image, &view, 800, 600);
  view_scroll_by(&image, VIEW_SB_HORZ, 1200);
  view_scroll_by(&image, VIEW_SB_VERT, 500);
  set_bitmap(&image, 1000, 700);
  fit_to_client(&image, &view, 800, 600);
  EXPECT_EQ(describe_view(image), "width 800 hpos 200 hmax 200 height 600 vpos 100 vmax 100");
  set_bitmap(&image, 300, 200);
  fit_to_client(&image, &view, 800, 600);
  EXPECT_EQ(describe_view(image), "width 300 hpos 0 hmax 0 height 200 vpos 0 vmax 0");
}

// A line is a sixteenth of the visible size, rounded down, so 500 gives 31. A page is the whole
// visible size but at least 1, so a view of size 0 can still move. A thumb request gives the
// distance to the thumb: 250 from position 100 is 150. Request codes that are not known give 0.
TEST(ViewScroll, EveryRequestOfEitherBarStepsAndIsClampedToTheEnds) {
  struct Case {
    int32_t visible, pos, max, request, thumb;
    // The distance the request asks for, before any clamping.
    int64_t step;
    // The distance really covered. A line up from position 20 asks for -31 and moves -20.
    int32_t moved;
  } cases[] = {
      {500, 100, 300, VIEW_SB_LINEUP, 0, -31, -31},
      {500, 100, 300, VIEW_SB_LINEDOWN, 0, 31, 31},
      {500, 20, 300, VIEW_SB_LINEUP, 0, -31, -20},
      {500, 290, 300, VIEW_SB_LINEDOWN, 0, 31, 10},
      {500, 100, 300, VIEW_SB_PAGEUP, 0, -500, -100},
      {500, 100, 300, VIEW_SB_PAGEDOWN, 0, 500, 200},
      {100, 150, 300, VIEW_SB_PAGEUP, 0, -100, -100},
      {100, 150, 300, VIEW_SB_PAGEDOWN, 0, 100, 100},
      {500, 100, 300, VIEW_SB_THUMBPOSITION, 250, 150, 150},
      {500, 100, 300, VIEW_SB_THUMBTRACK, 0, -100, -100},
      {500, 0, 300, VIEW_SB_THUMBTRACK, 65535, 65535, 300},
      {500, 100, 300, VIEW_SB_TOP, 0, -100, -100},
      {500, 100, 300, VIEW_SB_BOTTOM, 0, 200, 200},
      {500, 100, 300, VIEW_SB_ENDSCROLL, 0, 0, 0},
      {500, 100, 300, 9, 77, 0, 0},
      {500, 100, 300, 0xFFFF, 77, 0, 0},
      // A view under 16 pixels has lines of 0 pixels; a page still moves.
      {15, 5, 20, VIEW_SB_LINEUP, 0, 0, 0},
      {15, 5, 20, VIEW_SB_LINEDOWN, 0, 0, 0},
      {15, 5, 20, VIEW_SB_PAGEUP, 0, -15, -5},
      {0, 5, 20, VIEW_SB_PAGEUP, 0, -1, -1},
      {0, 5, 20, VIEW_SB_PAGEDOWN, 0, 1, 1},
      // At the ends nothing moves.
      {500, 300, 300, VIEW_SB_PAGEDOWN, 0, 500, 0},
      {500, 300, 300, VIEW_SB_LINEDOWN, 0, 31, 0},
      {500, 300, 300, VIEW_SB_BOTTOM, 0, 0, 0},
      {500, 0, 300, VIEW_SB_TOP, 0, 0, 0},
      {500, 0, 300, VIEW_SB_LINEUP, 0, -31, 0},
      {500, 0, 0, VIEW_SB_PAGEDOWN, 0, 500, 0},
  };
  for (int32_t bar : BARS) {
    for (const Case& c : cases) {
      DisplayImage image{};
      set_axis(&image, bar, c.visible, c.pos, c.max);
      // The step depends on the current position for thumb and end requests, so it must be taken
      // before the scroll changes that position.
      const int64_t step = view_request_step(&image, bar, c.request, c.thumb);
      EXPECT_EQ(step, c.step) << bar_name(bar) << " request " << c.request << " pos " << c.pos;
      EXPECT_EQ(view_scroll_by(&image, bar, step), c.moved)
          << bar_name(bar) << " request " << c.request << " pos " << c.pos;
      EXPECT_EQ(position(image, bar), c.pos + c.moved) << bar_name(bar) << " request " << c.request;
    }
  }
}

// The second request starts where the first one ended: 250 to 600 is 350, then 600 back to 0 is
// -600.
TEST(ViewScroll, LeftAndRightCodesTakeTheHorizontalBarToItsEnds) {
  DisplayImage image{};
  set_axis(&image, VIEW_SB_HORZ, 400, 250, 600);
  EXPECT_EQ(view_scroll_by(&image, VIEW_SB_HORZ,
                           view_request_step(&image, VIEW_SB_HORZ, VIEW_SB_RIGHT, 0)),
            350);
  EXPECT_EQ(image.hscroll_pos, 600);
  EXPECT_EQ(view_scroll_by(&image, VIEW_SB_HORZ,
                           view_request_step(&image, VIEW_SB_HORZ, VIEW_SB_LEFT, 0)),
            -600);
  EXPECT_EQ(image.hscroll_pos, 0);
}

TEST(ViewScroll, ScrollingOneBarLeavesTheOtherAlone) {
  DisplayImage image{};
  ImageView view{};
  set_bitmap(&image, 2000, 1500);
  fit_to_client(&image, &view, 800, 600);
  view_scroll_by(&image, VIEW_SB_VERT, 250);
  EXPECT_EQ(describe_view(image), "width 800 hpos 0 hmax 1200 height 600 vpos 250 vmax 900");
  // The horizontal position is already 0, so this step is clamped to nothing, and the vertical 250
  // must survive it.
  view_scroll_by(&image, VIEW_SB_HORZ, -5);
  EXPECT_EQ(describe_view(image), "width 800 hpos 0 hmax 1200 height 600 vpos 250 vmax 900");
}

// A wheel notch of three lines in a view 480 pixels high: 3 * 480 / 16.
constexpr uint32_t THREE_LINES = 3;
constexpr int32_t THREE_LINES_OF_480 = 90;

// Wheel movement toward the start of the bitmap (up or left) is negative.
struct WheelCase {
  const char* name;
  int32_t start_pos;
  // Movements fed in turn to the same view, in wheel units, of which 120 make a notch.
  std::vector<int32_t> deltas;
  // The distance scrolled after each delta. The loop reads it with the index of the delta, so both
  // lists need the same length.
  std::vector<int32_t> moved;
};

// The view keeps what is left over from whole notches. A delta of 180 scrolls one notch and keeps
// 60, and the next 60 completes another. A turn of direction discards the remainder first: after
// 90, a -30 leaves -30, and -90 makes it -120, one notch back. A whole notch against an end is
// used up although nothing moves, so the way back starts at once.
TEST(ViewWheel, WholeNotchesScrollAndPartialDeltasAddUpToOne) {
  const WheelCase cases[] = {
      {"one notch toward the end", 0, {120}, {THREE_LINES_OF_480}},
      {"one notch toward the start", 500, {-120}, {-THREE_LINES_OF_480}},
      {"four quarter notches", 0, {30, 30, 30, 30}, {0, 0, 0, THREE_LINES_OF_480}},
      {"three notches at once", 0, {360}, {3 * THREE_LINES_OF_480}},
      {"a notch and a half, then a half", 0, {180, 60}, {THREE_LINES_OF_480, THREE_LINES_OF_480}},
      {"toward the start at the top moves nothing", 0, {-120, -120}, {0, 0}},
      {"pushing at the top stores nothing for the way back", 0, {-120, 120},
       {0, THREE_LINES_OF_480}},
      {"toward the end at the bottom moves nothing", 1020, {120}, {0}},
      {"the last notch is clamped to the bottom", 1000, {120}, {20}},
      {"a turn of direction drops what was gathered", 500, {90, -30, -90},
       {0, 0, -THREE_LINES_OF_480}},
      {"the remainder waits for the same direction", 500, {90, 30}, {0, THREE_LINES_OF_480}},
  };
  for (int32_t bar : BARS) {
    for (const WheelCase& c : cases) {
      DisplayImage image{};
      ImageView view{};
      // With 480 visible and a maximum of 1020 the bitmap is 1500 long. From 1000 a notch of 90
      // would reach 1090, so just 20 of it is covered.
      set_axis(&image, bar, 480, c.start_pos, 1020);
      for (size_t i = 0; i < c.deltas.size(); ++i) {
        const int64_t step = view_wheel_step(&image, &view, bar, c.deltas[i], THREE_LINES);
        EXPECT_EQ(view_scroll_by(&image, bar, step), c.moved[i])
            << bar_name(bar) << ": " << c.name << ", movement " << i;
      }
    }
  }
}

// If the bars shared one remainder, the second call would already complete a notch of 120. The
// last call turns the horizontal direction, so its 60 is dropped and -60 is held, still short of a
// notch.
TEST(ViewWheel, EachBarGathersItsOwnPartialNotches) {
  DisplayImage image{};
  ImageView view{};
  set_axis(&image, VIEW_SB_HORZ, 480, 0, 1020);
  set_axis(&image, VIEW_SB_VERT, 480, 0, 1020);
  EXPECT_EQ(view_wheel_step(&image, &view, VIEW_SB_VERT, 60, THREE_LINES), 0);
  EXPECT_EQ(view_wheel_step(&image, &view, VIEW_SB_HORZ, 60, THREE_LINES), 0);
  EXPECT_EQ(view_wheel_step(&image, &view, VIEW_SB_VERT, 60, THREE_LINES), THREE_LINES_OF_480);
  EXPECT_EQ(view_wheel_step(&image, &view, VIEW_SB_HORZ, -60, THREE_LINES), 0);
}

// One line of 480 is 30 pixels, and page scrolling takes the full visible size per notch, so -240
// gives two pages, -960. An enormous line count is capped at INT32_MAX pixels per notch. A delta
// of -32768 holds 273 whole notches (273 * 120 = 32760), and their product needs 64 bits.
TEST(ViewWheel, NotchDistanceFollowsTheUsersLinesPerNotch) {
  struct Case {
    uint32_t lines;
    int32_t visible, delta;
    int64_t step;
  } cases[] = {
      {1, 480, 120, 30},
      {3, 480, -120, -90},
      {0, 480, 120, 0},
      {3, 15, 120, 0},  // lines of 0 pixels, as for the arrows
      {VIEW_WHEEL_PAGESCROLL, 480, 120, 480},
      {VIEW_WHEEL_PAGESCROLL, 480, -240, -960},
      {VIEW_WHEEL_PAGESCROLL, 0, 120, 1},
      {0xFFFFFFFEu, 480, 120, INT32_MAX},
      {0xFFFFFFFEu, 480, -32768, -273 * int64_t{INT32_MAX}},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    // The position plays no part in the expected step; it lies well inside the range, and the step
    // is checked without scrolling.
    set_axis(&image, VIEW_SB_VERT, c.visible, 50000, 100000 - c.visible);
    EXPECT_EQ(view_wheel_step(&image, &view, VIEW_SB_VERT, c.delta, c.lines), c.step)
        << "lines " << c.lines << " visible " << c.visible << " delta " << c.delta;
  }
}

// The steps here are about 273 times INT32_MAX, so the clamp has to work on the 64-bit value
// before anything is narrowed. The first lands on 99520, which is 49520 from the start position,
// and the second crosses the whole range back to 0.
TEST(ViewWheel, HugeStepsAreClampedToTheEnds) {
  DisplayImage image{};
  ImageView view{};
  set_axis(&image, VIEW_SB_VERT, 480, 50000, 99520);
  EXPECT_EQ(view_scroll_by(&image, VIEW_SB_VERT,
                           view_wheel_step(&image, &view, VIEW_SB_VERT, 32767, 0xFFFFFFFEu)),
            49520);
  EXPECT_EQ(view_scroll_by(&image, VIEW_SB_VERT,
                           view_wheel_step(&image, &view, VIEW_SB_VERT, -32768, 0xFFFFFFFEu)),
            -99520);
}

std::string describe_rect(const ViewRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Each fill starts with a space, so a plan without a block yields text that begins with one, as
// the expected strings do. A plan with no parts gives an empty string.
std::string describe_paint(const ViewPaint& plan) {
  std::string text;
  if (plan.has_block) {
    const ViewBlock& b = plan.block;
    text += "block at " + std::to_string(b.dest_x) + "," + std::to_string(b.dest_y) + " size " +
            std::to_string(b.width) + "x" + std::to_string(b.height) + " from " +
            std::to_string(b.src_x) + "," + std::to_string(b.src_row) + ";";
  }
  if (plan.has_right_fill) text += " right " + describe_rect(plan.right_fill) + ";";
  if (plan.has_bottom_fill) text += " bottom " + describe_rect(plan.bottom_fill) + ";";
  return text;
}

// The source is the destination plus the scroll position: 10,20 scrolled by 300,200 reads from
// 310,220. A fill begins at the edge of the bitmap even when the paint rectangle starts beyond it,
// so a rectangle from 200 to 300 beside a bitmap 100 wide is filled from 100. The right fill also
// runs down past the bitmap's end, which is why it can overlap the bottom one in the corner.
TEST(ViewPaint, BlockIsThePaintRectangleClippedToTheBitmapAndTheRestIsFilled) {
  struct Case {
    const char* name;
    int32_t bitmap_width, bitmap_height, hpos, vpos;
    ViewRect paint;
    const char* plan;
  } cases[] = {
      {"narrow bitmap in a wide window", 600, 800, 0, 0, {0, 0, 1000, 500},
       "block at 0,0 size 600x500 from 0,0; right 600,0,1000,500;"},
      {"scrolled block inside a large bitmap", 2000, 1500, 300, 200, {10, 20, 110, 70},
       "block at 10,20 size 100x50 from 310,220;"},
      {"strip uncovered at the right end", 2000, 1500, 1200, 0, {700, 0, 800, 600},
       "block at 700,0 size 100x600 from 1900,0;"},
      {"strip uncovered at the bottom end", 2000, 1500, 0, 900, {0, 590, 800, 600},
       "block at 0,590 size 800x10 from 0,1490;"},
      {"bitmap filling the window exactly", 640, 480, 0, 0, {0, 0, 640, 480},
       "block at 0,0 size 640x480 from 0,0;"},
      {"small bitmap: both fills overlap in the corner", 100, 50, 0, 0, {0, 0, 800, 600},
       "block at 0,0 size 100x50 from 0,0; right 100,0,800,600; bottom 0,50,800,600;"},
      {"rectangle wholly right of the bitmap", 100, 50, 0, 0, {200, 0, 300, 40},
       " right 100,0,300,40;"},
      {"rectangle wholly below the bitmap", 100, 50, 0, 0, {0, 60, 80, 90}, " bottom 0,50,80,90;"},
      {"rectangle touching the right edge", 100, 50, 0, 0, {100, 0, 120, 50},
       " right 100,0,120,50;"},
      {"no bitmap yet", 0, 0, 0, 0, {0, 0, 300, 200}, " right 0,0,300,200; bottom 0,0,300,200;"},
      {"empty paint rectangle", 640, 480, 0, 0, {5, 5, 5, 5}, ""},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, c.bitmap_width, c.bitmap_height);
    // Sets the positions without a fit, so client_width and client_height stay 0. The plan has to
    // follow from bitmap size, position and paint rectangle alone.
    image.hscroll_pos = c.hpos;
    image.vscroll_pos = c.vpos;
    EXPECT_EQ(describe_paint(view_plan_paint(&image, showing(&view, &image), c.paint)), c.plan) << c.name;
  }
}

// A size call that leaves nothing to show still puts its width and height in
// the header; the view takes the record for an empty bitmap all the same, so
// no part of the window keeps what the previous page left there.
TEST(ViewPaint, ARecordWithNothingToShowHasNoViewAndIsFilledWhole) {
  struct Case {
    const char* what;
    // Applied to a record that was already shown and scrolled, so there are old values for the
    // next fit to clear.
    void (*spoil)(DisplayImage*);
  };
  const Case cases[] = {
      {"refused format", [](DisplayImage* image) {
         // The row length of 1800 is enough for 900 pixels of two bytes, which leaves the format
         // as the reason for the refusal.
         image_describe_bitmap(image, 900, 700, 1800, FMT_GRAY | FMT_DEPTH_16, g_pixels);
       }},
      {"raster short of a row", [](DisplayImage* image) {
         // One byte less than the 900 that a row needs.
         image_describe_bitmap(image, 900, 700, 899, BYTE_PIXELS, g_pixels);
       }},
      {"no bitmap", [](DisplayImage* image) {
         image_describe_bitmap(image, 900, 700, 900, BYTE_PIXELS, nullptr);
       }},
      {"trace record", [](DisplayImage* image) { image->device = nullptr; }},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, 900, 700);
    fit_to_client(&image, &view, 500, 400);
    view_scroll_by(&image, VIEW_SB_HORZ, 100);
    view_scroll_by(&image, VIEW_SB_VERT, 100);
    c.spoil(&image);
    // This second fit is what brings sizes and positions to 0. Spoiling the device pointer, for
    // one, leaves the scroll fields as they were.
    fit_to_client(&image, &view, 500, 400);
    EXPECT_EQ(describe_view(image), "width 0 hpos 0 hmax 0 height 0 vpos 0 vmax 0") << c.what;
    EXPECT_EQ(describe_paint(view_plan_paint(&image, showing(&view, &image), {0, 0, 500, 400})),
              " right 0,0,500,400; bottom 0,0,500,400;")
        << c.what;
  }
}

// At a zoom every size, maximum and position is in screen pixels of the
// scaled page, and the fill starts where the scaled page ends.
TEST(ViewZoom, RangesAndPaintsAreInScreenPixelsOfTheScaledPage) {
  struct Case {
    ScaleRatio ratio;
    const char* view;
    int32_t fill_left, fill_top;
  } cases[] = {
      {{1, 4}, "width 150 hpos 0 hmax 0 height 200 vpos 0 vmax 0", 150, 200},
      {{2, 3}, "width 400 hpos 0 hmax 0 height 500 vpos 0 vmax 33", 400, 533},
      {{2, 1}, "width 1000 hpos 0 hmax 200 height 500 vpos 0 vmax 1100", 1200, 1600},
      {{3, 1}, "width 1000 hpos 0 hmax 800 height 500 vpos 0 vmax 1900", 1800, 2400},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, 600, 800);
    // The scale has to be set before the fit, since the fit derives the visible size and the
    // maximum from the scaled page.
    view_rescale(&image, &view, c.ratio, 0, 0);
    fit_to_client(&image, &view, 1000, 500);
    EXPECT_EQ(describe_view(image), c.view) << c.ratio.num << "/" << c.ratio.den;
    // Larger than the page at every scale in the table, so both fills are present and their inner
    // edges show where the scaled page ends.
    const ViewPaint plan = view_plan_paint(&image, showing(&view, &image), {0, 0, 2000, 3000});
    EXPECT_EQ(plan.right_fill.left, c.fill_left);
    EXPECT_EQ(plan.bottom_fill.top, c.fill_top);
    EXPECT_EQ(plan.block.width, std::min(2000, c.fill_left));
  }
}

// Zooming keeps the page point under the anchor, and the next fit clamps the
// position into the new range as a resize does.
TEST(ViewZoom, RescaleKeepsTheAnchorAndTheFitClampsThePosition) {
  DisplayImage image{};
  ImageView view{};
  set_bitmap(&image, 600, 800);
  fit_to_client(&image, &view, 300, 200);
  view_scroll_by(&image, VIEW_SB_HORZ, 100);
  view_scroll_by(&image, VIEW_SB_VERT, 50);
  view_rescale(&image, &view, {2, 1}, 30, 40);  // page point (130, 90) under (30, 40)
  fit_to_client(&image, &view, 300, 200);
  EXPECT_EQ(describe_view(image), "width 300 hpos 230 hmax 900 height 200 vpos 140 vmax 1400");
  view_rescale(&image, &view, {1, 4}, 30, 40);  // now below the window: back to 0
  fit_to_client(&image, &view, 300, 200);
  EXPECT_EQ(describe_view(image), "width 150 hpos 0 hmax 0 height 200 vpos 0 vmax 0");
  // With anchor and position both 0 the page's corner stays put, and the maxima are those of a
  // 9600x12800 page less the 300x200 window.
  view_rescale(&image, &view, {16, 1}, 0, 0);
  fit_to_client(&image, &view, 300, 200);
  EXPECT_EQ(describe_view(image), "width 300 hpos 0 hmax 9300 height 200 vpos 0 vmax 12600");
  EXPECT_EQ(view_ratio(&view).num, 16);
}

// The calls build on each other through the remainder in the view. Two halves make exactly one
// notch and leave 0, so -360 then counts as three whole notches back.
TEST(ViewZoom, CtrlWheelCountsWholeNotchesAsScrollingDoes) {
  ImageView view{};
  EXPECT_EQ(view_zoom_notches(&view, 60), 0);
  EXPECT_EQ(view_zoom_notches(&view, 60), 1);
  EXPECT_EQ(view_zoom_notches(&view, -360), -3);
  EXPECT_EQ(view_zoom_notches(&view, -100), 0);
  EXPECT_EQ(view_zoom_notches(&view, 100), 0);  // the turn drops the -100
  EXPECT_EQ(view_zoom_notches(&view, 20), 1);
}

// Each notch is a step from the view's scale, which a fit may have put
// between two steps; the range's end stops the notches.
TEST(ViewZoom, NotchesStepFromTheScaleUntilTheRangeEnds) {
  const struct {
    ScaleRatio scale;
    int32_t notches;
    bool stepped;
    int32_t step;
  } cases[] = {
      {{1, 1}, 1, true, 1},     {{1, 1}, 2, true, 2},   {{1, 1}, -3, true, -3},
      {{5, 7}, 1, true, 0},     {{5, 7}, -1, true, -1}, {{12, 1}, 5, true, ZOOM_STEP_MAX},
      {{16, 1}, 1, false, 0},   {{1, 16}, -1, false, 0}, {{0, 0}, 1, true, 1},
  };
  for (const auto& c : cases) {
    ImageView view{};
    view.scale = c.scale;
    // A mode and step that no stepped case expects, so it shows whether the call wrote to the zoom
    // or left it alone.
    Zoom zoom = {ZOOM_FIT_PAGE, 99};
    EXPECT_EQ(view_zoom_after_notches(&view, c.notches, &zoom), c.stepped)
        << c.scale.num << "/" << c.scale.den << " by " << c.notches;
    if (c.stepped) {
      EXPECT_EQ(zoom.mode, ZOOM_STEP);
      EXPECT_EQ(zoom.step, c.step) << c.scale.num << "/" << c.scale.den << " by " << c.notches;
    } else {
      EXPECT_EQ(zoom.mode, ZOOM_FIT_PAGE) << "left as it was";
    }
  }
}

// The page pixel under a client point, in a 300 x 200 window over a 600 x 800
// page, at scales below, at and above 1:1, with the view scrolled.
TEST(ViewPagePixel, IsThePagePixelWhoseAreaHoldsThePoint) {
  struct Case {
    ScaleRatio ratio;
    int32_t hpos, vpos;  // scrolled to, within the range
    int32_t client_x, client_y;
    bool on_page;
    int32_t x, y;
  } cases[] = {
      {{1, 4}, 0, 0, 0, 0, true, 0, 0},
      {{1, 4}, 0, 0, 149, 199, true, 596, 796},
      {{1, 4}, 0, 0, 150, 10, false, 0, 0},  // the background right of the page
      {{2, 3}, 100, 333, 0, 0, true, 150, 499},
      {{2, 3}, 100, 333, 299, 199, true, 598, 798},
      {{1, 1}, 300, 600, 10, 20, true, 310, 620},
      {{1, 1}, 300, 600, 299, 199, true, 599, 799},
      {{3, 2}, 0, 0, 1, 2, true, 0, 1},
      {{3, 2}, 10, 0, 2, 3, true, 8, 2},
      {{2, 1}, 900, 1400, 299, 199, true, 599, 799},
      {{16, 1}, 15, 0, 0, 0, true, 0, 0},
      {{16, 1}, 15, 0, 1, 15, true, 1, 0},
      {{1, 1}, 0, 0, -1, 5, false, 0, 0},
      {{1, 1}, 0, 0, 5, -1, false, 0, 0},
      {{1, 1}, 0, 0, 300, 5, false, 0, 0},  // beyond the client area
      {{1, 1}, 0, 0, 5, 200, false, 0, 0},
  };
  for (const Case& c : cases) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, 600, 800);
    view_rescale(&image, &view, c.ratio, 0, 0);
    fit_to_client(&image, &view, 300, 200);
    view_scroll_by(&image, VIEW_SB_HORZ, c.hpos);
    view_scroll_by(&image, VIEW_SB_VERT, c.vpos);
    // Confirms that the scroll was not clamped, since the expected pixel holds for exactly this
    // position.
    ASSERT_EQ(image.hscroll_pos, c.hpos);
    ASSERT_EQ(image.vscroll_pos, c.vpos);
    // Not a pixel of the page, so a call that reports success without writing the point fails the
    // comparison.
    ViewPoint pixel = {-7, -7};
    const std::string name = std::to_string(c.ratio.num) + "/" + std::to_string(c.ratio.den) +
                             " at " + std::to_string(c.client_x) + "," +
                             std::to_string(c.client_y);
    ASSERT_EQ(view_page_pixel(&image, showing(&view, &image), c.client_x, c.client_y, &pixel), c.on_page) << name;
    // The x and y of a case off the page are fillers and are not compared.
    if (!c.on_page) continue;
    EXPECT_EQ(pixel.x, c.x) << name;
    EXPECT_EQ(pixel.y, c.y) << name;
  }
}

// A page whose pixel shows its own column: blue the low byte, green the high.
void fetch_columns(void*, int32_t, int32_t x, int32_t count, uint8_t* bgrx) {
  for (int32_t i = 0; i < count; ++i, bgrx += 4) {
    // Two bytes carry the column number, so column 300 is stored as 44 and 1, and drawn_column
    // joins them again as 44 + 256.
    bgrx[0] = static_cast<uint8_t>((x + i) & 255);
    bgrx[1] = static_cast<uint8_t>((x + i) >> 8);
    bgrx[2] = bgrx[3] = 0;
  }
}

// The page column that the scaled rows draw at screen column `s`.
int32_t drawn_column(ScaleRatio ratio, int32_t page_width, int32_t s) {
  // One row is enough, because fetch_columns ignores the row it is asked for.
  const ScalePage page = {fetch_columns, nullptr, page_width, 1};
  uint8_t bgrx[4] = {};
  // Scales a block of a single pixel. The number read back names one column just where a screen
  // pixel is drawn from one page pixel, so the caller uses it from 1:1 upwards.
  EXPECT_EQ(scale_block(page, ratio, {s, 0, 1, 1}, bgrx, 4), 0);
  return bgrx[0] | bgrx[1] << 8;
}

// Every screen pixel of the scaled page maps into the page pixels it is made
// of, and above 1:1 to the one the scaled rows draw there; a record with
// nothing to show has none.
TEST(ViewPagePixel, EveryScreenPixelMapsIntoItsSourceSpan) {
  const ScaleRatio ratios[] = {{1, 16}, {1, 3}, {2, 3}, {1, 1}, {3, 2}, {3, 1}, {16, 1}};
  for (const ScaleRatio ratio : ratios) {
    DisplayImage image{};
    ImageView view{};
    set_bitmap(&image, 37, 23);
    view_rescale(&image, &view, ratio, 0, 0);
    // The window is larger than the page even at 16/1, where 37 columns take 592 pixels. Nothing
    // is scrolled, and client_width becomes the width of the whole scaled page, which bounds the
    // loop.
    fit_to_client(&image, &view, 1000, 1000);
    for (int32_t s = 0; s < image.client_width; ++s) {
      ViewPoint pixel = {};
      ASSERT_TRUE(view_page_pixel(&image, showing(&view, &image), s, 0, &pixel)) << ratio.num << "/" << ratio.den;
      // The span is half open: the pixel may equal first but must stay below first + count.
      const ScaleSpan span = scale_source_span(ratio, s, 1, 37);
      EXPECT_GE(pixel.x, span.first) << ratio.num << "/" << ratio.den << " at " << s;
      EXPECT_LT(pixel.x, span.first + span.count) << ratio.num << "/" << ratio.den << " at " << s;
      if (ratio.num >= ratio.den) {
        EXPECT_EQ(pixel.x, drawn_column(ratio, 37, s)) << ratio.num << "/" << ratio.den << " at " << s;
      }
    }
    // The first screen column after the page lies inside the window but has no page pixel.
    ViewPoint pixel = {};
    EXPECT_FALSE(view_page_pixel(&image, showing(&view, &image), image.client_width, 0, &pixel));
  }
  // A zeroed record has neither device nor bitmap, so even the corner point must be refused.
  DisplayImage empty{};
  ImageView view{};
  fit_to_client(&empty, &view, 300, 200);
  ViewPoint pixel = {};
  EXPECT_FALSE(view_page_pixel(&empty, showing(&view, &empty), 0, 0, &pixel));
}

}  // namespace
