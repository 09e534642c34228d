#include "check.h"

#include <algorithm>
#include <charconv>

#include "error.h"
#include "fixed_point.h"
#include "report_columns.h"
#include "usual_lines.h"

namespace tester {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kReportHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

// A report column shows at most this many bytes of a text as they are.
constexpr size_t kShownInColumn = 24;

constexpr std::string_view kNotChecked = "NOCHECK";

void AppendReportLine(std::string& report, const LineOutcome& outcome) {
  const ExpectedLine& line = *outcome.line;
  char number[16];
  const auto end = std::to_chars(number, number + sizeof number, line.number).ptr;
  AppendColumn(report, std::string_view(number, end - number), 1);
  AppendColumn(report, line.type, 2);
  if (line.field.is_number) {
    AppendColumn(report, FormatFixed(outcome.expected), 3);
    AppendColumn(report, FormatFixed(outcome.found_number), 3);
  } else {
    AppendColumn(report, line.value, 3);
    AppendColumn(report, outcome.found_text, 3);
  }
  report += outcome.passed ? " " : "***";
  report += kCrLf;
}

// Whether a line passes: defined here once, for every way of checking.
bool NumberLinePasses(Fixed expected, Fixed found, bool unchecked) {
  return expected == found || unchecked;
}

bool TextLinePasses(const ExpectedLine& line, const DumpField& found) {
  return found.size == line.value.size() && found.bytes == line.value;
}

LineOutcome JudgeText(const ExpectedLine& line, const DumpField& found) {
  return LineOutcome{&line, TextLinePasses(line, found), false,      found.size, 0,
                     0,     ValueForm::kNumber,          found.bytes};
}

// How a number's text reads is told only kWithForm, as only the warnings
// and the acceptance ask.
template <bool kWithForm>
LineOutcome JudgeNumber(const ExpectedLine& line, size_t found_size, Fixed found) {
  ValueForm form = ValueForm::kNumber;
  const Fixed expected = ExpectedNumber(line, kWithForm ? &form : nullptr);
  const bool unchecked = line.value == kNotChecked;
  return LineOutcome{&line,     NumberLinePasses(expected, found, unchecked),
                     unchecked, found_size,
                     expected,  found,
                     form,      {}};
}

Fixed TakeNumber(const ExpectedLine& line, DumpStream& dump, size_t& found_size) {
  return static_cast<Fixed>(dump.TakeNumber(line.field.width, found_size)) * kFixedScale;
}

// Takes the line's field from the dump and judges it. A text field's bytes
// are kept up to max(keep_text, the value's length).
template <bool kWithForm>
LineOutcome Judge(const ExpectedLine& line, DumpStream& dump, size_t keep_text) {
  if (!line.field.is_number) {
    return JudgeText(line, dump.Take(line.field.width, std::max(line.value.size(), keep_text)));
  }
  size_t found_size;
  const Fixed found = TakeNumber(line, dump, found_size);
  return JudgeNumber<kWithForm>(line, found_size, found);
}

// Checks one expectation line and adds its report line.
bool CheckAndReport(const ExpectedLine& line, DumpStream& dump, std::string& report) {
  // Bytes past the value's length and the column's are only counted.
  const LineOutcome outcome = Judge<false>(line, dump, kShownInColumn);
  AppendReportLine(report, outcome);
  return outcome.passed;
}

// An INT line whose value is not written the usual way, judged and its
// doubts added; kept out of the usual line's way.
template <bool kWithWarnings>
[[gnu::noinline]] bool CheckUnusualNumber(const ExpectedLine& line, size_t found_size, Fixed found,
                                          std::vector<LineWarning>* warnings) {
  const LineOutcome outcome = JudgeNumber<kWithWarnings>(line, found_size, found);
  if (kWithWarnings) AddWarnings(outcome, *warnings);
  return outcome.passed;
}

[[gnu::noinline, gnu::cold]] void WarnAboutUsualNumber(const ExpectedLine& line, size_t found_size,
                                                       Fixed found,
                                                       std::vector<LineWarning>& warnings) {
  AddWarnings(JudgeNumber<true>(line, found_size, found), warnings);
}

[[gnu::noinline, gnu::cold]] void WarnAboutText(const ExpectedLine& line, const DumpField& found,
                                                std::vector<LineWarning>& warnings) {
  AddWarnings(JudgeText(line, found), warnings);
}

// Checks one expectation line without a report: a text and a usual number are judged by the
// same definitions without an outcome being built, unless they draw a
// warning (the warnings and the unusual number kept out of their way). A
// usual value is a whole number and nothing else, so of IsSound's rule only
// WholeNumberLineIsSound is left to ask.
template <bool kWithWarnings>
bool CheckQuickly(const ExpectedLine& line, DumpStream& dump, std::vector<LineWarning>* warnings) {
  if (!line.field.is_number) {
    const DumpField found =
        dump.Take(line.field.width, std::max(line.value.size(), kShownInColumn));
    if (kWithWarnings && !TextLineIsSound(line, found.size)) WarnAboutText(line, found, *warnings);
    return TextLinePasses(line, found);
  }
  size_t found_size;
  const Fixed found = TakeNumber(line, dump, found_size);
  Fixed expected;
  if (!ReadUsualNumber(line, expected)) {
    return CheckUnusualNumber<kWithWarnings>(line, found_size, found, warnings);
  }
  if (kWithWarnings && !WholeNumberLineIsSound(line, expected, found_size)) {
    WarnAboutUsualNumber(line, found_size, found, *warnings);
  }
  return NumberLinePasses(expected, found, false);
}

// Takes in place the usual lines that follow, as far as they go: each
// passes as CheckQuickly would judge it, without a warning. The reader and
// the dump go on after them.
void TakeUsualLinesInPlace(ExpectationReader& lines, DumpStream& dump) {
  const char* const next = lines.NextLineStart();
  if (next == nullptr) return;
  const DumpStream::HeldFields held = dump.Held();
  UsualWalk walk{next, held.next, held.end};
  TakeUsualLines(walk);
  if (walk.lines == 0) return;
  lines.Skip(walk.line, walk.lines);
  dump.TookHeld(walk.field);
}

template <bool kWithReport, bool kWithWarnings>
[[gnu::always_inline]] inline bool CheckLines(ByteSource& source, size_t block_size,
                                              PaddedView expectation, std::string* report,
                                              std::vector<LineWarning>* warnings,
                                              ExpectedLine& line) {
  static_assert(!(kWithReport && kWithWarnings), "the report's walk takes no warnings");
  ExpectationReader lines(expectation);
  if (kWithReport) {
    // A report line is about three times as long as its expectation line;
    // a long expectation may be one line, so the guess is bounded.
    constexpr size_t kLargestGuess = size_t{1} << 20;
    *report = kReportHeader;
    report->reserve(report->size() + std::min(4 * expectation.text().size(), kLargestGuess));
  }
  DumpStream dump(source, block_size);
  bool passed = true;
  while (lines.Next(line)) {
    if (kWithReport) {
      passed = CheckAndReport(line, dump, *report) && passed;
      continue;
    }
    passed = CheckQuickly<kWithWarnings>(line, dump, warnings) && passed;
    TakeUsualLinesInPlace(lines, dump);
  }
  return passed;
}

// Gives an error raised while a line was read or checked that line's
// place; one that stops the reading before any line, the line at fault.
[[gnu::noinline, gnu::cold]] void PlaceError(Error& error, const ExpectedLine& line,
                                             PaddedView expectation) {
  if (error.kind == ErrorKind::kFile) return;
  error.file_line =
      line.file_line != 0 ? line.file_line : LineEndingPastTheLimit(expectation.text());
}

// Made once for each use, so that a walk without a report or without
// warnings has no trace of them; the report's walk takes no warnings.
template <bool kWithReport, bool kWithWarnings>
[[gnu::flatten]] bool Check(ByteSource& source, size_t block_size, PaddedView expectation,
                            std::string* report, std::vector<LineWarning>* warnings) {
  ExpectedLine line;
  try {
    return CheckLines<kWithReport, kWithWarnings>(source, block_size, expectation, report, warnings,
                                                  line);
  } catch (Error& error) {
    PlaceError(error, line, expectation);
    throw;
  }
}

}  // namespace

bool CompareFile(ByteSource& dump, PaddedView expectation, std::string& report, size_t block_size) {
  return Check<true, false>(dump, block_size, expectation, &report, nullptr);
}

bool CompareFile(ByteSource& dump, std::string_view expectation, std::string& report,
                 size_t block_size) {
  return CompareFile(dump, PaddedText(expectation).view(), report, block_size);
}

bool CheckPasses(ByteSource& dump, PaddedView expectation, std::vector<LineWarning>* warnings,
                 size_t block_size) {
  if (warnings) return Check<false, true>(dump, block_size, expectation, nullptr, warnings);
  return Check<false, false>(dump, block_size, expectation, nullptr, nullptr);
}

bool CheckPasses(ByteSource& dump, std::string_view expectation, std::vector<LineWarning>* warnings,
                 size_t block_size) {
  return CheckPasses(dump, PaddedText(expectation).view(), warnings, block_size);
}

bool CheckEachLine(ByteSource& source, std::string_view expectation, size_t keep_text,
                   const std::function<void(const LineOutcome&)>& consume) {
  return CheckEachLine(source, PaddedText(expectation).view(), keep_text, consume);
}

bool CheckEachLine(ByteSource& source, PaddedView expectation, size_t keep_text,
                   const std::function<void(const LineOutcome&)>& consume) {
  ExpectedLine line;
  try {
    ExpectationReader lines(expectation);
    DumpStream dump(source);
    bool passed = true;
    while (lines.Next(line)) {
      const LineOutcome outcome = Judge<true>(line, dump, keep_text);
      passed = passed && outcome.passed;
      consume(outcome);
    }
    return passed;
  } catch (Error& error) {
    PlaceError(error, line, expectation);
    throw;
  }
}

bool CompareFile(std::string_view dump, std::string_view expectation, std::string& report) {
  MemorySource source(dump);
  return CompareFile(source, expectation, report);
}

bool CheckPasses(std::string_view dump, std::string_view expectation,
                 std::vector<LineWarning>* warnings) {
  MemorySource source(dump);
  return CheckPasses(source, expectation, warnings);
}

}  // namespace tester
