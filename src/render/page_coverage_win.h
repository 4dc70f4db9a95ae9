// The ink coverage of a whole page, counted in bands of rows on the worker
// threads and the calling thread, or on the calling thread alone, band by
// band, when no worker is to be had. The page's rows are held (the image
// lock, for the interpreter's) throughout.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/ink_coverage.h"

// The tally of the page at `limit_percent`; all zero for a page without
// rows or inks.
InkTally page_ink_tally(const Page& page, int32_t limit_percent);
