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

// What is wrong with an INT line's value, or "".
std::string NumberProblem(const ExpectedLine& line, ValueForm form, Fixed expected) {
  const std::string value = TrimmedType(line.type) + " value " + Quoted(line.value);
  switch (form) {
    case ValueForm::kNoNumber:
      return value + " holds no number: it is read as 0";
    case ValueForm::kTextAfterNumber:
      return value + " has text after the number: it is read as " + FormatFixed(expected);
    case ValueForm::kNumber:
      break;
  }
  if (expected < 0) return value + " is negative, but fields are unsigned: the line can never pass";
  if (expected % kFixedScale != 0) return value + " has a fraction: the line can never pass";
  const Fixed largest = LargestInField(line.field.width);
  if (expected > largest) {
    return value + " is above " + FormatFixed(largest) + ", the largest " +
           TrimmedType(line.type) + ": the line can never pass";
  }
  return "";
}

std::string PastTheEnd(const ExpectedLine& line, size_t found_size) {
  return "the " + TrimmedType(line.type) + " field runs past the end of the dump: it has " +
         std::to_string(found_size) + " of its " + ByteCount(line.field.width);
}

void Add(const ExpectedLine& line, std::string text, std::vector<LineWarning>& out) {
  if (!text.empty()) out.push_back(LineWarning{line.file_line, std::move(text)});
}

}  // namespace

void WarnAboutNumberLine(const ExpectedLine& line, ValueForm form, Fixed expected,
                         size_t found_size, std::vector<LineWarning>& out) {
  if (line.value == "NOCHECK") form = ValueForm::kNumber, expected = 0;
  std::string problem = NumberProblem(line, form, expected);
  if (problem.empty() && found_size < static_cast<size_t>(line.field.width)) {
    problem = PastTheEnd(line, found_size);
  }
  Add(line, std::move(problem), out);
}

void WarnAboutTextLine(const ExpectedLine& line, size_t found_size,
                       std::vector<LineWarning>& out) {
  const size_t width = static_cast<size_t>(line.field.width);
  if (line.value.size() != width) {
    Add(line,
        TrimmedType(line.type) + " value " + Quoted(line.value) + " is " +
            ByteCount(line.value.size()) + " long, not " + std::to_string(width) +
            ": the line can never pass",
        out);
  } else if (found_size < width) {
    Add(line, PastTheEnd(line, found_size), out);
  }
}

}  // namespace tester
