#include "batch.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop.h"
#include "exit_status.h"
#include "harness_version.h"
#include "test_platform.h"

namespace tester {
namespace {

std::string Summary(int errors, int no_map, int no_expectation,
                    int differences, int passed, int total) {
  return "\r\n\r\n\r\nTOTALES\r\n=======\r\n"
         "Con error: \t\t\t" + std::to_string(errors) + "\r\n"
         "Sin .s.map: \t\t\t" + std::to_string(no_map) + "\r\n"
         "Sin .tst: \t\t\t" + std::to_string(no_expectation) + "\r\n"
         "Con diferencia: \t\t" + std::to_string(differences) + "\r\n"
         "TEST OK: \t\t\t" + std::to_string(passed) + "\r\n"
         "Total: \t\t\t\t" + std::to_string(total) + "\r\n";
}

class BatchTest : public ::testing::Test {
 protected:
  BatchOutcome Run() { return RunTests(fake_, "d", "*", "run.log"); }

  FakePlatform fake_;
};

TEST_F(BatchTest, PassingTestAndMissingDump) {
  fake_.AddTest("a", "VALO\x05", "INT8,5");
  fake_.listed.push_back("b.s");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.files["run.log"],
            "Archivo:a. TEST OK\r\n"
            "Archivo:b con error. No se encontro .map\r\n" +
                Summary(0, 1, 0, 0, 1, 2));
  EXPECT_EQ(fake_.files.count("d\\b.s.map"), 1u) << "the open leaves it behind";
  EXPECT_EQ(fake_.files.count("d\\b.tst"), 0u) << "never opened";
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
  EXPECT_FALSE(fake_.busy);
}

TEST_F(BatchTest, EveryOutcomeGetsItsLineAndCounter) {
  fake_.AddTest("fail", "VALO\x01", "INT8,2");
  fake_.AddTest("notst", "VALO\x01", "");
  fake_.AddTest("badtype", "VALO\x01", "INT64,1");
  fake_.AddTest("x", "VALO\x01", "INT8,1");
  fake_.listed.back() = "x.y.s";  // the base name stops at the first dot
  fake_.listed.push_back("unreadable.s");
  fake_.broken.insert("d\\unreadable.s.map");
  fake_.files["d\\badtype.dif"] = "old report";
  fake_.files["d\\x.dif"] = "old report";
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.files["run.log"],
            "Archivo:fail. HUBO DIFERENCIAS (ver archivo fail.dif)\r\n"
            "Archivo:notst con error. No se encontro .tst\r\n"
            "Archivo:badtype con error. Tipo de campo incorrecto INT64\r\n"
            "Archivo:x. TEST OK\r\n"
            "Archivo:unreadable con error. cannot open 'd\\unreadable.s.map'\r\n" +
                Summary(2, 0, 1, 1, 1, 5));
  EXPECT_EQ(fake_.files["d\\fail.dif"],
            "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
            "=====\t====\t\t========\t\t==========\t\t===\r\n"
            "1\tINT8\t\t2\t\t\t1\t\t\t***\r\n");
  EXPECT_EQ(fake_.files["d\\badtype.dif"], "old report") << "errors keep it";
  EXPECT_EQ(fake_.files["d\\x.dif"], "old report") << "passes keep it";
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
  EXPECT_EQ(outcome.counts.total, 5);
}

TEST_F(BatchTest, ClosesTheExpectationBeforeTheDump) {
  fake_.AddTest("a", "VALO\x01", "INT8,2");
  Run();
  const std::vector<std::string> expected = {
      "list d *",          "open d\\a.s.map", "open d\\a.tst",
      "write d\\a.dif",  "close d\\a.tst",
      "close d\\a.s.map",
  };
  EXPECT_EQ(fake_.events, expected);
}

TEST_F(BatchTest, UnwritableReportCountsTwice) {
  fake_.AddTest("a", "VALO\x01", "INT8,2");
  fake_.broken.insert("d\\a.dif");
  Run();
  EXPECT_EQ(fake_.files["run.log"],
            "Archivo:a. HUBO DIFERENCIAS (ver archivo a.dif)\r\n"
            "Archivo:a con error. cannot write 'd\\a.dif'\r\n" +
                Summary(1, 0, 0, 1, 0, 1));
}

TEST_F(BatchTest, AReportIsNoMoreReadableThanItsDumpAndExpectation) {
  fake_.AddTest("a", "VALO\x01", "INT8,2");
  fake_.permissions["d\\a.s.map"] = 0640;
  fake_.permissions["d\\a.tst"] = 0604;
  fake_.AddTest("b", "VALO\x01", "INT8,2");
  Run();
  EXPECT_EQ(fake_.permissions["d\\a.dif"], 0600u);
  EXPECT_EQ(fake_.permissions["d\\b.dif"], kAnyAccess);
}

TEST_F(BatchTest, LogWriteFailureSavesTheWholeBlockInTheFirstPlaceThatTakesIt) {
  using Place = LogRescue::Place;
  const std::string block = "Archivo:a. TEST OK\r\n" + Summary(0, 0, 0, 0, 1, 1);
  const struct {
    bool standard_output_fails;
    std::vector<std::string> broken;
    Place place;
    std::string path;
  } cases[] = {
      {false, {}, Place::kStandardOutput, ""},
      {true, {}, Place::kFile, "run.log.recuperado"},
      {true, {"run.log.recuperado"}, Place::kFile, "tmp\\tester-log.recuperado"},
      {true, {"run.log.recuperado", "tmp\\tester-log.recuperado"}, Place::kNowhere, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FakePlatform fake;
    fake.AddTest("a", "VALO\x01", "INT8,1");
    fake.broken.insert("run.log");
    fake.broken.insert(c.broken.begin(), c.broken.end());
    fake.standard_output_fails = c.standard_output_fails;
    const BatchOutcome outcome = RunTests(fake, "d", "*", "run.log");
    ASSERT_TRUE(fake.log_failure_reported);
    EXPECT_EQ(fake.rescue.place, c.place);
    EXPECT_EQ(fake.rescue.path, c.path);
    const std::string& saved =
        c.place == Place::kStandardOutput ? fake.standard_output : fake.files[c.path];
    if (c.place != Place::kNowhere) {
      EXPECT_EQ(saved, block);
    }
    EXPECT_EQ(fake.errors_shown, "disk full");
    EXPECT_EQ(ExitStatus(outcome), kExitTrouble);
    EXPECT_FALSE(fake.busy);
  }
}

TEST_F(BatchTest, EmptyBatchAppendsZeroTotalsAfterOldContent) {
  fake_.files["run.log"] = "older block\r\n";
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.files["run.log"], "older block\r\n" + Summary(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ExitStatus(outcome), kExitAllPassed);
}

TEST_F(BatchTest, ABatchThatCannotRunWritesNothing) {
  // The log part of a mistaken string may name the test's own source.
  fake_.files["d\\a.s"] = "source";
  fake_.listing_fails = true;
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.errors_shown, "cannot list 'd'");
  EXPECT_TRUE(outcome.listing_failed);
  EXPECT_EQ(ExitStatus(outcome), kExitTrouble);
  EXPECT_EQ(fake_.files.size(), 1u) << "no log, nothing created";
  EXPECT_FALSE(fake_.busy);

  FakePlatform empty_directory;
  const BatchOutcome unnamed = RunTests(empty_directory, "", "*", "x.log");
  EXPECT_TRUE(unnamed.listing_failed);
  EXPECT_EQ(empty_directory.errors_shown,
            "cannot list '': the directory part of the argument string is empty");
  EXPECT_TRUE(empty_directory.events.empty()) << "the root is not listed";
  EXPECT_TRUE(empty_directory.files.empty());
}

TEST_F(BatchTest, WarningsNameTheExpectationFileAndLine) {
  fake_.AddTest("a", "VALO\x01\x02", "head\nVALOR:INT8,1\nINT8,300\nINT16,2\n");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(outcome.warnings, 2);
  EXPECT_EQ(outcome.counts.differences, 1);
  struct Recorder : BatchObserver {
    void TestDone(const TestResult& result) override { results.push_back(result); }
    std::vector<TestResult> results;
  } recorder;
  RunTests(fake_, "d", "*", "run.log", {&recorder});
  ASSERT_EQ(recorder.results.size(), 1u);
  const TestResult& result = recorder.results[0];
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_EQ(WarningLine(result.expectation_path, result.warnings[0]),
            "d\\a.tst:3: warning: INT8 value '300' is above 255, the largest INT8: "
            "the line can never pass");
  EXPECT_EQ(WarningLine(result.expectation_path, result.warnings[1]),
            "d\\a.tst:4: warning: the INT16 field runs past the end of the dump: "
            "it has 0 of its 2 bytes");
}

TEST_F(BatchTest, RunningOutOfMemoryEndsOnlyThatTest) {
  fake_.AddTest("a", "VALO\x01", "INT8,1");
  fake_.AddTest("b", "VALO\x01", "INT8,2");
  fake_.AddTest("c", "VALO\x01", "INT8,1");
  fake_.too_big.insert("d\\b.tst");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.files["run.log"],
            "Archivo:a. TEST OK\r\n"
            "Archivo:b con error. not enough memory to check this test\r\n"
            "Archivo:c. TEST OK\r\n" + Summary(1, 0, 0, 0, 2, 3));
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
}

TEST_F(BatchTest, ANameTooLongToSplitEndsOnlyItsTest) {
  const std::string long_name = std::string(40000, 'n') + ".s";
  fake_.listed.push_back(long_name);
  fake_.AddTest("a", "VALO\x01", "INT8,1");
  Run();
  EXPECT_EQ(fake_.files["run.log"],
            "Archivo:" + long_name + " con error. Overflow\r\n"
            "Archivo:a. TEST OK\r\n" + Summary(1, 0, 0, 0, 1, 2));
}

TEST(MainTest, SplitsTheArgumentString) {
  const struct {
    std::string arguments;
    std::string listing;
    std::string log_path;
  } cases[] = {
      {"tests!prog!run.log", "list tests prog", "run.log"},
      {"tests!*!logs\\run.log!extra", "list tests *", "logs\\run.log"},
      {"same", "list same same", "same"},
      {"tests!*", "list tests *", "*"},
      // Quotes around paths with blanks are dropped: a '"' is in no path.
      {"\"q\"!*!l", "list q *", "l"},
      {"\"C:\\my tests\"!*!\"C:\\my tests\\run.log\"", "list C:\\my tests *",
       "C:\\my tests\\run.log"},
      {"\"C:\\my tests!*!C:\\my tests\\run.log\"", "list C:\\my tests *",
       "C:\\my tests\\run.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakePlatform fake;
    EXPECT_EQ(Main(fake, c.arguments), kExitAllPassed);
    ASSERT_FALSE(fake.events.empty());
    EXPECT_EQ(fake.events[0], c.listing);
    EXPECT_EQ(fake.files.count(c.log_path), 1u);
  }
}

TEST(MainTest, AnArgumentStringTooLongToSplitIsRefused) {
  FakePlatform fake;
  EXPECT_EQ(Main(fake, std::string(40000, 'd') + "!*!run.log"), kExitTrouble);
  EXPECT_EQ(fake.errors_shown, "the argument string is too long to split (Overflow)");
  EXPECT_TRUE(fake.events.empty()) << "nothing is run";
}

TEST(MainTest, HelpAndVersionInABoxAndNothingElse) {
  const struct {
    std::string arguments;
    std::string shown;
  } cases[] = {
      {"/?", DesktopUsage()},
      {"-h", DesktopUsage()},
      {"--help", DesktopUsage()},
      {"\"--help\"", DesktopUsage()},
      {"--version", "tester " HARNESS_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakePlatform fake;
    EXPECT_EQ(Main(fake, c.arguments), kExitAllPassed);
    EXPECT_EQ(fake.messages_shown, c.shown);
    EXPECT_TRUE(fake.events.empty()) << "nothing listed";
    EXPECT_TRUE(fake.files.empty()) << "nothing written";
  }
  const std::string usage = DesktopUsage();
  EXPECT_EQ(usage.rfind("tester " HARNESS_VERSION "\n", 0), 0u);
  EXPECT_NE(usage.find("C:\\tools\\tester\\tester.exe C:\\pruebas!*!C:\\pruebas\\run.log"),
            std::string::npos);
  EXPECT_NE(usage.find("tester-manual.txt"), std::string::npos);
  for (size_t start = 0, end; start < usage.size(); start = end + 1) {
    end = std::min(usage.find('\n', start), usage.size());
    EXPECT_LE(end - start, 60u) << "a line too long for a box: " << usage.substr(start, end - start);
  }
  EXPECT_EQ(usage.find('\''), std::string::npos) << "no shell quotes";
}

TEST(MainTest, NothingGivenShowsTheUsageAsAnError) {
  FakePlatform bare;
  EXPECT_EQ(Main(bare, ""), kExitTrouble);
  EXPECT_EQ(bare.errors_shown, DesktopUsage());
  EXPECT_TRUE(bare.events.empty()) << "nothing is run";
}

}  // namespace
}  // namespace tester
