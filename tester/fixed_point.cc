#include "fixed_point.h"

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
  if (fraction == 0.5 && std::fmod(floor, 2.0) != 0) return floor + 1;
  return floor;
}

Fixed FixedFromDouble(double value) {
  const double scaled = RoundHalfEven(value * kFixedScale);
  if (!(scaled >= -kTwoTo63 && scaled < kTwoTo63)) {
    throw OverflowError("FixedFromDouble");
  }
  return static_cast<Fixed>(scaled);
}

Fixed AddFixed(Fixed a, Fixed b) {
  Fixed sum;
  if (__builtin_add_overflow(a, b, &sum)) throw OverflowError("AddFixed");
  return sum;
}

std::string FormatFixed(Fixed value) {
  // Work on the magnitude as unsigned so INT64_MIN needs no special case.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / kFixedScale);
  const uint64_t fraction = magnitude % kFixedScale;
  if (fraction == 0) return text;
  std::string decimals = std::to_string(fraction + kFixedScale).substr(1);
  decimals.erase(decimals.find_last_not_of('0') + 1);
  return text + "." + decimals;
}

}  // namespace tester
