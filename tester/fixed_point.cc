/*
 * Converts doubles to Fixed, scaling by kFixedScale and rounding halves to even. It adds Fixed
 * values with overflow detection and formats them as decimal text without trailing fractional
 * zeros.
 */
#include "fixed_point.h"

#include <charconv>
#include <cmath>

#include "error.h"

namespace tester {

namespace {
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  if (fraction == 0.5 && std::fmod(floor, 2.0) != 0) return floor + 1;
  return floor;
}

Fixed FixedFromDouble(double value) {
  const double scaled = RoundHalfEven(value * kFixedScale);
  // The negated range test also sends NaN to Overflow, and it excludes 2^63 itself.
  if (!(scaled >= -kTwoTo63 && scaled < kTwoTo63)) {
    throw OverflowError();
  }
  return static_cast<Fixed>(scaled);
}

Fixed AddFixed(Fixed a, Fixed b) {
  Fixed sum;
  if (__builtin_add_overflow(a, b, &sum)) throw OverflowError();
  return sum;
}

std::string FormatFixed(Fixed value) {
  // Work on the magnitude as unsigned so INT64_MIN needs no special case.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char text[32];
  char* end = text;
  if (value < 0) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, magnitude / kFixedScale).ptr;
  uint64_t fraction = magnitude % kFixedScale;
  if (fraction != 0) {
    *end++ = '.';
    // Digits come from the highest place down and stop once the remainder is zero, so with the
    // tests' scale of 10000, 2500 prints as .25.
    for (uint64_t digit = kFixedScale / 10; fraction != 0; digit /= 10) {
      *end++ = static_cast<char>('0' + fraction / digit);
      fraction %= digit;
    }
  }
  return std::string(text, end);
}

}  // namespace tester
