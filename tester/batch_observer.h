#ifndef TESTER_BATCH_OBSERVER_H_
#define TESTER_BATCH_OBSERVER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "line_warning.h"

namespace tester {

// What one log line says about a test.
enum class Outcome { kPassed, kDifferences, kNoDump, kNoExpectation, kError };

struct Verdict {
  Outcome outcome;
  // The line's words after the base name and ". " or " con error. ", as
  // log_line.h writes them.
  std::string detail;
};

// One listed source, as the batch finished with it.
struct TestResult {
  std::string name;  // the test's name as the log gives it
  // One per log line, in log order: a failed check whose report could not
  // be written has two.
  std::vector<Verdict> verdicts;
  std::string report;       // the difference report, when the check failed
  std::string report_path;  // where it goes, when the check failed
  std::string dump_path;
  std::string expectation_path;  // the one read, when the dump was not empty
  // The expectation's line an error that ended the test is about; 0 for
  // none (a file's error, or one about the whole expectation) and for one
  // told already for an earlier test that reads the same expectation.
  int error_line = 0;
  // Who may read the dump and the expectation (both), whose bytes the
  // report and the warnings show; kAnyAccess when they were not read.
  uint32_t permissions = kAnyAccess;
  std::vector<LineWarning> warnings;  // about lines of the expectation
  // Those not told for an earlier test that reads the same expectation.
  std::vector<LineWarning> new_warnings;
  double seconds = 0;  // 0 unless the batch was given a clock

  // As new, keeping the room its texts and lists have for the next test.
  void Clear() {
    name.clear();
    verdicts.clear();
    report.clear();
    report_path.clear();
    dump_path.clear();
    expectation_path.clear();
    error_line = 0;
    permissions = kAnyAccess;
    warnings.clear();
    new_warnings.clear();
    seconds = 0;
  }
};

// Told how a batch goes, in order: it starts (before the sources are
// listed), each test starts and is done, it ends (also when it could not
// run, and after the log was written or its failure told).
class BatchObserver {
 public:
  virtual ~BatchObserver() = default;
  virtual void BatchStarting() {}
  // done tests of total are finished; name is the next one's source.
  virtual void TestStarting(int /*done*/, int /*total*/, std::string_view /*name*/) {}
  virtual void TestDone(const TestResult& /*result*/) {}
  virtual void BatchEnded() {}
};

}  // namespace tester

#endif  // TESTER_BATCH_OBSERVER_H_
