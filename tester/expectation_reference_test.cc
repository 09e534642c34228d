/*
 * Checks Valor three ways: a table of texts with their fixed-point values, a table of texts that
 * must raise Error with a given description and kind, and random decimals compared with strtod's
 * double passed through FixedFromDouble. The tables show values held in ten-thousandths, so "5"
 * reads as 50000.
 */
#include "expectation_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "error.h"
#include "random_decimal_test.h"

namespace tester {
namespace {

TEST(ValorTest, ReadsDecimalAndHexadecimal) {
  // Fractions round to four decimals, so "1.23456" gives 12346. The hex prefix counts only at the
  // very start: " 0X1F" falls to the decimal reading, which stops at the X and gives 0.
  const struct {
    std::string text;
    Fixed expected;
  } cases[] = {
      {"5", 50000},          {"-1", -10000},        {"+7", 70000},
      {"12abc", 120000},     {"1 2", 120000},       {" \t\n3", 30000},
      {"- 5", -50000},       {".5", 5000},          {"-.25", -2500},
      {"5.", 50000},         {"1.5.3", 15000},      {"1e3", 10000000},
      {"1E+2", 1000000},     {"25e-1", 25000},      {"1e", 10000},
      {"1e+", 10000},        {"1 e 2", 1000000},    {"e5", 0},
      {"", 0},               {"abc", 0},            {"--5", 0},
      {".", 0},              {"NOCHECK", 0},        {"1.23456", 12346},
      {"\r5", 0},            {"1d2", 10000},        {"&H10", 0},
      {"0X1F", 310000},      {"0XFF", 2550000},
      {"0x", 0},             {"0X0001", 10000},     {" 0X1F", 0},
      {"0XFFFFFFFF", 42949672950000},
      {"0X" + std::string(5000, '0') + "1", 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Valor(c.text), c.expected);
  }
}

TEST(ValorTest, RaisesOnBadHexDigitsAndOverflow) {
  const struct {
    std::string text;
    std::string description;
  } cases[] = {
      {"0x1f", "Numero hexadecimal invalido"},
      {"0X1G", "Numero hexadecimal invalido"},
      {"0X 1", "Numero hexadecimal invalido"},
      {"0X-1", "Numero hexadecimal invalido"},
      {"0X10000000000000", "Overflow"},  // 16^13 * 10000 > 2^63
      {"1e15", "Overflow"},
      {"-1e300", "Overflow"},
      {"1e99999", "Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Valor(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.description, c.description);
      // The kind follows the description: the Overflow cases must carry kOverflow, and every other
      // case kInvalidHexDigit.
      EXPECT_EQ(error.kind, c.description == "Overflow" ? ErrorKind::kOverflow
                                                        : ErrorKind::kInvalidHexDigit);
    }
  }
  // Twelve F digits give 281474976710655 * 10000 = 2814749767106550000, which is below 2^63, while
  // the thirteen-digit case above overflows.
  EXPECT_EQ(Valor("0XFFFFFFFFFFFF"), 2814749767106550000);  // 16^12 - 1 fits
}

// Valor reads short decimals without strtod; it must still give what
// strtod's double gives.
TEST(ValorTest, DecimalsReadAsStrtodsDouble) {
  uint64_t seed = 42;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomDecimal(seed);
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    // Only magnitudes under 9e14 are compared, since 9e14 * 10000 = 9e18 stays below 2^63 (about
    // 9.22e18), where FixedFromDouble would raise Overflow instead.
    if (std::abs(expected) < 9e14) {
      EXPECT_EQ(Valor(text), FixedFromDouble(expected));
    }
  }
}

}  // namespace
}  // namespace tester
