/*
 * Tests both Windows command-line helpers against tables of inputs and expected strings, naming
 * the failing input in each message.
 */
#include "arguments.h"

#include <gtest/gtest.h>

namespace tester {
namespace {

// The cases cover a quoted name glued to the arguments, tabs among the blanks, quotes kept in the
// arguments, an unterminated quoted name and an empty line.
TEST(ArgumentsTest, TakesTheProgramNameOffAWindowsCommandLine) {
  const struct {
    const char* line;
    const char* arguments;
  } cases[] = {
      {"tester.exe tests!*!run.log", "tests!*!run.log"},
      {"\"C:\\Program Files\\tester.exe\" tests!*!run.log", "tests!*!run.log"},
      {"\"C:\\x\\tester.exe\"tests!*!l", "tests!*!l"},
      {"tester \t \"my tests\"!*!run.log", "\"my tests\"!*!run.log"},
      {"tester a b", "a b"},
      {"tester", ""},
      {"tester   ", ""},
      {"\"unterminated name", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArgumentsAfterProgramName(c.line), c.arguments) << c.line;
  }
}

// The cases cover the empty word, a trailing backslash and a backslash before a quote; newlines
// and non-ASCII text are only wrapped in quotes.
TEST(ArgumentsTest, QuotesAWordSoThatWindowsSplitsItBack) {
  const struct {
    const char* word;
    const char* quoted;
  } cases[] = {
      {"", "\"\""},
      {"C:\\my tests\\run.log", "\"C:\\my tests\\run.log\""},
      {"C:\\", "\"C:\\\\\""},  // a closing backslash would escape the quote
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"two\nlines", "\"two\nlines\""},
      {"C:\\clase-<U+03B1>", "\"C:\\clase-<U+03B1>\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuotedArgument(c.word), c.quoted) << c.word;
  }
}

}  // namespace
}  // namespace tester
