#include "value_reference.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "error.h"

namespace tester {

namespace {

// The characters of a text with spaces, tabs and line feeds left out.
class UnblankedReader {
 public:
  explicit UnblankedReader(std::string_view text) : text_(text) { SkipBlanks(); }

  int Peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  bool PeekIsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
  bool PeekIsOneOf(std::string_view set) const {
    return Peek() >= 0 && set.find(static_cast<char>(Peek())) != set.npos;
  }

  void TakeInto(std::string& out) {
    out += text_[at_++];
    SkipBlanks();
  }

  size_t TakeDigitsInto(std::string& out) {
    size_t taken = 0;
    for (; PeekIsDigit(); ++taken) TakeInto(out);
    return taken;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) {
      ++at_;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Adds a decimal exponent (optional sign, digits) to scale; false when it is
// too large to be worth reading here.
bool AddExponent(std::string_view exponent, int& scale) {
  constexpr int kLargest = 1000;
  const char* first = exponent.data() + (exponent[0] == '+' ? 1 : 0);
  const char* last = exponent.data() + exponent.size();
  int parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last || parsed > kLargest || parsed < -kLargest) {
    return false;
  }
  scale += parsed;
  return true;
}

// Reads a normalized decimal (sign, digits, ".", digits, exponent) the fast
// way when that gives the very double strtod would: at most 15 significant
// digits scaled by a power of ten a double holds exactly, so one correctly
// rounded multiply or divide (Clinger's fast path).
bool ReadShortDecimal(std::string_view number, double& value) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMaxDigits = 15;
  constexpr int kMaxScale = 22;
  size_t at = 0;
  const bool negative = number[at] == '-';
  if (number[at] == '+' || number[at] == '-') ++at;
  uint64_t mantissa = 0;
  int digits = 0;
  int scale = 0;
  bool in_fraction = false;
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c == '.') {
      in_fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if ((mantissa != 0 || c != '0') && ++digits > kMaxDigits) return false;
    mantissa = mantissa * 10 + (c - '0');
    if (in_fraction) --scale;
  }
  // What follows the mantissa can only be an exponent: E, sign, digits.
  if (at < number.size() && !AddExponent(number.substr(at + 1), scale)) return false;
  if (mantissa == 0) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (scale < -kMaxScale || scale > kMaxScale) return false;
  const double magnitude =
      scale < 0 ? mantissa / kPowersOfTen[-scale] : mantissa * kPowersOfTen[scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw InvalidHexDigitError();
}

}  // namespace

bool IsHexadecimalValue(std::string_view value) {
  return value.size() >= 2 && value[0] == '0' && (value[1] | 0x20) == 'x';
}

double NumericPrefix(std::string_view text, ValueForm* form) {
  UnblankedReader in(text);
  std::string number;
  if (in.PeekIsOneOf("+-")) in.TakeInto(number);
  size_t digits = in.TakeDigitsInto(number);
  if (in.Peek() == '.') {
    in.TakeInto(number);
    digits += in.TakeDigitsInto(number);
  }
  if (digits == 0) {
    if (form) *form = ValueForm::kNoNumber;
    return 0.0;
  }
  bool whole = true;
  if (in.PeekIsOneOf("eE")) {
    const size_t mantissa_end = number.size();
    in.TakeInto(number);
    if (in.PeekIsOneOf("+-")) in.TakeInto(number);
    if (in.TakeDigitsInto(number) == 0) {
      number.resize(mantissa_end);
      whole = false;
    }
  }
  if (form) {
    *form = whole && in.Peek() < 0 ? ValueForm::kNumber : ValueForm::kTextAfterNumber;
  }
  double value;
  if (ReadShortDecimal(number, value)) return value;
  return std::strtod(number.c_str(), nullptr);
}

Fixed ValorByDouble(std::string_view text, ValueForm* form) {
  if (IsHexadecimalValue(text)) {
    const Fixed value = PositionalValue(text.substr(2), 4, HexDigit);
    if (form) *form = text.size() > 2 ? ValueForm::kNumber : ValueForm::kNoNumber;
    return value;
  }
  return FixedFromDouble(NumericPrefix(text, form));
}

}  // namespace tester
