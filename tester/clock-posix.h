#ifndef TESTER_CLOCK_POSIX_H_
#define TESTER_CLOCK_POSIX_H_

namespace tester {

// Seconds from some fixed moment that never go back, whatever the wall
// clock does: for the tests' times and the running count's pace.
double MonotonicSeconds();

}  // namespace tester

#endif  // TESTER_CLOCK_POSIX_H_
