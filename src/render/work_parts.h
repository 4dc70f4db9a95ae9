// A piece of work cut into parts that the threads helping with it take one
// at a time, lowest first, each part made once, in no order: for work whose
// parts are all made before any is used, so that a thread that the system
// puts aside in the middle of a part holds up that part alone and never the
// others.
#pragma once

#include <atomic>
#include <cstdint>

// Makes part `part` of the work described by `context`.
typedef void (*PartMaker)(const void* context, int32_t part);

struct WorkParts {
  PartMaker make;
  const void* context;
  int32_t count;
  alignas(64) std::atomic<int32_t> next;  // the lowest part not yet taken
  alignas(64) std::atomic<int32_t> done;  // the parts made
};

// Starts the work of `count` parts. No thread may be in its previous work.
void work_parts_open(WorkParts* parts, PartMaker make, const void* context, int32_t count);

// Takes and makes parts until none is left to take.
void work_parts_help(WorkParts* parts);

// Every part is made, and what was written in it can be read.
bool work_parts_all_done(const WorkParts* parts);
