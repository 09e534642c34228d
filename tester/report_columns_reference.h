#ifndef TESTER_REPORT_COLUMNS_REFERENCE_H_
#define TESTER_REPORT_COLUMNS_REFERENCE_H_

#include <string>
#include <string_view>

namespace tester {

// AppendColumn's column as a string of its own, for the tests and the
// fuzzers that build a report the plain way.
std::string PadColumn(std::string_view text, int n);

}  // namespace tester

#endif  // TESTER_REPORT_COLUMNS_REFERENCE_H_
