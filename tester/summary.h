#ifndef TESTER_SUMMARY_H_
#define TESTER_SUMMARY_H_

#include <string>

#include "batch.h"

namespace tester {

// The account of a run that a person reads in a terminal or a CI log: the
// warnings about expectation lines, as FILE:LINE: warning: TEXT (each once,
// however many tests read the file), and FILE:LINE: error: TEXT for a test
// ended by a line of its expectation, the log line
// of every test that did not pass (optionally followed by its report of
// differences), then one line of totals. A passing test adds only its
// warnings.
class RunSummary : public BatchObserver {
 public:
  // colour: outcome words in colour, for a terminal.
  explicit RunSummary(bool with_reports, bool colour = false)
      : with_reports_(with_reports), colour_(colour) {}

  void TestDone(const TestResult& result) override;

  // The whole account, safe for a terminal, each line ending in LF.
  std::string Text(const BatchOutcome& outcome) const;
  // Only the warnings and errors at a place, for a quiet run.
  const std::string& Warnings() const { return warnings_; }

 private:
  std::string Painted(const char* colour, const std::string& text) const;
  std::string VerdictLine(const std::string& base, const Verdict& verdict) const;
  std::string Diagnostic(const std::string& path, int line, const char* colour, const char* kind,
                         const std::string& text) const;
  std::string Totals(const BatchCounts& counts) const;

  bool with_reports_;
  bool colour_;
  std::string warnings_;
  std::string lines_;
};

// Why a run under --strict failed though its tests passed: "1 warning: a
// failure under --strict"; "" without warnings.
std::string StrictFailure(int32_t warnings);

}  // namespace tester

#endif  // TESTER_SUMMARY_H_
