#include "image/ink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The most tints a pixel sums: eight separations at full tint.
constexpr uint32_t MOST_TINTS = 8 * INK_FULL_TINT;

// The whole percent nearest to 100 * tints / 255, found by search: the
// percent p whose 255 * p lies closest to 100 * tints.
int32_t nearest_percent(uint32_t tints) {
  int32_t best = 0;
  for (int32_t p = 1; p <= 800; ++p) {
    const int64_t distance = std::llabs(int64_t{255} * p - int64_t{100} * tints);
    const int64_t best_distance = std::llabs(int64_t{255} * best - int64_t{100} * tints);
    if (distance < best_distance) best = p;
  }
  return best;
}

TEST(InkPercent, IsTheNearestWholePercentOfEverySum) {
  for (uint32_t tints = 0; tints <= MOST_TINTS; ++tints) {
    ASSERT_EQ(ink_percent(tints), nearest_percent(tints)) << tints;
  }
}

TEST(InkPercent, NamedTints) {
  struct Case {
    uint32_t tints;
    int32_t percent;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {127, 50}, {128, 50}, {129, 51}, {255, 100}, {766, 300},
               {767, 301}, {MOST_TINTS, 800}};
  for (const Case& c : cases) EXPECT_EQ(ink_percent(c.tints), c.percent) << c.tints;
}

// A sum is over the limit exactly when the percentage the readout shows for
// it is: the threshold is the first sum whose percentage is over.
TEST(InkLimitThreshold, IsTheFirstSumWhosePercentIsOverTheLimit) {
  for (int32_t limit = INK_LIMIT_LOWEST; limit <= INK_LIMIT_HIGHEST; ++limit) {
    const uint32_t threshold = ink_limit_threshold(limit);
    ASSERT_GT(threshold, 0u) << limit;
    EXPECT_GT(ink_percent(threshold), limit) << limit;
    EXPECT_LE(ink_percent(threshold - 1), limit) << limit;
  }
  EXPECT_EQ(ink_limit_threshold(INK_LIMIT_DEFAULT), 767u);
  EXPECT_GT(ink_limit_threshold(INK_LIMIT_HIGHEST), MOST_TINTS) << "no pixel is over 800%";
}

}  // namespace
