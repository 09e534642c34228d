/*
 * Checks column fitting against a table of text lengths and widths, both as a column of its own
 * and appended after a column already on the line. Widths below one must raise and leave the line
 * untouched.
 */
#include "report_columns.h"

#include <gtest/gtest.h>

#include <string>

#include "error.h"
#include "report_columns_reference.h"

namespace tester {
namespace {

TEST(ReportColumnsTest, PadColumnFillsToTheTabStopOrCuts) {
  const struct {
    size_t length;
    int n;
    std::string expected;
  } cases[] = {
      {0, 2, "\t\t"},
      {1, 1, "a\t"},
      {7, 1, "aaaaaaa\t"},
      {8, 1, "aaaaa..."},
      {10, 3, "aaaaaaaaaa\t\t"},
      {23, 3, std::string(23, 'a') + "\t"},
      {24, 3, std::string(21, 'a') + "..."},
      {30, 3, std::string(21, 'a') + "..."},
      {1, 6, "a" + std::string(6, '\t')},  // more tabs than the ready-made run
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(PadColumn(std::string(c.length, 'a'), c.n), c.expected);
    // A report line is built column after column.
    std::string line = "1\t";
    AppendColumn(line, std::string(c.length, 'a'), c.n);
    EXPECT_EQ(line, "1\t" + c.expected);
  }
}

TEST(ReportColumnsTest, PadColumnRejectsWidthsBelowOne) {
  EXPECT_THROW(PadColumn("a", 0), Error);
  std::string line = "kept";
  EXPECT_THROW(AppendColumn(line, "a", -1), Error);
  // The width is checked before anything is appended, so the line keeps its text.
  EXPECT_EQ(line, "kept");
}

}  // namespace
}  // namespace tester
