#ifndef TESTER_EXPECTATION_REFERENCE_H_
#define TESTER_EXPECTATION_REFERENCE_H_

#include <string_view>

#include "fixed_point.h"

namespace tester {

// An expected number: hexadecimal after a "0X" prefix (either case of x;
// digits 0-9 and A-F only), otherwise the text's leading decimal number.
// The value of an INT line on its own, as ExpectedNumber reads it in a line,
// for the tests and the fuzzers.
Fixed Valor(std::string_view text);

}  // namespace tester

#endif  // TESTER_EXPECTATION_REFERENCE_H_
