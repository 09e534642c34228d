/*
 * Reads CLOCK_MONOTONIC and joins its seconds and nanoseconds into one double.
 */
#include "clock-posix.h"

#include <ctime>

namespace tester {

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

}  // namespace tester
