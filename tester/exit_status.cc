/*
 * Turns a batch's outcome and the run's rules into the exit status. It checks trouble first, so a
 * failed listing, log or result file gives 2 whatever the counts.
 */
#include "exit_status.h"

#include "batch.h"

namespace tester {

int ExitStatus(const BatchOutcome& outcome, const ExitRules& rules) {
  const BatchCounts& counts = outcome.counts;
  if (outcome.listing_failed || outcome.log_failed || rules.result_file_failed ||
      (rules.empty_is_trouble && counts.total == 0)) {
    return kExitTrouble;
  }
  const bool passed =
      (counts.passed == counts.total || rules.all_accepted) && !rules.acceptance_refused;
  const bool warned = rules.strict && outcome.warnings > 0;
  // Under strict rules a warning lowers 0 to 1, never to 2.
  return passed && !warned ? kExitAllPassed : kExitSomeNotPassed;
}

}  // namespace tester
