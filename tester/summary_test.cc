/*
 * Tests RunSummary by running whole batches over a FakeSystem's in-memory disk with RunTests and
 * comparing the text the summary returns. The tests cover the log line of each test that did not
 * pass, error places, reports under their lines when asked, the totals line, escaping of bytes
 * read from files, and colour only on request. Each test sets up its files with the fake disk's
 * helpers before calling Run.
 */
#include "summary.h"

#include <gtest/gtest.h>

#include "test_system.h"

namespace tester {
namespace {

// The .dif as written to disk, with CR LF line ends; the summary shows the same rows with LF only.
constexpr char kReport[] =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n"
    "1\tINT8\t\t2\t\t\t1\t\t\t***\r\n";

class SummaryTest : public ::testing::Test {
 protected:
  // A fresh RunSummary each call, watching one batch over directory "d", pattern "*" and log
  // "run.log"; Text puts the warnings and errors at a place first, then the log lines, then the
  // totals.
  std::string Run(bool with_reports, bool colour = false) {
    RunSummary summary(with_reports, colour);
    const BatchOutcome outcome = RunTests(fake_, "d", "*", "run.log", {&summary});
    return summary.Text(outcome);
  }

  FakeSystem fake_;
};

// The error line of bad comes first though bad is the fifth test, because warnings_ precedes
// lines_ in Text. nodif gives two lines, one per verdict, so the counts add up to 7 over 6 tests.
// pass adds nothing.
TEST_F(SummaryTest, NamesEveryTestThatDidNotPassWithItsLogWords) {
  fake_.disk.AddTestOfEachOutcome();
  EXPECT_EQ(Run(false),
            "d\\bad.tst:1: error: Tipo de campo incorrecto INT64\n"
            "fail. HUBO DIFERENCIAS (ver archivo fail.dif)\n"
            "nodump con error. No se encontro .map\n"
            "notst con error. No se encontro .tst\n"
            "bad con error. Tipo de campo incorrecto INT64\n"
            "nodif. HUBO DIFERENCIAS (ver archivo nodif.dif)\n"
            "nodif con error. cannot write 'd\\nodif.dif'\n"
            "6 tests: 1 passed, 2 with differences, 1 without dump, "
            "1 without expectation, 2 with errors\n");
}

// Both tests differ; nodif's report still shows though its .dif cannot be written, since the
// summary prints the result's report, not the file.
TEST_F(SummaryTest, VerboseShowsEachReportUnderItsLine) {
  fake_.disk.AddTest("fail", "VALO\x01", "INT8,2");
  fake_.disk.AddTest("nodif", "VALO\x01", "INT8,2");
  fake_.disk.broken.insert("d\\nodif.dif");
  // kReport with each CR LF turned into LF, as ReportLines does.
  const std::string report =
      "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\n"
      "=====\t====\t\t========\t\t==========\t\t===\n"
      "1\tINT8\t\t2\t\t\t1\t\t\t***\n";
  EXPECT_EQ(Run(true), "fail. HUBO DIFERENCIAS (ver archivo fail.dif)\n" + report +
                           "nodif. HUBO DIFERENCIAS (ver archivo nodif.dif)\n" + report +
                           "nodif con error. cannot write 'd\\nodif.dif'\n"
                           "2 tests: 2 with differences, 1 with errors\n");
  // Only the summary's copy loses the CR; the file keeps the report as it was made.
  EXPECT_EQ(fake_.disk.files["d\\fail.dif"], kReport) << "the .dif keeps its CR LF";
}

// Even with reports on, passing tests add no lines, and a total that all passed takes the short
// "all passed" form.
TEST_F(SummaryTest, ManyPassingTestsGiveOnlyTheTotals) {
  for (int i = 0; i < 1000; ++i) {
    fake_.disk.AddTest("t" + std::to_string(i), "VALO\x01", "INT8,1");
  }
  EXPECT_EQ(Run(true), "1000 tests: all passed\n");
}

// A test name with an escape sequence and a dump with a bell and a lone CR; none of the raw bytes
// may reach the text, and each shows as its \x escape.
TEST_F(SummaryTest, BytesFromFilesReachTheTerminalEscaped) {
  // A name with an escape sequence; a dump whose text field rings the bell
  // and ends with a lone CR.
  fake_.disk.AddTest("x\x1B[2J", "VALO\a\r", "ASCII[2],ok");
  const std::string text = Run(true);
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  EXPECT_EQ(text.find('\a'), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_NE(text.find("x\\x1B[2J. HUBO DIFERENCIAS"), std::string::npos) << text;
  EXPECT_NE(text.find("ok\t\t\t\\x07\\x0D\t\t\t***\n"), std::string::npos) << text;
}

// Each expectation makes one test; an empty one lists only the source, so that test has no dump.
TEST_F(SummaryTest, TheTotalsNameOnlyWhatHappened) {
  const struct {
    std::vector<std::string> expectations;  // one test each; "" has no dump
    std::string totals;
  } cases[] = {
      {{"INT8,1"}, "1 test: passed\n"},
      {{"INT8,1", "INT8,1", "INT8,1"}, "3 tests: all passed\n"},
      {{"INT8,1", "INT8,2", ""}, "3 tests: 1 passed, 1 with differences, 1 without dump\n"},
      {{"INT64,1"}, "1 test: 1 with errors\n"},
      {{}, "0 tests\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.totals);
    FakeSystem fake;
    for (size_t i = 0; i < c.expectations.size(); ++i) {
      const std::string base = "t" + std::to_string(i);
      if (c.expectations[i].empty()) {
        fake.disk.listed.push_back(base + ".s");
      } else {
        fake.disk.AddTest(base, "VALO\x01", c.expectations[i]);
      }
    }
    RunSummary summary(false);
    const BatchOutcome outcome = RunTests(fake, "d", "*", "run.log", {&summary});
    const std::string text = summary.Text(outcome);
    // The last line alone: rfind starts before the final LF and finds the LF ending the line
    // above. For "0 tests\n", the only line, rfind gives npos, and npos + 1 wraps to 0, so the
    // whole text is compared.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), c.totals);
    // 80 columns plus the closing LF.
    EXPECT_LE(c.totals.size(), 81u) << "fits in 80 columns";
  }
}

// warn's expectation has text after its value, which brings a warning; warn also passes, so the
// totals show 7 tests with 2 passed.
TEST_F(SummaryTest, OutcomesInColourOnlyWhenAsked) {
  fake_.disk.AddTestOfEachOutcome();
  fake_.disk.AddTest("warn", "VALO\x01", "INT8,1abc");
  const std::string plain = Run(false);
  EXPECT_EQ(plain.find('\x1B'), std::string::npos);
  const std::string coloured = Run(false, true);
  EXPECT_NE(coloured.find("fail. \x1B[31mHUBO DIFERENCIAS (ver archivo fail.dif)\x1B[0m\n"),
            std::string::npos)
      << coloured;
  EXPECT_NE(coloured.find("nodump \x1B[33mcon error.\x1B[0m No se encontro .map\n"),
            std::string::npos);
  EXPECT_NE(coloured.find("bad \x1B[1;31mcon error.\x1B[0m Tipo de campo incorrecto INT64\n"),
            std::string::npos);
  EXPECT_NE(coloured.find("d\\warn.tst:1: \x1B[1;35mwarning:\x1B[0m INT8 value"),
            std::string::npos);
  EXPECT_NE(coloured.find("7 tests: \x1B[32m2 passed\x1B[0m, \x1B[31m2 with differences\x1B[0m, "
                          "\x1B[33m1 without dump\x1B[0m, \x1B[33m1 without expectation\x1B[0m, "
                          "\x1B[1;31m2 with errors\x1B[0m\n"),
            std::string::npos)
      << coloured;
}

}  // namespace
}  // namespace tester
