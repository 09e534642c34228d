/*
 * Tests of RunTests that run whole batches against FakeSystem, whose disk and display live in
 * memory. Each test stages dumps, expectations, listed names and broken or limited paths on
 * fake.disk, runs the batch over folder "d" with pattern "*", and then checks several things: the
 * log's exact text, the files left or made, the order of disk events, the exit status, and the
 * TestResults an observer was given. Every log line names a test by its source name without ".s",
 * and each block ends with the totals that Summary builds.
 */
#include "batch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exit_status.h"
#include "log_rescue.h"
#include "test_system.h"

namespace tester {
namespace {

// The totals that close every log block, in the order the log prints them. For example, Summary(0,
// 1, 0, 0, 1, 2) means one test without a dump and one pass, out of two. A missing dump or
// expectation is counted apart from "Con error", even though its log line says "con error".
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

// Each test gets a fresh fake_, so files and events from one test never reach the next.
class BatchTest : public ::testing::Test {
 protected:
  BatchOutcome Run() {
    // Passing the display's progress observer lets the tests check that display.busy is false once
    // the batch has ended.
    return RunTests(fake_, "d", "*", "run.log", {&fake_.display.Progress()});
  }

  FakeSystem fake_;
};

TEST_F(BatchTest, PassingTestAndMissingDump) {
  fake_.disk.AddTest("a", "VALO\x05", "INT8,5");
  fake_.disk.listed.push_back("b.s");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:a. TEST OK\r\n"
            "Archivo:b con error. No se encontro .map\r\n" +
                Summary(0, 1, 0, 0, 1, 2));
  EXPECT_EQ(fake_.disk.files.count("d\\b.s.map"), 1u) << "the open leaves it behind";
  EXPECT_EQ(fake_.disk.files.count("d\\b.tst"), 0u) << "never opened";
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
  EXPECT_FALSE(fake_.display.busy);
}

// One test for each outcome: fail expects 2 but finds 1; notst's expectation is empty; badtype
// names INT64; x passes; unreadable's dump cannot be opened. That gives 2 errors (badtype and
// unreadable), 1 without an expectation, 1 difference, 1 pass and 5 in all. The old .dif files
// show that only a difference writes a report.
TEST_F(BatchTest, EveryOutcomeGetsItsLineAndCounter) {
  fake_.disk.AddTest("fail", "VALO\x01", "INT8,2");
  fake_.disk.AddTest("notst", "VALO\x01", "");
  fake_.disk.AddTest("badtype", "VALO\x01", "INT64,1");
  fake_.disk.AddTest("x", "VALO\x01", "INT8,1");
  fake_.disk.listed.push_back("unreadable.s");
  fake_.disk.broken.insert("d\\unreadable.s.map");
  fake_.disk.files["d\\badtype.dif"] = "old report";
  fake_.disk.files["d\\x.dif"] = "old report";
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:fail. HUBO DIFERENCIAS (ver archivo fail.dif)\r\n"
            "Archivo:notst con error. No se encontro .tst\r\n"
            "Archivo:badtype con error. Tipo de campo incorrecto INT64\r\n"
            "Archivo:x. TEST OK\r\n"
            "Archivo:unreadable con error. cannot open 'd\\unreadable.s.map'\r\n" +
                Summary(2, 0, 1, 1, 1, 5));
  // The report row gives field number 1, type INT8, expected 2 and found 1. The "***" marks it as
  // failing.
  EXPECT_EQ(fake_.disk.files["d\\fail.dif"],
            "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
            "=====\t====\t\t========\t\t==========\t\t===\r\n"
            "1\tINT8\t\t2\t\t\t1\t\t\t***\r\n");
  EXPECT_EQ(fake_.disk.files["d\\badtype.dif"], "old report") << "errors keep it";
  EXPECT_EQ(fake_.disk.files["d\\x.dif"], "old report") << "passes keep it";
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
  EXPECT_EQ(outcome.counts.total, 5);
}

// The report is written while both files are still open. After that the expectation is closed
// first and the dump last.
TEST_F(BatchTest, ClosesTheExpectationBeforeTheDump) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,2");
  Run();
  const std::vector<std::string> expected = {
      "list d *",          "open d\\a.s.map", "open d\\a.tst",
      "write d\\a.dif",  "close d\\a.tst",
      "close d\\a.s.map",
  };
  EXPECT_EQ(fake_.disk.events, expected);
}

// The failed check and the failed report write are each counted, once as a difference and once as
// an error. The total still counts one test.
TEST_F(BatchTest, UnwritableReportCountsTwice) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,2");
  fake_.disk.broken.insert("d\\a.dif");
  Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:a. HUBO DIFERENCIAS (ver archivo a.dif)\r\n"
            "Archivo:a con error. cannot write 'd\\a.dif'\r\n" +
                Summary(1, 0, 0, 1, 0, 1));
}

// The report keeps only the bits that both sources allow: 0640 & 0604 = 0600. The files of b were
// given no permissions, so its report gets kAnyAccess.
TEST_F(BatchTest, AReportIsNoMoreReadableThanItsDumpAndExpectation) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,2");
  fake_.disk.permissions["d\\a.s.map"] = 0640;
  fake_.disk.permissions["d\\a.tst"] = 0604;
  fake_.disk.AddTest("b", "VALO\x01", "INT8,2");
  Run();
  EXPECT_EQ(fake_.disk.permissions["d\\a.dif"], 0600u);
  EXPECT_EQ(fake_.disk.permissions["d\\b.dif"], kAnyAccess);
}

// The cases walk down the fallback chain, each breaking one more place: standard output, then the
// log's name plus ".recuperado", then tmp\tester-log.recuperado, then nowhere.
TEST_F(BatchTest, LogWriteFailureSavesTheWholeBlockInTheFirstPlaceThatTakesIt) {
  using Place = LogRescue::Place;
  const std::string block = "Archivo:a. TEST OK\r\n" + Summary(0, 0, 0, 0, 1, 1);
  const std::string why = "the run log could not be written: disk full\n";
  const struct {
    bool standard_output_fails;
    std::vector<std::string> broken;
    Place place;
    std::string path;
    std::string told;
  } cases[] = {
      {false, {}, Place::kStandardOutput, "",
       "the block meant for the log was written to standard output"},
      {true, {}, Place::kFile, "run.log.recuperado",
       "the block meant for the log was saved to 'shown:run.log.recuperado'"},
      {true, {"run.log.recuperado"}, Place::kFile, "tmp\\tester-log.recuperado",
       "the block meant for the log was saved to 'shown:tmp\\tester-log.recuperado'"},
      {true, {"run.log.recuperado", "tmp\\tester-log.recuperado"}, Place::kNowhere, "",
       "the block meant for the log could not be saved anywhere: "
       "the results of this run are lost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    FakeSystem fake;
    fake.disk.AddTest("a", "VALO\x01", "INT8,1");
    fake.disk.broken.insert("run.log");
    fake.disk.broken.insert(c.broken.begin(), c.broken.end());
    fake.disk.standard_output_fails = c.standard_output_fails;
    const BatchOutcome outcome = RunTests(fake, "d", "*", "run.log", {&fake.display.Progress()});
    EXPECT_EQ(fake.display.errors_shown, why + c.told);
    const std::string& saved =
        c.place == Place::kStandardOutput ? fake.disk.standard_output : fake.disk.files[c.path];
    // When no place took the block, there is no saved text to compare.
    if (c.place != Place::kNowhere) {
      EXPECT_EQ(saved, block);
    }
    // Even a rescued block leaves the run's status as trouble.
    EXPECT_EQ(ExitStatus(outcome), kExitTrouble);
    EXPECT_FALSE(fake.display.busy);
  }
}

// With nothing listed, the block is only zero totals. It is appended after the log's old content,
// and the status is still all passed.
TEST_F(BatchTest, EmptyBatchAppendsZeroTotalsAfterOldContent) {
  fake_.disk.files["run.log"] = "older block\r\n";
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.disk.files["run.log"], "older block\r\n" + Summary(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ExitStatus(outcome), kExitAllPassed);
}

TEST_F(BatchTest, ABatchThatCannotRunWritesNothing) {
  // The log part of a mistaken string may name the test's own source.
  fake_.disk.files["d\\a.s"] = "source";
  fake_.disk.listing_fails = true;
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.display.errors_shown, "cannot list 'd'");
  EXPECT_TRUE(outcome.listing_failed);
  EXPECT_EQ(ExitStatus(outcome), kExitTrouble);
  // The one file is the source staged above.
  EXPECT_EQ(fake_.disk.files.size(), 1u) << "no log, nothing created";
  EXPECT_FALSE(fake_.display.busy);

  // An empty folder string is refused before any disk event, so the root is never listed.
  FakeSystem empty_directory;
  const BatchOutcome unnamed = RunTests(empty_directory, "", "*", "x.log");
  EXPECT_TRUE(unnamed.listing_failed);
  EXPECT_EQ(empty_directory.display.errors_shown,
            "cannot list '': the directory part of the argument string is empty");
  EXPECT_TRUE(empty_directory.disk.events.empty()) << "the root is not listed";
  EXPECT_TRUE(empty_directory.disk.files.empty());
}

TEST_F(BatchTest, WarningsNameTheExpectationFileAndLine) {
  fake_.disk.AddTest("a", "VALO\x01\x02", "head\nVALOR:INT8,1\nINT8,300\nINT16,2\n");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(outcome.warnings, 2);
  EXPECT_EQ(outcome.counts.differences, 1);
  // The batch runs again on the same fake, this time to record the results.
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

// Records what the batch told of each test.
struct Recorder : BatchObserver {
  // TestDone gets only a reference, so a copy is kept to outlive the call.
  void TestDone(const TestResult& result) override { results.push_back(result); }
  std::vector<TestResult> results;
};

// A variant x.v has a dump of its own. It reads x.v.tst if that exists, and otherwise the shared
// x.tst. Its report is x.v.dif. When neither expectation exists, the empty x.tst that gets made is
// the shared one.
TEST_F(BatchTest, AVariantIsATestOfItsOwnThatMayShareAnExpectation) {
  const struct {
    const char* what;
    std::map<std::string, std::string> files;  // besides d\x.v.s
    std::string log_line;
    const char* expectation_read;
    std::vector<std::string> made;  // files the run leaves that were not there
  } cases[] = {
      {"its own dump, the shared expectation",
       {{"d\\x.s.map", "VALO\x02"}, {"d\\x.v.s.map", "VALO\x01"}, {"d\\x.tst", "INT8,1"}},
       "Archivo:x.v. TEST OK\r\n", "d\\x.tst", {}},
      {"its own expectation before the shared one",
       {{"d\\x.v.s.map", "VALO\x01"}, {"d\\x.tst", "INT8,2"}, {"d\\x.v.tst", "INT8,1"}},
       "Archivo:x.v. TEST OK\r\n", "d\\x.v.tst", {}},
      {"a failing variant has a report of its own",
       {{"d\\x.v.s.map", "VALO\x01"}, {"d\\x.tst", "INT8,2"}},
       "Archivo:x.v. HUBO DIFERENCIAS (ver archivo x.v.dif)\r\n", "d\\x.tst", {"d\\x.v.dif"}},
      {"the base's dump is not the variant's",
       {{"d\\x.s.map", "VALO\x01"}, {"d\\x.tst", "INT8,1"}},
       "Archivo:x.v con error. No se encontro .map\r\n", "", {"d\\x.v.s.map"}},
      {"with no expectation at all, the shared one is made",
       {{"d\\x.v.s.map", "VALO\x01"}},
       "Archivo:x.v con error. No se encontro .tst\r\n", "d\\x.tst", {"d\\x.tst"}},
  };
  for (const auto& c : cases) {
    FakeSystem fake;
    fake.disk.files = c.files;
    fake.disk.listed = {"x.v.s"};
    Recorder recorder;
    RunTests(fake, "d", "*", "run.log", {&recorder});
    // Only the variant's own line is compared; the totals that follow are left out.
    EXPECT_EQ(fake.disk.files["run.log"].substr(0, c.log_line.size()), c.log_line) << c.what;
    EXPECT_EQ(recorder.results.at(0).expectation_path, c.expectation_read) << c.what;
    // Any path neither staged nor the log was made by the run.
    std::vector<std::string> made;
    for (const auto& [path, content] : fake.disk.files) {
      if (path != "run.log" && !c.files.count(path)) made.push_back(path);
    }
    EXPECT_EQ(made, c.made) << c.what;
  }
}

// When the folder is read-only, the empty files for the missing dump and expectation cannot be
// made. Those two tests still count as missing, not as errors. A dry run leaves the disk exactly
// as it was, with no log either.
TEST_F(BatchTest, WhatCannotBeMadeEmptyIsMissingAndADryRunMakesNothing) {
  for (const bool dry_run : {false, true}) {
    FakeSystem fake;
    fake.disk.listed = {"nodump.s"};
    fake.disk.AddTest("notst", "VALO\x01", "");
    fake.disk.files.erase("d\\notst.tst");
    fake.disk.AddTest("fail", "VALO\x01", "INT8,2");
    fake.disk.read_only_folder = !dry_run;
    const auto before = fake.disk.files;
    BatchSettings settings;
    settings.dry_run = dry_run;
    const BatchOutcome outcome = RunTests(fake, "d", "*", "run.log", settings);
    EXPECT_EQ(outcome.counts.no_map, 1) << dry_run;
    EXPECT_EQ(outcome.counts.no_expectation, 1) << dry_run;
    EXPECT_EQ(outcome.counts.errors, 0) << dry_run;
    if (dry_run) {
      EXPECT_EQ(fake.disk.files, before) << "no report, no log block, no empty file";
    } else {
      EXPECT_EQ(fake.disk.files.count("d\\nodump.s.map") + fake.disk.files.count("d\\notst.tst"),
                0u);
      EXPECT_NE(fake.disk.files["run.log"].find("Archivo:nodump con error. No se encontro .map"),
                std::string::npos);
    }
  }
}

TEST_F(BatchTest, ALogThatIsAFileOfTheTestsIsRefusedBeforeAnyTest) {
  // Each of these names is the source, dump, expectation or report of test a, or a file of the
  // variant b.v, which can read the shared b.tst. Each is refused before anything is written.
  for (const char* log : {"d\\a.tst", "d\\a.s.map", "d\\a.s", "d\\a.dif", "d\\b.v.s.map",
                          "d\\b.tst"}) {
    FakeSystem fake;
    fake.disk.AddTest("a", "VALO\x01", "INT8,2");
    fake.disk.AddTest("b.v", "VALO\x01", "INT8,1");
    const auto before = fake.disk.files;
    const BatchOutcome outcome = RunTests(fake, "d", "*", log);
    EXPECT_TRUE(outcome.listing_failed) << log;
    EXPECT_EQ(fake.disk.files, before) << log;
    EXPECT_EQ(fake.display.errors_shown,
              std::string("the log 'shown:") + log +
                  "' is a file of the tests (a source, dump, expectation or report), which "
                  "its block would change; nothing was checked")
        << log;
  }
  FakeSystem fake;
  fake.disk.AddTest("a", "VALO\x01", "INT8,1");
  // A name that only extends a test's file name, or that lies in another folder, is accepted.
  EXPECT_FALSE(RunTests(fake, "d", "*", "d\\a.tst.log").listing_failed);
  EXPECT_FALSE(RunTests(fake, "d", "*", "e\\a.tst").listing_failed) << "another folder";
  // Another name of a test's file: a link, or a second hard link.
  fake.disk.same_files.insert({"run.log", "d\\a.s.map"});
  EXPECT_TRUE(RunTests(fake, "d", "*", "run.log").listing_failed);
  fake.disk.same_files.clear();
  // A log that has hard links, none of them to a test's file, is still accepted.
  fake.disk.hard_linked.insert("other.log");
  EXPECT_FALSE(RunTests(fake, "d", "*", "other.log").listing_failed) << "a link elsewhere";
}

// x.v2 has no expectation of its own, so it reads x.tst. Its warning was already told for x, so
// its new_warnings is empty. The warning of y.tst is new, which makes outcome.warnings 2.
TEST_F(BatchTest, AnExpectationsWarningIsToldOnceHoweverManyTestsReadIt) {
  fake_.disk.AddTest("x", "VALO\x01\x02", "INT8,1\nINT8,300");
  fake_.disk.AddTest("x.v2", "VALO\x01\x02", "");
  fake_.disk.files.erase("d\\x.v2.tst");
  fake_.disk.AddTest("y", "VALO\x01\x02", "INT8,1\nINT8,300");
  Recorder recorder;
  const BatchOutcome outcome = RunTests(fake_, "d", "*", "run.log", {&recorder});
  EXPECT_EQ(outcome.warnings, 2) << "x.tst's once, y.tst's once";
  ASSERT_EQ(recorder.results.size(), 3u);
  EXPECT_EQ(recorder.results[1].warnings.size(), 1u) << "each test still has its own";
  EXPECT_TRUE(recorder.results[1].new_warnings.empty());
  EXPECT_EQ(recorder.results[2].new_warnings.size(), 1u);
}

TEST_F(BatchTest, AnErrorOfASharedExpectationIsToldAtItsLineOnce) {
  fake_.disk.AddTest("x", "VALO\x01", "INT8,1\nINT64,1");
  fake_.disk.AddTest("x.v2", "VALO\x01", "");
  fake_.disk.files.erase("d\\x.v2.tst");
  Recorder recorder;
  RunTests(fake_, "d", "*", "run.log", {&recorder});
  ASSERT_EQ(recorder.results.size(), 2u);
  EXPECT_EQ(recorder.results[0].error_line, 2);
  EXPECT_EQ(recorder.results[1].error_line, 0) << "told for x already";
  // The shared expectation still gives x.v2 the same error text, only without its line.
  EXPECT_EQ(recorder.results[1].verdicts.at(0).detail, "Tipo de campo incorrecto INT64");
}

TEST_F(BatchTest, AnErrorOfAnExpectationLineNamesTheLine) {
  const struct {
    const char* expectation;
    const char* detail;
    int line;
  } cases[] = {
      {"head\nVALOR:\n\nINT8,1", "Tipo de campo incorrecto ", 2},
      {"VALOR:INT8,1\nINT8,0Xc", "Numero hexadecimal invalido", 2},
      {"VALOR:INT8,1\nINT64,1", "Tipo de campo incorrecto INT64", 2},
      {"INT8,1\r\nASCII[-1],x", "Invalid argument", 2},
  };
  for (const auto& c : cases) {
    FakeSystem fake;
    fake.disk.AddTest("a", "VALO\x01\x02", c.expectation);
    Recorder recorder;
    RunTests(fake, "d", "*", "run.log", {&recorder});
    const TestResult& result = recorder.results.at(0);
    EXPECT_EQ(result.verdicts.at(0).detail, c.detail) << c.expectation;
    EXPECT_EQ(result.error_line, c.line) << c.expectation;
  }
  FakeSystem fake;
  fake.disk.AddTest("a", "VALO\x01", std::string(40000, 'x') + "\nINT8,1\n");
  fake.disk.files["d\\a.tst"] = "VALOR:INT8,1\n" + std::string(40000, 'x') + "\nINT8,1\n";
  Recorder recorder;
  RunTests(fake, "d", "*", "run.log", {&recorder});
  EXPECT_EQ(recorder.results.at(0).verdicts.at(0).detail, "Overflow");
  EXPECT_EQ(recorder.results.at(0).error_line, 2) << "the line that ends past the limit";
}

TEST_F(BatchTest, AnExpectationSavedAsUtf16IsReadAsItsText) {
  using namespace std::string_literals;
  // The "s" literals keep their embedded NULs. "le" starts with FF FE, which is UTF-16
  // little-endian: INT8,12 matches 0x0c, and the UTF-16 é of "café" matches the dump's UTF-8 bytes
  // C3 A9. "be" starts with FE FF, which is big-endian.
  fake_.disk.AddTest("le", "VALO\x0c" "caf\xC3\xA9", "\xFF\xFE" "I\0N\0T\0" "8\0,\0" "1\0" "2\0\r\0\n\0"
                     "A\0S\0C\0I\0I\0[\0" "5\0]\0,\0c\0a\0f\0\xE9\0"s);
  fake_.disk.AddTest("be", "VALO\x0c", "\xFE\xFF\0I\0N\0T\0" "8\0,\0" "1\0" "2"s);
  // "odd" has three bytes after its mark, so its last character is cut short. "lone" holds the
  // high surrogate D83D with no low one after it.
  fake_.disk.AddTest("odd", "VALO\x0c", "\xFF\xFE" "I\0N"s);
  fake_.disk.AddTest("lone", "VALO\x0c", "\xFF\xFE\x3D\xD8"s);
  Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:le. TEST OK\r\n"
            "Archivo:be. TEST OK\r\n"
            "Archivo:odd con error. cannot read 'd\\odd.tst': its UTF-16 text is cut short or "
            "holds a broken character\r\n"
            "Archivo:lone con error. cannot read 'd\\lone.tst': its UTF-16 text is cut short "
            "or holds a broken character\r\n" +
                Summary(2, 0, 0, 0, 2, 4));
}

TEST_F(BatchTest, RunningOutOfMemoryEndsOnlyThatTest) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  fake_.disk.AddTest("b", "VALO\x01", "INT8,2");
  fake_.disk.AddTest("c", "VALO\x01", "INT8,1");
  // Reading b's expectation is made to run out of memory. Only b fails, and c is still checked.
  fake_.disk.too_big.insert("d\\b.tst");
  const BatchOutcome outcome = Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:a. TEST OK\r\n"
            "Archivo:b con error. not enough memory to check this test\r\n"
            "Archivo:c. TEST OK\r\n" + Summary(1, 0, 0, 0, 2, 3));
  EXPECT_EQ(ExitStatus(outcome), kExitSomeNotPassed);
}

TEST_F(BatchTest, ANameTooLongToSplitEndsOnlyItsTest) {
  // The whole listed name, ".s" included, appears in its log line. The test after it is still run.
  const std::string long_name = std::string(40000, 'n') + ".s";
  fake_.disk.listed.push_back(long_name);
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  Run();
  EXPECT_EQ(fake_.disk.files["run.log"],
            "Archivo:" + long_name + " con error. Overflow\r\n"
            "Archivo:a. TEST OK\r\n" + Summary(1, 0, 0, 0, 1, 2));
}

}  // namespace
}  // namespace tester
