// Valor on any text: a number or one of its two errors; the decimal text of
// any moderate number reads back as the same number; and Valor's integer
// ways give what the general reading through doubles gives, errors too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "error.h"
#include "expectation_reference.h"
#include "fixed_point.h"
#include "value_reference.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsUpperHex(const std::string& digits) {
  return digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

// What a reading gives: the number, or the error's kind and description.
template <typename Read>
std::string Outcome(Read read, const std::string& text) {
  try {
    return std::to_string(read(text));
  } catch (const tester::Error& error) {
    return "error " + std::to_string(static_cast<int>(error.kind)) + ": " + error.description;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Require(Outcome(tester::Valor, text) ==
          Outcome([](std::string_view t) { return tester::ValorByDouble(t); }, text));
  tester::Fixed value;
  try {
    value = tester::Valor(text);
  } catch (const tester::Error& error) {
    Require(error.kind == tester::ErrorKind::kOverflow ||
            error.kind == tester::ErrorKind::kInvalidHexDigit);
    return 0;
  }
  if (value > -1000000000000000 && value < 1000000000000000) {
    Require(tester::Valor(tester::FormatFixed(value)) == value);
  }
  const std::string digits = text.size() > 2 ? text.substr(2) : "";
  if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X') && text[0] == '0' &&
      digits.size() <= 12 && IsUpperHex(digits)) {
    Require(value == static_cast<tester::Fixed>(std::strtoull(digits.c_str(), nullptr, 16)) *
                         tester::kFixedScale);
  }
  return 0;
}
