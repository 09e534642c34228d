#include "line_warnings.h"

namespace tester {

namespace {

std::string TrimmedType(std::string_view type) { return std::string(TrimSpaces(type)); }

// A value as the warning shows it: a long one is cut, as the expectation
// may hold a value of any size.
std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  if (text.size() > kShown) return "'" + std::string(text.substr(0, kShown)) + "...'";
  return "'" + std::string(text) + "'";
}

std::string ByteCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string PastTheEnd(const ExpectedLine& line, size_t found_size) {
  return "the " + TrimmedType(line.type) + " field runs past the end of the dump: it has " +
         std::to_string(found_size) + " of its " + ByteCount(line.field.width);
}

// Whether a value is written as a whole number (digits, perhaps a sign
// before them, blanks around): a fraction can then only come from the
// reading, which holds about 15 digits exactly.
bool WrittenWhole(std::string_view value) {
  value = TrimSpaces(value);
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
  return !value.empty() && value.find_first_not_of("0123456789") == value.npos;
}

void Add(const ExpectedLine& line, std::string text, std::vector<LineWarning>& out) {
  if (!text.empty()) out.push_back(LineWarning{line.file_line, std::move(text)});
}

}  // namespace

std::string NumberValueProblem(const LineOutcome& outcome) {
  if (outcome.unchecked) return "";
  const ExpectedLine& line = *outcome.line;
  const Fixed expected = outcome.expected;
  const std::string value = TrimmedType(line.type) + " value " + Quoted(line.value);
  switch (outcome.form) {
    case ValueForm::kNoNumber:
      return value + " holds no number: it is read as 0";
    case ValueForm::kTextAfterNumber:
      return value + " has text after the number: it is read as " + FormatFixed(expected);
    case ValueForm::kNumber:
      break;
  }
  if (expected < 0) return value + " is negative, but fields are unsigned: the line can never pass";
  if (expected % kFixedScale != 0 && WrittenWhole(line.value)) {
    return value + " has too many digits to be read exactly: it is read as " +
           FormatFixed(expected) + ", so the line can never pass";
  }
  if (expected % kFixedScale != 0) return value + " has a fraction: the line can never pass";
  const Fixed largest = LargestInField(line.field.width);
  if (expected > largest) {
    return value + " is above " + FormatFixed(largest) + ", the largest " + TrimmedType(line.type) +
           ": the line can never pass";
  }
  return "";
}

// A value of another length passes only where the dump is cut short.
std::string TextValueProblem(const LineOutcome& outcome) {
  const ExpectedLine& line = *outcome.line;
  const size_t width = static_cast<size_t>(line.field.width);
  if (line.value.size() == width || outcome.passed) return "";
  return TrimmedType(line.type) + " value " + Quoted(line.value) + " is " +
         ByteCount(line.value.size()) + " long, not " + std::to_string(width) +
         ": the line can never pass";
}

void WarnAboutUnsoundLine(const LineOutcome& outcome, std::vector<LineWarning>& out) {
  const ExpectedLine& line = *outcome.line;
  Add(line, line.field.is_number ? NumberValueProblem(outcome) : TextValueProblem(outcome), out);
  if (outcome.PastTheEnd()) Add(line, PastTheEnd(line, outcome.found_size), out);
}

}  // namespace tester
