#ifndef TESTER_REPORT_COLUMNS_H_
#define TESTER_REPORT_COLUMNS_H_

#include <string>
#include <string_view>

namespace tester {

// Fits text into a report column n tab stops (8 characters each) wide, added
// to the end of out: the text and enough tabs to reach the stop, or its first
// 8n-3 characters and "...". n < 1 raises InvalidArgumentError.
void AppendColumn(std::string& out, std::string_view text, int n);

}  // namespace tester

#endif  // TESTER_REPORT_COLUMNS_H_
