// The ink coverage of a 5100 x 6600 page (a letter page at 600 dpi) of
// 8-bit CMYK, 1-bit CMYK and eight separations (four process inks and four
// spot inks), at each level on one thread and at the best level shared out
// over threads as the program shares it, against memcpy of the page's bytes
// on one thread. The program shares such parts of work out among its worker pool,
// a Windows one of a worker a processor beside the calling thread, up to
// eight threads in all; here a pool of std::thread as large stands in for
// it, started once and woken for each count. scripts/bench.sh turns the
// timings into ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "image/format_word.h"
#include "image/ink.h"
#include "render/convert_row.h"
#include "render/ink_coverage.h"
#include "render/work_parts.h"

namespace {

constexpr int32_t PAGE_WIDTH = 5100;
constexpr int32_t PAGE_HEIGHT = 6600;

struct InkPage {
  const char* name;
  uint32_t format;
};

const InkPage PAGES[] = {
    {"cmyk32", FMT_CMYK | FMT_DEPTH_8},
    {"cmyk4", FMT_CMYK | FMT_DEPTH_1},
    {"separations64_4_spots", FMT_SEPARATION | FMT_DEPTH_8},
};

const char* const LEVEL_NAMES[CONVERT_LEVEL_COUNT] = {"plain", "ssse3", "avx2"};

struct PageBytes {
  std::vector<uint8_t> bytes;
  int64_t raster;
  int32_t layout;
};

// Random tints, a third of them near full, so that the limit is passed.
PageBytes page_of(uint32_t format) {
  FormatInfo info;
  format_describe(format, &info);
  PageBytes page;
  page.layout = info.layout;
  page.raster = format_row_bytes(PAGE_WIDTH, info.source_bits);
  page.bytes.resize(static_cast<size_t>(page.raster) * PAGE_HEIGHT);
  std::mt19937 random(format);
  for (uint8_t& byte : page.bytes) {
    const uint32_t value = random();
    byte = static_cast<uint8_t>(value % 3 == 0 ? 255 - (value >> 8) % 48 : value >> 8);
  }
  return page;
}

std::vector<Separation> every_entry_used() {
  std::vector<Separation> separations(SEPARATION_COUNT);
  for (Separation& entry : separations) {
    memset(&entry, 0, sizeof entry);
    entry.used = 1;
    entry.visible = 1;
  }
  return separations;
}

void copy_page(benchmark::State& state, uint32_t format) {
  const PageBytes page = page_of(format);
  std::vector<uint8_t> copy(page.bytes.size());
  for (auto _ : state) {
    memcpy(copy.data(), page.bytes.data(), page.bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

// A page's count as the program makes it: in steps of a band of rows for
// each thread, the calling thread and the workers taking a step's bands
// through the program's WorkParts, as its pool shares out the parts of a
// piece of work; a worker slow to wake leaves its bands to the others.
struct BandCount {
  const InkCounter* counter;
  const PageBytes* page;
  int32_t band_rows;
  int32_t first_band;           // of the step
  std::vector<InkTally> parts;  // one a band
  WorkParts work;
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable idle;
  std::atomic<int64_t> round;
  int32_t helping;  // workers within the work, under the lock
  bool stop;
};

void count_band(const void* context, int32_t part) {
  const BandCount* count = static_cast<const BandCount*>(context);
  const int32_t band = count->first_band + part;
  const int32_t top = band * count->band_rows;
  const int32_t rows = std::min(count->band_rows, PAGE_HEIGHT - top);
  InkTally& tally = const_cast<BandCount*>(count)->parts[band];
  tally = InkTally{};
  ink_count_rows(*count->counter, count->page->bytes.data() + top * count->page->raster,
                 count->page->raster, rows, PAGE_WIDTH, &tally);
}

// A new round comes within microseconds of the last one's end while the
// benchmark runs, so a worker spins a while before it sleeps, as the
// program's workers do between bands.
constexpr auto SPIN_BEFORE_SLEEPING = std::chrono::microseconds(100);

void spin_for_a_round(const BandCount* count, int64_t seen) {
  const auto start = std::chrono::steady_clock::now();
  while (count->round.load() == seen &&
         std::chrono::steady_clock::now() - start < SPIN_BEFORE_SLEEPING) {
    std::this_thread::yield();
  }
}

// A worker joins the work under the lock, so that the work is opened again
// only when no worker is within it.
void band_worker(BandCount* count) {
  for (int64_t seen = 0;;) {
    spin_for_a_round(count, seen);
    {
      std::unique_lock<std::mutex> hold(count->lock);
      count->wake.wait(hold, [&] { return count->stop || count->round.load() != seen; });
      if (count->stop) return;
      seen = count->round.load();
      ++count->helping;
    }
    work_parts_help(&count->work);
    std::lock_guard<std::mutex> hold(count->lock);
    if (--count->helping == 0) count->idle.notify_one();
  }
}

void count_step(BandCount* count, int32_t first_band, int32_t bands) {
  {
    std::unique_lock<std::mutex> hold(count->lock);
    count->idle.wait(hold, [&] { return count->helping == 0; });
    count->first_band = first_band;
    work_parts_open(&count->work, count_band, count, bands);
    ++count->round;
  }
  count->wake.notify_all();
  work_parts_help(&count->work);
  while (!work_parts_all_done(&count->work)) std::this_thread::yield();
}

InkTally count_in_steps(BandCount* count, int32_t threads) {
  const int32_t bands = static_cast<int32_t>(count->parts.size());
  for (int32_t first = 0; first < bands; first += threads) {
    count_step(count, first, std::min(threads, bands - first));
  }
  InkTally tally = {};
  for (const InkTally& part : count->parts) ink_tally_add(&tally, part);
  return tally;
}

void cover_page(benchmark::State& state, uint32_t format, int32_t level, int32_t threads) {
  const PageBytes page = page_of(format);
  const std::vector<Separation> separations = every_entry_used();
  const InkCounter counter =
      ink_counter_choose(page.layout, separations.data(), INK_LIMIT_DEFAULT, level);
  BandCount count;
  count.counter = &counter;
  count.page = &page;
  count.band_rows = ink_band_rows(page.raster);
  count.parts.resize((PAGE_HEIGHT + count.band_rows - 1) / count.band_rows);
  work_parts_open(&count.work, count_band, &count, 0);
  count.round = 0;
  count.helping = 0;
  count.stop = false;
  std::vector<std::thread> workers;
  for (int32_t worker = 1; worker < threads; ++worker) workers.emplace_back(band_worker, &count);
  for (auto _ : state) {
    const InkTally tally = count_in_steps(&count, threads);
    benchmark::DoNotOptimize(tally);
  }
  {
    std::lock_guard<std::mutex> hold(count.lock);
    count.stop = true;
  }
  count.wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

// Threads of the program's pool: one a processor, up to eight.
constexpr int32_t MOST_POOL_THREADS = 8;

int32_t pool_threads() {
  const int32_t processors = static_cast<int32_t>(std::thread::hardware_concurrency());
  if (processors < 1) return 1;
  return processors > MOST_POOL_THREADS ? MOST_POOL_THREADS : processors;
}

// Benchmarks named memcpy/PAGE, cover/PAGE/LEVEL and cover/PAGE/LEVEL/threads.
int register_benchmarks() {
  for (const InkPage& page : PAGES) {
    benchmark::RegisterBenchmark((std::string("memcpy/") + page.name).c_str(), copy_page,
                                 page.format)
        ->Unit(benchmark::kMillisecond);
    for (int32_t level = CONVERT_PLAIN; level <= convert_best_level(); ++level) {
      const std::string name = std::string("cover/") + page.name + "/" + LEVEL_NAMES[level];
      benchmark::RegisterBenchmark(name.c_str(), cover_page, page.format, level, 1)
          ->Unit(benchmark::kMillisecond);
    }
    const std::string split = std::string("cover/") + page.name + "/" +
                              LEVEL_NAMES[convert_best_level()] + "/threads";
    benchmark::RegisterBenchmark(split.c_str(), cover_page, page.format, convert_best_level(),
                                 pool_threads())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}

const int g_registered = register_benchmarks();

}  // namespace

BENCHMARK_MAIN();
