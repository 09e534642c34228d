#ifndef TESTER_CHECK_REFERENCE_H_
#define TESTER_CHECK_REFERENCE_H_

#include <string_view>

#include "fixed_point.h"

namespace tester {

// Big-endian unsigned value of the bytes; "" gives 0: an INT field read the
// plain way, for the tests and the fuzzers to hold the dump's reading to.
Fixed BinaryValue(std::string_view bytes);

}  // namespace tester

#endif  // TESTER_CHECK_REFERENCE_H_
