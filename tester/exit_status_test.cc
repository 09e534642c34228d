/*
 * Checks ExitStatus against a table of outcomes and rules. Small builders make each outcome: a
 * plain count of passed and total tests, or a fully passing batch with a failure flag set. A
 * pointer-to-member helper switches on just the named rules, and each row names the status it must
 * yield.
 */
#include "exit_status.h"

#include <gtest/gtest.h>

#include "batch.h"

namespace tester {
namespace {

// The differences are derived from the counts, so Outcome(2, 3) has 2 passed, 1 difference and 3
// in total. Warnings default to none.
BatchOutcome Outcome(int32_t passed, int32_t total, int32_t warnings = 0) {
  BatchOutcome outcome;
  outcome.counts.passed = passed;
  outcome.counts.differences = total - passed;
  outcome.counts.total = total;
  outcome.warnings = warnings;
  return outcome;
}

// Starts from one test out of one passed, so only the listing or log flag can turn the status into
// 2.
BatchOutcome Failed(bool listing, bool log) {
  BatchOutcome outcome = Outcome(1, 1);
  outcome.listing_failed = listing;
  outcome.log_failed = log;
  return outcome;
}

// The rules with the ones named set.
ExitRules With(std::initializer_list<bool ExitRules::*> set) {
  // Each named member pointer is set true on a default ExitRules. Naming one twice only sets it
  // again.
  ExitRules rules;
  for (bool ExitRules::*rule : set) rules.*rule = true;
  return rules;
}

TEST(ExitStatusTest, TroubleFirstThenWhetherEveryTestPassed) {
  constexpr auto kEmptyIsTrouble = &ExitRules::empty_is_trouble;
  constexpr auto kStrict = &ExitRules::strict;
  constexpr auto kResultFileFailed = &ExitRules::result_file_failed;
  constexpr auto kAllAccepted = &ExitRules::all_accepted;
  constexpr auto kAcceptanceRefused = &ExitRules::acceptance_refused;
  // A listing failure with a warning, run under strict rules, shows that trouble (2) wins over the
  // warning's 1.
  BatchOutcome warned_and_unlisted = Failed(true, false);
  warned_and_unlisted.warnings = 1;
  // Outcome(0, 0) counts as every test passed, since 0 equals 0, so it gives 0 unless
  // empty_is_trouble is set.
  const struct {
    const char* what;
    BatchOutcome outcome;
    ExitRules rules;
    int status;
  } cases[] = {
      {"every test passed", Outcome(3, 3), {}, kExitAllPassed},
      {"one did not", Outcome(2, 3), {}, kExitSomeNotPassed},
      {"nothing matched", Outcome(0, 0), {}, kExitAllPassed},
      {"nothing matched, where that is trouble", Outcome(0, 0), With({kEmptyIsTrouble}),
       kExitTrouble},
      {"the batch could not run", Failed(true, false), {}, kExitTrouble},
      {"the log could not be written", Failed(false, true), {}, kExitTrouble},
      {"a result file could not be written", Outcome(3, 3), With({kResultFileFailed}),
       kExitTrouble},
      {"trouble before warnings", warned_and_unlisted, With({kStrict}), kExitTrouble},
      {"the failures were accepted", Outcome(2, 3), With({kAllAccepted}), kExitAllPassed},
      {"the acceptance refused a file", Outcome(3, 3), With({kAcceptanceRefused}),
       kExitSomeNotPassed},
      {"accepted, but a file refused", Outcome(2, 3), With({kAllAccepted, kAcceptanceRefused}),
       kExitSomeNotPassed},
      {"warnings without strict rules", Outcome(3, 3, 2), {}, kExitAllPassed},
      {"warnings under strict rules", Outcome(3, 3, 2), With({kStrict}), kExitSomeNotPassed},
      {"strict rules, no warning", Outcome(3, 3), With({kStrict}), kExitAllPassed},
      {"accepted under strict rules, with a warning", Outcome(2, 3, 1),
       With({kStrict, kAllAccepted}), kExitSomeNotPassed},
  };
  // Each row's text is streamed into the failure message, so a mismatch names its case.
  for (const auto& c : cases) {
    EXPECT_EQ(ExitStatus(c.outcome, c.rules), c.status) << c.what;
  }
}

}  // namespace
}  // namespace tester
