#ifndef TESTER_FIXED_POINT_H_
#define TESTER_FIXED_POINT_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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

// Sum of digit * 2^(bits * k) over the digits read from the right (k = 0, 1,
// ...), each term converted to Fixed and added with the overflow check. A zero
// digit adds nothing, however far to the left it stands.
template <typename DigitOf>
Fixed PositionalValue(std::string_view digits, int bits, DigitOf digit_of) {
  constexpr size_t kBeyondAnyDouble = 4096;
  Fixed total = 0;
  for (size_t k = 0; k < digits.size(); ++k) {
    const int digit = digit_of(digits[digits.size() - 1 - k]);
    if (digit == 0) continue;
    const int exponent = static_cast<int>(std::min(k * bits, kBeyondAnyDouble));
    total = AddFixed(total, FixedFromDouble(std::ldexp(digit, exponent)));
  }
  return total;
}

}  // namespace tester

#endif  // TESTER_FIXED_POINT_H_
