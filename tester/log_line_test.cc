/*
 * Checks the exact bytes of the log grammar: each outcome's line, how it splits into verdict
 * words, and the totals block with its labels, tabs and order.
 */
#include "log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace tester {
namespace {

TEST(LogLineTest, ALineForEachOutcome) {
  const struct {
    Outcome outcome;
    std::string detail;
    std::string line;
    std::string outcome_words;
  } cases[] = {
      {Outcome::kPassed, kPassedDetail, "Archivo:add.v2. TEST OK\r\n", "TEST OK"},
      {Outcome::kDifferences, DifferencesDetail("add.v2"),
       "Archivo:add.v2. HUBO DIFERENCIAS (ver archivo add.v2.dif)\r\n",
       "HUBO DIFERENCIAS (ver archivo add.v2.dif)"},
      {Outcome::kNoDump, kNoDumpDetail, "Archivo:add.v2 con error. No se encontro .map\r\n",
       "con error."},
      {Outcome::kNoExpectation, kNoExpectationDetail,
       "Archivo:add.v2 con error. No se encontro .tst\r\n", "con error."},
      {Outcome::kError, "Overflow", "Archivo:add.v2 con error. Overflow\r\n", "con error."},
      {Outcome::kError, "", "Archivo:add.v2 con error. \r\n", "con error."},
  };
  // The last case, an error with no detail, checks that the space after "con error." is kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Verdict verdict{c.outcome, c.detail};
    // Starting from an earlier line proves that AppendLogLine appends rather than replaces.
    std::string block = "older line\r\n";
    AppendLogLine(block, "add.v2", verdict);
    EXPECT_EQ(block, "older line\r\n" + c.line);
    // Taken apart, the pieces are the line's words after the name.
    const VerdictWords words = VerdictWordsOf(verdict);
    EXPECT_EQ(words.outcome, c.outcome_words);
    // Joining the pieces around the name must give back the whole line. A colouring reader that
    // prints them in order then writes exactly what the log holds.
    EXPECT_EQ("Archivo:add.v2" + std::string(words.lead) + std::string(words.outcome) +
                  std::string(words.gap) + std::string(words.rest) + "\r\n",
              c.line);
  }
}

TEST(LogLineTest, TheTotalsCloseTheBlockInTheirOrder) {
  BatchCounts counts;
  counts.errors = 1;
  counts.no_map = 2;
  counts.no_expectation = 3;
  counts.differences = 4;
  counts.passed = 5;
  counts.total = 15;
  // A distinct count in each field catches any label paired with the wrong count. The total is
  // printed as given, here 15.
  EXPECT_EQ(LogTotals(counts),
            "\r\n\r\n\r\n"
            "TOTALES\r\n"
            "=======\r\n"
            "Con error: \t\t\t1\r\n"
            "Sin .s.map: \t\t\t2\r\n"
            "Sin .tst: \t\t\t3\r\n"
            "Con diferencia: \t\t4\r\n"
            "TEST OK: \t\t\t5\r\n"
            "Total: \t\t\t\t15\r\n");
}

}  // namespace
}  // namespace tester
