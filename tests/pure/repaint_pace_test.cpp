#include "gui/window/repaint_pace.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t TICK_MS = 100;

TEST(RepaintNextInterval, FollowsASequenceOfRepaints) {
  struct Step {
    int32_t elapsed_ms;
    int32_t interval_after;
  };
  // Grows at once, shrinks only when ten times the duration falls below a
  // quarter of the interval, and a repaint under 10 ms never shrinks it.
  const Step steps[] = {
      {35, 4}, {250, 26}, {15, 1}, {5, 1}, {0, 1}, {250, 26}, {60, 26}, {40, 2}, {9, 2}, {10, 2},
  };
  int32_t interval = 1;
  for (const Step& step : steps) {
    interval = repaint_next_interval(interval, step.elapsed_ms, TICK_MS);
    EXPECT_EQ(interval, step.interval_after) << "after a repaint of " << step.elapsed_ms << " ms";
  }
}

TEST(RepaintNextInterval, ShrinksOnlyStrictlyBelowAQuarter) {
  struct Case {
    int32_t interval;
    int32_t elapsed_ms;
    int32_t expected;
  };
  const Case cases[] = {
      {24, 50, 24},   // needed 6 is not below 24 / 4 = 6
      {24, 40, 2},    // needed 5 is below 6: halved
      {27, 60, 27},   // needed 7, 27 / 4 = 6
      {100, 300, 100},
      {100, 200, 10},
      {8, 100, 11},   // needed 11 is above 8: grows
      {11, 100, 11},  // needed equals the interval: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repaint_next_interval(c.interval, c.elapsed_ms, TICK_MS), c.expected)
        << "interval " << c.interval << ", " << c.elapsed_ms << " ms";
  }
}

TEST(RepaintNextInterval, CountsTicksOfTheGivenPeriod) {
  EXPECT_EQ(repaint_next_interval(1, 35, 50), 8);
  EXPECT_EQ(repaint_next_interval(1, 35, 1000), 1);
}

TEST(RepaintElapsedMs, UsesSecondsAndMillisecondsAndWrapsAtTheMinute) {
  struct Case {
    int32_t start_second, start_ms, end_second, end_ms;
    int32_t elapsed;
  };
  const Case cases[] = {
      {10, 100, 10, 135, 35},
      {10, 990, 11, 5, 15},
      {59, 990, 0, 20, 30},
      {59, 0, 0, 0, 1000},
      {0, 0, 59, 999, 59999},
      {30, 500, 30, 500, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(repaint_elapsed_ms(c.start_second, c.start_ms, c.end_second, c.end_ms), c.elapsed)
        << c.start_second << "." << c.start_ms << " to " << c.end_second << "." << c.end_ms;
  }
}

}  // namespace
