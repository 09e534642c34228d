#ifndef TESTER_CHECK_H_
#define TESTER_CHECK_H_

#include <string>
#include <string_view>

#include "fixed_point.h"

namespace tester {

// Checks one memory dump against one expectation text, line by line, and sets
// report to the difference report (header plus a line per expectation line).
// Returns true when every line passes. Raises Error for a malformed line or an
// overflowing value; the report is then incomplete and must not be used.
bool CompareFile(std::string_view dump, std::string_view expectation,
                 std::string& report);

// CompareFile's result and errors without building the report, for callers
// that need the report only when the check fails.
bool CheckPasses(std::string_view dump, std::string_view expectation);

// An expected number: hexadecimal after a "0X" prefix (either case of x;
// digits 0-9 and A-F only), otherwise the text's leading decimal number.
Fixed Valor(std::string_view text);

// Valor the way it is defined, through a double for every decimal value and
// a double per hexadecimal digit; Valor's faster ways must agree with it.
Fixed ValorByDouble(std::string_view text);

// Big-endian unsigned value of the bytes; "" gives 0.
Fixed BinaryValue(std::string_view bytes);

// The leading decimal number of a text, read as a double: spaces, tabs and
// line feeds are ignored anywhere; sign, digits, ".", fraction and an E
// exponent follow; a text with no number gives 0.
double NumericPrefix(std::string_view text);

}  // namespace tester

#endif  // TESTER_CHECK_H_
