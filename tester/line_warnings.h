#ifndef TESTER_LINE_WARNINGS_H_
#define TESTER_LINE_WARNINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "expectation.h"
#include "fixed_point.h"
#include "line_outcome.h"
#include "line_warning.h"

namespace tester {

// The largest number an INT field of width bytes (1, 2 or 4) holds, as Fixed.
inline Fixed LargestInField(int32_t width) {
  static constexpr Fixed kLargest[] = {0, 255 * kFixedScale, 65535 * kFixedScale, 0,
                                       4294967295 * kFixedScale};
  return kLargest[width];
}

// True for a whole number the field can hold, cheap to tell: one compare.
inline bool FitsInField(Fixed whole, int32_t width) {
  return static_cast<uint64_t>(whole) <= static_cast<uint64_t>(LargestInField(width));
}

// Whether a text line gives no warning: its value and the field found are
// as long as the field.
inline bool TextLineIsSound(const ExpectedLine& line, size_t found_size) {
  const size_t width = static_cast<size_t>(line.field.width);
  return line.value.size() == width && found_size == width;
}

// Whether an INT line whose value reads as a whole number and nothing else
// gives no warning: the number fits the field and the dump holds the field
// whole. The check's fast path asks this alone of a usual value.
inline bool WholeNumberLineIsSound(const ExpectedLine& line, Fixed whole, size_t found_size) {
  return found_size == static_cast<size_t>(line.field.width) &&
         FitsInField(whole, line.field.width);
}

// Whether a checked line gives no warning; cheap to tell for the usual line.
inline bool IsSound(const LineOutcome& outcome) {
  const ExpectedLine& line = *outcome.line;
  if (!line.field.is_number) return TextLineIsSound(line, outcome.found_size);
  return WholeNumberLineIsSound(line, outcome.expected, outcome.found_size) &&
         outcome.form == ValueForm::kNumber && outcome.expected % kFixedScale == 0;
}

// Adds the warnings of a line that is not sound: about its value, and when
// the field runs past the dump's end.
void WarnAboutUnsoundLine(const LineOutcome& outcome, std::vector<LineWarning>& out);

// Adds the warnings of a checked line (none when it is sound).
inline void AddWarnings(const LineOutcome& outcome, std::vector<LineWarning>& out) {
  if (!IsSound(outcome)) WarnAboutUnsoundLine(outcome, out);
}

// What the warning says about an INT line's value, or "" when it has none.
std::string NumberValueProblem(const LineOutcome& outcome);

}  // namespace tester

#endif  // TESTER_LINE_WARNINGS_H_
