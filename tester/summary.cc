#include "summary.h"

#include "text_escape.h"

namespace tester {

namespace {

// The report as a terminal shows it: its CR LF line ends as LF.
std::string ReportLines(std::string_view report) {
  std::string lines;
  lines.reserve(report.size());
  for (size_t at = 0; at < report.size(); ++at) {
    if (report.compare(at, 2, "\r\n") != 0) lines += report[at];
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return TerminalText(lines, /*keep_layout=*/true);
}

std::string Count(int32_t count, const char* what) {
  return std::to_string(count) + " " + what;
}

}  // namespace

void RunSummary::TestDone(const TestResult& result) {
  for (const LineWarning& warning : result.warnings) {
    warnings_ += TerminalText(WarningLine(result.expectation_path, warning));
    warnings_ += '\n';
  }
  for (const Verdict& verdict : result.verdicts) {
    if (verdict.outcome == Outcome::kPassed) continue;
    lines_ += TerminalText(LogWords(result.base, verdict));
    lines_ += '\n';
    if (with_reports_ && verdict.outcome == Outcome::kDifferences) {
      lines_ += ReportLines(result.report);
    }
  }
}

std::string RunSummary::Text(const BatchOutcome& outcome,
                             const std::string& log_path) const {
  const BatchCounts& counts = outcome.counts;
  return warnings_ + lines_ + Count(counts.total, counts.total == 1 ? "test: " : "tests: ") +
         Count(counts.passed, "passed, ") +
         Count(counts.differences, "with differences, ") +
         Count(counts.no_map, "without dump, ") +
         Count(counts.no_expectation, "without expectation, ") +
         Count(counts.errors, "with errors (log: ") + TerminalText(log_path) +
         (outcome.log_failed ? ", not written)\n" : ")\n");
}

}  // namespace tester
