// Worker threads that make a paint's bands while the painting thread hands
// the bands made before to GDI, one for each processor beside the painting
// thread's, up to seven; each paint says how many of them it takes (a
// reduction all, a paint through the ring at most three), and the painting
// thread makes bands too while it waits. The pool is made on the first paint that asks for
// it and kept for the process's life; one paint at a time uses it, and a
// paint that cannot have it makes its bands itself.
#pragma once

#include <cstdint>

#include "render/band_ring.h"
#include "render/work_parts.h"

// With the painting thread, the most workers fill the ring's slots.
enum : int32_t { BAND_WORKERS_MOST = BAND_RING_SLOTS - 1 };

// A paint takes no more than `most_workers` of the pool's workers (0 for
// none, BAND_WORKERS_MOST for all; fewer stand for a machine with fewer
// processors).
//
// Starts a paint of `band_count` bands of `band_bytes` each on the workers;
// false, with nothing started, when no worker or no ring is to be had. A
// started paint is ended by band_workers_close; `context` outlives it.
bool band_workers_open(int32_t most_workers, int32_t band_count, int32_t band_bytes,
                       BandMaker make, const void* context);

// Band `band` of the paint once it is made, the bands before it handed on:
// the calling thread makes bands itself while it waits.
const uint8_t* band_workers_wait_made(int32_t band);

// Band `band` has been handed to GDI, and its slot may take another.
void band_workers_mark_handed(int32_t band);

// Returns once no worker is in the paint any more: after it, nothing reads
// the paint's context or its rows.
void band_workers_close();

// The threads that a piece of work would run on now: the pool's workers,
// made if need be, and the calling thread; the calling thread alone while
// another thread uses the pool.
int32_t band_workers_threads();

// Makes the `count` parts of a piece of work on the workers and the calling
// thread, each part once, and returns when all are made; false, with
// nothing made, when no worker is to be had.
bool band_workers_run(int32_t most_workers, int32_t count, PartMaker make, const void* context);
