#include "value_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "error.h"
#include "random_decimal_test.h"

namespace tester {
namespace {

// Short decimals skip strtod; they must still give its very double.
TEST(NumericPrefixTest, ShortDecimalsGiveStrtodsDouble) {
  uint64_t seed = 42;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomDecimal(seed);
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    const double read = NumericPrefix(text);
    // Bit for bit, zeros of either sign aside; no decimal reads as NaN, the
    // one value whose bits may differ.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(std::memcmp(&expected, &read, sizeof read) == 0 || (expected == 0 && read == 0), true)
        << expected << " vs " << read;
  }
  EXPECT_EQ(NumericPrefix("0.1"), 0.1);
  EXPECT_EQ(NumericPrefix("123456789012345e-22"), 123456789012345e-22);
  EXPECT_EQ(NumericPrefix("9007199254740993"), 9007199254740993.0);
  EXPECT_EQ(NumericPrefix("0e999999"), 0.0);
}

// How a value's text reads, which the warnings tell.
TEST(ValorByDoubleTest, TellsHowTheTextReads) {
  const struct {
    std::string text;
    Fixed expected;
    ValueForm form;
  } cases[] = {
      {"5", 50000, ValueForm::kNumber},
      {" -1.5e1 ", -150000, ValueForm::kNumber},
      {"12abc", 120000, ValueForm::kTextAfterNumber},
      {"1e", 10000, ValueForm::kTextAfterNumber},
      {"1e+", 10000, ValueForm::kTextAfterNumber},
      {"", 0, ValueForm::kNoNumber},
      {"NOCHECK", 0, ValueForm::kNoNumber},
      {"-", 0, ValueForm::kNoNumber},
      {"0X1F", 310000, ValueForm::kNumber},
      {"0x", 0, ValueForm::kNoNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ValueForm form = ValueForm::kNumber;
    EXPECT_EQ(ValorByDouble(c.text, &form), c.expected);
    EXPECT_EQ(form, c.form);
  }
}

TEST(ValorByDoubleTest, HexadecimalDigitsAreUpperCaseOnly) {
  EXPECT_TRUE(IsHexadecimalValue("0x"));
  EXPECT_FALSE(IsHexadecimalValue(" 0X1"));
  EXPECT_THROW(ValorByDouble("0X1f"), Error);
  EXPECT_EQ(ValorByDouble("0XFFFFFFFFFFFF"), 2814749767106550000);
}

}  // namespace
}  // namespace tester
