#ifndef TESTER_FIELDS_REFERENCE_H_
#define TESTER_FIELDS_REFERENCE_H_

#include <string_view>
#include <vector>

namespace tester {

// The whole text's fields with fields.h's limits, for the tests, the
// fuzzers and the benchmarks to hold GetField to.

// Number of delimiter-separated fields; at least 1 ("" has one empty field).
int FieldCount(std::string_view text, std::string_view delimiter = "\t");

// Every field at once, with FieldCount's limits; linear in the text's size.
std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view delimiter);

}  // namespace tester

#endif  // TESTER_FIELDS_REFERENCE_H_
