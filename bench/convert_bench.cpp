// Row conversion of one 1920-pixel row into 24-bit and 32-bit rows at each
// level, against copying the bytes of a converted row (5,760 and 7,680) and
// against pixman's own conversions of the same layouts. scripts/bench.sh
// turns the timings into ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "image/palette.h"
#include "render/bitmap_setup.h"
#include "render/convert_row.h"

namespace {

constexpr int32_t WIDTH = 1920;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr int32_t FULL = 65535;

struct Source {
  const char* name;
  uint32_t format;
  int32_t colorants;  // used separations, for the separation format
  bool own_palette;   // index formats: the format's palette, not random colours
};

// Named by source layout, the digit bits per pixel. index8 looks up a table
// of random colours; index8_own_palette and index8_grey_ramp have the 8-bit
// formats' own tables, which the levels above the plain loops make without
// a lookup.
const Source SOURCES[] = {
    {"xrgb16_high_first", NATIVE16},
    {"xrgb16_low_first", NATIVE16 | LOW},
    {"rgb16_high_first", NATIVE16 | FMT_RGB565},
    {"rgb16_low_first", NATIVE16 | LOW | FMT_RGB565},
    {"rgb24", RGB8},
    {"bgr24", RGB8 | LOW},
    {"xrgb32", RGB8 | FMT_EXTRA_FIRST},
    {"xbgr32", RGB8 | LOW | FMT_EXTRA_FIRST},
    {"rgbx32", RGB8 | FMT_EXTRA_LAST},
    {"bgrx32", RGB8 | LOW | FMT_FILLER_LAST},
    {"cmyk32", FMT_CMYK | FMT_DEPTH_8},
    {"cmyk4", FMT_CMYK | FMT_DEPTH_1},
    {"separations64_4_spots", FMT_SEPARATION | FMT_DEPTH_8, 8},
    {"separations64_2_spots", FMT_SEPARATION | FMT_DEPTH_8, 6},
    {"index1", FMT_NATIVE | FMT_DEPTH_1},
    {"index4", FMT_NATIVE | FMT_DEPTH_4},
    {"index8", FMT_NATIVE | FMT_DEPTH_8},
    {"index8_own_palette", FMT_NATIVE | FMT_DEPTH_8, 0, true},
    {"index8_grey_ramp", FMT_GRAY | FMT_DEPTH_8, 0, true},
};

const char* const LEVEL_NAMES[CONVERT_LEVEL_COUNT] = {"plain", "ssse3", "avx2"};

std::vector<uint8_t> random_bytes(size_t size) {
  std::mt19937 random(1920);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// The four process colorants, then spot colours of three inks each, all
// visible; with all eight used a separation row is as heavy as it gets.
void set_separations(DisplayImage* image, int32_t colorants) {
  const int32_t amounts[SEPARATION_COUNT][4] = {
      {FULL, 0, 0, 0},        {0, FULL, 0, 0},         {0, 0, FULL, 0},
      {0, 0, 0, FULL},        {0, 40000, 52000, 1200}, {61000, 9000, 0, 3000},
      {30000, 0, 45000, 800}, {12000, 22000, 33000, 0}};
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    Separation& entry = image->separations[j];
    entry.used = j < colorants;
    entry.cyan = amounts[j][0];
    entry.magenta = amounts[j][1];
    entry.yellow = amounts[j][2];
    entry.black = amounts[j][3];
  }
}

// Converts the row with a converter chosen once, as a paint or a copy does.
void convert(benchmark::State& state, const Source& source_layout, int32_t destination_bits,
             int32_t level) {
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->format = source_layout.format;
  image->header.biWidth = WIDTH;
  for (Separation& entry : image->separations) entry.visible = 1;
  set_separations(image, source_layout.colorants);
  FormatInfo info;
  format_describe(source_layout.format, &info);
  const std::vector<uint8_t> source =
      random_bytes(static_cast<size_t>(format_row_bytes(WIDTH, info.source_bits)));
  std::vector<uint32_t> colours(256);
  memcpy(colours.data(), random_bytes(4 * colours.size()).data(), 4 * colours.size());
  if (source_layout.own_palette) {
    for (int32_t index = 0; index < 256; ++index) {
      uint8_t red = 0, green = 0, blue = 0;
      format_palette_entry(source_layout.format, index, &red, &green, &blue);
      colours[static_cast<size_t>(index)] =
          index < info.color_count ? bgrx32_entry(red, green, blue) : 0;
    }
  }
  std::vector<uint8_t> destination(static_cast<size_t>(WIDTH * destination_bits / 8));
  Page page = page_of_record(image);
  page.bgrx_palette = colours.data();
  const RowConverter converter = row_converter_choose(page, destination_bits, level);
  for (auto _ : state) {
    row_convert(converter, destination.data(), source.data(), 0, WIDTH);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  free(image);
}

void copy_output_row(benchmark::State& state, size_t bytes) {
  const std::vector<uint8_t> source = random_bytes(bytes);
  std::vector<uint8_t> destination(bytes);
  for (auto _ : state) {
    memcpy(destination.data(), source.data(), bytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
}

// pixman's conversion of one row from `format` into `to`: its r8g8b8 is our
// 24-bit blue-green-red bytes, its x8r8g8b8 our 32-bit BGRX.
void pixman_row(benchmark::State& state, pixman_format_code_t format, pixman_format_code_t to) {
  const int32_t source_stride = WIDTH * PIXMAN_FORMAT_BPP(format) / 8;
  const int32_t destination_stride = WIDTH * PIXMAN_FORMAT_BPP(to) / 8;
  std::vector<uint8_t> source = random_bytes(static_cast<size_t>(source_stride));
  std::vector<uint8_t> destination(static_cast<size_t>(destination_stride));
  pixman_image_t* from = pixman_image_create_bits(
      format, WIDTH, 1, reinterpret_cast<uint32_t*>(source.data()), source_stride);
  pixman_image_t* into = pixman_image_create_bits(
      to, WIDTH, 1, reinterpret_cast<uint32_t*>(destination.data()), destination_stride);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, into, 0, 0, 0, 0, 0, 0, WIDTH, 1);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(into);
}

struct PixmanPath {
  const char* source;
  pixman_format_code_t format;
};

// Our layouts that pixman also reads: little-endian 16-bit, red-first
// 24-bit and blue-first 32-bit with the filler last.
const PixmanPath PIXMAN_PATHS[] = {
    {"xrgb16_low_first", PIXMAN_x1r5g5b5},
    {"rgb16_low_first", PIXMAN_r5g6b5},
    {"rgb24", PIXMAN_b8g8r8},
    {"bgrx32", PIXMAN_x8r8g8b8},
};

struct Destination {
  const char* name;
  int32_t bits;
  pixman_format_code_t pixman_format;
};

const Destination DESTINATIONS[] = {
    {"bgr24", ROW_BGR24, PIXMAN_r8g8b8},
    {"bgrx32", ROW_BGRX32, PIXMAN_x8r8g8b8},
};

// Benchmarks named memcpy/BYTES, DESTINATION/SOURCE/LEVEL and
// pixman/DESTINATION/SOURCE; only conversions that exist are registered.
int register_benchmarks() {
  for (const Destination& destination : DESTINATIONS) {
    const size_t bytes = static_cast<size_t>(WIDTH * destination.bits / 8);
    benchmark::RegisterBenchmark(("memcpy/" + std::to_string(bytes)).c_str(), copy_output_row,
                                 bytes);
    for (const Source& source : SOURCES) {
      DisplayImage image = {};
      image.format = source.format;
      const uint32_t colours[256] = {};
      Page page = page_of_record(&image);
      page.bgrx_palette = colours;
      if (!row_converter_choose(page, destination.bits, convert_best_level()).function) continue;
      for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
        const std::string name =
            std::string(destination.name) + "/" + source.name + "/" + LEVEL_NAMES[level];
        benchmark::RegisterBenchmark(name.c_str(), convert, source, destination.bits, level);
      }
    }
    for (const PixmanPath& path : PIXMAN_PATHS) {
      const std::string name = std::string("pixman/") + destination.name + "/" + path.source;
      benchmark::RegisterBenchmark(name.c_str(), pixman_row, path.format,
                                   destination.pixman_format);
    }
  }
  return 0;
}

const int g_registered = register_benchmarks();

}  // namespace

BENCHMARK_MAIN();
