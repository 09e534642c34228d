#ifndef TESTER_SUMMARY_H_
#define TESTER_SUMMARY_H_

#include <string>

#include "batch.h"

namespace tester {

// The account of a run that a person reads in a terminal or a CI log: the
// warnings about expectation lines, as FILE:LINE: warning: TEXT, the log line
// of every test that did not pass (optionally followed by its report of
// differences), then one line of totals. A passing test adds only its
// warnings.
class RunSummary : public BatchObserver {
 public:
  explicit RunSummary(bool with_reports) : with_reports_(with_reports) {}

  void TestDone(const TestResult& result) override;

  // The whole account, safe for a terminal, each line ending in LF.
  std::string Text(const BatchOutcome& outcome, const std::string& log_path) const;
  // Only the warnings, for a quiet run.
  const std::string& Warnings() const { return warnings_; }

 private:
  bool with_reports_;
  std::string warnings_;
  std::string lines_;
};

}  // namespace tester

#endif  // TESTER_SUMMARY_H_
