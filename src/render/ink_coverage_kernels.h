// The tally functions of each level, by source layout. Internal to the ink
// coverage; the tests and benchmarks go through ink_coverage.h.
#pragma once

#include "image/layout.h"
#include "render/ink_coverage.h"

// The functions of one level; a null entry falls back to the level below,
// and only the ink layouts have any.
struct InkTallyKernels {
  InkTallyFunction of_layout[LAYOUT_COUNT];
};

extern const InkTallyKernels g_plain_ink_tallies;
extern const InkTallyKernels g_ssse3_ink_tallies;
extern const InkTallyKernels g_avx2_ink_tallies;
