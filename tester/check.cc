#include "check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "error.h"
#include "fields.h"

namespace tester {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kReportHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

int ByteValue(char c) { return static_cast<unsigned char>(c); }

// Up to six bytes every term of BinaryValue is exact in a double, so plain
// integer arithmetic gives the same value; INT fields are at most four.
constexpr size_t kExactBytes = 6;

Fixed ShortBinaryValue(std::string_view bytes) {
  uint64_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
  return static_cast<Fixed>(value) * kFixedScale;
}

void AppendReportLine(std::string& report, int line, std::string_view raw_type,
                      std::string_view expected, std::string_view found,
                      bool passed) {
  char number[16];
  const auto end = std::to_chars(number, number + sizeof number, line).ptr;
  AppendColumn(report, std::string_view(number, end - number), 1);
  AppendColumn(report, raw_type, 2);
  AppendColumn(report, expected, 3);
  AppendColumn(report, found, 3);
  report += passed ? " " : "***";
  report += kCrLf;
}

// A report column shows at most this many bytes of a text as they are.
constexpr size_t kShownInColumn = 24;

// Whether a line passes: defined here once, for every way of checking.
bool NumberLinePasses(const ExpectedLine& line, Fixed expected, Fixed found) {
  return expected == found || line.value == "NOCHECK";
}

bool TextLinePasses(const ExpectedLine& line, const DumpField& found) {
  return found.size == line.value.size() && found.bytes == line.value;
}

// Takes the line's field from the dump and judges it.
LineOutcome OutcomeOf(const ExpectedLine& line, DumpStream& dump, size_t keep_text) {
  LineOutcome outcome;
  outcome.line = &line;
  if (line.field.is_number) {
    outcome.found_number =
        static_cast<Fixed>(dump.TakeNumber(line.field.width, outcome.found_size)) * kFixedScale;
    outcome.expected = ExpectedNumber(line, &outcome.form);
    outcome.passed = NumberLinePasses(line, outcome.expected, outcome.found_number);
    return outcome;
  }
  const DumpField found = dump.Take(line.field.width, std::max(line.value.size(), keep_text));
  outcome.found_text = found.bytes;
  outcome.found_size = found.size;
  outcome.passed = TextLinePasses(line, found);
  return outcome;
}

// Checks one expectation line; adds its report line when report is given
// and its doubts when warnings is. Made once for each use, so that a walk
// without a report or without warnings has no trace of them.
template <bool kWithReport, bool kWithWarnings>
bool CheckLine(const ExpectedLine& line, DumpStream& dump, std::string* report,
               std::vector<LineWarning>* warnings) {
  if (!line.field.is_number) {
    // Bytes past the value's length and the column's are only counted.
    const DumpField found =
        dump.Take(line.field.width, std::max(line.value.size(), kShownInColumn));
    const bool passed = TextLinePasses(line, found);
    if (kWithReport) {
      AppendReportLine(*report, line.number, line.type, line.value, found.bytes, passed);
    }
    if (kWithWarnings && !TextLineIsSound(line, found.size)) {
      WarnAboutTextLine(line, found.size, passed, *warnings);
    }
    return passed;
  }
  size_t found_size;
  const Fixed actual = static_cast<Fixed>(dump.TakeNumber(line.field.width, found_size)) * kFixedScale;
  // The usual value is a whole number; only an unusual one needs its form.
  Fixed expected;
  ValueForm form = ValueForm::kNumber;
  const bool usual = ReadUsualNumber(line, expected);
  if (!usual) expected = ValorByDouble(line.value, kWithWarnings ? &form : nullptr);
  const bool passed = NumberLinePasses(line, expected, actual);
  if (kWithReport) {
    AppendReportLine(*report, line.number, line.type, FormatFixed(expected),
                     FormatFixed(actual), passed);
  }
  if (kWithWarnings) {
    const size_t width = static_cast<size_t>(line.field.width);
    const bool sound = usual ? FitsInField(expected, line.field.width) && found_size == width
                             : NumberLineIsSound(form, expected, line.field.width, found_size);
    if (!sound) WarnAboutNumberLine(line, form, expected, found_size, *warnings);
  }
  return passed;
}

template <bool kWithReport, bool kWithWarnings>
[[gnu::flatten]] bool Check(ByteSource& source, size_t block_size, std::string_view expectation,
                            std::string* report, std::vector<LineWarning>* warnings) {
  ExpectationReader lines(expectation);
  if (kWithReport) {
    // A report line is about three times as long as its expectation line;
    // a long expectation may be one line, so the guess is bounded.
    constexpr size_t kLargestGuess = size_t{1} << 20;
    *report = kReportHeader;
    report->reserve(report->size() + std::min(4 * expectation.size(), kLargestGuess));
  }
  DumpStream dump(source, block_size);
  bool passed = true;
  ExpectedLine line;
  while (lines.Next(line)) {
    passed = CheckLine<kWithReport, kWithWarnings>(line, dump, report, warnings) && passed;
  }
  return passed;
}

}  // namespace

Fixed BinaryValue(std::string_view bytes) {
  if (bytes.size() > kExactBytes) return PositionalValue(bytes, 8, ByteValue);
  return ShortBinaryValue(bytes);
}

bool CompareFile(ByteSource& dump, std::string_view expectation, std::string& report,
                 size_t block_size) {
  return Check<true, false>(dump, block_size, expectation, &report, nullptr);
}

bool CheckPasses(ByteSource& dump, std::string_view expectation,
                 std::vector<LineWarning>* warnings, size_t block_size) {
  if (warnings) return Check<false, true>(dump, block_size, expectation, nullptr, warnings);
  return Check<false, false>(dump, block_size, expectation, nullptr, nullptr);
}

bool CheckEachLine(ByteSource& source, std::string_view expectation, size_t keep_text,
                   const std::function<void(const LineOutcome&)>& consume) {
  ExpectationReader lines(expectation);
  DumpStream dump(source);
  bool passed = true;
  ExpectedLine line;
  while (lines.Next(line)) {
    const LineOutcome outcome = OutcomeOf(line, dump, keep_text);
    passed = passed && outcome.passed;
    consume(outcome);
  }
  return passed;
}

bool CompareFile(std::string_view dump, std::string_view expectation,
                 std::string& report) {
  MemorySource source(dump);
  return CompareFile(source, expectation, report);
}

bool CheckPasses(std::string_view dump, std::string_view expectation,
                 std::vector<LineWarning>* warnings) {
  MemorySource source(dump);
  return CheckPasses(source, expectation, warnings);
}

}  // namespace tester
