#ifndef TESTER_LINE_WARNINGS_H_
#define TESTER_LINE_WARNINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "expectation.h"
#include "fixed_point.h"

namespace tester {

// A doubt about one expectation line: it cannot mean what it says.
struct LineWarning {
  int file_line;     // 1-based line of the expectation file
  std::string text;  // what is wrong, without the place
};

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

// True for the usual number line, which gives no warning; cheap to tell.
inline bool NumberLineIsSound(ValueForm form, Fixed expected, int32_t width,
                              size_t found_size) {
  return form == ValueForm::kNumber && expected >= 0 &&
         expected <= LargestInField(width) && expected % kFixedScale == 0 &&
         found_size == static_cast<size_t>(width);
}

inline bool TextLineIsSound(const ExpectedLine& line, size_t found_size) {
  const size_t width = static_cast<size_t>(line.field.width);
  return line.value.size() == width && found_size == width;
}

// Adds the warnings of a checked INT line (none when it is sound or NOCHECK):
// about its value, and when the field runs past the dump's end. found_size
// is how many bytes the dump had for the field.
void WarnAboutNumberLine(const ExpectedLine& line, ValueForm form, Fixed expected,
                         size_t found_size, std::vector<LineWarning>& out);

// Adds the warnings of a checked ASCII line (none when it is sound): a
// value of the wrong length that did not pass, a field past the dump's end.
void WarnAboutTextLine(const ExpectedLine& line, size_t found_size, bool passed,
                       std::vector<LineWarning>& out);

// What the warning says about an INT line's value, or "" when it has none.
std::string NumberValueProblem(const ExpectedLine& line, ValueForm form, Fixed expected);

}  // namespace tester

#endif  // TESTER_LINE_WARNINGS_H_
