#ifndef TESTER_LINE_OUTCOME_H_
#define TESTER_LINE_OUTCOME_H_

#include <cstddef>
#include <string_view>

#include "expectation.h"
#include "fixed_point.h"

namespace tester {

// What the check decided about one expectation line, and from what. The
// report, the warnings and the acceptance read it; none of them compares
// values or knows which value means "not checked".
struct LineOutcome {
  const ExpectedLine* line = nullptr;
  bool passed = false;
  // Passed without a comparison: the value asks for the field not to be
  // checked.
  bool unchecked = false;
  size_t found_size = 0;  // bytes the dump had for the field
  // INT lines: the numbers compared, and how the value's text reads.
  Fixed expected = 0;
  Fixed found_number = 0;
  ValueForm form = ValueForm::kNumber;
  // ASCII lines: the bytes found, as many as the caller asked to keep; valid
  // only while the outcome is being consumed.
  std::string_view found_text;

  // Whether the dump ended before the field did.
  bool PastTheEnd() const { return found_size < static_cast<size_t>(line->field.width); }
};

}  // namespace tester

#endif  // TESTER_LINE_OUTCOME_H_
