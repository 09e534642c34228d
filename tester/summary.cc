#include "summary.h"

#include "line_warning.h"
#include "log_line.h"
#include "text_escape.h"

namespace tester {

namespace {

// SGR sequences, as terminals and CI logs show them.
constexpr char kGreen[] = "\033[32m";
constexpr char kRed[] = "\033[31m";
constexpr char kYellow[] = "\033[33m";
constexpr char kBoldRed[] = "\033[1;31m";
constexpr char kBoldMagenta[] = "\033[1;35m";
constexpr char kReset[] = "\033[0m";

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

std::string Count(int32_t count, const char* what) { return std::to_string(count) + " " + what; }

const char* ColourOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPassed:
      return kGreen;
    case Outcome::kDifferences:
      return kRed;
    case Outcome::kNoDump:
    case Outcome::kNoExpectation:
      return kYellow;
    case Outcome::kError:
      break;
  }
  return kBoldRed;
}

}  // namespace

std::string RunSummary::Painted(const char* colour, const std::string& text) const {
  return colour_ ? colour + text + kReset : text;
}

// The test's log words with its outcome coloured: "BASE. HUBO DIFERENCIAS
// (...)" or "BASE con error. REASON".
std::string RunSummary::VerdictLine(const std::string& base, const Verdict& verdict) const {
  const VerdictWords words = VerdictWordsOf(verdict);
  return TerminalText(base) + std::string(words.lead) +
         Painted(ColourOf(verdict.outcome), TerminalText(words.outcome)) + std::string(words.gap) +
         TerminalText(words.rest) + "\n";
}

// "PATH:LINE: KIND: TEXT", the place in the colour of its kind, as
// compilers write it for editors to jump to.
std::string RunSummary::Diagnostic(const std::string& path, int line, const char* colour,
                                   const char* kind, const std::string& text) const {
  return TerminalText(LinePlace(path, line)) + " " + Painted(colour, kind) + " " +
         TerminalText(text) + "\n";
}

void RunSummary::TestDone(const TestResult& result) {
  for (const LineWarning& warning : result.new_warnings) {
    warnings_ += Diagnostic(result.expectation_path, warning.file_line, kBoldMagenta,
                            "warning:", warning.text);
  }
  for (const Verdict& verdict : result.verdicts) {
    if (verdict.outcome == Outcome::kPassed) continue;
    // The log keeps its words; the place of the line at fault is told here.
    if (verdict.outcome == Outcome::kError && result.error_line != 0) {
      warnings_ += Diagnostic(result.expectation_path, result.error_line, kBoldRed,
                              "error:", verdict.detail);
    }
    lines_ += VerdictLine(result.name, verdict);
    if (with_reports_ && verdict.outcome == Outcome::kDifferences) {
      lines_ += ReportLines(result.report);
    }
  }
}

// "5 tests: 3 passed, 1 with differences, 1 without dump": only the
// outcomes that happened, so that ordinary counts fit in 80 columns.
std::string RunSummary::Totals(const BatchCounts& counts) const {
  std::string line = Count(counts.total, counts.total == 1 ? "test" : "tests");
  if (counts.total == 0) return line + "\n";
  if (counts.passed == counts.total) {
    return line + ": " + Painted(kGreen, counts.total == 1 ? "passed" : "all passed") + "\n";
  }
  const struct {
    int32_t count;
    const char* what;
    Outcome outcome;
  } parts[] = {
      {counts.passed, "passed", Outcome::kPassed},
      {counts.differences, "with differences", Outcome::kDifferences},
      {counts.no_map, "without dump", Outcome::kNoDump},
      {counts.no_expectation, "without expectation", Outcome::kNoExpectation},
      {counts.errors, "with errors", Outcome::kError},
  };
  const char* separator = ": ";
  for (const auto& part : parts) {
    if (part.count == 0) continue;
    line += separator + Painted(ColourOf(part.outcome), Count(part.count, part.what));
    separator = ", ";
  }
  return line + "\n";
}

std::string RunSummary::Text(const BatchOutcome& outcome) const {
  return warnings_ + lines_ + Totals(outcome.counts);
}

std::string StrictFailure(int32_t warnings) {
  if (warnings == 0) return "";
  return Count(warnings, warnings == 1 ? "warning" : "warnings") + ": a failure under --strict\n";
}

}  // namespace tester
