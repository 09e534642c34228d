/*
 * Tests that argument strings split into their three parts with no error shown, and that a string
 * too long to split is reported and gives nothing.
 */
#include "argument_string.h"

#include <gtest/gtest.h>

#include <string>

#include "test_system.h"

namespace tester {
namespace {

// The cases cover a fourth part being dropped, empty parts between marks, and blanks and
// backslashes kept inside a part.
TEST(ArgumentStringTest, SplitsIntoDirectoryPatternAndLog) {
  const struct {
    std::string arguments;
    std::string directory;
    std::string pattern;
    std::string log_path;
  } cases[] = {
      {"tests!prog!run.log", "tests", "prog", "run.log"},
      {"tests!*!logs\\run.log!extra", "tests", "*", "logs\\run.log"},
      // Parts past the end are the last one: the callers count the parts.
      {"tests!prog", "tests", "prog", "prog"},
      {"tests", "tests", "tests", "tests"},
      {"!!", "", "", ""},
      {"C:\\my tests!*!C:\\my tests\\run.log", "C:\\my tests", "*", "C:\\my tests\\run.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakeSystem fake;
    const std::optional<BatchArguments> parts = SplitArgumentString(fake, c.arguments);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->directory, c.directory);
    EXPECT_EQ(parts->pattern, c.pattern);
    EXPECT_EQ(parts->log_path, c.log_path);
    EXPECT_EQ(fake.display.errors_shown, "");
  }
}

TEST(ArgumentStringTest, AStringTooLongToSplitIsToldAndGivesNothing) {
  FakeSystem fake;
  // A 40000-character directory makes the split fail while 30000 still splits, so the limit lies
  // between the two.
  EXPECT_FALSE(SplitArgumentString(fake, std::string(40000, 'd') + "!*!run.log").has_value());
  EXPECT_EQ(fake.display.errors_shown, "the argument string is too long to split (Overflow)");
  FakeSystem short_enough;
  EXPECT_TRUE(SplitArgumentString(short_enough, std::string(30000, 'd') + "!*!run.log"));
}

}  // namespace
}  // namespace tester
