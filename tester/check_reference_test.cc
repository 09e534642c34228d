/*
 * Holds BinaryValue to big-endian readings scaled by 10000 (0xFF gives 255 × 10000 = 2550000), on
 * both sides of the six-byte split between plain shifting and PositionalValue.
 */
#include "check_reference.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "error.h"

namespace tester {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(BinaryValueTest, ReadsBigEndianUnsigned) {
  EXPECT_EQ(BinaryValue(""), 0);
  EXPECT_EQ(BinaryValue(Bytes({0xFF})), 2550000);
  EXPECT_EQ(BinaryValue(Bytes({0x00, 0x05})), 50000);
  EXPECT_EQ(BinaryValue(Bytes({0x01, 0x00})), 2560000);
  EXPECT_EQ(BinaryValue(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 42949672950000);
  EXPECT_EQ(BinaryValue(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
            2814749767106550000);
  // Nine bytes go the PositionalValue way; the eight leading zeros add nothing, so only the final
  // 1 counts, giving 10000.
  EXPECT_EQ(BinaryValue(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 1})), 10000);
  EXPECT_EQ(BinaryValue(Bytes({1, 0, 0, 0, 0, 0, 0})), 2814749767106560000);
  EXPECT_THROW(BinaryValue(Bytes({4, 0, 0, 0, 0, 0, 0})), Error);  // 2^50 * 10^4
}

}  // namespace
}  // namespace tester
