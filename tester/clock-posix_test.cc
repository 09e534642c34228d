/*
 * Samples MonotonicSeconds a thousand times in a row, requiring a positive start and no step
 * backwards.
 */
#include "clock-posix.h"

#include <gtest/gtest.h>

namespace tester {
namespace {

TEST(ClockTest, NeverGoesBack) {
  double last = MonotonicSeconds();
  EXPECT_GT(last, 0.0);
  for (int i = 0; i < 1000; ++i) {
    const double now = MonotonicSeconds();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace tester
