// Painting pages into a 32-bit DIB section as the image window's repaint
// does, with the ink-limit highlight, painting them at a zoom, print pages
// of 600 and 1200 dpi fitted and at every wheel step, the page paints that
// the pixel readout costs while the cursor moves, the program's memory
// while a print page is shown, its launch to its first page and its
// window's answers while a page arrives one row per band;
// scripts/bench.sh runs it under Wine. Pages are painted on a screen without
// a palette, as 32-bit rows, and the way a palette screen takes them, the
// program's path before it painted 32-bit rows. Each time is a median of
// repetitions, each ratio the median of the ratios of paints timed side by
// side; every goal is printed as met or missed.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/view/view_menu.h"
#include "gui/view/zoom.h"
#include "gui/window/image_wndproc.h"
#include "image/format_word.h"
#include "image/ink.h"
#include "interp/display_callbacks.h"
#include "interp/image_registry.h"
#include "launch_page.h"
#include "render/bitmap_setup.h"
#include "render/draw.h"
#include "render/band_workers_win.h"
#include "render/draw_win.h"
#include "render/scale_row.h"
#include "support/sized_record.h"
#include "support/win/gdi_record.h"
#include "support/win/gui_harness.h"
#include "support/win/paint_target.h"
#include "support/win/process.h"
#include "support/win/record_paint.h"
#include "support/win/settings_key.h"
#include "support/win/stopwatch.h"
#include "support/win/update_flood.h"

namespace {

constexpr int32_t PAGE_WIDTH = 1920;
constexpr int32_t PAGE_HEIGHT = 1080;
constexpr int32_t LARGE_WIDTH = 4000;
constexpr int32_t LARGE_HEIGHT = 3000;
constexpr int32_t VIEW_WIDTH = 1000;
constexpr int32_t VIEW_HEIGHT = 800;
constexpr int32_t SCROLL_X = 1500;
constexpr int32_t SCROLL_Y = 1100;
// A letter page at 600 dpi, and the window it is fitted into.
constexpr int32_t LETTER_WIDTH = 5100;
constexpr int32_t LETTER_HEIGHT = 6600;
constexpr int32_t FIT_WIDTH = 1000;
constexpr int32_t FIT_HEIGHT = 1300;
constexpr int32_t DEFAULT_REPETITIONS = 7;
constexpr int32_t PAINTS_PER_REPETITION = 4;
constexpr DWORD LAUNCH_TIMEOUT_MS = 60000;
constexpr uint32_t FLOOD_PROBE_TIMEOUT_MS = 60000;  // a probe unanswered for this long is a hang
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t BGRX32 = RGB8 | LOW | FMT_FILLER_LAST;

// Goals, as multiples of the 32-bit page painted directly, and as speed-ups
// over the palette screen's path.
constexpr double PAGE_GOAL = 1.5;
constexpr double SEPARATIONS_PAGE_GOAL = 3.0;
constexpr double SLOW_BEFORE = 5.0;  // a format this many times the floor or more ...
constexpr double SLOW_SPEED_UP_GOAL = 4.0;  // ... is to be this many times faster
constexpr double SCROLLED_GOAL = 1.3;
constexpr double ZOOM_IN_GOAL = 1.5;
constexpr double LAUNCH_GOAL = 1.3;
constexpr double HIGHLIGHT_GOAL = 1.3;  // a highlighted paint against the same without

int32_t g_repetitions = DEFAULT_REPETITIONS;

struct Case {
  const char* name;
  uint32_t format;
};

const Case FORMATS[] = {
    {"native1", FMT_NATIVE | FMT_DEPTH_1},
    {"native4", FMT_NATIVE | FMT_DEPTH_4},
    {"native8", FMT_NATIVE | FMT_DEPTH_8},
    {"gray1", FMT_GRAY | FMT_DEPTH_1},
    {"gray4", FMT_GRAY | FMT_DEPTH_4},
    {"gray8", FMT_GRAY | FMT_DEPTH_8},
    {"rgb555_low_first", NATIVE16 | LOW},
    {"rgb565_low_first", NATIVE16 | LOW | FMT_RGB565},
    {"rgb555_high_first", NATIVE16},
    {"rgb565_high_first", NATIVE16 | FMT_RGB565},
    {"rgb8_blue_first", RGB8 | LOW},
    {"rgb8_red_first", RGB8},
    {"rgb8_extra_first", RGB8 | FMT_EXTRA_FIRST},
    {"rgb8_blue_first_extra_last", RGB8 | LOW | FMT_EXTRA_LAST},
    {"cmyk8", FMT_CMYK | FMT_DEPTH_8},
    {"cmyk1", FMT_CMYK | FMT_DEPTH_1},
    {"separation_cmyk_4_spots", FMT_SEPARATION | FMT_DEPTH_8},
};

bool is_separations(uint32_t format) { return (format & FMT_COLOR_MASK) == FMT_SEPARATION; }

typedef SizedRecord Page;

// A page of random pixels, set up as the size call does; the 8-bit palette
// format uses only its 96 colours, and the separation format gets the four
// process colorants and four three-ink spot colours.
Page new_page(uint32_t format, int32_t width, int32_t height) {
  Page page = gdi_sized_record_new(format, width, height);
  sized_record_use_palette_colours(&page);
  if (is_separations(format)) {
    const uint16_t amounts[SEPARATION_COUNT][4] = {
        {65535, 0, 0, 0},       {0, 65535, 0, 0},         {0, 0, 65535, 0},
        {0, 0, 0, 65535},       {0, 40000, 52000, 1200},  {61000, 9000, 0, 3000},
        {30000, 0, 45000, 800}, {12000, 22000, 33000, 0}};
    for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
      image_set_separation(page.image, j, "Ink", amounts[j][0], amounts[j][1], amounts[j][2],
                           amounts[j][3]);
    }
  }
  return page;
}

void free_page(Page* page) { gdi_sized_record_free(page); }

typedef std::function<void()> Work;

// The most workers that the benchmark's own paints, made on this thread,
// may take.
int32_t g_paint_workers = BAND_WORKERS_MOST;

// The record's target, with the workers the benchmark allows.
DrawTarget bench_target(const DisplayImage* image, HDC dc, DrawScreen screen) {
  DrawTarget target = record_target(image, dc, screen);
  target.workers = g_paint_workers;
  return target;
}

// A paint of the block of a page from (src_x, src_row) at the target's top
// left.
Work paint_block(const Page& page, HDC dc, DrawScreen screen, int32_t src_x, int32_t src_row,
                 int32_t width, int32_t height, int32_t ink_limit = DRAW_NO_HIGHLIGHT) {
  DisplayImage* image = page.image;
  return [=] {
    record_draw(image, bench_target(image, dc, screen), 0, 0, width, height, src_x, src_row,
                ink_limit);
  };
}

Work paint_whole(const Page& page, HDC dc, DrawScreen screen,
                 int32_t ink_limit = DRAW_NO_HIGHLIGHT) {
  return paint_block(page, dc, screen, 0, 0, page.image->header.biWidth,
                     page.image->header.biHeight, ink_limit);
}

double time_work(const Work& work) {
  const double start = now_microseconds();
  for (int32_t p = 0; p < PAINTS_PER_REPETITION; ++p) work();
  GdiFlush();
  return (now_microseconds() - start) / PAINTS_PER_REPETITION;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of the ratios of times taken in the same repetitions.
double median_ratio(const std::vector<double>& times, const std::vector<double>& references) {
  std::vector<double> ratios;
  for (size_t r = 0; r < times.size(); ++r) ratios.push_back(times[r] / references[r]);
  return median_of(ratios);
}

// Each piece of work's times, one a repetition.
struct Timing {
  std::vector<std::vector<double>> times;  // [work][repetition]

  double time(size_t work) const { return median_of(times[work]); }
  double ratio(size_t work, size_t reference) const {
    return median_ratio(times[work], times[reference]);
  }
};

// Times the pieces of work in turn, each repetition all of them, so that a
// change in the machine's load touches them alike.
Timing time_side_by_side(const std::vector<Work>& works) {
  Timing timing;
  timing.times.resize(works.size());
  for (const Work& work : works) work();
  for (int32_t r = 0; r < g_repetitions; ++r) {
    for (size_t i = 0; i < works.size(); ++i) timing.times[i].push_back(time_work(works[i]));
  }
  return timing;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// The same work with the pool limited to one worker, as on a machine of two
// processors, and with no worker at all.
Work with_workers(int32_t workers, const Work& work) {
  return [=] {
    const int32_t all = g_paint_workers;
    g_paint_workers = workers;
    work();
    g_paint_workers = all;
  };
}

Work with_one_worker(const Work& work) { return with_workers(1, work); }

Work on_one_thread(const Work& work) {
  return with_workers(0, work);
}

// Work 0 timed against work 1 (the same paint on one thread) and work 2
// (with one worker): the two-processor figure, never to be slower.
constexpr double ONE_WORKER_GOAL = 1.05;  // within the medians' noise of one thread

void print_one_worker(const Timing& timing, size_t one_thread, size_t one_worker) {
  const double ratio = timing.ratio(one_worker, one_thread);
  printf("  1 thread %7.1f ms, 1 worker %7.1f ms, %5.2fx (goal %.2fx) %s\n",
         timing.time(one_thread) / 1000, timing.time(one_worker) / 1000, ratio, ONE_WORKER_GOAL,
         verdict(ratio <= ONE_WORKER_GOAL));
}

// The two halves of a whole page's paint as 32-bit rows, each alone: the
// rows converted into the band buffer with no GDI call, and GDI given a band
// of converted rows (kept in cache) at every band's place, as the paint
// gives them. Copying the source bytes of each band stands for a conversion
// as fast as memcpy.
struct BandSplit {
  DrawPlan plan;
  std::shared_ptr<std::vector<uint8_t>> buffer;
};

BandSplit new_band_split(const Page& page) {
  const DisplayImage* image = page.image;
  BandSplit split = {draw_plan(page_of_record(image), paint_view_of(), DRAW_SCREEN_BGRX, 0,
                               image->header.biWidth, image->header.biHeight),
                     std::make_shared<std::vector<uint8_t>>()};
  split.buffer->resize(static_cast<size_t>(split.plan.buffer_bytes));
  return split;
}

// Calls `band` with the top row and the rows of each band of a whole page.
template <typename Band>
void for_each_band(const DrawPlan& plan, int32_t height, Band band) {
  for (int32_t top = 0; top < height; top += plan.band_rows) {
    band(top, std::min(plan.band_rows, height - top));
  }
}

Work convert_bands(const Page& page, const BandSplit& split) {
  const DisplayImage* image = page.image;
  return [=] {
    for_each_band(split.plan, image->header.biHeight, [&](int32_t top, int32_t rows) {
      draw_band_bits(page_of_record(image), split.plan, split.buffer->data(), top, rows);
    });
  };
}

Work hand_bands_to_gdi(const Page& page, const BandSplit& split, HDC dc) {
  const DisplayImage* image = page.image;
  draw_band_bits(page_of_record(image), split.plan, split.buffer->data(), 0, split.plan.band_rows);
  return [=] {
    DrawBitmapInfo info = split.plan.bitmap;
    for_each_band(split.plan, image->header.biHeight, [&](int32_t top, int32_t rows) {
      info.header.biHeight = rows;
      SetDIBitsToDevice(dc, 0, top, static_cast<DWORD>(image->header.biWidth),
                        static_cast<DWORD>(rows), 0, 0, 0, static_cast<UINT>(rows),
                        split.buffer->data(), reinterpret_cast<const BITMAPINFO*>(&info),
                        static_cast<UINT>(split.plan.colour_use));
    });
  };
}

// Reads what a conversion must read: the drawn bytes of each of the page's
// rows, copied into a buffer of a band of them (as large as the band buffer,
// or larger for a source of more than 32 bits a pixel).
Work copy_bands(const Page& page, const BandSplit& split) {
  const DisplayImage* image = page.image;
  const DrawPlan& plan = split.plan;
  const size_t row_bytes = static_cast<size_t>(plan.drawn_bytes);
  auto copy = std::make_shared<std::vector<uint8_t>>(row_bytes * plan.band_rows);
  return [=] {
    for_each_band(plan, image->header.biHeight, [&](int32_t top, int32_t rows) {
      const uint8_t* band =
          image->image + page_band_offset(page_of_record(image), top, rows) + plan.drawn_offset;
      for (int32_t j = 0; j < rows; ++j) {
        memcpy(copy->data() + j * row_bytes, band + static_cast<ptrdiff_t>(j) * image->raster,
               row_bytes);
      }
    });
  };
}

struct SplitRow {
  const char* name;
  double goal;
  double convert, gdi, copy;  // microseconds
  double now, converted, bound, best_speed_up;  // ratios
};

// Where a page's time goes, and the least it could take here: a conversion
// as fast as memcpy and GDI's part. A goal below that bound cannot be met
// by faster row functions.
void print_splits(const std::vector<SplitRow>& rows) {
  printf("\nthe same paints split: converting the bands alone (convert), GDI alone given\n"
         "cached 32-bit bands (gdi), memcpy of the bands' source bytes (memcpy); ratios to the\n"
         "floor; bound = (memcpy + gdi) x floor, the least any conversion could take\n");
  printf("%-28s %9s %9s %9s %8s %11s %8s %6s %-11s %10s\n", "format", "convert us", "gdi us",
         "memcpy us", "now", "conv + gdi", "bound", "goal", "", "best speed");
  for (const SplitRow& row : rows) {
    printf("%-28s %9.0f %9.0f %9.0f %7.2fx %10.2fx %7.2fx %5.1fx %-11s %9.1fx\n", row.name,
           row.convert, row.gdi, row.copy, row.now, row.converted, row.bound, row.goal,
           row.bound <= row.goal ? "reachable" : "UNREACHABLE", row.best_speed_up);
  }
}

// Each format's whole page painted as 32-bit rows, against the 32-bit page
// handed over directly, and against the same page on the palette screen's
// path; then the same paint's halves, timed in the same repetitions.
void compare_whole_pages(HDC dc) {
  printf("\nwhole %d x %d page: as 32-bit rows (now) and as a palette screen takes it (before),\n"
         "each against the 32-bit page handed to GDI as it is (floor)\n",
         PAGE_WIDTH, PAGE_HEIGHT);
  printf("%-28s %9s %9s %9s %8s %6s %-6s %8s %8s %-6s %-6s %8s %-6s %8s\n", "format", "floor us",
         "before us", "now us", "x floor", "goal", "", "before x", "speed-up", "goal", "",
         "1w x 1t", "", "now x 1t");
  enum { FLOOR, BEFORE, NOW, CONVERT, GDI, COPY, ONE_THREAD, ONE_WORKER };
  Page floor = new_page(BGRX32, PAGE_WIDTH, PAGE_HEIGHT);
  std::vector<SplitRow> splits;
  for (const Case& c : FORMATS) {
    Page page = new_page(c.format, PAGE_WIDTH, PAGE_HEIGHT);
    const BandSplit split = new_band_split(page);
    const Work now_paint = paint_whole(page, dc, DRAW_SCREEN_BGRX);
    const Timing timing = time_side_by_side(
        {paint_whole(floor, dc, DRAW_SCREEN_BGRX), paint_whole(page, dc, DRAW_SCREEN_PALETTE),
         now_paint, convert_bands(page, split), hand_bands_to_gdi(page, split, dc),
         copy_bands(page, split), on_one_thread(now_paint), with_one_worker(now_paint)});
    const double now = timing.ratio(NOW, FLOOR);
    const double before = timing.ratio(BEFORE, FLOOR);
    const double speed_up = timing.ratio(BEFORE, NOW);
    const double page_goal = is_separations(c.format) ? SEPARATIONS_PAGE_GOAL : PAGE_GOAL;
    const double speed_up_goal = before >= SLOW_BEFORE ? SLOW_SPEED_UP_GOAL : 1.0;
    const double one_worker = timing.ratio(ONE_WORKER, ONE_THREAD);
    printf("%-28s %9.0f %9.0f %9.0f %7.2fx %5.1fx %-6s %7.1fx %7.1fx %5.1fx %-6s %7.2fx %-6s"
           " %7.2fx\n",
           c.name, timing.time(FLOOR), timing.time(BEFORE), timing.time(NOW), now, page_goal,
           verdict(now <= page_goal), before, speed_up, speed_up_goal,
           verdict(speed_up >= speed_up_goal), one_worker,
           verdict(one_worker <= ONE_WORKER_GOAL), timing.ratio(NOW, ONE_THREAD));
    const double gdi = timing.ratio(GDI, FLOOR);
    const double bound = timing.ratio(COPY, FLOOR) + gdi;
    splits.push_back({c.name, page_goal, timing.time(CONVERT), timing.time(GDI),
                      timing.time(COPY), now, timing.ratio(CONVERT, FLOOR) + gdi, bound,
                      before / bound});
    free_page(&page);
  }
  free_page(&floor);
  print_splits(splits);
}

// The ink formats' whole pages painted with the ink-limit highlight, against
// the same paints without it.
void compare_highlighted_pages(HDC dc) {
  printf("\nwhole %d x %d page with the ink-limit highlight at %d%%, against it without\n",
         PAGE_WIDTH, PAGE_HEIGHT, INK_LIMIT_DEFAULT);
  printf("%-28s %9s %14s %8s %6s\n", "format", "plain us", "highlighted us", "ratio", "goal");
  enum { HIGHLIGHTED, PLAIN };
  for (const Case& c : FORMATS) {
    if (!format_has_separations(c.format)) continue;
    Page page = new_page(c.format, PAGE_WIDTH, PAGE_HEIGHT);
    Page highlighted = new_page(c.format, PAGE_WIDTH, PAGE_HEIGHT);
    const Timing timing = time_side_by_side({paint_whole(highlighted, dc, DRAW_SCREEN_BGRX,
                                                         INK_LIMIT_DEFAULT),
                                             paint_whole(page, dc, DRAW_SCREEN_BGRX)});
    const double ratio = timing.ratio(HIGHLIGHTED, PLAIN);
    printf("%-28s %9.0f %14.0f %7.2fx %5.1fx %s\n", c.name, timing.time(PLAIN),
           timing.time(HIGHLIGHTED), ratio, HIGHLIGHT_GOAL, verdict(ratio <= HIGHLIGHT_GOAL));
    free_page(&highlighted);
    free_page(&page);
  }
}

// A large page scrolled into a window against a page of the window's size.
void compare_scrolled_pages(HDC dc) {
  printf("\n%d x %d page scrolled to %d,%d in a %d x %d window, against a %d x %d page\n",
         LARGE_WIDTH, LARGE_HEIGHT, SCROLL_X, SCROLL_Y, VIEW_WIDTH, VIEW_HEIGHT, VIEW_WIDTH,
         VIEW_HEIGHT);
  printf("%-28s %9s %11s %8s %6s\n", "format", "small us", "scrolled us", "ratio", "goal");
  enum { SMALL, SCROLLED };
  std::vector<Case> formats = {{"rgb8_blue_first_filler_last", BGRX32}};
  formats.insert(formats.end(), std::begin(FORMATS), std::end(FORMATS));
  for (const Case& c : formats) {
    Page small = new_page(c.format, VIEW_WIDTH, VIEW_HEIGHT);
    Page large = new_page(c.format, LARGE_WIDTH, LARGE_HEIGHT);
    const Timing timing = time_side_by_side(
        {paint_whole(small, dc, DRAW_SCREEN_BGRX),
         paint_block(large, dc, DRAW_SCREEN_BGRX, SCROLL_X, SCROLL_Y, VIEW_WIDTH, VIEW_HEIGHT)});
    const double ratio = timing.ratio(SCROLLED, SMALL);
    printf("%-28s %9.0f %11.0f %7.2fx %5.1fx %s\n", c.name, timing.time(SMALL),
           timing.time(SCROLLED), ratio, SCROLLED_GOAL, verdict(ratio <= SCROLLED_GOAL));
    free_page(&large);
    free_page(&small);
  }
}

// --- Painting at a zoom ---------------------------------------------------------

// A window of width x height showing the page at `ratio` from its top-left
// corner, painted whole.
Work paint_zoomed(const Page& page, HDC dc, ScaleRatio ratio, int32_t width, int32_t height,
                  int32_t ink_limit = DRAW_NO_HIGHLIGHT) {
  DisplayImage* image = page.image;
  const int32_t shown_width = std::min(width, scale_size(ratio, image->header.biWidth));
  const int32_t shown_height = std::min(height, scale_size(ratio, image->header.biHeight));
  return [=] {
    record_draw_scaled(image, bench_target(image, dc, DRAW_SCREEN_BGRX), ratio, 0, 0, shown_width,
                       shown_height, 0, 0, ink_limit);
  };
}

// GDI's own part of a paint at a zoom: rows already made, handed to GDI in
// bands of the zoom's band rule, for a block of width x height screen pixels.
Work hand_made_bands(HDC dc, int32_t width, int32_t height) {
  const int32_t stride = width * (ROW_BGRX32 / 8);
  const int32_t band_rows = draw_bgrx_band_rows(stride, height);
  auto band = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(stride) * band_rows, 0x5A);
  return [=] {
    DrawBitmapInfo info;
    for (int32_t done = 0; done < height; done += band_rows) {
      const int32_t rows = std::min(band_rows, height - done);
      const int32_t colour_use = draw_describe_bgrx(width, -rows, &info);
      SetDIBitsToDevice(dc, 0, done, static_cast<DWORD>(width), static_cast<DWORD>(rows), 0, 0, 0,
                        static_cast<UINT>(rows), band->data(),
                        reinterpret_cast<const BITMAPINFO*>(&info), static_cast<UINT>(colour_use));
    }
  };
}

// The paint (work 0) against its reference (work 1), and how much of the
// paint GDI's own part (work 2) is.
void print_zoom_row(const char* name, const Timing& timing, const char* reference, double goal) {
  const double ratio = timing.ratio(0, 1);
  printf("%-28s %9.0f  %-24s %9.0f %7.2fx %5.1fx %-6s %7.0f %5.0f%%\n", name, timing.time(0),
         reference, timing.time(1), ratio, goal, verdict(ratio <= goal), timing.time(2),
         100 * timing.ratio(2, 0));
}

// Zoomed in, a window's paint reads a part of the page and makes every
// screen pixel, against the direct 32-bit paint of the window, and set
// against GDI's own part in it, the same screen pixels handed over in bands
// already made.
void compare_zoomed_pages(HDC dc) {
  printf("\npainting at a zoom\n");
  printf("%-28s %9s  %-24s %9s %8s %6s %-6s %7s %6s\n", "paint", "us", "reference", "us", "ratio",
         "goal", "", "gdi us", "share");
  Page window = new_page(BGRX32, PAGE_WIDTH, PAGE_HEIGHT);
  for (int32_t factor : {2, 4}) {
    char name[64];
    snprintf(name, sizeof name, "zoom_in_%dx_window", factor);
    const Work zoomed = paint_zoomed(window, dc, {factor, 1}, PAGE_WIDTH, PAGE_HEIGHT);
    const Timing timing =
        time_side_by_side({zoomed, paint_whole(window, dc, DRAW_SCREEN_BGRX),
                           hand_made_bands(dc, PAGE_WIDTH, PAGE_HEIGHT), on_one_thread(zoomed),
                           with_one_worker(zoomed)});
    print_zoom_row(name, timing, "direct 32-bit window", ZOOM_IN_GOAL);
    print_one_worker(timing, 3, 4);
  }
  free_page(&window);
}

// --- Print-resolution pages at a zoom ----------------------------------------

// Letter pages at 600 and 1200 dpi in 24-bit RGB, 8-bit CMYK and with four
// spot inks; Fit Page of each is to take no more than `fit_goal` times a
// memcpy of the page's bytes.
struct PrintPage {
  const char* name;
  uint32_t format;
  int32_t dpi;
  double fit_goal;
};

constexpr uint32_t CMYK8 = FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t SPOTS8 = FMT_SEPARATION | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;

const PrintPage PRINT_PAGES[] = {
    {"rgb24", RGB8 | LOW, 600, 1.5},  {"cmyk8", CMYK8, 600, 2.0},  {"4_spots", SPOTS8, 600, 3.0},
    {"rgb24", RGB8 | LOW, 1200, 1.5}, {"cmyk8", CMYK8, 1200, 2.0}, {"4_spots", SPOTS8, 1200, 3.0},
};

// The wheel steps below 1:1 that are held to the Fit Page time, and 1:1.
const ScaleRatio WHEEL_STEPS[] = {{1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4},
                                  {1, 3},  {1, 2},  {2, 3}, {1, 1}};

int32_t print_width(const PrintPage& print) { return LETTER_WIDTH * print.dpi / 600; }
int32_t print_height(const PrintPage& print) { return LETTER_HEIGHT * print.dpi / 600; }

std::string print_name(const char* what, const PrintPage& print) {
  return std::string(what) + "_" + std::to_string(print.dpi) + "dpi_" + print.name;
}

// The window's own Fit Page ratio for the page in the 1000 x 1300 window.
ScaleRatio fit_page_ratio(const Page& page) {
  return zoom_ratio({ZOOM_FIT_PAGE, 0}, page.image->header.biWidth, page.image->header.biHeight,
                    {FIT_WIDTH, FIT_HEIGHT, 0});
}

// Fit Page of each print page against memcpy of its bytes, with the
// highlight (ink pages) against the same without, on one thread and with
// one worker; then every wheel step against the page's Fit Page, side by
// side. The 600-dpi 24-bit page's steps below 1:1 are held to its Fit Page
// time.
void compare_print_pages() {
  printf("\nprint pages fitted into a %d x %d window: Fit Page against memcpy of the page,\n"
         "then each wheel step against Fit Page\n", FIT_WIDTH, FIT_HEIGHT);
  PaintTarget target = paint_target_new(FIT_WIDTH, FIT_HEIGHT, 0);
  for (const PrintPage& print : PRINT_PAGES) {
    Page page = new_page(print.format, print_width(print), print_height(print));
    std::vector<uint8_t> copy(page.bitmap.size);
    const Work copy_page = [&] { memcpy(copy.data(), page.bitmap.data, copy.size()); };
    const ScaleRatio fit = fit_page_ratio(page);
    const Work fitted = paint_zoomed(page, target.dc, fit, FIT_WIDTH, FIT_HEIGHT);
    const bool inks = format_has_separations(print.format);
    enum { FIT, COPY, ONE_THREAD, ONE_WORKER, HIGHLIGHTED };
    std::vector<Work> works = {fitted, copy_page, on_one_thread(fitted), with_one_worker(fitted)};
    if (inks) {
      works.push_back(
          paint_zoomed(page, target.dc, fit, FIT_WIDTH, FIT_HEIGHT, INK_LIMIT_DEFAULT));
    }
    const Timing timing = time_side_by_side(works);
    const double ratio = timing.ratio(FIT, COPY);
    printf("%-32s %7.1f ms at %d/%d, memcpy of %4zu MB %7.1f ms, %5.2fx (goal %.1fx) %s\n",
           print_name("fit_page", print).c_str(), timing.time(FIT) / 1000, fit.num, fit.den,
           copy.size() >> 20, timing.time(COPY) / 1000, ratio, print.fit_goal,
           verdict(ratio <= print.fit_goal));
    print_one_worker(timing, ONE_THREAD, ONE_WORKER);
    if (inks) {
      const double highlighted = timing.ratio(HIGHLIGHTED, FIT);
      printf("  highlighted %7.1f ms, %5.2fx (goal %.1fx) %s\n", timing.time(HIGHLIGHTED) / 1000,
             highlighted, HIGHLIGHT_GOAL, verdict(highlighted <= HIGHLIGHT_GOAL));
    }
    std::vector<Work> steps = {fitted};
    for (const ScaleRatio& step : WHEEL_STEPS) {
      steps.push_back(paint_zoomed(page, target.dc, step, FIT_WIDTH, FIT_HEIGHT));
    }
    const Timing step_timing = time_side_by_side(steps);
    const bool held = print.dpi == 600 && print.format == (RGB8 | LOW);
    for (size_t i = 0; i < std::size(WHEEL_STEPS); ++i) {
      const ScaleRatio step = WHEEL_STEPS[i];
      const double step_ratio = step_timing.ratio(i + 1, 0);
      printf("  step %2d/%-2d %7.1f ms, %5.2fx Fit Page", step.num, step.den,
             step_timing.time(i + 1) / 1000, step_ratio);
      if (held && step.num < step.den) printf(" (goal 1.0x) %s", verdict(step_ratio <= 1.0));
      printf("\n");
    }
    free_page(&page);
  }
  paint_target_free(&target);
}

// --- The readout while the cursor moves ------------------------------------

constexpr int32_t READOUT_MOVES = 400;
constexpr char READOUT_PLACEMENT[] = "0 0 1000 800";

// Counted on the GUI thread, read once it has painted.
int32_t g_page_paints = 0;

int WINAPI count_page_paint(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y,
                            UINT start_scan, UINT scan_lines, const void* bits,
                            const BITMAPINFO* info, UINT colour_use) {
  ++g_page_paints;
  return SetDIBitsToDevice(dc, x, y, width, height, src_x, src_y, start_scan, scan_lines, bits,
                           info, colour_use);
}

// A page in a real image window of the program's, placed at
// READOUT_PLACEMENT; the settings key is put back when it is closed.
struct ShownPage {
  Page page;
  HWND hwnd;
  int* handle;
  int* device;
};

ShownPage show_page(uint32_t format, int32_t width, int32_t height) {
  static int handle;
  static int device;
  settings_key_plant("Image", REG_SZ, READOUT_PLACEMENT, sizeof READOUT_PLACEMENT);
  gui_harness_connect_callbacks();
  Page page = new_page(format, width, height);
  g_display_callbacks.open(&handle, &device);
  g_display_callbacks.presize(&handle, &device);
  g_display_callbacks.size_call(&handle, &device, width, height, page.image->raster,
                                page.image->format, page.bitmap.data);
  g_display_callbacks.page(&handle, &device);
  gui_fence();
  HWND hwnd = image_find(&handle, &device)->hwnd;
  wait_until([&] { return !IsIconic(hwnd) && IsWindowVisible(hwnd); });
  return {page, hwnd, &handle, &device};
}

void close_page(ShownPage* shown) {
  g_display_callbacks.preclose(shown->handle, shown->device);
  g_display_callbacks.close(shown->handle, shown->device);
  gui_fence();
  free_page(&shown->page);
}

// A CMYK page in a real image window with the readout on, at `zoom` (a view
// command, or 0 for the window's own); the cursor moves across it, the real
// one and the window's messages, and then any paint that the moves left
// pending is carried out before the paints are counted.
void count_readout_paints(const char* name, int32_t width, int32_t height, uint32_t zoom) {
  printf("%-28s ", name);
  SettingsKeyGuard settings;
  ShownPage shown = show_page(CMYK8, width, height);
  HWND hwnd = shown.hwnd;
  if (zoom != 0) SendMessageA(hwnd, WM_SYSCOMMAND, zoom, 0);
  SendMessageA(hwnd, WM_SYSCOMMAND, MENU_SHOW_PIXEL_VALUES, 0);
  UpdateWindow(hwnd);
  g_page_paints = 0;
  gui_run([] { image_windows_use_band_sink(count_page_paint); });
  const double start = now_microseconds();
  for (int32_t i = 0; i < READOUT_MOVES; ++i) {
    POINT cursor = {100 + i, 100 + i / 2};
    ClientToScreen(hwnd, &cursor);
    SetCursorPos(cursor.x, cursor.y);
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100 + i, 100 + i / 2));
  }
  const double per_move = (now_microseconds() - start) / READOUT_MOVES;
  gui_fence();
  UpdateWindow(hwnd);
  gui_run([] { image_windows_use_band_sink(SetDIBitsToDevice); });
  printf("%9d  goal 0 %s; %.0f us a move\n", g_page_paints, verdict(g_page_paints == 0), per_move);
  close_page(&shown);
}

void count_readouts() {
  printf("\nthe readout: page paints while the cursor moves %d times over a CMYK page\n",
         READOUT_MOVES);
  count_readout_paints("page_paints_1920x1080", PAGE_WIDTH, PAGE_HEIGHT, 0);
  count_readout_paints("page_paints_1200dpi_fitted", 2 * LETTER_WIDTH, 2 * LETTER_HEIGHT,
                       MENU_FIT_PAGE);
}

// --- Memory while a page is shown --------------------------------------------

constexpr double MEMORY_GOAL_MB = 16;
constexpr double MB = 1024.0 * 1024.0;

// Private memory committed, summed region by region: what Windows counts as
// private bytes.
double committed_private_mb() {
  uint64_t bytes = 0;
  MEMORY_BASIC_INFORMATION region = {};
  for (const uint8_t* address = nullptr;
       VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
  }
  return static_cast<double>(bytes) / MB;
}

// The process's private bytes as GetProcessMemoryInfo counts them; false
// where it leaves the counter at 0, as Wine does.
bool private_usage_mb(double* mb) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  PROCESS_MEMORY_COUNTERS* common = reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), common, sizeof counters) ||
      counters.PrivateUsage == 0) {
    return false;
  }
  *mb = static_cast<double>(counters.PrivateUsage) / MB;
  return true;
}

double private_mb() {
  double mb = 0;
  return private_usage_mb(&mb) ? mb : committed_private_mb();
}

double g_most_private_mb = 0;

// Every band of every paint is a moment to take the private bytes at: the
// paint's own buffers are all there.
int WINAPI note_private_bytes(HDC dc, int x, int y, DWORD width, DWORD height, int src_x,
                              int src_y, UINT start_scan, UINT scan_lines, const void* bits,
                              const BITMAPINFO* info, UINT colour_use) {
  g_most_private_mb = std::max(g_most_private_mb, private_mb());
  return SetDIBitsToDevice(dc, x, y, width, height, src_x, src_y, start_scan, scan_lines, bits,
                           info, colour_use);
}

// The most private bytes, less the page's, while a window shows a CMYK page
// with the readout and the highlight on at Fit Page, Fit Width and every
// step from 1/16 to 16, taken during its paints and after them.
double memory_beyond_page_mb(int32_t width, int32_t height) {
  SettingsKeyGuard settings;
  const double before = private_mb();
  ShownPage shown = show_page(CMYK8, width, height);
  const double page_mb = static_cast<double>(shown.page.bitmap.size) / MB;
  HWND hwnd = shown.hwnd;
  g_most_private_mb = 0;
  gui_run([] { image_windows_use_band_sink(note_private_bytes); });
  SendMessageA(hwnd, WM_SYSCOMMAND, MENU_SHOW_PIXEL_VALUES, 0);
  SendMessageA(hwnd, WM_SYSCOMMAND, MENU_INK_HIGHLIGHT, 0);
  std::vector<uint32_t> zooms = {MENU_FIT_PAGE, MENU_FIT_WIDTH, MENU_ACTUAL_SIZE};
  zooms.insert(zooms.end(), -ZOOM_STEP_MIN, MENU_ZOOM_OUT);
  zooms.insert(zooms.end(), ZOOM_STEP_MAX - ZOOM_STEP_MIN, MENU_ZOOM_IN);
  for (uint32_t zoom : zooms) {
    SendMessageA(hwnd, WM_SYSCOMMAND, zoom, 0);
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    UpdateWindow(hwnd);
    gui_fence();
    g_most_private_mb = std::max(g_most_private_mb, private_mb());
  }
  gui_run([] { image_windows_use_band_sink(SetDIBitsToDevice); });
  const double most = g_most_private_mb;
  printf("%-28s %5d x %-5d %9.1f %9.1f %9.1f %9.1f\n", "cmyk8", width, height, page_mb, before,
         most, most - page_mb);
  close_page(&shown);
  return most - page_mb;
}

void compare_memory() {
  double mb = 0;
  const bool counted = private_usage_mb(&mb);
  printf("\nprivate bytes (%s) while a page is shown with the readout and the highlight on, at\n"
         "every zoom, against a page the size of the window (MB; 'beyond' is the most less the "
         "page)\n",
         counted ? "PrivateUsage" : "no PrivateUsage here: committed private regions summed");
  printf("%-28s %13s %9s %9s %9s %9s\n", "page", "size", "page", "before", "most", "beyond");
  const double window = memory_beyond_page_mb(FIT_WIDTH, VIEW_HEIGHT);
  const double print = memory_beyond_page_mb(2 * LETTER_WIDTH, 2 * LETTER_HEIGHT);
  printf("%-28s %9.1f MB above the window-sized page (goal %.0f MB) %s\n", "1200dpi_beyond",
         print - window, MEMORY_GOAL_MB, verdict(print - window <= MEMORY_GOAL_MB));
}

// --- Launch to the first page shown ------------------------------------------

struct WindowSearch {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK note_shown_window(HWND hwnd, LPARAM search_address) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(search_address);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search->process_id || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

HWND shown_window_of(DWORD process_id) {
  WindowSearch search = {process_id, nullptr};
  EnumWindows(note_shown_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

constexpr int32_t PROBE_SIZE = 8;

// Whether the square of the client area at (left, top) shows the launch
// page there, as read from the screen.
bool probe_shows_page(HDC window_dc, HDC memory_dc, const uint32_t* probe, int32_t left,
                      int32_t top) {
  if (!BitBlt(memory_dc, 0, 0, PROBE_SIZE, PROBE_SIZE, window_dc, left, top, SRCCOPY)) return false;
  GdiFlush();
  for (int32_t y = 0; y < PROBE_SIZE; ++y) {
    for (int32_t x = 0; x < PROBE_SIZE; ++x) {
      const uint32_t shown = probe[y * PROBE_SIZE + x] & 0xFFFFFF;
      if (shown != launch_page_pixel(left + x, top + y)) return false;
    }
  }
  return true;
}

// The page is shown when the client area's top left and bottom right corners
// (within the page) show its pixels.
bool window_shows_page(HWND hwnd) {
  RECT client = {};
  if (!GetClientRect(hwnd, &client) || client.right < PROBE_SIZE || client.bottom < PROBE_SIZE)
    return false;
  const int32_t right = std::min<int32_t>(client.right, LAUNCH_PAGE_WIDTH) - PROBE_SIZE;
  const int32_t bottom = std::min<int32_t>(client.bottom, LAUNCH_PAGE_HEIGHT) - PROBE_SIZE;
  PaintTarget probe = paint_target_new(PROBE_SIZE, PROBE_SIZE, 0);
  HDC window_dc = GetDC(hwnd);
  const bool shown = window_dc && probe_shows_page(window_dc, probe.dc, probe.pixels, 0, 0) &&
                     probe_shows_page(window_dc, probe.dc, probe.pixels, right, bottom);
  if (window_dc) ReleaseDC(hwnd, window_dc);
  paint_target_free(&probe);
  return shown;
}

bool write_launch_page(const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "P6\n%d %d\n255\n", LAUNCH_PAGE_WIDTH, LAUNCH_PAGE_HEIGHT);
  std::vector<uint8_t> row(3 * LAUNCH_PAGE_WIDTH);
  for (int32_t y = 0; y < LAUNCH_PAGE_HEIGHT; ++y) {
    for (int32_t x = 0; x < LAUNCH_PAGE_WIDTH; ++x) {
      const uint32_t pixel = launch_page_pixel(x, y);
      row[3 * x] = static_cast<uint8_t>(pixel >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel);
    }
    fwrite(row.data(), 1, row.size(), file);
  }
  return fclose(file) == 0;
}

// How a launched program is ended once its page is seen.
enum Ending { BY_QUIT_COMMAND, BY_CLOSING_THE_WINDOW };

// Microseconds from starting the program to its window showing the page,
// or a negative time when it did not within the time-out.
double time_launch(const char* program, const std::vector<std::string>& arguments,
                   Ending ending) {
  const double start = now_microseconds();
  ProgramSession session = start_program(program, arguments);
  const DWORD process_id = GetProcessId(session.process);
  HWND hwnd = nullptr;
  const bool shown = wait_until(
      [&] { return (hwnd = shown_window_of(process_id)) != nullptr && window_shows_page(hwnd); },
      LAUNCH_TIMEOUT_MS);
  const double elapsed = now_microseconds() - start;
  if (ending == BY_QUIT_COMMAND) write_input(&session, "quit\n");
  if (ending == BY_CLOSING_THE_WINDOW && hwnd) PostMessageA(hwnd, WM_CLOSE, 0, 0);
  finish_program(&session, LAUNCH_TIMEOUT_MS);
  return shown ? elapsed : -1;
}

struct Launch {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  Ending ending;
  std::vector<double> times;
};

void compare_launches() {
  // The program stores its window's place when the run ends; the guard puts
  // back what the settings key held before.
  SettingsKeyGuard settings;
  const std::string page = temp_path("launch") + ".ppm";
  if (!write_launch_page(page)) {
    printf("\nlaunch: the page could not be written\n");
    return;
  }
  // The program opens its windows minimised and restores each when its page
  // is done; the second plain window does the same, so that the window
  // manager's part in a restore is seen apart from the program's.
  Launch launches[] = {
      {"plain window", "win_plain_window.exe", {}, BY_CLOSING_THE_WINDOW, {}},
      {"plain window, restored", "win_plain_window.exe", {"minimised"}, BY_CLOSING_THE_WINDOW, {}},
      {"tavrelc.exe", "tavrelc.exe", {"-dStandinCommands", page}, BY_QUIT_COMMAND, {}},
  };
  for (int32_t r = 0; r < g_repetitions; ++r) {
    for (Launch& launch : launches) {
      launch.times.push_back(time_launch(launch.program, launch.arguments, launch.ending));
    }
  }
  DeleteFileA(page.c_str());
  printf("\nlaunch to the first %d x %d page shown\n", LAUNCH_PAGE_WIDTH, LAUNCH_PAGE_HEIGHT);
  for (const Launch& launch : launches) {
    if (*std::min_element(launch.times.begin(), launch.times.end()) < 0) {
      printf("%s did not show its page within %lu ms\n", launch.name, LAUNCH_TIMEOUT_MS);
      return;
    }
  }
  // The goal is judged against the plain window opened the same way; the
  // plain window shown at once is a figure beside it.
  printf("%-28s %9s %9s %11s %6s\n", "program", "ms", "x plain", "x restored", "goal");
  for (const Launch& launch : launches) {
    const double ratio = median_ratio(launch.times, launches[1].times);
    printf("%-28s %9.0f %8.2fx %10.2fx", launch.name, median_of(launch.times) / 1000,
           median_ratio(launch.times, launches[0].times), ratio);
    if (launch.ending == BY_QUIT_COMMAND) {
      printf(" %5.1fx %s", LAUNCH_GOAL, verdict(ratio <= LAUNCH_GOAL));
    }
    printf("\n");
  }
}

// --- The window's answers through a flood of updates -------------------------

// How long the image window takes to answer WM_NULL while its page arrives
// one row per band, one update call a row: the answers of all repetitions'
// runs together. A measured figure with no goal of its own.
void measure_flood_answers() {
  printf("\nthe window's answers to WM_NULL while a %d x %d page arrives one row per band\n",
         FLOOD_PAGE_WIDTH, FLOOD_PAGE_ROWS);
  std::vector<double> answers_us;
  for (int32_t r = 0; r < g_repetitions; ++r) {
    const UpdateFlood flood = run_update_flood(FLOOD_PROBE_TIMEOUT_MS);
    if (!flood.window_found || flood.window_hung || !flood.page_shown || flood.answers_us.empty()) {
      printf("run %d: window %s, %s, page %s, %zu answers\n", r + 1,
             flood.window_found ? "found" : "not found", flood.window_hung ? "hung" : "answering",
             flood.page_shown ? "shown" : "not shown", flood.answers_us.size());
      return;
    }
    answers_us.insert(answers_us.end(), flood.answers_us.begin(), flood.answers_us.end());
  }
  printf("%-28s %9s %9s %9s %10s\n", "probe", "runs", "probes", "median us", "slowest ms");
  printf("%-28s %9d %9zu %9.0f %10.1f\n", "wm_null_through_updates", g_repetitions,
         answers_us.size(), median_of(answers_us),
         *std::max_element(answers_us.begin(), answers_us.end()) / 1000);
}

}  // namespace

// The optional argument is the number of repetitions, at least 3.
int main(int argc, char** argv) {
  if (argc > 1) g_repetitions = std::max(3, atoi(argv[1]));
  // Each line is written as it is printed, so that none is lost or written
  // twice when the process starts others.
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("painting into a 32-bit DIB section, medians of %d repetitions\n", g_repetitions);
  PaintTarget target = paint_target_new(PAGE_WIDTH, PAGE_HEIGHT, 0);
  compare_whole_pages(target.dc);
  compare_highlighted_pages(target.dc);
  compare_scrolled_pages(target.dc);
  compare_zoomed_pages(target.dc);
  paint_target_free(&target);
  compare_print_pages();
  count_readouts();
  compare_memory();
  compare_launches();
  measure_flood_answers();
  return 0;
}
