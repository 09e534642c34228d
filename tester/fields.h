#ifndef TESTER_FIELDS_H_
#define TESTER_FIELDS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tester {

// Positions inside a split text are 16-bit: a delimiter found past position
// 32767, or one passed over that ends at 32767 or later, raises OverflowError.
// The delimiter search ignores ASCII letter case. An empty delimiter never
// matches, so the text is one field.
constexpr int kMaxFieldPosition = 32767;

// Number of delimiter-separated fields; at least 1 ("" has one empty field).
int FieldCount(std::string_view text, std::string_view delimiter = "\t");

// The n-th field (1-based). n <= 1 gives the first, n past the end the last.
// The result points into text.
std::string_view GetField(std::string_view text, int n,
                          std::string_view delimiter = "\t");

// GetField(text, 1, delimiter) and GetField(text, 2, delimiter) in one walk.
std::pair<std::string_view, std::string_view> FirstTwoFields(
    std::string_view text, std::string_view delimiter);

// Every field at once, with FieldCount's limits; linear in the text's size.
std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view delimiter);

// Fits text into a column n tab stops (8 characters each) wide: the text and
// enough tabs to reach the stop, or its first 8n-3 characters and "...".
// n < 1 raises InvalidArgumentError.
std::string PadColumn(std::string_view text, int n);

// PadColumn's result added to the end of out, without a string of its own.
void AppendColumn(std::string& out, std::string_view text, int n);

}  // namespace tester

#endif  // TESTER_FIELDS_H_
