/*
 * Checks the warnings that CheckPasses collects. The checks cover the wording of each kind of
 * doubtful value and the extra warning for a field that runs past the dump's end. They also check
 * that lines are numbered through the whole file and that warnings never change whether a check
 * passes. A randomized run then compares the check's fast path with IsSound and AddWarnings
 * applied to every line's outcome. The two must give identical results, errors included.
 */
#include "line_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_source.h"
#include "check.h"
#include "error.h"
#include "random_decimal_test.h"

namespace tester {
namespace {

// The warnings of an expectation checked against a dump, "LINE: TEXT" each.
std::vector<std::string> WarningsOf(const std::string& dump, const std::string& expectation) {
  // Collects warnings through the optional out-parameter; the pass or fail result is dropped here.
  std::vector<LineWarning> warnings;
  CheckPasses(dump, expectation, &warnings);
  std::vector<std::string> lines;
  lines.reserve(warnings.size());
  for (const LineWarning& warning : warnings) {
    lines.push_back(std::to_string(warning.file_line) + ": " + warning.text);
  }
  return lines;
}

// One line per row with its exact warning. 1e2 reads as 100 and 0X00FF as 255, so neither warns.
// 92233720368547 times 10000 needs more digits than a double holds exactly, so it reads back as
// …546.9952. Because the value was written whole, the wording blames the digits, not a fraction. A
// value over 40 characters is cut, with "..." added.
TEST(LineWarningsTest, EachSuspiciousLineGetsOneWarning) {
  const std::string kNever = ": the line can never pass";
  const struct {
    std::string line;
    std::string warning;  // "" for none
  } cases[] = {
      {"INT8,255", ""},
      {"INT8,0", ""},
      {"INT16,65535", ""},
      {"INT32,4294967295", ""},
      {"INT32,0XFFFFFFFF", ""},
      {"int8 ,0X00FF", ""},
      {"INT8,NOCHECK", ""},
      {"INT8,1e2", ""},
      {"INT8, 12 ", ""},  // blanks are ignored anywhere
      {"ASCII[2],ab", ""},
      {"ASCII[0],", ""},
      {"INT8,256", "INT8 value '256' is above 255, the largest INT8" + kNever},
      {"INT16,65536", "INT16 value '65536' is above 65535, the largest INT16" + kNever},
      {"INT32,4294967296", "INT32 value '4294967296' is above 4294967295, the largest INT32" + kNever},
      {"INT8,0X100", "INT8 value '0X100' is above 255, the largest INT8" + kNever},
      {"INT8,-1", "INT8 value '-1' is negative, but fields are unsigned" + kNever},
      {"INT8,1.5", "INT8 value '1.5' has a fraction" + kNever},
      {"INT8,92233720368547",
       "INT8 value '92233720368547' has too many digits to be read exactly: it is read as "
       "92233720368546.9952, so the line can never pass"},
      {"INT8, +92233720368547 ",
       "INT8 value ' +92233720368547 ' has too many digits to be read exactly: it is read as "
       "92233720368546.9952, so the line can never pass"},
      {"INT8,abc", "INT8 value 'abc' holds no number: it is read as 0"},
      {"INT8,?", "INT8 value '?' holds no number: it is read as 0"},
      {"INT8,", "INT8 value '' holds no number: it is read as 0"},
      {"INT8", "INT8 value 'INT8' holds no number: it is read as 0"},
      {"INT8,0X", "INT8 value '0X' holds no number: it is read as 0"},
      {"INT8,nocheck", "INT8 value 'nocheck' holds no number: it is read as 0"},
      {"INT8,12abc", "INT8 value '12abc' has text after the number: it is read as 12"},
      {"INT8,1e", "INT8 value '1e' has text after the number: it is read as 1"},
      {"INT8,300abc", "INT8 value '300abc' has text after the number: it is read as 300"},
      {"ASCII[3],ab", "ASCII[3] value 'ab' is 2 bytes long, not 3" + kNever},
      {"ASCII[1],", "ASCII[1] value '' is 0 bytes long, not 1" + kNever},
      {"ASCII[2],abc", "ASCII[2] value 'abc' is 3 bytes long, not 2" + kNever},
      {"ASCII[7],NOCHECK", ""},
      {"INT8," + std::string(100, 'x'),
       "INT8 value '" + std::string(40, 'x') + "...' holds no number: it is read as 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Enough bytes after the marker for any of the fields.
    const std::vector<std::string> warnings =
        WarningsOf("VALO" + std::string(8, 'x'), "VALOR:" + c.line);
    if (c.warning.empty()) {
      // The streamed message is built only when the expectation fails, so warnings[0] is read only
      // when one exists.
      EXPECT_TRUE(warnings.empty()) << warnings[0];
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{"1: " + c.warning});
    }
  }
}

// With one byte after the marker, INT8 takes it and every later field gets 0 bytes. Even an
// NOCHECK line warns that it runs past the end.
TEST(LineWarningsTest, FieldsPastTheEndOfTheDump) {
  EXPECT_EQ(WarningsOf("VALO\x01", "INT8,1\nINT32,0\nASCII[2],ab\nINT8,NOCHECK\n"),
            (std::vector<std::string>{
                "2: the INT32 field runs past the end of the dump: it has 0 of its 4 bytes",
                "3: the ASCII[2] field runs past the end of the dump: it has 0 of its 2 bytes",
                "4: the INT8 field runs past the end of the dump: it has 0 of its 1 byte"}));
  // Two bytes fill an INT16 whole (0x01, 0x02 read as 258), so no warning; an INT32 has only 2 of
  // its 4 bytes.
  EXPECT_EQ(WarningsOf("VALO\x01\x02", "INT32,258"),
            (std::vector<std::string>{
                "1: the INT32 field runs past the end of the dump: it has 2 of its 4 bytes"}));
  EXPECT_TRUE(WarningsOf("VALO\x01\x02", "INT16,258").empty());
}

// "can never pass" only for a line that does not pass; a field past the
// dump's end always warns, beside any doubt about the value.
TEST(LineWarningsTest, WarningsAgreeWithTheCheck) {
  // An ASCII value shorter than its field can still pass when the dump ends early and its bytes
  // match. So "can never pass" is only said of a line that failed, as the first two rows show.
  const struct {
    std::string dump, line;
    bool passes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"VALOab", "ASCII[4],ab", true,
       {"1: the ASCII[4] field runs past the end of the dump: it has 2 of its 4 bytes"}},
      {"VALOab", "ASCII[4],abc", false,
       {"1: ASCII[4] value 'abc' is 3 bytes long, not 4: the line can never pass",
        "1: the ASCII[4] field runs past the end of the dump: it has 2 of its 4 bytes"}},
      {"VALOab", "ASCII[2],abc", false,
       {"1: ASCII[2] value 'abc' is 3 bytes long, not 2: the line can never pass"}},
      {"VALO\x01", "INT8,300", false,
       {"1: INT8 value '300' is above 255, the largest INT8: the line can never pass"}},
      {"VALO", "INT8,-1", false,
       {"1: INT8 value '-1' is negative, but fields are unsigned: the line can never pass",
        "1: the INT8 field runs past the end of the dump: it has 0 of its 1 byte"}},
      {"VALO", "INT8,5x", false,
       {"1: INT8 value '5x' has text after the number: it is read as 5",
        "1: the INT8 field runs past the end of the dump: it has 0 of its 1 byte"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CheckPasses(c.dump, c.line), c.passes);
    EXPECT_EQ(WarningsOf(c.dump, c.line), c.warnings);
  }
}

TEST(LineWarningsTest, LinesAreCountedInTheWholeFile) {
  EXPECT_EQ(WarningsOf(std::string("VALO\x00\x01\x02", 7),
                       "test of add\r\nresults VALOR:INT8,\r\nINT8,1\r\nINT8,-2"),
            (std::vector<std::string>{"2: INT8 value '' holds no number: it is read as 0",
                                      "4: INT8 value '-2' is negative, but fields are "
                                      "unsigned: the line can never pass"}));
}

// The vector is shared, so warnings pile up across calls. 12abc reads as 12 and passes against
// byte 0x0C despite its warning; 300 fails.
TEST(LineWarningsTest, WarningsChangeNoResult) {
  std::vector<LineWarning> warnings;
  EXPECT_TRUE(CheckPasses("VALO\x0C", "INT8,12abc", &warnings));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(CheckPasses("VALO\x0C", "INT8,300", &warnings));
  EXPECT_EQ(warnings.size(), 2u);
}

// An INT value as people write them and as they should not: the fields'
// limits and around them, hexadecimal, decimals with signs, fractions,
// exponents and too many digits, text, blanks around.
std::string RandomIntValue(uint64_t& seed) {
  // Values at and just past each field's limit, a sign on zero, NOCHECK, empty, text, a bare 0X,
  // an exponent, and values too long to read exactly.
  static const char* const kOdd[] = {
      "0", "255", "256", "65535", "65536", "4294967295", "4294967296", "-0", "+1", "NOCHECK",
      "", "12abc", "abc", "0X", "0x1F", "1e2", "99999999999", "999999999999", "92233720368547"};
  std::string value;
  switch (RandomBelow(seed, 4)) {
    case 0:
      value = kOdd[RandomBelow(seed, sizeof kOdd / sizeof kOdd[0])];
      break;
    case 1:
      // Plain numbers below 70000 fall on both sides of the INT8 and INT16 limits.
      value = std::to_string(RandomBelow(seed, 70000));
      break;
    case 2:
      value = "0X";
      // Up to 13 hex digits, so values from a bare "0X" up to ones far beyond INT32.
      for (int n = RandomBelow(seed, 14); n > 0; --n) {
        value += "0123456789ABCDEF"[RandomBelow(seed, 16)];
      }
      break;
    default:
      value = RandomDecimal(seed);
  }
  // Blanks before or after, one time in five each, since blanks must not change the outcome.
  if (RandomBelow(seed, 5) == 0) value.insert(0, RandomBelow(seed, 2) == 0 ? " " : "\t ");
  if (RandomBelow(seed, 5) == 0) value += " ";
  return value;
}

std::string RandomText(uint64_t& seed, int longest) {
  std::string text;
  // Letters a to c only, so a text value sometimes matches the dump's letters and passes.
  for (int n = RandomBelow(seed, longest + 1); n > 0; --n) {
    text += static_cast<char>('a' + RandomBelow(seed, 3));
  }
  return text;
}

// A line of any type, its value and field now and then of other widths.
std::string RandomLine(uint64_t& seed) {
  static const char* const kIntTypes[] = {"INT8", "INT16", "INT32", "int16 "};
  // Four kinds in five are INT lines, one of them lowercase with a trailing blank.
  const int kind = RandomBelow(seed, 5);
  if (kind < 4) return std::string(kIntTypes[kind]) + "," + RandomIntValue(seed);
  const int width = RandomBelow(seed, 6);
  // The text may be one byte longer than its width, so some values are of another length.
  return "ASCII[" + std::to_string(width) + "]," + RandomText(seed, width + 1);
}

// What a check gave: whether it passed and its warnings, or its error.
std::string Told(bool passed, const std::vector<LineWarning>& warnings) {
  // Pass or fail and every warning in one string, so one comparison checks them all.
  std::string told = passed ? "passed" : "failed";
  for (const LineWarning& warning : warnings) {
    told += "\n" + std::to_string(warning.file_line) + ": " + warning.text;
  }
  return told;
}

// The check's fast path decides alone that a usual line draws no warning;
// it must warn exactly where the outcome of every line, judged whole, does.
TEST(LineWarningsTest, TheFastPathWarnsExactlyWhereTheOutcomesDo) {
  // A fixed seed makes every run draw the same cases.
  uint64_t seed = 2024;
  int sound = 0;
  int unsound = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string dump = "VALO";
    // Up to 15 bytes after the marker, so fields often run past the end. About half are letters a
    // to c, which ASCII values can match; the rest are any byte.
    for (int n = RandomBelow(seed, 16); n > 0; --n) {
      dump += RandomBelow(seed, 2) == 0 ? static_cast<char>('a' + RandomBelow(seed, 3))
                                        : static_cast<char>(RandomBelow(seed, 256));
    }
    std::string expectation = RandomLine(seed);
    // Up to five more lines, with LF or CR LF endings.
    for (int n = RandomBelow(seed, 6); n > 0; --n) {
      expectation += (RandomBelow(seed, 2) == 0 ? "\r\n" : "\n") + RandomLine(seed);
    }
    std::string fast;
    try {
      std::vector<LineWarning> warnings;
      const bool passed = CheckPasses(dump, expectation, &warnings);
      fast = Told(passed, warnings);
    } catch (const Error& error) {
      fast = "error: " + error.description;
    }
    std::string whole;
    try {
      std::vector<LineWarning> warnings;
      MemorySource source(dump);
      // Runs each line's outcome through IsSound and AddWarnings itself, counting both sides of
      // the rule as it goes.
      const bool passed = CheckEachLine(source, expectation, 0, [&](const LineOutcome& outcome) {
        ++(IsSound(outcome) ? sound : unsound);
        AddWarnings(outcome, warnings);
      });
      whole = Told(passed, warnings);
    } catch (const Error& error) {
      whole = "error: " + error.description;
    }
    // Stops at the first mismatch and prints the dump and expectation that caused it.
    ASSERT_EQ(fast, whole) << "dump " << testing::PrintToString(dump) << "\nexpectation "
                           << testing::PrintToString(expectation);
  }
  // Both sides of the rule are drawn often.
  EXPECT_GT(sound, 10000);
  // The counts are of lines, not of runs: each run has one to six lines.
  EXPECT_GT(unsound, 10000);
}

}  // namespace
}  // namespace tester
