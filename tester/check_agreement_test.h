#ifndef TESTER_CHECK_AGREEMENT_TEST_H_
#define TESTER_CHECK_AGREEMENT_TEST_H_

// The check without a report, which takes usual lines in place, against the
// judgement of one line at a time, which takes none; and tests of usual
// and odd lines to ask both, for the unit tests and a fuzzer alike.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "error.h"
#include "line_warnings.h"

namespace tester {

// What a check says: whether the lines pass and their warnings, or the
// error it raised and the line of it.
struct CheckSays {
  bool passed = false;
  std::vector<std::string> warnings;  // "line: text"
  std::string error;
  int error_line = 0;

  bool operator==(const CheckSays& other) const {
    return passed == other.passed && warnings == other.warnings && error == other.error &&
           error_line == other.error_line;
  }
};

inline std::string Shown(const CheckSays& says) {
  std::string shown = says.error.empty()
                          ? (says.passed ? "passes" : "fails")
                          : "error at line " + std::to_string(says.error_line) + ": " + says.error;
  for (const std::string& warning : says.warnings) shown += "\n  " + warning;
  return shown;
}

inline std::vector<std::string> Listed(const std::vector<LineWarning>& warnings) {
  std::vector<std::string> listed;
  listed.reserve(warnings.size());
  for (const LineWarning& warning : warnings) {
    listed.push_back(std::to_string(warning.file_line) + ": " + warning.text);
  }
  return listed;
}

// What a check says of the dump: check(source, warnings) tells whether it
// passed, or raises.
template <typename Check>
CheckSays WhatItSays(std::string_view dump, Check check) {
  CheckSays says;
  std::vector<LineWarning> warnings;
  MemorySource source(dump);
  try {
    says.passed = check(source, warnings);
  } catch (const Error& error) {
    says.error = error.description;
    says.error_line = error.file_line;
    return says;
  }
  says.warnings = Listed(warnings);
  return says;
}

// The check as the batch runs it first, reading the dump `block` bytes at
// a time.
inline CheckSays QuickCheck(std::string_view dump, std::string_view expectation, size_t block) {
  return WhatItSays(dump, [&](ByteSource& source, std::vector<LineWarning>& warnings) {
    return CheckPasses(source, expectation, &warnings, block);
  });
}

// The same from the judgement of each line in turn.
inline CheckSays LineByLineCheck(std::string_view dump, std::string_view expectation) {
  return WhatItSays(dump, [&](ByteSource& source, std::vector<LineWarning>& warnings) {
    return CheckEachLine(source, expectation, 0,
                         [&](const LineOutcome& outcome) { AddWarnings(outcome, warnings); });
  });
}

struct DumpAndExpectation {
  std::string dump;
  std::string expectation;
};

// A test of lines most of which are usual and pass, the others changed in
// one of the ways a usual line may be unusual, fail or draw a warning;
// lines ended by CR LF, LF or neither; what stands before the lines, and
// so where they fall in 64-byte blocks, of any length; the dump perhaps
// cut short. next(n) gives a number below n: the same numbers give the same
// test, and zeros all usual choices. One line in odd_one_in is unusual; with
// more than one in 6, the expectation also keeps its VALOR:, its line ends
// and its whole dump, so that most tests pass and one line judged wrongly
// turns a verdict.
template <typename Next>
DumpAndExpectation UsualAndOddLines(Next next, uint32_t odd_one_in = 6) {
  static const char* const kTypes[] = {"INT8", "INT16", "INT32", "ASCII"};
  static const char* const kOddTypes[] = {"int8",     "Int16",     " INT32",    "INT32 ",
                                          "INT64",    "ascii[3]",  "ASCII[03]", "ASCII[0]",
                                          "ASCII[9]", "ASCII[12]", "ASCII[ 2]", "ASCII[2.5]",
                                          "INT8\t",   "",          "VALOR:INT8"};
  static const char* const kOddValues[] = {"",    "+",     "-1",  "+5",      "-0",  " 7",
                                           "7 ",  "1.0",   "1e1", "NOCHECK", "0X",  "0x1f",
                                           "0XG", "12abc", "1,2", "7\r",     "\r7", "0X1\r"};
  static const char kTextBytes[] = "abz09,\r\n \0\xFF";
  const bool mostly_usual = odd_one_in > 6;
  DumpAndExpectation test;
  test.dump = std::string(next(3), 'x') + "VALO";
  if (next(8) == 7) test.expectation = "\xEF\xBB\xBF";
  for (uint32_t n = next(80); n > 0; --n) test.expectation += static_cast<char>('a' + next(26));
  if (next(4) != 3 || mostly_usual) test.expectation += "VALOR:";
  const char* const ending = next(3) == 2 ? "\n" : "\r\n";
  for (uint32_t lines = 1 + next(40); lines > 0; --lines) {
    const uint32_t kind = next(4);
    const bool odd = next(odd_one_in) == odd_one_in - 1;
    std::string type = kTypes[kind];
    uint32_t width = kind == 3 ? 1 + next(8) : 1u << kind;
    if (kind == 3) type += "[" + std::to_string(width) + "]";
    if (odd && next(4) == 3) type = kOddTypes[next(sizeof kOddTypes / sizeof *kOddTypes)];
    std::string field, value;
    if (kind == 3) {
      for (uint32_t i = 0; i < width; ++i) {
        field += next(8) == 7 && !mostly_usual ? kTextBytes[next(sizeof kTextBytes - 1)]
                                               : static_cast<char>('a' + next(26));
      }
      value = field;
    } else {
      uint64_t number = 0;
      for (uint32_t i = 0; i < width; ++i) {
        field += static_cast<char>(next(256));
        number = number << 8 | static_cast<unsigned char>(field.back());
      }
      const bool hex = next(3) == 2;
      std::string digits;
      do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[number % (hex ? 16 : 10)]);
        number /= hex ? 16 : 10;
      } while (number != 0);
      digits.insert(0, next(4) == 3 ? next(12) : 0, '0');  // some past the walk's 16 bytes
      value = (hex ? (next(2) == 0 ? "0X" : "0x") : "") + digits;
    }
    if (odd) {
      const uint32_t way = next(4);
      if (way == 0) value = kOddValues[next(sizeof kOddValues / sizeof *kOddValues)];
      if (way == 1) value += kTextBytes[next(sizeof kTextBytes - 1)];  // NUL too
      if (way == 2 && !value.empty()) value.pop_back();
      if (way == 3) field[next(static_cast<uint32_t>(field.size()))] ^= 1;  // fails
    }
    test.dump += field;
    test.expectation += type + "," + value;
    if (lines > 1 || next(2) == 1) {
      test.expectation += next(16) == 15 && !mostly_usual ? "\r" : ending;
    }
  }
  // Cut short: the last fields run past its end.
  if (next(8) == 7 && !mostly_usual) {
    test.dump.resize(test.dump.size() - std::min<size_t>(test.dump.size(), next(6)));
  }
  return test;
}

}  // namespace tester

#endif  // TESTER_CHECK_AGREEMENT_TEST_H_
