/*
 * Races four helper threads and the test's own thread over 200 parts and counts how often each
 * part is made. One helper is marked late through a thread-local flag and sits in its part until
 * the other 199 are done. The last test opens work with no parts at all.
 */
#include "render/work_parts.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int32_t PARTS = 200;
constexpr int32_t HELPERS = 4;

struct Work {
  WorkParts* parts;
  std::atomic<int32_t> made[PARTS];
  std::atomic<bool> late_taken{false};
  std::atomic<int32_t> done_while_late{-1};
};

thread_local bool t_late = false;

// The late thread's first part waits until every other part is made.
void make_part(const void* context, int32_t part) {
  Work& work = *const_cast<Work*>(static_cast<const Work*>(context));
  if (t_late) {
    // Cleared before the wait, so the thread is held up in one part and makes later ones at once.
    t_late = false;
    work.late_taken.store(true);
    while (work.parts->done.load() < PARTS - 1) std::this_thread::yield();
    work.done_while_late.store(work.parts->done.load());
  }
  ++work.made[part];
}

void help(WorkParts* parts, bool late) {
  t_late = late;
  work_parts_help(parts);
}

TEST(WorkParts, RacingThreadsMakeEveryPartOnceAndALateOneHoldsUpItsOwnPartAlone) {
  for (int32_t round = 0; round < 20; ++round) {
    WorkParts parts;
    Work work = {&parts, {}};
    work_parts_open(&parts, make_part, &work, PARTS);
    std::vector<std::thread> helpers;
    for (int32_t h = 0; h < HELPERS; ++h) helpers.emplace_back(help, &parts, h == 0);
    work_parts_help(&parts);
    while (!work_parts_all_done(&parts)) std::this_thread::yield();
    // Every part is made once the work is done, before the helpers are gone.
    for (int32_t part = 0; part < PARTS; ++part) EXPECT_EQ(work.made[part].load(), 1) << part;
    for (std::thread& helper : helpers) helper.join();
    // The other threads may take all the parts before the late helper gets one; then there is no
    // count to check.
    if (work.late_taken.load()) {
      EXPECT_EQ(work.done_while_late.load(), PARTS - 1);
    }
  }
}

TEST(WorkParts, WorkOfNoPartsIsDoneAtOnce) {
  WorkParts parts;
  // make_part would read through this null context, so no part may be made.
  work_parts_open(&parts, make_part, nullptr, 0);
  EXPECT_TRUE(work_parts_all_done(&parts));
  work_parts_help(&parts);
  EXPECT_TRUE(work_parts_all_done(&parts));
}

}  // namespace
