/*
 * Checks how two codes combine into one result and how that result maps to an exit status, both
 * chained and with the mapping alone.
 */
#include "console/exit_status.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitStatus, RunResultAndStatusFollowTheLastCallAndTheExitCall) {
  struct Case {
    int32_t r, e, result, status;
  };
  // A nonzero e replaces r, so {-102, -7} gives -7. With e at 0, r stands, except that -102
  // becomes 0.
  const Case cases[] = {
      {0, 0, 0, 0},           {0, -100, -100, 1},     {-102, 0, 0, 0},
      {-102, -100, -100, 1},  {-101, 0, -101, 0},     {-101, -100, -100, 1},
      {-100, 0, -100, 1},     {-100, -101, -100, 1},  {-110, 0, -110, 0},
      {-1, 0, -1, 255},       {0, -101, -101, 0},     {0, -110, -110, 0},
      {-102, -7, -7, 255},    {5, 0, 5, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_result(c.r, c.e), c.result) << "r " << c.r << " e " << c.e;
    EXPECT_EQ(exit_status_for_result(run_result(c.r, c.e)), c.status) << "r " << c.r << " e " << c.e;
  }
}

TEST(ExitStatus, OnlyFatalErrorsGiveOneAndUnknownResultsGive255) {
  // Passed directly, -102 maps to 255.
  const struct {
    int32_t result, status;
  } cases[] = {{0, 0}, {-101, 0}, {-110, 0}, {-100, 1}, {-102, 255}, {-1, 255}, {1, 255}, {-99, 255}};
  for (const auto& c : cases) EXPECT_EQ(exit_status_for_result(c.result), c.status) << c.result;
}

}  // namespace
