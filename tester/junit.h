#ifndef TESTER_JUNIT_H_
#define TESTER_JUNIT_H_

#include <string>

#include "batch.h"

namespace tester {

// When and where a batch ran, for the suite's attributes.
struct SuiteRun {
  std::string timestamp;  // ISO 8601, local time
  std::string hostname;
  double seconds = 0;
};

// The results of one batch as JUnit XML, the form CI systems read: one
// <testsuite> named after the directory, one <testcase> per listed source.
// A test with differences gets a <failure> whose text is its report; a test
// without dump or expectation, or ended by an error, gets an <error>.
class JUnitReport : public BatchObserver {
 public:
  explicit JUnitReport(std::string suite_name) : suite_name_(std::move(suite_name)) {}

  void TestDone(const TestResult& result) override;

  // The whole document: well-formed UTF-8 whatever bytes the names and
  // reports hold.
  std::string Document(const BatchCounts& counts, const SuiteRun& run) const;

  // Who may read the document: no one that may not read every dump and
  // expectation whose bytes it carries (in reports and warnings).
  uint32_t Permissions() const { return permissions_; }

 private:
  std::string suite_name_;
  uint32_t permissions_ = kAnyAccess;
  std::string test_cases_;
};

}  // namespace tester

#endif  // TESTER_JUNIT_H_
