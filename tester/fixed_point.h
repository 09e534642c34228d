#ifndef TESTER_FIXED_POINT_H_
#define TESTER_FIXED_POINT_H_

#include <cstdint>
#include <string>

namespace tester {

// Expected and found numbers: the value times 10000, four decimal places.
using Fixed = int64_t;
constexpr Fixed kFixedScale = 10000;

// Rounds to the nearest whole number, ties to even, whatever the FPU mode.
double RoundHalfEven(double value);

// value * 10000 rounded half-to-even; OverflowError outside the int64 range.
Fixed FixedFromDouble(double value);

// a + b; OverflowError when the sum leaves the int64 range.
Fixed AddFixed(Fixed a, Fixed b);

// Plain decimal: "-" for negatives, "." before up to four decimals, no
// trailing zeros, a leading zero below 1 (0.5, -0.25, 12).
std::string FormatFixed(Fixed value);

}  // namespace tester

#endif  // TESTER_FIXED_POINT_H_
