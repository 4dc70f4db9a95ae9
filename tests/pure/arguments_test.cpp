/*
 * Converts four UTF-16 arguments to UTF-8 through an allocator that counts requests, can fail a
 * chosen one and remembers the live blocks. One test checks the texts and the block count, the
 * other fails each request in turn and looks for leftovers. The counters are static, as the three
 * functions get no context, so they must be set before each conversion.
 */
#include "console/arguments.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

// An allocator that fails its Nth request and knows which blocks are live.
struct CountingAllocator {
  static int requests;
  // Counted from 1; with 0 nothing fails, as the count is raised before it is compared.
  static int fail_at;
  static std::set<void*> live;

  static void* keep(void* block) {
    if (block) live.insert(block);
    return block;
  }
  static void* zeroed(size_t count, size_t size) {
    return ++requests == fail_at ? nullptr : keep(calloc(count, size));
  }
  static void* plain(size_t size) { return ++requests == fail_at ? nullptr : keep(malloc(size)); }
  static void release(void* block) {
    // Null is not kept in the set, so releasing it fails here, as a second release does.
    EXPECT_EQ(live.erase(block), 1u) << "freed a block that was not allocated";
    free(block);
  }
};
int CountingAllocator::requests = 0;
int CountingAllocator::fail_at = 0;
std::set<void*> CountingAllocator::live;

const ArgumentAllocator counting = {CountingAllocator::zeroed, CountingAllocator::plain,
                                    CountingAllocator::release};

const char16_t* const ARGV[] = {u"tavrelc", u"caf\u00e9", u"", u"*.ps"};

TEST(ArgumentsToUtf8, ConvertsEveryArgumentInOrderAndFreesThemAll) {
  CountingAllocator::requests = 0;
  CountingAllocator::fail_at = 0;
  char** arguments = arguments_to_utf8(4, ARGV, &counting);
  ASSERT_NE(arguments, nullptr);
  EXPECT_STREQ(arguments[0], "tavrelc");
  EXPECT_STREQ(arguments[1], "caf\xc3\xa9");
  EXPECT_STREQ(arguments[2], "");
  EXPECT_STREQ(arguments[3], "*.ps");
  // Four strings and the array that holds them.
  EXPECT_EQ(CountingAllocator::live.size(), 5u);
  arguments_free(4, arguments, &counting);
  EXPECT_TRUE(CountingAllocator::live.empty());
}

// Whichever request fails (the array, or the string of any argument, the
// third one among them), the conversion reports it and leaves nothing behind.
TEST(ArgumentsToUtf8, AllocationFailureFreesEverythingSoFar) {
  for (int fail_at = 1; fail_at <= 5; ++fail_at) {
    CountingAllocator::requests = 0;
    CountingAllocator::fail_at = fail_at;
    EXPECT_EQ(arguments_to_utf8(4, ARGV, &counting), nullptr) << "failing request " << fail_at;
    EXPECT_TRUE(CountingAllocator::live.empty()) << "failing request " << fail_at;
    // A leak in one round is not reported again in the next.
    CountingAllocator::live.clear();
  }
}

}  // namespace
