/*
 * Checks the bookkeeping for kept pages: the ring that lists them, the decision whether one more
 * may be kept, and the names of their files. The ring tests share a fixture whose fill() prepares
 * a wrapped ring, which TearDown releases. The decision tests pass counts and byte sizes as plain
 * numbers, so no disk is touched.
 */
#include "render/kept_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t GB = uint64_t{1} << 30;

// Pages numbered as given, pushed into a ring of `capacity` after `turns`
// pushes and pops that move its start, so the list wraps round the slots.
class KeptRingTest : public ::testing::Test {
 protected:
  // The numbered pages take the front of pages_ and the pages used for turning come after them.
  // With capacity 4 and 3 turns the start has moved by three slots, so the second of four pages
  // already wraps to the first slot.
  void fill(int32_t capacity, int32_t turns, const std::vector<uint32_t>& numbers) {
    // Sized once before the first push, because the ring is given addresses into this vector and
    // growing it later could move the pages.
    pages_.assign(numbers.size() + static_cast<size_t>(turns), KeptPage{});
    // A fatal failure here leaves only fill(), not the test that called it.
    ASSERT_TRUE(kept_ring_init(&ring_, capacity));
    for (int32_t i = 0; i < turns; ++i) {
      kept_ring_push(&ring_, &pages_[numbers.size() + static_cast<size_t>(i)]);
      kept_ring_pop_oldest(&ring_);
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
      pages_[i].number = numbers[i];
      kept_ring_push(&ring_, &pages_[i]);
    }
  }
  void TearDown() override { kept_ring_release(&ring_); }

  KeptRing ring_ = {};
  std::vector<KeptPage> pages_;
};

TEST_F(KeptRingTest, GivesBackThePagesOldestFirstAcrossTheEndOfTheSlots) {
  fill(4, 3, {2, 5, 6, 9});
  for (uint32_t number : {2u, 5u, 6u, 9u}) {
    KeptPage* oldest = kept_ring_pop_oldest(&ring_);
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->number, number);
  }
  EXPECT_EQ(kept_ring_pop_oldest(&ring_), nullptr);
  EXPECT_EQ(ring_.count, 0);
}

// The absent numbers lie below the list (0, 1), inside the gap between 4 and 8 (5, 7) and above it
// (9).
TEST_F(KeptRingTest, FindsAPageByItsNumberAndNoneOfAGap) {
  fill(5, 4, {3, 4, 8});
  for (uint32_t number : {3u, 4u, 8u}) {
    ASSERT_NE(kept_ring_find(ring_, number), nullptr) << number;
    EXPECT_EQ(kept_ring_find(ring_, number)->number, number);
  }
  for (uint32_t number : {0u, 1u, 5u, 7u, 9u}) EXPECT_EQ(kept_ring_find(ring_, number), nullptr);
}

// The neighbours are strictly before and after, and the number asked about need not be kept: 4
// gives 3 and 8, 6 gives 4 and 8. An answer of 0 means there is no such page.
TEST_F(KeptRingTest, StepsToTheNeighbouringKeptNumbersOverGaps) {
  fill(4, 2, {3, 4, 8});
  struct Case {
    uint32_t number;
    uint32_t before;
    uint32_t after;
  };
  const Case cases[] = {
      {1, 0, 3}, {3, 0, 4}, {4, 3, 8}, {6, 4, 8}, {8, 4, 0}, {9, 8, 0}, {UINT32_MAX, 8, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kept_ring_before(ring_, c.number), c.before) << c.number;
    EXPECT_EQ(kept_ring_after(ring_, c.number), c.after) << c.number;
  }
}

// The single slot has already held a page that was popped, so these calls must go by the count and
// not by what a slot once held.
TEST_F(KeptRingTest, AnEmptyRingHasNoNeighbours) {
  fill(1, 1, {});
  EXPECT_EQ(kept_ring_before(ring_, 5), 0u);
  EXPECT_EQ(kept_ring_after(ring_, 0), 0u);
  EXPECT_EQ(kept_ring_find(ring_, 0), nullptr);
}

// Dropping the oldest makes room only if something is kept, so the same shortage gives DROP_OLDEST
// at a count of 1 and GIVE_UP at 0. With 299 bytes free of 1000, a page of 200 leaves 99, one
// short of the reserve of 100.
TEST(KeepNextStep, KeepsWithinTheCountAndTheReserveAndDropsTheOldestOtherwise) {
  struct Case {
    int32_t count;
    int32_t limit;
    uint64_t free_bytes;
    uint64_t volume_bytes;
    uint64_t page_bytes;
    KeepStep step;
  };
  // In the last rows an unsigned 100 - 200 or 0 - 1 would wrap to a huge remainder and look like
  // plenty of space. A volume of 0 bytes has a reserve of 0, so a page may use up all 5 free
  // bytes.
  const Case cases[] = {
      // The count: the limit is reached, so the oldest goes first.
      {0, 2, 100 * GB, 500 * GB, GB, KEEP_STEP_KEEP},
      {1, 2, 100 * GB, 500 * GB, GB, KEEP_STEP_KEEP},
      {2, 2, 100 * GB, 500 * GB, GB, KEEP_STEP_DROP_OLDEST},
      {10000, 10000, 100 * GB, 500 * GB, GB, KEEP_STEP_DROP_OLDEST},
      // Nothing is kept at a limit of 0.
      {0, 0, 100 * GB, 500 * GB, 1, KEEP_STEP_GIVE_UP},
      // A large volume keeps 1 GB free: exactly 1 GB left is enough.
      {3, 100, 2 * GB, 500 * GB, GB, KEEP_STEP_KEEP},
      {3, 100, 2 * GB - 1, 500 * GB, GB, KEEP_STEP_DROP_OLDEST},
      {0, 100, 2 * GB - 1, 500 * GB, GB, KEEP_STEP_GIVE_UP},
      // A small volume keeps a tenth of itself free.
      {0, 100, 300, 1000, 200, KEEP_STEP_KEEP},
      {0, 100, 299, 1000, 200, KEEP_STEP_GIVE_UP},
      {1, 100, 299, 1000, 200, KEEP_STEP_DROP_OLDEST},
      // A page larger than the free space, without wrapping round.
      {0, 100, 100, 1000, 200, KEEP_STEP_GIVE_UP},
      {0, 100, 0, 0, 1, KEEP_STEP_GIVE_UP},
      {0, 100, 5, 0, 5, KEEP_STEP_KEEP},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keep_next_step(c.count, c.limit, c.free_bytes, c.volume_bytes, c.page_bytes), c.step)
        << c.count << " of " << c.limit << ", " << c.free_bytes << " free of " << c.volume_bytes
        << ", page " << c.page_bytes;
  }
}

// The rule that a spare is made by: a page more still leaves the reserve.
TEST(KeepLeavesReserve, OnePageMoreLeavesTheSmallerOfAGigabyteAndATenthOfTheVolume) {
  struct Case {
    uint64_t free_bytes;
    uint64_t volume_bytes;
    uint64_t page_bytes;
    bool leaves;
  };
  // A page of 0 bytes tests the reserve alone: of 1000 bytes, 100 free is enough and 99 is not.
  const Case cases[] = {
      {2 * GB, 500 * GB, GB, true},
      {2 * GB - 1, 500 * GB, GB, false},
      {300, 1000, 200, true},
      {299, 1000, 200, false},
      {100, 1000, 0, true},
      {99, 1000, 0, false},
      {100, 1000, 200, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keep_leaves_reserve(c.free_bytes, c.volume_bytes, c.page_bytes), c.leaves)
        << c.free_bytes << " free of " << c.volume_bytes << ", page " << c.page_bytes;
  }
}

// Both numbers are written as eight lowercase hex digits, padded with zeros. The folder is put in
// front as given, so it must bring its own trailing backslash.
TEST(KeptPagePath, NamesTheFileByProcessAndSerialInTheFolder) {
  char path[64];
  ASSERT_EQ(kept_page_path(path, sizeof path, "C:\\Temp\\", 0x1A2B, 7), 0);
  EXPECT_STREQ(path, "C:\\Temp\\tavrel-00001a2b-00000007.tmp");
  ASSERT_EQ(kept_page_path(path, sizeof path, "", 0xFFFFFFFF, 0xFFFFFFFF), 0);
  EXPECT_STREQ(path, "tavrel-ffffffff-ffffffff.tmp");
}

// The size includes the terminating null: 8 characters of folder, 28 of name and 1 make 37. A
// buffer of 36 is refused with -1.
TEST(KeptPagePath, RefusesAPathThatDoesNotFit) {
  const std::string folder = "C:\\Temp\\";
  const size_t needed = folder.size() + strlen("tavrel-00000001-00000002.tmp") + 1;
  std::vector<char> path(needed);
  EXPECT_EQ(kept_page_path(path.data(), needed, folder.c_str(), 1, 2), 0);
  EXPECT_EQ(kept_page_path(path.data(), needed - 1, folder.c_str(), 1, 2), -1);
}

}  // namespace
