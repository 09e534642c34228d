#ifndef TESTER_LOG_LINE_H_
#define TESTER_LOG_LINE_H_

#include <string>
#include <string_view>

#include "batch.h"
#include "batch_observer.h"

namespace tester {

// The run log's grammar, written by the batch and read back by the summary.
// A block holds one line a verdict, "Archivo:NAME. DETAIL" for a test that
// was checked and "Archivo:NAME con error. DETAIL" for one that was not,
// then the totals. People and scripts read these bytes: they stay as they
// are.

constexpr std::string_view kLogLineEnd = "\r\n";

// The details of the verdicts the batch itself words.
constexpr char kPassedDetail[] = "TEST OK";
constexpr char kNoDumpDetail[] = "No se encontro .map";
constexpr char kNoExpectationDetail[] = "No se encontro .tst";
// "HUBO DIFERENCIAS (ver archivo NAME.dif)"
std::string DifferencesDetail(std::string_view test_name);

// A verdict's words after the test's name, in the order they are written.
// The words that tell the outcome stand apart, for a reader that colours
// them: the detail of a checked test, "con error." before the detail of one
// that was not.
struct VerdictWords {
  std::string_view lead;     // ". ", or " " before "con error."
  std::string_view outcome;  // the detail, or "con error."
  std::string_view gap;      // "", or " " after "con error."
  std::string_view rest;     // "", or the detail
};
VerdictWords VerdictWordsOf(const Verdict& verdict);

// Adds the verdict's log line, its line end included.
void AppendLogLine(std::string& block, std::string_view test_name, const Verdict& verdict);

// The totals that close a block, starting with its three empty lines.
std::string LogTotals(const BatchCounts& counts);

}  // namespace tester

#endif  // TESTER_LOG_LINE_H_
