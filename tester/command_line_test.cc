#include "command_line.h"

#include <gtest/gtest.h>

#include "exit_status.h"
#include "harness_version.h"
#include "test_platform.h"

namespace tester {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, OptionsComeFirstAndTheRestIsTheArgumentString) {
  const struct {
    std::vector<std::string> words;
    Action action;
    bool quiet, verbose;
    std::string junit_path;  // "" for none
    std::string arguments;
  } cases[] = {
      {{"t!*!l"}, Action::kRun, false, false, "", "t!*!l"},
      {{"my tests!*!run", "log"}, Action::kRun, false, false, "", "my tests!*!run log"},
      {{"-q", "t"}, Action::kRun, true, false, "", "t"},
      {{"--verbose", "t"}, Action::kRun, false, true, "", "t"},
      {{"-q", "-v", "t"}, Action::kRun, false, true, "", "t"},
      {{"-v", "--quiet", "t"}, Action::kRun, true, false, "", "t"},
      {{"--junit", "r.xml", "t"}, Action::kRun, false, false, "r.xml", "t"},
      {{"--junit=r.xml", "-q", "t"}, Action::kRun, true, false, "r.xml", "t"},
      {{"--junit", "-q", "t"}, Action::kRun, false, false, "-q", "t"},
      // After the argument string starts, and after --, words are its own.
      {{"t", "-q"}, Action::kRun, false, false, "", "t -q"},
      {{"--", "-dir!*!l"}, Action::kRun, false, false, "", "-dir!*!l"},
      {{"-q", "--", "--", "x"}, Action::kRun, true, false, "", "-- x"},
      {{"-", "x"}, Action::kRun, false, false, "", "- x"},
      {{"--help", "t"}, Action::kHelp, false, false, "", ""},
      {{"-q", "-h"}, Action::kHelp, true, false, "", ""},
      {{"--version", "--bogus"}, Action::kVersion, false, false, "", ""},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.quiet, c.quiet);
    EXPECT_EQ(line.verbose, c.verbose);
    EXPECT_EQ(line.junit_path.value_or(""), c.junit_path);
    EXPECT_EQ(line.arguments, c.arguments);
  }
}

TEST(CommandLineTest, WrongCommandLinesNameTheProblem) {
  const struct {
    std::vector<std::string> words;
    std::string problem;
  } cases[] = {
      {{"-x", "t"}, "unknown option '-x'"},
      {{"--version=2"}, "unknown option '--version=2'"},
      {{"-qv", "t"}, "unknown option '-qv'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"t", "--junit"}, ""},  // not an option there: part of the string
      {{"--junit"}, "option '--junit' needs a file name"},
      {{"--junit=", "t"}, "option '--junit' needs a file name"},
      {{"--junit", "", "t"}, "option '--junit' needs a file name"},
      {{}, "missing the argument string"},
      {{"-q"}, "missing the argument string"},
      {{"--", ""}, "missing the argument string"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    SCOPED_TRACE(c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(line.action, Action::kRun);
      continue;
    }
    EXPECT_EQ(line.action, Action::kUsageError);
    EXPECT_EQ(line.problem.rfind(c.problem, 0), 0u) << line.problem;
    EXPECT_NE(line.problem.find("Try 'tester --help'"), std::string::npos);
  }
}

class CommandLineMainTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& words) {
    return CommandLineMain(fake_, words);
  }

  FakePlatform fake_;
};

TEST_F(CommandLineMainTest, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(Run({"--version"}), kExitAllPassed);
  EXPECT_EQ(fake_.messages_shown, "tester " HARNESS_VERSION "\n");
  fake_.messages_shown.clear();
  EXPECT_EQ(Run({"-h"}), kExitAllPassed);
  EXPECT_EQ(fake_.messages_shown.rfind("usage: tester [OPTION]... 'DIRECTORY!PATTERN!LOG'", 0), 0u);
  EXPECT_TRUE(fake_.events.empty());
  EXPECT_TRUE(fake_.files.empty());
}

TEST_F(CommandLineMainTest, AWrongCommandLineTouchesNothing) {
  EXPECT_EQ(Run({"--bogus", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.errors_shown,
            "unknown option '--bogus'\nTry 'tester --help' for more information.");
  EXPECT_TRUE(fake_.events.empty()) << "nothing listed";
  EXPECT_TRUE(fake_.files.empty()) << "nothing written";
  EXPECT_TRUE(fake_.summary_shown.empty());
}

TEST_F(CommandLineMainTest, SummaryAfterTheRunUnlessQuiet) {
  fake_.AddTest("a", "VALO\x01", "INT8,1");
  fake_.AddTest("b", "VALO\x01", "INT8,2");
  EXPECT_EQ(Run({"d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.summary_shown,
            "b. HUBO DIFERENCIAS (ver archivo b.dif)\n"
            "2 tests: 1 passed, 1 with differences, 0 without dump, "
            "0 without expectation, 0 with errors (log: run.log)\n");
  const std::string log = fake_.files["run.log"];
  fake_.summary_shown.clear();
  EXPECT_EQ(Run({"-q", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.summary_shown, "");
  EXPECT_EQ(fake_.files["run.log"], log + log) << "the log block is the same";
}

TEST_F(CommandLineMainTest, AnEmptyBatchIsLoggedAndFails) {
  EXPECT_EQ(Run({"-q", "d!nope!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.errors_shown, "no test source matches 'd\\nope.s'");
  EXPECT_NE(fake_.files["run.log"].find("Total: \t\t\t\t0\r\n"), std::string::npos);
}

TEST_F(CommandLineMainTest, AMissingDirectoryIsNamedOnce) {
  fake_.listing_fails = true;
  EXPECT_EQ(Run({"d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.errors_shown, "cannot list 'd'");
  EXPECT_EQ(fake_.files.count("run.log"), 1u);
}

TEST_F(CommandLineMainTest, JUnitFileIsWrittenWhole) {
  fake_.AddTest("a", "VALO\x01", "INT8,1");
  EXPECT_EQ(Run({"--junit", "r.xml", "d!*!run.log"}), kExitAllPassed);
  const std::string& xml = fake_.files["r.xml"];
  EXPECT_NE(xml.find("<testsuite name=\"d\" tests=\"1\" failures=\"0\" errors=\"0\" "
                     "skipped=\"0\" time=\"0.750000\" timestamp=\"2026-01-02T03:04:05\" "
                     "hostname=\"bench7\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testcase classname=\"d\" name=\"a\" time=\"0.250000\"/>"),
            std::string::npos);
}

TEST_F(CommandLineMainTest, AnUnwritableJUnitFileFailsTheRunButKeepsTheRest) {
  fake_.AddTest("a", "VALO\x01", "INT8,2");
  fake_.broken.insert("r.xml");
  EXPECT_EQ(Run({"--junit=r.xml", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.errors_shown, "cannot write 'r.xml'");
  EXPECT_EQ(fake_.files.count("run.log"), 1u);
  EXPECT_EQ(fake_.files.count("d\\a.dif"), 1u);
  EXPECT_NE(fake_.summary_shown.find("1 test: "), std::string::npos);
}

}  // namespace
}  // namespace tester
