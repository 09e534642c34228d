/*
 * Checks that ExpectationReader and ExpectedNumber read a value inside a whole expectation exactly
 * as it reads alone, errors included. It also checks that Skip leaves the reader's line numbers as
 * if it had read the skipped lines. Each expectation is wrapped in PaddedText before reading. A
 * read gives either its formatted number or its error description, so a value and an error compare
 * the same way.
 */
#include "expectation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "error.h"

namespace tester {
namespace {

// Within an expectation a value has bytes after it, so it is read many
// digits at once; it must read exactly as on its own, errors included.
TEST(ExpectedNumberTest, ValuesFollowedByMoreLinesReadAsOnTheirOwn) {
  // The values cover 8, 9, 11 and 12 decimal digits, 8 to 10 hex digits, lone signs, malformed
  // hex, a byte above 0x7F after seven hex digits, and decimals with an exponent or a fraction.
  const std::string kValues[] = {"0",
                                 "7",
                                 "12345678",
                                 "123456789",
                                 "99999999999",
                                 "12345678901",
                                 "123456789012",
                                 "-12345678901",
                                 "+5",
                                 "-0",
                                 "007",
                                 "1x",
                                 "1 2",
                                 "",
                                 "-",
                                 "+",
                                 "0X0",
                                 "0XF",
                                 "0XABCDEF12",
                                 "0X12345678",
                                 "0X123456789",
                                 "0XFFFFFFFF",
                                 "0X00000000FF",
                                 "0X",
                                 "0XG",
                                 "0Xa",
                                 "0x1F",
                                 "0X1G",
                                 "0X-1",
                                 "0X 1",
                                 "0X12345G78",
                                 "0X1234567\x80",
                                 "NOCHECK",
                                 "1e3",
                                 "1.5"};
  // Turns either outcome into one string, so the two readings match only when both give the same
  // number or both raise the same description.
  const auto read = [](const std::string& text, auto reading) {
    try {
      return FormatFixed(reading(text));
    } catch (const Error& error) {
      return error.description;
    }
  };
  for (const std::string& value : kValues) {
    // Nothing after: the value is read into the padded text's room.
    for (const std::string after : {"\r\nINT8,1\r\nINT8,2\r\nINT8,3", ",9999999999999999", ""}) {
      SCOPED_TRACE(value + after);
      // INT32 and a comma come first so the reader splits the value off as the line's number. The
      // trailing texts place more lines, a comma with sixteen nines that must not join the value,
      // or nothing right after the value.
      const std::string expectation = "INT32," + value + after;
      // The text argument is ignored: this reading takes the value out of the whole expectation,
      // while ValorByDouble gets the value alone.
      const auto in_line = [&](const std::string&) {
        const PaddedText padded(expectation);
        ExpectationReader lines(padded.view());
        ExpectedLine line;
        lines.Next(line);
        return ExpectedNumber(line, nullptr);
      };
      EXPECT_EQ(read(value, in_line),
                read(value, [](const std::string& text) { return ValorByDouble(text); }));
    }
  }
}

TEST(ExpectationReaderTest, AsciiWidthsFollowedByMoreLinesReadAsOnTheirOwn) {
  const struct {
    std::string type;
    int32_t width;
  } cases[] = {{"ASCII[6]", 6},
               {"ascii[123456789]", 123456789},
               {"AsCiI[0]", 0},
               {"ASCII[00000007]", 7},
               {"ASCII[1234567890]", 1234567890},
               {"ASCII[ 3]", 3},
               {"ASCII[3x]", 3},
               {"ASCII[2.5]", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Three more lines follow the ASCII line, so its width is read with bytes after it as in a
    // real expectation.
    const PaddedText expectation(c.type + ",x\r\nINT8,1\r\nINT8,2\r\nINT16,3");
    ExpectationReader lines(expectation.view());
    ExpectedLine line;
    try {
      // An Error here becomes a test failure carrying its description instead of an uncaught
      // exception.
      ASSERT_TRUE(lines.Next(line));
    } catch (const Error& error) {
      FAIL() << error.description;
    }
    // The width is the leading decimal digits after the bracket: "[2.5]" gives 2, "[3x]" gives 3
    // and "[ 3]" gives 3, whatever the letter case of ASCII.
    EXPECT_EQ(line.field.width, c.width);
    EXPECT_FALSE(line.field.is_number);
  }
}

// A walk of its own takes some lines after the first; the reader goes on
// from the line after them as if it had read them, numbers and all.
TEST(ExpectationReaderTest, SkippedLinesCountAsRead) {
  const std::string text = "head\nVALOR:INT8,1\r\nINT16,2\nASCII[2],ab\r\nINT32,4\r\nINT8,5";
  const std::vector<std::string> types = {"INT8", "INT16", "ASCII[2]", "INT32", "INT8"};
  // The text is run both with and without a final line feed, so the end is reached both after a
  // line end and at the padding.
  for (const size_t trailing_line_end : {0, 1}) {
    const PaddedText expectation(text + (trailing_line_end ? "\n" : ""));
    for (size_t skipped = 0; skipped < types.size(); ++skipped) {
      SCOPED_TRACE(std::to_string(skipped) + " skipped, line end " +
                   std::to_string(trailing_line_end));
      ExpectationReader lines(expectation.view());
      ExpectedLine line;
      ASSERT_TRUE(lines.Next(line));
      // The test advances from NextLineStart past the skipped lines by itself, as a walk of its
      // own would.
      const char* next = lines.NextLineStart();
      ASSERT_NE(next, nullptr);
      for (size_t i = 0; i < skipped; ++i) {
        const char* const line_feed = std::strchr(next, '\n');  // the padding ends the text
        next = line_feed ? line_feed + 1 : next + std::strlen(next);
      }
      // Skip gets the resumed position and how many lines were taken. The numbers checked below
      // must then go on as if those lines had been read one by one.
      lines.Skip(next, static_cast<int>(skipped));
      for (size_t i = 1 + skipped; i < types.size(); ++i) {
        ASSERT_TRUE(lines.Next(line));
        EXPECT_EQ(line.number, static_cast<int>(i + 1));
        EXPECT_EQ(line.file_line, static_cast<int>(i + 2));
        EXPECT_EQ(line.type, types[i]);
      }
      // Once the last line is read, both Next and NextLineStart report the end, with or without
      // the final line feed.
      EXPECT_FALSE(lines.Next(line));
      EXPECT_EQ(lines.NextLineStart(), nullptr);
    }
  }
}

}  // namespace
}  // namespace tester
