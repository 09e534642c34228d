#ifndef TESTER_EXIT_STATUS_H_
#define TESTER_EXIT_STATUS_H_

namespace tester {

// As diff and cmp: 0 all matched, 1 a mismatch, 2 trouble.
constexpr int kExitAllPassed = 0;
constexpr int kExitSomeNotPassed = 1;
constexpr int kExitTrouble = 2;

}  // namespace tester

#endif  // TESTER_EXIT_STATUS_H_
