#include "summary.h"

#include <gtest/gtest.h>

#include "test_platform.h"

namespace tester {
namespace {

constexpr char kReport[] =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n"
    "1\tINT8\t\t2\t\t\t1\t\t\t***\r\n";

class SummaryTest : public ::testing::Test {
 protected:
  std::string Run(bool with_reports) {
    RunSummary summary(with_reports);
    const BatchOutcome outcome = RunTests(fake_, "d", "*", "run.log", {&summary});
    return summary.Text(outcome, "run.log");
  }

  FakePlatform fake_;
};

TEST_F(SummaryTest, NamesEveryTestThatDidNotPassWithItsLogWords) {
  fake_.AddTestOfEachOutcome();
  EXPECT_EQ(Run(false),
            "fail. HUBO DIFERENCIAS (ver archivo fail.dif)\n"
            "nodump con error. No se encontro .map\n"
            "notst con error. No se encontro .tst\n"
            "bad con error. Tipo de campo incorrecto INT64\n"
            "nodif. HUBO DIFERENCIAS (ver archivo nodif.dif)\n"
            "nodif con error. cannot write 'd\\nodif.dif'\n"
            "6 tests: 1 passed, 2 with differences, 1 without dump, "
            "1 without expectation, 2 with errors (log: run.log)\n");
}

TEST_F(SummaryTest, VerboseShowsEachReportUnderItsLine) {
  fake_.AddTest("fail", "VALO\x01", "INT8,2");
  fake_.AddTest("nodif", "VALO\x01", "INT8,2");
  fake_.broken.insert("d\\nodif.dif");
  const std::string report = "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\n"
                             "=====\t====\t\t========\t\t==========\t\t===\n"
                             "1\tINT8\t\t2\t\t\t1\t\t\t***\n";
  EXPECT_EQ(Run(true),
            "fail. HUBO DIFERENCIAS (ver archivo fail.dif)\n" + report +
                "nodif. HUBO DIFERENCIAS (ver archivo nodif.dif)\n" + report +
                "nodif con error. cannot write 'd\\nodif.dif'\n"
                "2 tests: 0 passed, 2 with differences, 0 without dump, "
                "0 without expectation, 1 with errors (log: run.log)\n");
  EXPECT_EQ(fake_.files["d\\fail.dif"], kReport) << "the .dif keeps its CR LF";
}

TEST_F(SummaryTest, ManyPassingTestsGiveOnlyTheTotals) {
  for (int i = 0; i < 1000; ++i) {
    fake_.AddTest("t" + std::to_string(i), "VALO\x01", "INT8,1");
  }
  EXPECT_EQ(Run(true),
            "1000 tests: 1000 passed, 0 with differences, 0 without dump, "
            "0 without expectation, 0 with errors (log: run.log)\n");
}

TEST_F(SummaryTest, BytesFromFilesReachTheTerminalEscaped) {
  // A name with an escape sequence; a dump whose text field rings the bell
  // and ends with a lone CR.
  fake_.AddTest("x\x1B[2J", "VALO\a\r", "ASCII[2],ok");
  const std::string text = Run(true);
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  EXPECT_EQ(text.find('\a'), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_NE(text.find("x\\x1B[2J. HUBO DIFERENCIAS"), std::string::npos) << text;
  EXPECT_NE(text.find("ok\t\t\t\\x07\\x0D\t\t\t***\n"), std::string::npos) << text;
}

TEST_F(SummaryTest, OneTestAndAnUnwrittenLog) {
  fake_.AddTest("a", "VALO\x01", "INT8,1");
  fake_.broken.insert("run.log");
  EXPECT_EQ(Run(false),
            "1 test: 1 passed, 0 with differences, 0 without dump, "
            "0 without expectation, 0 with errors (log: run.log, not written)\n");
}

}  // namespace
}  // namespace tester
