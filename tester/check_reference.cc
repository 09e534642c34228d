#include "check_reference.h"

#include <cstdint>

namespace tester {

namespace {

int ByteValue(char c) { return static_cast<unsigned char>(c); }

// Up to six bytes every term of BinaryValue is exact in a double, so plain
// integer arithmetic gives the same value; INT fields are at most four.
constexpr size_t kExactBytes = 6;

Fixed ShortBinaryValue(std::string_view bytes) {
  uint64_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
  return static_cast<Fixed>(value) * kFixedScale;
}

}  // namespace

Fixed BinaryValue(std::string_view bytes) {
  if (bytes.size() > kExactBytes) return PositionalValue(bytes, 8, ByteValue);
  return ShortBinaryValue(bytes);
}

}  // namespace tester
