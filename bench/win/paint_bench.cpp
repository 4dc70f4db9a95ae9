// Painting a full 1920 x 1080 page into a 32-bit DIB section, as the image
// window's repaint does: each converted format against the same page drawn
// directly as 24-bit rows, and each direct format's bands against one
// SetDIBitsToDevice call for the whole page; then painting at a zoom: a
// 600 dpi letter page fitted into a window against copying its bytes, a
// window zoomed in against the direct 32-bit paint of the same window, and
// each wheel step's paint of that page. Prints the median of the
// repetitions and the ratios; scripts/bench.sh runs it under Wine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "interp/image_registry.h"
#include "render/bitmap_setup_win.h"
#include "render/draw.h"
#include "render/draw_win.h"
#include "render/scale_row.h"
#include "support/win/paint_target.h"

namespace {

constexpr int32_t WIDTH = 1920;
constexpr int32_t HEIGHT = 1080;
constexpr int32_t DEFAULT_REPETITIONS = 7;
constexpr int32_t PAINTS_PER_REPETITION = 4;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr uint32_t DIRECT_24 = RGB8 | LOW;
constexpr uint32_t DIRECT_32 = RGB8 | LOW | FMT_FILLER_LAST;
// A letter page at 600 dpi, and the window it is fitted into.
constexpr int32_t LETTER_WIDTH = 5100;
constexpr int32_t LETTER_HEIGHT = 6600;
constexpr int32_t FIT_WIDTH = 1000;
constexpr int32_t FIT_HEIGHT = 1300;

int g_device;
int32_t g_repetitions = DEFAULT_REPETITIONS;

struct Page {
  std::vector<uint8_t> pixels;
  DisplayImage* image;
};

// A page of random pixels, set up as the size call does; the separation
// format gets the four process colorants and four three-ink spot colours.
Page new_page(uint32_t format, int32_t width = WIDTH, int32_t height = HEIGHT) {
  FormatInfo info;
  format_describe(format, &info);
  const int32_t raster = (info.source_bits * width + 31) / 32 * 4;
  Page page;
  page.pixels.resize(static_cast<size_t>(raster) * height);
  std::mt19937 random(format);
  const bool native8 = (format & FMT_COLOR_MASK) == FMT_NATIVE && info.source_bits == 8;
  for (uint8_t& byte : page.pixels) byte = static_cast<uint8_t>(native8 ? random() % 96 : random());
  page.image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  page.image->device = &g_device;
  image_setup_bitmap(page.image, width, height, raster, format, page.pixels.data());
  if ((format & FMT_COLOR_MASK) == FMT_SEPARATION) {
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

void free_page(Page* page) {
  if (page->image->palette) DeleteObject(page->image->palette);
  free(page->image);
}

void paint_page(DisplayImage* image, HDC dc) {
  image_draw(image, dc, DRAW_SCREEN_PALETTE, 0, 0, WIDTH, HEIGHT, 0, 0);
}

// The whole page in one call, as a reference for the bands.
void paint_page_at_once(DisplayImage* image, HDC dc) {
  DrawBitmapInfo info;
  const int32_t colour_use = draw_describe(image, HEIGHT, &info);
  HPALETTE previous = nullptr;
  if (colour_use == DRAW_PAL_COLOURS && image->palette) {
    previous = SelectPalette(dc, image->palette, FALSE);
    RealizePalette(dc);
  }
  SetDIBitsToDevice(dc, 0, 0, WIDTH, HEIGHT, 0, 0, 0, HEIGHT, image->image,
                    reinterpret_cast<const BITMAPINFO*>(&info), static_cast<UINT>(colour_use));
  if (previous) SelectPalette(dc, previous, FALSE);
}

// The direct 24-bit page handed over one row per call, as converted rows
// are: the least a converted page can cost.
void paint_page_row_by_row(DisplayImage* image, HDC dc) {
  DrawBitmapInfo info;
  const int32_t colour_use = draw_describe(image, 1, &info);
  for (int32_t row = 0; row < HEIGHT; ++row) {
    const uint8_t* bits = image->image + draw_band_offset(image, row, 1);
    SetDIBitsToDevice(dc, 0, row, WIDTH, 1, 0, 0, 0, 1, bits,
                      reinterpret_cast<const BITMAPINFO*>(&info), static_cast<UINT>(colour_use));
  }
}

double now_microseconds() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

typedef void (*PaintFunction)(DisplayImage*, HDC);
typedef std::function<void()> Work;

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

struct Measure {
  double time;       // median microseconds of one paint
  double reference;  // the same for the reference paint
  double ratio;      // median of the ratios of paints timed side by side
};

// Times a piece of work and its reference in turn, so that a change in the
// machine's load touches both alike.
Measure measure_work(const Work& work, const Work& reference) {
  work();
  reference();
  std::vector<double> times, references, ratios;
  for (int32_t r = 0; r < g_repetitions; ++r) {
    times.push_back(time_work(work));
    references.push_back(time_work(reference));
    ratios.push_back(times.back() / references.back());
  }
  return {median_of(times), median_of(references), median_of(ratios)};
}

Measure measure(PaintFunction paint, DisplayImage* image, PaintFunction reference_paint,
                DisplayImage* reference_image, HDC dc) {
  return measure_work([&] { paint(image, dc); }, [&] { reference_paint(reference_image, dc); });
}

struct Case {
  const char* name;
  uint32_t format;
};

void print_row(const char* kind, const char* name, const Measure& m, const char* reference,
               double goal) {
  printf("%-8s %-28s %7.0f us  %-24s %7.0f us  %5.2fx  goal %.1fx %s\n", kind, name, m.time,
         reference, m.reference, m.ratio, goal, m.ratio <= goal ? "met" : "MISSED");
}

// A window of width x height showing the page at `ratio` from its top-left
// corner, painted whole.
void paint_zoomed(DisplayImage* image, HDC dc, ScaleRatio ratio, int32_t width, int32_t height) {
  image_draw_scaled(image, dc, ratio, 0, 0, std::min(width, scale_size(ratio, image->header.biWidth)),
                    std::min(height, scale_size(ratio, image->header.biHeight)), 0, 0);
}

// Fit Page reads the whole page once; copying its bytes is the floor.
void bench_fit_page() {
  Page letter = new_page(DIRECT_24, LETTER_WIDTH, LETTER_HEIGHT);
  std::vector<uint8_t> copy(letter.pixels.size());
  PaintTarget target = paint_target_new(FIT_WIDTH, FIT_HEIGHT, 0);
  const ScaleRatio fit = {10, 51};  // 1000 / 5100 in lowest terms, as the window uses it
  print_row("zoom", "fit_page_600dpi_letter",
            measure_work([&] { paint_zoomed(letter.image, target.dc, fit, FIT_WIDTH, FIT_HEIGHT); },
                         [&] { memcpy(copy.data(), letter.pixels.data(), copy.size()); }),
            "memcpy of the page", 3.0);
  // Each wheel step's paint of the same window, from the smallest up to 1:1.
  const ScaleRatio steps[] = {{1, 16}, {1, 12}, {1, 8}, {1, 6}, {1, 4}, {1, 3}, {1, 2}, {2, 3}, {1, 1}};
  for (const ScaleRatio& step : steps) {
    const double time = time_work([&] { paint_zoomed(letter.image, target.dc, step, FIT_WIDTH, FIT_HEIGHT); });
    printf("%-8s %-28s %7.0f us  step %d/%d\n", "step", "wheel_step_600dpi_letter", time, step.num,
           step.den);
  }
  paint_target_free(&target);
  free_page(&letter);
}

// Zoomed in, a window's paint reads a part of the page and makes every screen
// pixel; the direct 32-bit paint of the window is the reference.
void bench_zoom_in(HDC dc) {
  Page page = new_page(DIRECT_32);
  for (int32_t factor : {2, 4}) {
    char name[64];
    snprintf(name, sizeof name, "zoom_in_%dx_window", factor);
    print_row("zoom", name,
              measure_work([&] { paint_zoomed(page.image, dc, {factor, 1}, WIDTH, HEIGHT); },
                           [&] { paint_page(page.image, dc); }),
              "direct 32-bit window", 1.5);
  }
  free_page(&page);
}

}  // namespace

// The optional argument is the number of repetitions, at least 3.
int main(int argc, char** argv) {
  if (argc > 1) g_repetitions = std::max(3, atoi(argv[1]));
  const Case converted[] = {
      {"rgb8_red_first", RGB8},
      {"rgb555_high_first", NATIVE16},
      {"rgb565_high_first", NATIVE16 | FMT_RGB565},
      {"rgb8_extra_first", RGB8 | FMT_EXTRA_FIRST},
      {"rgb8_blue_first_extra_last", RGB8 | LOW | FMT_EXTRA_LAST},
      {"cmyk8", FMT_CMYK | FMT_DEPTH_8},
      {"cmyk1", FMT_CMYK | FMT_DEPTH_1},
      {"separation_cmyk_4_spots", FMT_SEPARATION | FMT_DEPTH_8},
  };
  const Case direct[] = {
      {"native1", FMT_NATIVE | FMT_DEPTH_1},      {"native4", FMT_NATIVE | FMT_DEPTH_4},
      {"native8", FMT_NATIVE | FMT_DEPTH_8},      {"gray1", FMT_GRAY | FMT_DEPTH_1},
      {"gray4", FMT_GRAY | FMT_DEPTH_4},          {"gray8", FMT_GRAY | FMT_DEPTH_8},
      {"rgb555_low_first", NATIVE16 | LOW},       {"rgb565_low_first", NATIVE16 | LOW | FMT_RGB565},
      {"rgb8_blue_first", DIRECT_24},             {"rgb8_blue_first_filler_last", RGB8 | LOW | FMT_FILLER_LAST},
  };
  PaintTarget target = paint_target_new(WIDTH, HEIGHT, 0);
  printf("painting a %d x %d page, medians of %d repetitions\n", WIDTH, HEIGHT, g_repetitions);
  Page direct_24 = new_page(DIRECT_24);
  print_row("floor", "rgb8_blue_first_row_by_row",
            measure(paint_page_row_by_row, direct_24.image, paint_page, direct_24.image, target.dc),
            "direct 24-bit page", 1.3);
  for (const Case& c : converted) {
    Page page = new_page(c.format);
    print_row("convert", c.name, measure(paint_page, page.image, paint_page, direct_24.image, target.dc),
              "direct 24-bit page", 1.3);
    free_page(&page);
  }
  for (const Case& c : direct) {
    Page page = new_page(c.format);
    print_row("direct", c.name, measure(paint_page, page.image, paint_page_at_once, page.image, target.dc),
              "one call", 1.1);
    free_page(&page);
  }
  free_page(&direct_24);
  bench_zoom_in(target.dc);
  paint_target_free(&target);
  bench_fit_page();
  return 0;
}
