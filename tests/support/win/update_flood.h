// A page that arrives one row per band: tavrelc.exe shows a tall grey page
// that the stand-in renders in bands of one row, one update call per row,
// while this process probes the image window with WM_NULL. The load test
// checks that the window keeps answering through the flood; the paint
// benchmark measures how long its answers take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/win/process.h"

enum : int32_t {
  FLOOD_PAGE_WIDTH = 900,
  FLOOD_PAGE_ROWS = 20000,
};

struct UpdateFlood {
  bool window_found;                // the image window appeared
  bool window_hung;                 // a probe had no answer within the time-out; probing stopped
  bool page_shown;                  // the page call came while the window answered
  std::vector<double> answers_us;   // each answered probe's time, after the first
  size_t update_calls;
  ProgramRun run;                   // ended by "quit" once the probing stopped
};

// One run of the flood, each probe waiting at most `probe_timeout_ms` for
// the window's answer. The settings key is put back as it was.
UpdateFlood run_update_flood(uint32_t probe_timeout_ms);
