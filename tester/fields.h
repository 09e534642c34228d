#ifndef TESTER_FIELDS_H_
#define TESTER_FIELDS_H_

#include <string_view>
#include <utility>

namespace tester {

// Positions inside a split text are 16-bit: a delimiter found past position
// 32767, or one passed over that ends at 32767 or later, raises OverflowError.
// The delimiter search ignores ASCII letter case. An empty delimiter never
// matches, so the text is one field.
constexpr int kMaxFieldPosition = 32767;

// The n-th field (1-based). n <= 1 gives the first, n past the end the last.
// The result points into text.
std::string_view GetField(std::string_view text, int n,
                          std::string_view delimiter = "\t");

// GetField(text, 1, delimiter) and GetField(text, 2, delimiter) in one walk.
std::pair<std::string_view, std::string_view> FirstTwoFields(
    std::string_view text, std::string_view delimiter);

}  // namespace tester

#endif  // TESTER_FIELDS_H_
