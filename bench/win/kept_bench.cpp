// The cost of kept pages, side by side in one run: the copy that the page
// call makes of a 600-dpi letter page against memcpy of its bytes, painting
// a kept page against painting the same page live, and the process's
// private bytes with 50 kept pages against one.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "image/format_word.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"
#include "render/draw.h"
#include "render/draw_win.h"
#include "render/kept_pages_win.h"
#include "support/sized_record.h"
#include "support/win/gdi_record.h"
#include "support/win/paint_target.h"
#include "support/win/stopwatch.h"

namespace {

constexpr int32_t LETTER_WIDTH = 5100;  // 8.5 x 11 inches at 600 dpi
constexpr int32_t LETTER_HEIGHT = 6600;
constexpr int32_t WINDOW_WIDTH = 1000;
constexpr int32_t WINDOW_HEIGHT = 800;
constexpr int32_t MANY_KEPT = 50;
constexpr double COPY_GOAL = 2.0;
constexpr int32_t SPARE_WAIT_MS = 10000;
constexpr double PAINT_GOAL = 1.1;
constexpr double PRIVATE_GOAL_MB = 16.0;

int32_t g_repetitions = 5;

struct Format {
  const char* name;
  uint32_t format;
};

const Format FORMATS[] = {
    {"rgb24", FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST},
    {"cmyk8", FMT_CMYK | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST},
};

typedef std::function<void()> Work;

double time_once(const Work& work) {
  const double start = now_microseconds();
  work();
  GdiFlush();
  return now_microseconds() - start;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of the two works' time ratios, each repetition timing both in
// turn so that a change in the machine's load touches them alike; and the
// second's median time in milliseconds.
struct Comparison {
  double ratio;
  double reference_ms;
};

// `settle`, untimed, runs before each of them.
Comparison compare(const Work& work, const Work& reference, const Work& settle = [] {}) {
  settle();
  work();
  settle();
  reference();
  std::vector<double> ratios, references;
  for (int32_t r = 0; r < g_repetitions; ++r) {
    settle();
    const double time = time_once(work);
    settle();
    const double reference_time = time_once(reference);
    ratios.push_back(time / reference_time);
    references.push_back(reference_time);
  }
  return {median_of(ratios), median_of(references) / 1000.0};
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

uint64_t page_bytes(const Page& page) {
  return static_cast<uint64_t>(page.raster) * static_cast<uint64_t>(page.height);
}

// A job renders for long between its page calls, time in which the store's
// preparer makes the next page's spare ready; the wait is bounded.
void wait_for_spare(KeptPages* store) {
  for (int32_t waited = 0; waited < SPARE_WAIT_MS && !kept_pages_ready(store); ++waited) Sleep(1);
}

// The copy at the page call, into a spare made ready meanwhile, and
// written to a new file by a store never told the page's size, as a page
// call finds no spare ready: each store keeps two pages, so from the third
// keep on each drops its oldest, as a long job does. The memcpy too is
// timed only once the preparer is idle.
void compare_copies() {
  printf("\nthe copy at the page call of a %d x %d page against memcpy of its bytes\n",
         LETTER_WIDTH, LETTER_HEIGHT);
  printf("%-8s %9s %11s %9s %-12s %s\n", "format", "MB", "memcpy ms", "x memcpy", "goal",
         "x memcpy written without a spare");
  for (const Format& format : FORMATS) {
    SizedRecord record = sized_record_new(format.format, LETTER_WIDTH, LETTER_HEIGHT);
    const Page page = page_of_record(record.image);
    const uint64_t bytes = page_bytes(page);
    std::vector<uint8_t> copy(bytes, 1);
    const Work reference = [&] { memcpy(copy.data(), page.rows, bytes); };
    KeptPages* prepared = kept_pages_new(2);
    kept_pages_expect(prepared, page);
    int32_t missed = 0;
    const Comparison spare = compare(
        [&] { missed += kept_pages_keep(prepared, page) != KEPT_COPY_SPARE; }, reference,
        [&] { wait_for_spare(prepared); });
    kept_pages_free(prepared);
    KeptPages* unprepared = kept_pages_new(2);
    const Comparison written = compare([&] { kept_pages_keep(unprepared, page); }, reference);
    kept_pages_free(unprepared);
    printf("%-8s %9.1f %11.2f %8.2fx <= %.0fx %-6s %8.2fx\n", format.name, bytes / 1e6,
           spare.reference_ms, spare.ratio, COPY_GOAL, verdict(spare.ratio <= COPY_GOAL && !missed),
           written.ratio);
    if (missed) printf("%-8s %d copies found no spare ready\n", format.name, missed);
    sized_record_free(&record);
  }
}

// Painting a kept page against the same page live, at actual size (a
// window's block from the page's middle), at 1/2 and at Fit Page.
void compare_paints(HDC dc) {
  printf("\npainting a kept %d x %d page against the live one, into %d x %d\n", LETTER_WIDTH,
         LETTER_HEIGHT, WINDOW_WIDTH, WINDOW_HEIGHT);
  printf("%-8s %-12s %9s %9s %s\n", "format", "zoom", "live ms", "x live", "goal");
  const DrawView view = {DRAW_NO_HIGHLIGHT, convert_best_level()};
  const ScaleRatio fit = {WINDOW_HEIGHT, LETTER_HEIGHT};
  for (const Format& format : FORMATS) {
    SizedRecord record = gdi_sized_record_new(format.format, LETTER_WIDTH, LETTER_HEIGHT);
    const Page live = page_of_record(record.image);
    KeptPages* store = kept_pages_new(1);
    kept_pages_keep(store, live);
    ShownPage* shown = new ShownPage{};
    if (!kept_pages_show(store, 1, shown)) printf("%-8s the page could not be kept\n", format.name);
    const DrawTarget target = draw_target_of(dc, record.image->palette);
    const struct {
      const char* name;
      std::function<void(const Page&)> paint;
    } zooms[] = {
        {"actual size",
         [&](const Page& page) {
           image_draw(page, view, target, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, 2000, 3000);
         }},
        {"1/2",
         [&](const Page& page) {
           image_draw_scaled(page, view, target, {1, 2}, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, 1000,
                             1500);
         }},
        {"Fit Page",
         [&](const Page& page) {
           image_draw_scaled(page, view, target, fit, 0, 0,
                             LETTER_WIDTH * fit.num / fit.den, WINDOW_HEIGHT, 0, 0);
         }},
    };
    for (const auto& zoom : zooms) {
      if (!shown->page.rows) break;
      const Comparison c =
          compare([&] { zoom.paint(shown->page); }, [&] { zoom.paint(live); });
      printf("%-8s %-12s %9.2f %8.2fx <= %.1fx %s\n", format.name, zoom.name, c.reference_ms,
             c.ratio, PAINT_GOAL, verdict(c.ratio <= PAINT_GOAL));
    }
    shown_page_release(shown);
    delete shown;
    kept_pages_free(store);
    gdi_sized_record_free(&record);
  }
}

// The committed private memory of the process, walked region by region:
// Wine answers 0 for GetProcessMemoryInfo's private bytes, and the walk
// gives the same figure on Windows. A view of a kept page's file is mapped,
// not private.
double private_megabytes() {
  uint64_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* address = nullptr;
       VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
  }
  return bytes / 1048576.0;
}

// The private bytes with one kept page, then with 50, the page shown.
void compare_private_bytes() {
  SizedRecord record = sized_record_new(FORMATS[0].format, LETTER_WIDTH, LETTER_HEIGHT);
  const Page page = page_of_record(record.image);
  KeptPages* store = kept_pages_new(MANY_KEPT);
  ShownPage* shown = new ShownPage{};
  kept_pages_keep(store, page);
  kept_pages_show(store, 1, shown);
  const double one = private_megabytes();
  for (int32_t kept = 1; kept < MANY_KEPT; ++kept) kept_pages_keep(store, page);
  kept_pages_show(store, MANY_KEPT, shown);
  const double many = private_megabytes();
  uint32_t held = 0;
  for (uint32_t number = MANY_KEPT + 1; (number = kept_pages_before(store, number)) != 0;) ++held;
  printf("\nprivate bytes with kept %d x %d 24-bit pages, one of them shown\n", LETTER_WIDTH,
         LETTER_HEIGHT);
  printf("one kept: %.1f MB; %u kept: %.1f MB; %.1f MB more <= %.0f MB %s\n", one, held, many,
         many - one, PRIVATE_GOAL_MB, verdict(many - one <= PRIVATE_GOAL_MB));
  shown_page_release(shown);
  delete shown;
  kept_pages_free(store);
  sized_record_free(&record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_repetitions = std::max(3, atoi(argv[1]));
  printf("kept pages, medians of %d repetitions\n", g_repetitions);
  compare_copies();
  PaintTarget target = paint_target_new(WINDOW_WIDTH, WINDOW_HEIGHT, 0);
  compare_paints(target.dc);
  paint_target_free(&target);
  compare_private_bytes();
  return 0;
}
