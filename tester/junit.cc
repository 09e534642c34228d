#include "junit.h"

#include <algorithm>
#include <cstdio>

#include "text_escape.h"

namespace tester {

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::max(seconds, 0.0));
  return text;
}

void AppendAttribute(std::string& out, const char* name, std::string_view value) {
  out.append(" ").append(name).append("=\"");
  AppendXml(out, value, XmlPlace::kAttribute);
  out += '"';
}

// The counts agree with the log block's: failures are the tests with
// differences, errors those without dump or expectation or ended by an error.
// The common JUnit schema allows "skipped" on <testsuite> only.
enum class Level { kSuites, kSuite };

void AppendTotals(std::string& out, const BatchCounts& counts, double seconds, Level level) {
  const int32_t errors = counts.errors + counts.no_map + counts.no_expectation;
  AppendAttribute(out, "tests", std::to_string(counts.total));
  AppendAttribute(out, "failures", std::to_string(counts.differences));
  AppendAttribute(out, "errors", std::to_string(errors));
  if (level == Level::kSuite) AppendAttribute(out, "skipped", "0");
  AppendAttribute(out, "time", Seconds(seconds));
}

const char* ElementOf(Outcome outcome) {
  return outcome == Outcome::kDifferences ? "failure" : "error";
}

const char* TypeOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDifferences:
      return "differences";
    case Outcome::kNoDump:
      return "no-dump";
    case Outcome::kNoExpectation:
      return "no-expectation";
    default:
      return "error";
  }
}

// <failure> or <error> with the log line's words as message; the text is
// the report for differences, the message again for the others.
void AppendVerdict(std::string& out, const Verdict& verdict, const std::string& report) {
  const char* element = ElementOf(verdict.outcome);
  out.append("      <").append(element);
  AppendAttribute(out, "message", verdict.detail);
  AppendAttribute(out, "type", TypeOf(verdict.outcome));
  out += '>';
  const bool differences = verdict.outcome == Outcome::kDifferences;
  AppendXml(out, differences ? report : verdict.detail, XmlPlace::kText);
  out.append("</").append(element).append(">\n");
}

// The doubts about the test's expectation, one line each, where CI shows
// what a test wrote to standard error.
void AppendWarnings(std::string& out, const TestResult& result) {
  if (result.warnings.empty()) return;
  std::string lines;
  for (const LineWarning& warning : result.warnings) {
    lines += WarningLine(result.expectation_path, warning) + "\n";
  }
  out += "      <system-err>";
  AppendXml(out, lines, XmlPlace::kText);
  out += "</system-err>\n";
}

}  // namespace

void JUnitReport::TestDone(const TestResult& result) {
  if (!result.report.empty() || !result.warnings.empty()) permissions_ &= result.permissions;
  std::string& out = test_cases_;
  out += "    <testcase";
  AppendAttribute(out, "classname", suite_name_);
  AppendAttribute(out, "name", result.name);
  AppendAttribute(out, "time", Seconds(result.seconds));
  const bool passed = result.verdicts.size() == 1 && result.verdicts[0].outcome == Outcome::kPassed;
  if (passed && result.warnings.empty()) {
    out += "/>\n";
    return;
  }
  out += ">\n";
  if (!passed) {
    // The common schema wants a test case's errors before its failures.
    for (const bool errors : {true, false}) {
      for (const Verdict& verdict : result.verdicts) {
        if ((verdict.outcome != Outcome::kDifferences) == errors) {
          AppendVerdict(out, verdict, result.report);
        }
      }
    }
  }
  AppendWarnings(out, result);
  out += "    </testcase>\n";
}

std::string JUnitReport::Document(const BatchCounts& counts, const SuiteRun& run) const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  AppendTotals(out, counts, run.seconds, Level::kSuites);
  out += ">\n  <testsuite";
  AppendAttribute(out, "name", suite_name_);
  AppendTotals(out, counts, run.seconds, Level::kSuite);
  AppendAttribute(out, "timestamp", run.timestamp);
  AppendAttribute(out, "hostname", run.hostname);
  out += ">\n";
  out += test_cases_;
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace tester
