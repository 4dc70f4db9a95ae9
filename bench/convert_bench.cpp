// Row conversion of one 1920-pixel row at each level, against copying the
// 5,760 bytes of the converted row and against pixman's own conversions of
// the same layouts. scripts/bench.sh turns the timings into ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "image/format_word.h"
#include "render/convert_row.h"

namespace {

constexpr int32_t WIDTH = 1920;
constexpr int32_t OUTPUT_BYTES = 3 * WIDTH;
constexpr uint32_t NATIVE16 = FMT_NATIVE | FMT_DEPTH_16 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t RGB8 = FMT_RGB | FMT_DEPTH_8 | FMT_BOTTOM_ROW_FIRST;
constexpr uint32_t LOW = FMT_LOW_BYTE_FIRST;
constexpr int32_t FULL = 65535;

struct Converter {
  const char* name;
  uint32_t format;
  int32_t colorants;  // used separations, for the separation format
};

const Converter CONVERTERS[] = {
    {"rgb555_high_first", NATIVE16},
    {"rgb555_low_first", NATIVE16 | LOW},
    {"rgb565_high_first", NATIVE16 | FMT_RGB565},
    {"rgb565_low_first", NATIVE16 | LOW | FMT_RGB565},
    {"rgb8_red_first", RGB8},
    {"rgb8_blue_first", RGB8 | LOW},
    {"rgb8_extra_first", RGB8 | FMT_EXTRA_FIRST},
    {"rgb8_blue_first_extra_first", RGB8 | LOW | FMT_EXTRA_FIRST},
    {"rgb8_extra_last", RGB8 | FMT_EXTRA_LAST},
    {"rgb8_blue_first_filler_last", RGB8 | LOW | FMT_FILLER_LAST},
    {"cmyk8", FMT_CMYK | FMT_DEPTH_8},
    {"cmyk1", FMT_CMYK | FMT_DEPTH_1},
    {"separation_cmyk_4_spots", FMT_SEPARATION | FMT_DEPTH_8, 8},
    {"separation_cmyk_2_spots", FMT_SEPARATION | FMT_DEPTH_8, 6},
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

void convert(benchmark::State& state, const Converter& converter, int32_t level) {
  DisplayImage* image = static_cast<DisplayImage*>(calloc(1, sizeof(DisplayImage)));
  image->format = converter.format;
  image->header.biWidth = WIDTH;
  for (Separation& entry : image->separations) entry.visible = 1;
  set_separations(image, converter.colorants);
  FormatInfo info;
  format_describe(converter.format, &info);
  const std::vector<uint8_t> source =
      random_bytes(static_cast<size_t>(format_row_bytes(WIDTH, info.source_bits)));
  std::vector<uint8_t> destination(OUTPUT_BYTES);
  convert_set_level(level);
  for (auto _ : state) {
    image_convert_row(image, destination.data(), source.data());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  convert_set_level(convert_best_level());
  free(image);
}

void copy_output_row(benchmark::State& state) {
  const std::vector<uint8_t> source = random_bytes(OUTPUT_BYTES);
  std::vector<uint8_t> destination(OUTPUT_BYTES);
  for (auto _ : state) {
    memcpy(destination.data(), source.data(), OUTPUT_BYTES);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
}

// pixman's conversion of one row from `format` to 24-bit blue-green-red
// bytes (its r8g8b8).
void pixman_row(benchmark::State& state, pixman_format_code_t format) {
  const int32_t source_stride = WIDTH * PIXMAN_FORMAT_BPP(format) / 8;
  std::vector<uint8_t> source = random_bytes(static_cast<size_t>(source_stride));
  std::vector<uint8_t> destination(OUTPUT_BYTES);
  pixman_image_t* from = pixman_image_create_bits(
      format, WIDTH, 1, reinterpret_cast<uint32_t*>(source.data()), source_stride);
  pixman_image_t* to = pixman_image_create_bits(
      PIXMAN_r8g8b8, WIDTH, 1, reinterpret_cast<uint32_t*>(destination.data()), OUTPUT_BYTES);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, WIDTH, 1);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
}

struct PixmanPath {
  const char* converter;
  pixman_format_code_t format;
};

// Our layouts that pixman also reads: little-endian 16-bit, red-first
// 24-bit and blue-first 32-bit with the filler last.
const PixmanPath PIXMAN_PATHS[] = {
    {"rgb555_low_first", PIXMAN_x1r5g5b5},
    {"rgb565_low_first", PIXMAN_r5g6b5},
    {"rgb8_red_first", PIXMAN_b8g8r8},
    {"rgb8_blue_first_filler_last", PIXMAN_x8r8g8b8},
};

int register_benchmarks() {
  benchmark::RegisterBenchmark("memcpy/5760", copy_output_row);
  for (const Converter& converter : CONVERTERS) {
    for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
      const std::string name = std::string("convert/") + converter.name + "/" + LEVEL_NAMES[level];
      benchmark::RegisterBenchmark(name.c_str(), convert, converter, level);
    }
  }
  for (const PixmanPath& path : PIXMAN_PATHS) {
    benchmark::RegisterBenchmark((std::string("pixman/") + path.converter).c_str(), pixman_row,
                                 path.format);
  }
  return 0;
}

const int g_registered = register_benchmarks();

}  // namespace

BENCHMARK_MAIN();
