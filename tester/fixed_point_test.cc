/*
 * Checks the Fixed helpers against hand-worked values: double to Fixed (times 10000, ties to even,
 * an Error beyond int64), checked addition, the rounding rule on its own, and decimal text down to
 * both int64 limits.
 */
#include "fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "error.h"

namespace tester {
namespace {

TEST(FixedPointTest, ConvertsDoublesRoundingHalfToEven) {
  const struct {
    double value;
    Fixed expected;
  } cases[] = {
      {0, 0},
      {1, 10000},
      {-2.5, -25000},
      {0.00005, 0},
      {0.00025, 2},
      {0.00006, 1},  // ties go to even
      {0.00015, 1},
      {-0.00015, -1},  // the product is 1.4999999999999998
      {4294967295.0, 42949672950000},
  };
  // SCOPED_TRACE names the input, so a failing row can be told apart from the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FixedFromDouble(c.value), c.expected);
  }
}

TEST(FixedPointTest, ConversionOverflowsOutsideTheRange) {
  // NaN and both infinities throw like large finite values; a NaN compares false with any bound,
  // so it needs a rejection of its own.
  for (double value :
       {1e15, -1e15, 1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(FixedFromDouble(value), Error);
  }
  // 9e14 * 10000 = 9e18, just under the int64 maximum of about 9.22e18, so it converts; 1e15 gives
  // 1e19 and throws.
  EXPECT_EQ(FixedFromDouble(9e14), 9000000000000000000);
}

TEST(FixedPointTest, AdditionIsChecked) {
  EXPECT_EQ(AddFixed(2, 3), 5);
  const Fixed max = std::numeric_limits<Fixed>::max();
  const Fixed min = std::numeric_limits<Fixed>::min();
  EXPECT_EQ(AddFixed(max, 0), max);
  EXPECT_THROW(AddFixed(max, 1), Error);
  EXPECT_THROW(AddFixed(min, -1), Error);
}

TEST(FixedPointTest, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  // 2.5 goes down to 2 while 1.5 goes up to 2: a tie goes to the even neighbour, not away from
  // zero.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(-1.5), -2);
  EXPECT_EQ(RoundHalfEven(2.4999), 2);
  EXPECT_EQ(RoundHalfEven(2.5001), 3);
}

TEST(FixedPointTest, FormatsPlainDecimals) {
  const struct {
    Fixed value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {50000, "5"},
      {5000, "0.5"},
      {-2500, "-0.25"},
      {-10000, "-1"},
      {12345, "1.2345"},
      {10001, "1.0001"},
      {42949672950000, "4294967295"},
      {std::numeric_limits<Fixed>::max(), "922337203685477.5807"},
      {std::numeric_limits<Fixed>::min(), "-922337203685477.5808"},
  };
  // The int64 limits give the widest texts: the last four digits become the decimals, and the
  // minimum shows one more unit than the maximum.
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value), c.text);
}

}  // namespace
}  // namespace tester
