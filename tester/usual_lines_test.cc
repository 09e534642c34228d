/*
 * Tests TakeUsualLines, the fast walk over usual expectation lines. A table of cases says how many
 * lines a walk takes from a text's start, and a list of other spellings must all be left untaken.
 * One test checks the eight bytes a field needs held from its start. Two more compare QuickCheck's
 * shown verdict with LineByLineCheck's over shifted lines, dumps split into various blocks, and
 * generated suites. LinesTaken runs each walk and also checks that it stopped at a line's start
 * and never passed the fields' end.
 */
#include "usual_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "check.h"
#include "check_agreement_test.h"
#include "padded_text.h"

namespace tester {
namespace {

// Eight bytes after the fields: a walk takes a field only with as many held
// from its start.
const std::string kSpare(8, '\x5A');

// How many lines a walk takes from a text's start, and whether it stopped
// right after them in the text and in the fields.
int LinesTaken(const std::string& text, const std::string& fields) {
  // The walk loads eight and sixteen bytes from a line and its value, past the string's end near
  // the last line, so it runs on a PaddedText view.
  const PaddedText padded(text);
  const char* const start = padded.view().text().data();
  UsualWalk walk{start, fields.data(), fields.data() + fields.size()};
  TakeUsualLines(walk);
  size_t line_ends = 0;
  // Every taken line ends in an LF, so the LFs before walk.line equal walk.lines only when the
  // walk stopped right after one. For "INT8,7\r\nINT8,8" with one line taken, one LF is counted.
  for (const char* at = start; at != walk.line; ++at) line_ends += *at == '\n';
  EXPECT_EQ(line_ends, static_cast<size_t>(walk.lines)) << "stopped within a line";
  EXPECT_LE(walk.field, walk.fields_end);
  return walk.lines;
}

std::string Repeated(char c, size_t count) { return std::string(count, c); }

TEST(UsualLinesTest, TakesUsualPassingLinesAndNoOther) {
  const struct {
    const char* name;
    std::string text;
    std::string fields;
    // Only the lines before the first one the walk leaves count. In "a line that fails", the
    // second line's 9 against field 0x08 stops the walk at 1, although the third line would pass.
    int taken;
  } cases[] = {
      {"every type", "INT8,7\r\nINT16,258\r\nINT32,16909060\r\nASCII[3],abc\r\n",
       std::string("\x07\x01\x02\x01\x02\x03\x04", 7) + "abc", 4},
      {"hexadecimal, either x", "INT8,0XFF\r\nINT16,0x0102\r\nINT32,0XA0B0C0D\r\n",
       std::string("\xFF\x01\x02\x0A\x0B\x0C\x0D", 7), 3},
      {"the largest values", "INT16,65535\r\nINT32,4294967295\r\nINT32,0XFFFFFFFF\r\n",
       Repeated('\xFF', 10), 3},
      {"ends of LF alone", "INT8,7\nASCII[2],ab\n",
       "\x07"
       "ab",
       2},
      {"the last line without its end", "INT8,7\r\nINT8,8", "\x07\x08", 1},
      {"a lone CR", "INT8,7\rINT8,8\r\n", "\x07\x08", 0},
      {"ends changing", "INT8,7\nINT8,8\r\n", "\x07\x08", 1},
      {"ends changing back", "INT8,7\r\nINT8,8\nINT8,9\r\n", "\x07\x08\x09", 1},
      {"a line that fails", "INT8,7\r\nINT8,9\r\nINT8,7\r\n", "\x07\x08\x07", 1},
      {"a value beyond its field", "INT8,256\r\n", std::string(1, '\0'), 0},
      {"a value beyond 32 bits", "INT32,4294967296\r\n", Repeated('\0', 4), 0},
      {"14 digits before a CR LF", "INT8," + Repeated('0', 13) + "7\r\n", "\x07", 1},
      {"15 digits before a CR LF", "INT8," + Repeated('0', 14) + "7\r\n", "\x07", 0},
      {"15 digits before a LF", "INT8," + Repeated('0', 14) + "7\n", "\x07", 1},
      {"16 digits before a LF", "INT8," + Repeated('0', 15) + "7\n", "\x07", 0},
      {"0X and 12 digits before a CR LF", "INT8,0X" + Repeated('0', 11) + "7\r\n", "\x07", 1},
      {"0X and 13 digits before a CR LF", "INT8,0X" + Repeated('0', 12) + "7\r\n", "\x07", 0},
      {"0X and 13 digits before a LF", "INT8,0X" + Repeated('0', 12) + "7\n", "\x07", 1},
      {"0X and 16 digits", "INT32,0X00000000FFFFFFFF\r\n", Repeated('\xFF', 4), 0},
      {"ASCII[1] to ASCII[8]",
       "ASCII[1],a\r\nASCII[2],ab\r\nASCII[3],abc\r\nASCII[4],abcd\r\nASCII[5],abcde\r\n"
       "ASCII[6],abcdef\r\nASCII[7],abcdefg\r\nASCII[8],abcdefgh\r\n",
       "aababcabcdabcdeabcdefabcdefgabcdefgh", 8},
      {"NUL, CR and LF bytes in a text", std::string("ASCII[3],\0\r\0\r\nASCII[2],\n\r\n", 23),
       std::string("\0\r\0", 3), 1},
      {"ASCII[9]", "ASCII[9],abcdefghi\r\n", "abcdefghi", 0},
      {"ASCII[0]", "ASCII[0],\r\n", "", 0},
      {"a width written 06", "ASCII[06],abcdef\r\n", "abcdef", 0},
      {"a text shorter than its field", "ASCII[3],ab\r\n", "abc", 0},
      {"a text longer than its field", "ASCII[3],abcd\r\n", "abcd", 0},
      {"a comma in a text", "ASCII[3],a,b\r\n", "a,b", 0},
      {"NOCHECK", "INT8,NOCHECK\r\n", "\x07", 0},
      {"an empty value before a LF", "INT8,7\nINT8,\nINT8,7\n", "\x07\x07\x07", 1},
      {"an empty value before a CR LF", "INT8,7\r\nINT8,\r\nINT8,7\r\n", "\x07\x07\x07", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // kSpare gives even the last field eight bytes held from its start; without it, a last field
    // would never be taken.
    EXPECT_EQ(LinesTaken(c.text, c.fields + kSpare), c.taken);
  }
  // Spellings of types and values the walk leaves to the reader.
  const std::string kLeft[] = {"int8,7",        "Int8,7",       " INT8,7",
                               "INT8 ,7",       "INT8, 7",      "INT8,7 ",
                               "INT8,+7",       "INT8,-7",      "INT8,7.0",
                               "INT8,7e0",      "INT8,",        "INT8,0X",
                               "INT8,0x7f",     "INT8,0X7G",    "INT8,7,8",
                               "INT8",          "INT64,7",      "ascii[1],\x07",
                               "ASCII[1]x\x07", "ASCII[1,\x07", std::string("\0INT8,7", 7)};
  for (const std::string& line : kLeft) {
    SCOPED_TRACE(line);
    // The usual line after each odd one would pass against the second 0x07. A count of 0 shows the
    // walk stops at the odd line rather than skipping past it.
    EXPECT_EQ(LinesTaken(line + "\r\nINT8,7\r\n", "\x07\x07" + kSpare), 0);
  }
}

TEST(UsualLinesTest, TakesNoFieldWithoutEightBytesHeldFromItsStart) {
  for (size_t held = 0; held <= 9; ++held) {
    SCOPED_TRACE(held);
    // last_field is fields_end - 8. With 8 held, only the field at offset 0 qualifies; with 9,
    // offsets 0 and 1 both do; below 8, the walk returns at once.
    EXPECT_EQ(LinesTaken("INT8,7\r\nINT8,7\r\n", std::string(held, '\x07')), held < 8   ? 0
                                                                             : held < 9 ? 1
                                                                                        : 2);
  }
}

// Lines on every place of a 64-byte block, the unusual ones among them read
// by the reader after a walk; dump fields across every edge of small
// blocks: the check says what the line-by-line judgement says.
TEST(UsualLinesTest, CheckSaysWhatEachLineSaysWhereverTheLinesFall) {
  const std::string lines =
      "INT8,7\r\nINT16,0X0102\r\nint8,3\r\nASCII[2],ab\r\nINT32,4294967295\r\nINT8,1.5\r\n"
      "INT8,9\r\nASCII[3],a,b\r\nINT16,+4\r\nINT8,NOCHECK\r\nINT8,300\r\nINT32,16\n"
      "INT8,7\r\nASCII[2],a";
  // Each line's field follows in line order. The second dump keeps only 20 of these bytes, so the
  // later lines' fields run past its end.
  const std::string fields = std::string("\x07\x01\x02\x03", 4) + "ab" + Repeated('\xFF', 4) +
                             "\x01\x08" + "a,b" + std::string("\0\x04\x05\x2C", 4) +
                             std::string("\0\0\0\x10\x07", 5) + "ab";
  // Shifting the lines by every count below two mark blocks puts each line at every offset within
  // a block.
  for (size_t before = 0; before < 2 * kMarkBlock; ++before) {
    const std::string expectation = Repeated('.', before) + "VALOR:" + lines;
    for (const std::string& dump : {"VALO" + fields, "VALO" + fields.substr(0, 20)}) {
      // Blocks of 1, 2, 5 and 13 bytes put a block edge inside or beside every field.
      for (const size_t block : {size_t{1}, size_t{2}, size_t{5}, size_t{13}, kDumpBlockSize}) {
        SCOPED_TRACE(std::to_string(before) + " bytes before, dump of " +
                     std::to_string(dump.size()) + ", block " + std::to_string(block));
        const CheckSays line_by_line = LineByLineCheck(dump, expectation);
        const CheckSays quick = QuickCheck(dump, expectation, block);
        // ASSERT stops the loops at the first mismatch instead of repeating it for every later
        // shift and block.
        ASSERT_EQ(Shown(quick), Shown(line_by_line));
      }
    }
  }
}

// Odd lines often, and rarely: where most tests pass, a line the walk
// takes wrongly turns the test's verdict instead of hiding behind another
// failing line.
TEST(UsualLinesTest, CheckSaysWhatEachLineSaysOnGeneratedLines) {
  for (const uint32_t odd_one_in : {6u, 200u}) {
    int passed = 0;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
      uint32_t state = seed;
      const DumpAndExpectation test = UsualAndOddLines(
          [&state](uint32_t below) {
            // The constants 1664525 and 1013904223 step a linear congruential generator modulo
            // 2^32. Its low bits repeat with short periods, so they are shifted away before the
            // modulo. Each seed gives the same test on every run.
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % below;
          },
          odd_one_in);
      const CheckSays line_by_line = LineByLineCheck(test.dump, test.expectation);
      passed += line_by_line.passed ? 1 : 0;
      for (const size_t block : {size_t{1}, size_t{3}, size_t{64}, kDumpBlockSize}) {
        SCOPED_TRACE("one odd line in " + std::to_string(odd_one_in) + ", seed " +
                     std::to_string(seed) + ", block " + std::to_string(block));
        ASSERT_EQ(Shown(QuickCheck(test.dump, test.expectation, block)), Shown(line_by_line));
      }
    }
    // Only with odd lines rare must most tests pass, so that a line wrongly taken can change a
    // verdict on its own.
    if (odd_one_in > 100) {
      EXPECT_GT(passed, 3000 / 2) << "most tests should pass";
    }
  }
}

}  // namespace
}  // namespace tester
