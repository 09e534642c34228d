#ifndef TESTER_EXIT_STATUS_H_
#define TESTER_EXIT_STATUS_H_

namespace tester {

// As diff and cmp: 0 all matched, 1 a mismatch, 2 trouble.
constexpr int kExitAllPassed = 0;
constexpr int kExitSomeNotPassed = 1;
constexpr int kExitTrouble = 2;

// Declared in batch.h; the entries that need only the constants above do
// not take in the batch.
struct BatchOutcome;

// What, beside the batch's outcome, decides a run's exit status.
struct ExitRules {
  bool empty_is_trouble = false;  // no source matched: a wrong path or pattern
  bool strict = false;            // a warning about a line fails the run
  bool result_file_failed = false;
  // Every test that did not pass had its expectation accepted, and so
  // passes now.
  bool all_accepted = false;
  // The acceptance refused a file: what it was asked to fill in stays
  // unfilled, so the run fails even when every test passed.
  bool acceptance_refused = false;
};

// The one place that turns a run into its exit status: 2 when the batch
// could not run, the log or a result file could not be written, or (by the
// rules) nothing matched; else 0 when every test passed or was accepted, the
// acceptance refused no file and, under strict rules, no line drew a
// warning; else 1.
int ExitStatus(const BatchOutcome& outcome, const ExitRules& rules = {});

}  // namespace tester

#endif  // TESTER_EXIT_STATUS_H_
