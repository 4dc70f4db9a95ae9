// A reduction of a 5100 x 6600 24-bit page (a letter page at 600 dpi) read
// in place, as the image window's Fit Page paint makes it, at each level of
// row functions, against what reading the page's bytes costs: memcpy of
// them, and reading them alone (every 64th byte summed, one load a cache
// line). Fit Page into 1000 x 1300 is 10/51, the smallest zoom 1/16.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/format_word.h"
#include "render/convert_row.h"
#include "render/scale_row.h"

namespace {

constexpr int32_t PAGE_WIDTH = 5100;
constexpr int32_t PAGE_HEIGHT = 6600;
constexpr int32_t PIXEL_BYTES = 3;
constexpr int32_t ROW_BYTES = PAGE_WIDTH * PIXEL_BYTES;
constexpr int32_t WINDOW_WIDTH = 1000;
constexpr int32_t WINDOW_HEIGHT = 1300;
constexpr int32_t CACHE_LINE = 64;

const char* const LEVEL_NAMES[CONVERT_LEVEL_COUNT] = {"plain", "ssse3", "avx2"};

const std::vector<uint8_t>& page_bytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::mt19937 random(5100);
    std::vector<uint8_t> page(static_cast<size_t>(ROW_BYTES) * PAGE_HEIGHT);
    for (uint8_t& byte : page) byte = static_cast<uint8_t>(random());
    return page;
  }();
  return bytes;
}

const uint8_t* row_start(void* context, int32_t row) {
  return static_cast<const uint8_t*>(context) + static_cast<ptrdiff_t>(row) * ROW_BYTES;
}

void no_fetch(void*, int32_t, int32_t, int32_t, uint8_t*) {}

void reduce(benchmark::State& state, ScaleRatio ratio, int32_t level) {
  const std::vector<uint8_t>& page = page_bytes();
  const ScalePage source = {
      no_fetch, const_cast<uint8_t*>(page.data()), PAGE_WIDTH, PAGE_HEIGHT, row_start, LAYOUT_BGR24,
      level};
  const int32_t width = std::min(WINDOW_WIDTH, scale_size(ratio, PAGE_WIDTH));
  const int32_t height = std::min(WINDOW_HEIGHT, scale_size(ratio, PAGE_HEIGHT));
  std::vector<uint8_t> destination(static_cast<size_t>(width) * height * 4);
  for (auto _ : state) {
    scale_block(source, ratio, {0, 0, width, height}, destination.data(), width * 4);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
}

void copy_page(benchmark::State& state) {
  const std::vector<uint8_t>& page = page_bytes();
  std::vector<uint8_t> copy(page.size());
  for (auto _ : state) {
    memcpy(copy.data(), page.data(), page.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

void read_page(benchmark::State& state) {
  const std::vector<uint8_t>& page = page_bytes();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (size_t i = 0; i < page.size(); i += CACHE_LINE) sum += page[i];
    benchmark::DoNotOptimize(sum);
  }
}

struct Reduction {
  const char* name;
  ScaleRatio ratio;
};

// Fit Page into a window 1013 pixels wide: den 5100, whose screen pixels are
// of more parts than the finish divides in SIMD lanes.
const Reduction REDUCTIONS[] = {
    {"fit_page", {10, 51}}, {"fit_page_5100th", {1013, 5100}}, {"one_16th", {1, 16}}};

// Benchmarks named memcpy_page, read_page and REDUCTION/LEVEL.
int register_benchmarks() {
  benchmark::RegisterBenchmark("memcpy_page", copy_page)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("read_page", read_page)->Unit(benchmark::kMillisecond);
  for (const Reduction& reduction : REDUCTIONS) {
    for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
      const std::string name = std::string(reduction.name) + "/" + LEVEL_NAMES[level];
      benchmark::RegisterBenchmark(name.c_str(), reduce, reduction.ratio, level)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}

const int g_registered = register_benchmarks();

}  // namespace

BENCHMARK_MAIN();
