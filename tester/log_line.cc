/*
 * Builds the run log's text. VerdictWordsOf splits a verdict into words and AppendLogLine joins
 * them into one line. LogTotals writes the totals block that closes a run.
 */
#include "log_line.h"

namespace tester {

namespace {

std::string CountLine(std::string_view label, int32_t count) {
  return std::string(label) + std::to_string(count) + std::string(kLogLineEnd);
}

}  // namespace

std::string DifferencesDetail(std::string_view test_name) {
  return "HUBO DIFERENCIAS (ver archivo " + std::string(test_name) + ".dif)";
}

VerdictWords VerdictWordsOf(const Verdict& verdict) {
  const bool checked = verdict.outcome == Outcome::kPassed ||
                       verdict.outcome == Outcome::kDifferences;
  // Only passed and differing tests count as checked, and for them the detail itself is the
  // outcome word. The views point into verdict.detail, so the words must not outlive the verdict.
  if (checked) return {". ", verdict.detail, "", ""};
  // For example, kError with "Overflow" gives " con error. Overflow". An empty detail still keeps
  // the gap, so the line ends "con error. \r\n".
  return {" ", "con error.", " ", verdict.detail};
}

void AppendLogLine(std::string& block, std::string_view test_name, const Verdict& verdict) {
  const VerdictWords words = VerdictWordsOf(verdict);
  block.append("Archivo:").append(test_name).append(words.lead).append(words.outcome);
  block.append(words.gap).append(words.rest).append(kLogLineEnd);
}

std::string LogTotals(const BatchCounts& counts) {
  return "\r\n\r\n\r\n"
         "TOTALES\r\n"
         "=======\r\n" +
         CountLine("Con error: \t\t\t", counts.errors) +
         CountLine("Sin .s.map: \t\t\t", counts.no_map) +
         CountLine("Sin .tst: \t\t\t", counts.no_expectation) +
         CountLine("Con diferencia: \t\t", counts.differences) +
         CountLine("TEST OK: \t\t\t", counts.passed) +
         CountLine("Total: \t\t\t\t", counts.total);
}

}  // namespace tester
