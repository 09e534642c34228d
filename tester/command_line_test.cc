/*
 * Tests for the command line: ParseCommandLine is checked by table against GNU-style option
 * handling and its usage messages, then CommandLineMain is run against a FakeSystem to see what
 * reaches the display and the fake disk. The fixture gives each TEST_F a fresh FakeSystem; the
 * table tests that copy or rebuild one per case do so because a run appends to the log and records
 * display state. Expectations are mostly prefix checks (rfind at 0) or exact strings, so message
 * wording is part of the contract.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include "exit_status.h"
#include "harness_version.h"
#include "test_system.h"

namespace tester {
namespace {

using Action = CommandLine::Action;

// Later options override earlier ones ("-q -v" is verbose, "-vq" is quiet), "--junit" takes the
// next word even if it looks like an option, and a unique prefix such as "--jun" is accepted. The
// first of --help and --version wins over later words, even a bogus one, but the -q read before -h
// is still recorded.
TEST(CommandLineTest, OptionsAnywhereAndOneArgumentString) {
  const struct {
    std::vector<std::string> words;
    Action action;
    bool quiet, verbose, strict;
    std::string junit_path;  // "" for none
    std::string arguments;
  } cases[] = {
      {{"t!*!l"}, Action::kRun, false, false, false, "", "t!*!l"},
      {{"my tests!*!run log"}, Action::kRun, false, false, false, "", "my tests!*!run log"},
      {{"-q", "t"}, Action::kRun, true, false, false, "", "t"},
      {{"--verbose", "t"}, Action::kRun, false, true, false, "", "t"},
      {{"-q", "-v", "t"}, Action::kRun, false, true, false, "", "t"},
      {{"-v", "--quiet", "t"}, Action::kRun, true, false, false, "", "t"},
      {{"-qv", "t"}, Action::kRun, false, true, false, "", "t"},
      {{"-vq", "t"}, Action::kRun, true, false, false, "", "t"},
      {{"--strict", "t"}, Action::kRun, false, false, true, "", "t"},
      {{"--junit", "r.xml", "t"}, Action::kRun, false, false, false, "r.xml", "t"},
      {{"--junit=r.xml", "-q", "t"}, Action::kRun, true, false, false, "r.xml", "t"},
      {{"--junit", "-q", "t"}, Action::kRun, false, false, false, "-q", "t"},
      {{"--jun=r.xml", "t"}, Action::kRun, false, false, false, "r.xml", "t"},
      // After the argument string, as GNU tools take them.
      {{"t!*!l", "--junit", "r.xml", "-v"}, Action::kRun, false, true, false, "r.xml", "t!*!l"},
      {{"t", "-q", "--strict"}, Action::kRun, true, false, true, "", "t"},
      // After --, every word is an operand.
      {{"--", "-dir!*!l"}, Action::kRun, false, false, false, "", "-dir!*!l"},
      {{"-q", "--", "--"}, Action::kRun, true, false, false, "", "--"},
      {{"-"}, Action::kRun, false, false, false, "", "-"},
      {{"--help", "t"}, Action::kHelp, false, false, false, "", ""},
      {{"t", "-h"}, Action::kHelp, false, false, false, "", ""},
      {{"-q", "-h"}, Action::kHelp, true, false, false, "", ""},
      {{"--version", "--bogus"}, Action::kVersion, false, false, false, "", ""},
  };
  // One trace per case names the words, so a failing row can be found among the many.
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    SCOPED_TRACE(::testing::PrintToString(c.words));
    // The problem text is printed only to explain an action that was not expected.
    EXPECT_EQ(line.action, c.action) << line.problem;
    EXPECT_EQ(line.quiet, c.quiet);
    EXPECT_EQ(line.verbose, c.verbose);
    EXPECT_EQ(line.strict, c.strict);
    // An absent path and an empty one compare alike here; the empty name is covered as a usage
    // error in the next test.
    EXPECT_EQ(line.junit_path.value_or(""), c.junit_path);
    EXPECT_EQ(line.arguments, c.arguments);
  }
}

// An unknown long option is quoted whole, "=1" included, while a known one given a value is quoted
// without it; in a bundle like "-q=" the '=' is read as a short option letter.
TEST(CommandLineTest, WrongCommandLinesNameTheProblem) {
  const struct {
    std::vector<std::string> words;
    std::string problem;
  } cases[] = {
      {{"-x", "t"}, "unknown option '-x'"},
      {{"-qx", "t"}, "unknown option '-x'"},
      {{"t", "-xq"}, "unknown option '-x'"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"--strict=yes", "t"}, "option '--strict' takes no value"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--bogus=1", "t"}, "unknown option '--bogus=1'"},
      {{"--quiet=1", "t"}, "option '--quiet' takes no value"},
      {{"--qui=1", "t"}, "option '--qui' takes no value"},
      {{"--help=x"}, "option '--help' takes no value"},
      {{"--verbose=", "t"}, "option '--verbose' takes no value"},
      {{"--ver", "t"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"--ver=1", "t"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"-q=", "t"}, "unknown option '-='"},
      {{"t", "--junit"}, "option '--junit' needs a file name"},
      {{"--junit"}, "option '--junit' needs a file name"},
      {{"t", "--color"}, "option '--color' takes auto, always or never"},
      {{"--junit=", "t"}, "option '--junit' needs a file name"},
      {{"--junit", "", "t"}, "option '--junit' needs a file name"},
      {{}, "missing the argument string"},
      {{"-q"}, "missing the argument string"},
      {{"--", ""}, "missing the argument string"},
      {{"my tests!*!run", "log"}, "extra operand 'log'"},
      {{"t!*!l", "--", "-v"}, "extra operand '-v'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(line.action, Action::kUsageError);
    // A prefix match: the problem must begin with the expected text, and the help hint after it is
    // checked on the next line.
    EXPECT_EQ(line.problem.rfind(c.problem, 0), 0u) << line.problem;
    EXPECT_NE(line.problem.find("Try 'tester --help'"), std::string::npos);
  }
}

// Run passes the words to CommandLineMain with the fixture's fake, which keeps its files and
// display text between runs in one test.
class CommandLineMainTest : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& words) { return CommandLineMain(fake_, words); }

  FakeSystem fake_;
};

// Help and version exit as passed, write to the message output and never touch the disk.
TEST_F(CommandLineMainTest, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(Run({"--version"}), kExitAllPassed);
  EXPECT_EQ(fake_.display.messages_shown, "tester " HARNESS_VERSION "\n");
  // Cleared so the help check below sees only the help text.
  fake_.display.messages_shown.clear();
  EXPECT_EQ(Run({"-h"}), kExitAllPassed);
  EXPECT_EQ(
      fake_.display.messages_shown.rfind("usage: tester [OPTION]... 'DIRECTORY!PATTERN!LOG'", 0),
      0u);
  EXPECT_TRUE(fake_.disk.events.empty());
  EXPECT_TRUE(fake_.disk.files.empty());
}

// The error is the usage problem plus the hint, with no trailing newline, and nothing is listed,
// written or summarized.
TEST_F(CommandLineMainTest, AWrongCommandLineTouchesNothing) {
  EXPECT_EQ(Run({"--bogus", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.display.errors_shown,
            "unknown option '--bogus'\nTry 'tester --help' for more information.");
  EXPECT_TRUE(fake_.disk.events.empty()) << "nothing listed";
  EXPECT_TRUE(fake_.disk.files.empty()) << "nothing written";
  EXPECT_TRUE(fake_.display.summary_shown.empty());
}

// Of the two tests, b is the one reported with differences, so the run exits as some-not-passed.
TEST_F(CommandLineMainTest, SummaryAfterTheRunUnlessQuiet) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  fake_.disk.AddTest("b", "VALO\x01", "INT8,2");
  EXPECT_EQ(Run({"d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.display.summary_shown,
            "b. HUBO DIFERENCIAS (ver archivo b.dif)\n"
            "2 tests: 1 passed, 1 with differences\n");
  // Copied so the quiet run can be compared with it: both runs append to the same log.
  const std::string log = fake_.disk.files["run.log"];
  fake_.display.summary_shown.clear();
  EXPECT_EQ(Run({"-q", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.display.summary_shown, "");
  // Quiet silences only the summary; the second block appended to the log equals the first.
  EXPECT_EQ(fake_.disk.files["run.log"], log + log) << "the log block is the same";
}

// With no option, colour needs a styled terminal and NO_COLOR unset; --color=always wins over
// both, --color=never over the terminal, and "--color auto" takes its value as the next word.
TEST_F(CommandLineMainTest, ColourWhereAskedAndWherePeopleExpectIt) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  const struct {
    std::vector<std::string> options;
    bool terminal;
    std::string no_colour;
    bool coloured;
  } cases[] = {
      {{}, true, "", true},
      {{}, false, "", false},
      {{}, true, "1", false},
      {{"--color=always"}, false, "1", true},
      {{"--color=never"}, true, "", false},
      {{"--color", "auto"}, true, "", true},
  };
  for (const auto& c : cases) {
    // A copy per case, so every run starts from the same disk and its log holds one block.
    FakeSystem fake = fake_;
    fake.display.styled_terminal = c.terminal;
    fake.no_color = !c.no_colour.empty();
    std::vector<std::string> words = c.options;
    words.push_back("d!*!run.log");
    EXPECT_EQ(CommandLineMain(fake, words), kExitAllPassed);
    // Colour is detected by the presence of an escape byte in the summary.
    EXPECT_EQ(fake.display.summary_shown.find('\x1B') != std::string::npos, c.coloured)
        << ::testing::PrintToString(c.options) << " " << c.terminal << " " << c.no_colour;
    // Whatever the display gets, the log file must never carry escape codes.
    EXPECT_EQ(fake.disk.files["run.log"].find('\x1B'), std::string::npos) << "never in the log";
  }
  // A wrong colour value is a usage error whose message quotes the value given.
  EXPECT_EQ(CommandLineMain(fake_, {"--color=sometimes", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.display.errors_shown.rfind(
                "option '--color' takes auto, always or never, not 'sometimes'", 0),
            0u);
}

// Progress is watched only on a run without -q, and the busy indicator is off once the batch has
// ended.
TEST_F(CommandLineMainTest, NoProgressWhenQuiet) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  Run({"-q", "d!*!run.log"});
  EXPECT_FALSE(fake_.display.progress_watched);
  Run({"d!*!run.log"});
  EXPECT_TRUE(fake_.display.progress_watched);
  EXPECT_FALSE(fake_.display.busy) << "the busy indicator ends with the batch";
}

// A pattern matching no source is trouble even under -q; the error shows the directory and pattern
// joined with a backslash and ".s" added, and the log still gets a zero total line ending in CRLF.
TEST_F(CommandLineMainTest, AnEmptyBatchIsLoggedAndFails) {
  EXPECT_EQ(Run({"-q", "d!nope!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.display.errors_shown, "no test source matches 'd\\nope.s'");
  EXPECT_NE(fake_.disk.files["run.log"].find("Total: \t\t\t\t0\r\n"), std::string::npos);
}

// When the directory cannot be listed, one error names it, no log or JUnit file is written and no
// summary is shown.
TEST_F(CommandLineMainTest, AMissingDirectoryIsNamedOnceAndNothingIsWritten) {
  fake_.disk.listing_fails = true;
  EXPECT_EQ(Run({"--junit", "r.xml", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.display.errors_shown, "cannot list 'd'");
  EXPECT_TRUE(fake_.disk.files.empty()) << "neither log nor JUnit file";
  EXPECT_EQ(fake_.display.summary_shown, "");
}

// Parts are split at '!': exactly three are needed, and empty ones are named in the order
// directory, pattern, log; each refusal happens before anything is listed or written.
TEST_F(CommandLineMainTest, TheArgumentStringNeedsThreeFullParts) {
  const std::string kExpected = "; expected DIRECTORY!PATTERN!LOG";
  const struct {
    std::string arguments;
    std::string problem;
  } cases[] = {
      {"nosuch", "the argument string 'nosuch' has 1 part" + kExpected},
      {"one/add.s", "the argument string 'one/add.s' has 1 part" + kExpected},
      {"tests!*", "the argument string 'tests!*' has 2 parts" + kExpected},
      {"a!b!c!d", "the argument string 'a!b!c!d' has 4 parts" + kExpected},
      {"!*!x.log", "the argument string '!*!x.log' has an empty directory part" + kExpected},
      {"t!!x.log", "the argument string 't!!x.log' has an empty pattern part" + kExpected},
      {"t!*!", "the argument string 't!*!' has an empty log part" + kExpected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // A fresh fake per case, so the disk checks see only this argument string's effects.
    FakeSystem fake;
    EXPECT_EQ(CommandLineMain(fake, {c.arguments}), kExitTrouble);
    EXPECT_EQ(fake.display.errors_shown, c.problem + "\nTry 'tester --help' for more information.");
    EXPECT_TRUE(fake.disk.events.empty()) << "nothing listed";
    EXPECT_TRUE(fake.disk.files.empty()) << "nothing written";
  }
}

// A warning about an expectation line is shown even with -q, whichever side of the argument string
// it stands; --strict turns it into a some-not-passed exit and adds a summary line saying why.
TEST_F(CommandLineMainTest, WarningsAreShownEvenQuietAndFailTheRunWhenStrict) {
  fake_.disk.AddTest("a", "VALO\x0C", "INT8,12abc");
  const std::string warning =
      "d\\a.tst:1: warning: INT8 value '12abc' has text after the number: it is read as 12\n";
  EXPECT_EQ(Run({"d!*!run.log"}), kExitAllPassed);
  EXPECT_EQ(fake_.display.summary_shown, warning + "1 test: passed\n");
  fake_.display.summary_shown.clear();
  EXPECT_EQ(Run({"d!*!run.log", "-q"}), kExitAllPassed);
  EXPECT_EQ(fake_.display.summary_shown, warning);
  fake_.display.summary_shown.clear();
  EXPECT_EQ(Run({"-q", "--strict", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.display.summary_shown, warning + "1 warning: a failure under --strict\n");
  fake_.display.summary_shown.clear();
  EXPECT_EQ(Run({"--strict", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.display.summary_shown,
            warning + "1 test: passed\n1 warning: a failure under --strict\n")
      << "the summary says why a passing run failed";
  // Listing only b.s runs just the test whose value reads cleanly, so --strict has no warning to
  // fail on.
  fake_.disk.AddTest("b", "VALO\x0C", "INT8,12");
  fake_.disk.listed = {"b.s"};
  EXPECT_EQ(Run({"--strict", "d!*!run.log"}), kExitAllPassed) << "no warning, no failure";
}

// The times, timestamp and host name in the XML are those the FakeSystem supplies, so they can be
// matched exactly.
TEST_F(CommandLineMainTest, JUnitFileIsWrittenWhole) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,1");
  EXPECT_EQ(Run({"--junit", "r.xml", "d!*!run.log"}), kExitAllPassed);
  const std::string& xml = fake_.disk.files["r.xml"];
  EXPECT_NE(xml.find("<testsuite name=\"d\" tests=\"1\" failures=\"0\" errors=\"0\" "
                     "skipped=\"0\" time=\"0.750000\" timestamp=\"2026-01-02T03:04:05\" "
                     "hostname=\"bench7\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<testcase classname=\"d\" name=\"a\" time=\"0.250000\"/>"),
            std::string::npos);
}

// A JUnit file that cannot be written makes the run trouble, yet the log, the .dif report and the
// summary are still produced.
TEST_F(CommandLineMainTest, AnUnwritableJUnitFileFailsTheRunButKeepsTheRest) {
  fake_.disk.AddTest("a", "VALO\x01", "INT8,2");
  fake_.disk.broken.insert("r.xml");
  EXPECT_EQ(Run({"--junit=r.xml", "d!*!run.log"}), kExitTrouble);
  EXPECT_EQ(fake_.display.errors_shown, "cannot write 'r.xml'");
  EXPECT_EQ(fake_.disk.files.count("run.log"), 1u);
  EXPECT_EQ(fake_.disk.files.count("d\\a.dif"), 1u);
  EXPECT_NE(fake_.display.summary_shown.find("1 test: "), std::string::npos);
}

}  // namespace
}  // namespace tester
