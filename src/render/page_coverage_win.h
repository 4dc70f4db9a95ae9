// The ink coverage of a whole page, counted a few bands of rows at a time:
// each step gives one band to each thread that can be had, the worker
// threads and the calling thread, so that a GUI thread that counts a page
// step by step, between its other messages, is never held for longer than
// one band. The caller holds the page's rows (the image lock, for the
// interpreter's) through each step, and may let them go between steps.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/ink_coverage.h"

struct PageCount {
  InkCounter counter;
  // The rows, shape and format of the page counted.
  const uint8_t* rows;
  int32_t raster;
  int32_t width;
  int32_t height;
  uint32_t format;
  int32_t band_rows;   // ink_band_rows of the page
  int32_t next_band;   // the first band not yet counted
  int32_t band_count;  // of the page
  InkTally tally;      // of the bands counted
};

// Starts counting `page` at `limit_percent`; false, with nothing to count,
// for a page without rows or inks.
bool page_count_start(PageCount* count, const Page& page, int32_t limit_percent);

// Whether `page` has the rows, shape and format of the page the count was started
// on: a size call between two steps may have made the rows another page's.
bool page_count_follows(const PageCount& count, const Page& page);

// Counts the next bands of the page the count was started on, which
// page_count_follows `page`; true once every band is counted, and
// count->tally is the page's.
bool page_count_step(PageCount* count, const Page& page);
